#include "linker/elf/vorda_output_filter.h"

#include <algorithm>

#include "linker/elf/vorda_tan_out.h"


#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/input/internal_modules.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/entry_addresses.h"

namespace linker {
namespace {

enum : std::uint8_t {
  t_beg_pgm = 0x01,
  t_abs_var = 0x39,
  t_end_abs = 0x3D,
  t_end = 0x3F,
  t_file = 0x46,
  t_src_stat = 0x47,
  t_block_end = 0x49,
  t_symbol_def = 0x4C,
  t_macro = 0x4E,
  t_org = 0x51,
  t_debug = 0x52,
  t_aux = 0x53,
  t_aux_1 = 0x54,
  t_symbol_def1 = 0xA6,
  t_func_begin1 = 0xA7,
  t_block_begin1 = 0xA8,
  t_file_ref = 0xB9,
  t_new_file = 0xBA,
  t_def_ptr_types = 0xC1,
};

constexpr std::uint8_t kAddressByte = 3;  // little-endian, 16-bit addresses
constexpr std::size_t kAbsVarLimit = 255;

std::uint32_t address_value(const AreaAddress& address) {
  return static_cast<std::uint32_t>(address.offset.Signed());
}

std::uint8_t memory_type_of(const AreaAddress& address) {
  if (address.area.IsNull()) return 1;
  return loader_segment_type(segment_type_code_from_index(address.area.Kind()));
}

void put_text8(object_format_output_buffer& out, const std::string& text) {
  VordaOutTanOut(out, 0).Text8(text);
}

// Input classes by what the loader makes of them: entries are public, the
// locals module-local; code-like ones are functions and labels, the rest
// data. Block classes go as the producer gave them.
std::uint8_t output_class(const DebugSymbol& symbol) {
  switch (symbol.storage_class) {
    case 1: case 2: case 24: case 29: return symbol.code_like ? 1 : 2;
    case 3: case 4: return symbol.code_like ? 3 : 4;
    case 6: case 7: case 8: case 9: case 22: case 23: return symbol.storage_class;
    default: return 0;
  }
}

bool is_module_symbol_written(const DebugSymbol& symbol) {
  // Externals are written by the module that defines them; resolve-only
  // entries have no place.
  return symbol.storage_class != 5 && output_class(symbol) != 0;
}

const program_entry* entry_of(const module_record* module) {
  const program_entry* entry = first_program_entry();
  return entry != nullptr && entry->module == module ? entry : nullptr;
}

}  // namespace

std::uint8_t loader_segment_type(std::int32_t code) {
  if (code >= 0 && code <= 6) return static_cast<std::uint8_t>(code);
  switch (code) {
    case 14: case 15: case 16: return 1;
    default: return 2;
  }
}

VordaOutputFilter::VordaOutputFilter(OgBuffer::Out& sink, const VordaVersionRow& version,
                                     std::vector<std::uint32_t> redirect)
    : sink_(sink), version_(version), redirect_(std::move(redirect)) {}

std::uint32_t VordaOutputFilter::TypeIndex(std::uint32_t index) const {
  if (index < 100 || index - 100 >= redirect_.size()) return index;
  return redirect_[index - 100];
}

void VordaOutputFilter::ModuleBegin(const module_record& module) {
  module_ = &module;
  frame_.clear();
  symbols_.clear();
  events_.clear();
  image_.Clear();
  depth_ = 0;
  statements_lost_ = false;
}

void VordaOutputFilter::FrameRecord(const DebugFrameRecord& record) {
  if (record.tag == t_new_file) {
    CodeEvent event;
    event.bytes.push_back(record.tag);
    event.bytes.insert(event.bytes.end(), record.fields.begin(), record.fields.end());
    events_.push_back(std::move(event));
    return;
  }
  frame_.push_back(record);
}

void VordaOutputFilter::Symbol(const DebugSymbol& symbol) {
  if (depth_ == 0) {
    if (symbol.storage_class == 1) {
      absolute_.push_back({symbol.name, symbol.value, TypeIndex(symbol.type_index), symbol.code_like});
      return;
    }
    symbols_.push_back(symbol);
    return;
  }
  CodeEvent event;
  object_format_output_buffer out;
  WriteSymbol(out, symbol, true);
  event.bytes = out.bytes();
  events_.push_back(std::move(event));
}

void VordaOutputFilter::WriteSymbol(object_format_output_buffer& out, const DebugSymbol& symbol,
                                    bool in_block) {
  const std::uint8_t storage_class = output_class(symbol);
  if (storage_class == 0) return;
  const bool with_locations = symbol.with_locations || in_block;
  vorda_out_byte(out, with_locations ? t_symbol_def1 : t_symbol_def);
  vorda_out_byte(out, storage_class);
  vorda_out_u16(out, loader_segment_type(symbol.segment_type));
  vorda_out_split_word(out, symbol.value);
  put_text8(out, symbol.name);
  vorda_out_u16(out, TypeIndex(symbol.type_index));
  if (with_locations) {
    vorda_out_u16(out, static_cast<std::uint32_t>(symbol.locations.size()));
    for (const DebugLocation& location : symbol.locations) {
      vorda_out_u16(out, 0);
      vorda_out_split_word(out, location.start);
      vorda_out_byte(out, location.storage_class);
      vorda_out_u16(out, location.memory_field);
      vorda_out_split_word(out, location.value);
    }
  }
  vorda_out_byte(out, 0);
}

void VordaOutputFilter::BlockBegin(const DebugBlock& block, const AreaAddress& at) {
  CodeEvent event;
  event.positioned = true;
  event.address = address_value(at);
  event.memory_type = memory_type_of(at);
  object_format_output_buffer out;
  // The header's own local list stays empty: the locals follow as symbol
  // records, the one layout every reader of this output takes.
  if (block.function) {
    vorda_out_byte(out, t_func_begin1);
    put_text8(out, block.name);
    for (std::uint16_t line : block.lines) vorda_out_u16(out, line);
  } else {
    vorda_out_byte(out, t_block_begin1);
  }
  vorda_out_u16(out, 0);
  for (const DebugSymbol& local : block.locals) WriteSymbol(out, local, true);
  event.bytes = out.bytes();
  events_.push_back(std::move(event));
  ++depth_;
}

void VordaOutputFilter::BlockEnd(const AreaAddress& at) {
  CodeEvent event;
  event.positioned = true;
  event.address = address_value(at);
  event.memory_type = memory_type_of(at);
  event.bytes.push_back(t_block_end);
  events_.push_back(std::move(event));
  if (depth_ > 0) --depth_;
}

void VordaOutputFilter::Statement(const DebugStatement& statement, const AreaAddress& at) {
  CodeEvent event;
  event.positioned = true;
  event.address = address_value(at);
  event.memory_type = memory_type_of(at);
  object_format_output_buffer out;
  vorda_out_byte(out, t_src_stat);
  for (std::uint16_t field : statement.fields) vorda_out_u16(out, field);
  vorda_out_byte(out, statement.kind);
  event.bytes = out.bytes();
  events_.push_back(std::move(event));
}

// Statements of the newer debug form name their files through references,
// which version 5 cannot carry.
void VordaOutputFilter::SourceFile(const SourceStatement&, std::uint8_t) {
  if (!has_file_references(version_)) statements_lost_ = true;
}

void VordaOutputFilter::Org(std::uint8_t memory_type, std::uint32_t address) {
  vorda_out_byte(out_, t_org);
  vorda_out_byte(out_, memory_type);
  vorda_out_split_word(out_, address);
  load_known_ = true;
  load_address_ = address;
  load_type_ = memory_type;
}

// The code bytes in address order with the positioned records among them:
// each record keeps its input order and stands where the load address is
// its own; a t_org goes before anything written elsewhere.
void VordaOutputFilter::WriteCodePhase() {
  struct Piece {
    std::uint32_t address;
    std::uint8_t type;
    const std::vector<std::uint8_t>* bytes;
  };
  std::vector<Piece> runs;
  image_.ForEachRun(true, [&](const ImageRun& run) {
    const std::uint8_t type = run.area.IsNull()
                                  ? 1
                                  : loader_segment_type(segment_type_code_from_index(run.area.Kind()));
    runs.push_back({static_cast<std::uint32_t>(run.address), type, &run.bytes});
  });
  std::size_t run = 0;
  std::size_t offset = 0;
  load_known_ = false;
  auto bytes_before = [&](std::uint64_t limit) {
    while (run < runs.size()) {
      const Piece& piece = runs[run];
      const std::uint64_t at = std::uint64_t{piece.address} + offset;
      if (at >= limit) return;
      const std::size_t left = piece.bytes->size() - offset;
      std::size_t count = std::min<std::uint64_t>({left, kAbsVarLimit, limit - at});
      const auto address = static_cast<std::uint32_t>(at);
      if (!load_known_ || load_address_ != address || load_type_ != piece.type) Org(piece.type, address);
      vorda_out_byte(out_, t_abs_var);
      vorda_out_byte(out_, static_cast<std::uint32_t>(count));
      out_.Put(piece.bytes->data() + offset, count);
      load_address_ = address + static_cast<std::uint32_t>(count);
      offset += count;
      if (offset == piece.bytes->size()) {
        ++run;
        offset = 0;
      }
    }
  };
  for (const CodeEvent& event : events_) {
    if (event.positioned) {
      bytes_before(event.address);
      if (!load_known_ || load_address_ != event.address) Org(event.memory_type, event.address);
    }
    out_.Put(event.bytes.data(), event.bytes.size());
  }
  bytes_before(UINT64_MAX);
}

void VordaOutputFilter::BeginRecord(const char* name, std::uint8_t kind, std::uint8_t day,
                                    std::uint8_t month, std::uint8_t year) {
  out_.clear();
  vorda_out_byte(out_, t_beg_pgm);
  vorda_out_byte(out_, version_.header_version);
  vorda_out_byte(out_, kAddressByte);
  vorda_out_byte(out_, kind);
  vorda_out_byte(out_, day);
  vorda_out_byte(out_, month);
  vorda_out_byte(out_, year);
  put_text8(out_, name);
}

// The end record (with the entry address in the module that holds the
// program entry), then the CRC of every byte from the header on.
void VordaOutputFilter::FinishModule(const program_entry* entry) {
  if (entry != nullptr) {
    vorda_out_byte(out_, t_end_abs);
    vorda_out_u16(out_, 0);
    vorda_out_split_word(out_, address_value(entry->address));
  } else {
    vorda_out_byte(out_, t_end);
  }
  const std::uint16_t crc = crc16_fold(0, out_.bytes().data(), out_.size());
  vorda_out_u16(out_, crc);
  sink_.Put(out_.bytes().data(), out_.size());
  out_.clear();
}

void VordaOutputFilter::WriteFrame(std::uint8_t tag) {
  for (const DebugFrameRecord& record : frame_) {
    if (record.tag != tag) continue;
    vorda_out_byte(out_, record.tag);
    out_.Put(record.fields.data(), record.fields.size());
    if (tag == t_file) return;  // the loader takes one file per module
  }
}

void VordaOutputFilter::ModuleEnd(const module_record& module) {
  const bool references = std::any_of(frame_.begin(), frame_.end(), [](const DebugFrameRecord& r) {
    return r.tag == t_file_ref;
  });
  if (references && !has_file_references(version_)) {
    diag_text_arg(4, module_name_text(&module));
    diag_text_arg(3, module_file_path(&module));
    report_error(95);
    fatal_exit();
  }
  if (statements_lost_) {
    diag_text_arg(3, module_name_text(&module));
    diag_text_arg(4, "");
    report_warning(51);
  }
  BeginRecord(module_name_text(&module), module.kind, module.day, module.month, module.year);
  for (std::uint8_t tag : {t_debug, t_aux, t_aux_1, t_def_ptr_types}) WriteFrame(tag);
  if (has_file_references(version_)) WriteFrame(t_file_ref);
  WriteFrame(t_file);
  WriteFrame(t_macro);
  for (const DebugSymbol& symbol : symbols_) {
    if (is_module_symbol_written(symbol)) WriteSymbol(out_, symbol, false);
  }
  WriteCodePhase();
  FinishModule(entry_of(&module));
  image_.Clear();
  events_.clear();
  module_ = nullptr;
}

void VordaOutputFilter::WriteAbsoluteModule(std::uint8_t day, std::uint8_t month, std::uint8_t year) {
  if (absolute_.empty()) return;
  BeginRecord("?ABS_ENTRY_MOD", 0, day, month, year);
  for (const VordaAbsoluteSymbol& absolute : absolute_) {
    DebugSymbol symbol;
    symbol.storage_class = 1;
    // A value without a type (the command line's) is an address, as a
    // label's is; a typed one that is no function names data.
    symbol.code_like = absolute.code_like || absolute.type_index == 0;
    symbol.value = absolute.value;
    symbol.name = absolute.name;
    symbol.type_index = absolute.type_index;
    WriteSymbol(out_, symbol, false);
  }
  const program_entry* entry = first_program_entry();
  FinishModule(entry != nullptr && entry->module != nullptr && is_internal_module(*entry->module)
                   ? entry
                   : nullptr);
}

}  // namespace linker
