#include "linker/elf/vorda_output_filter.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "linker/debuginfo/di_file.h"
#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/module_locals.h"
#include "linker/elf/vorda_debug_records.h"
#include "linker/elf/vorda_tan_out.h"
#include "linker/input/internal_modules.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/input/plain_names.h"
#include "linker/input/segment_types.h"
#include "linker/output/generated_content.h"
#include "linker/output/image_checksums.h"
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

std::uint32_t own_file_references_of(const std::vector<DebugFrameRecord>& frame) {
  return static_cast<std::uint32_t>(std::count_if(
      frame.begin(), frame.end(), [](const DebugFrameRecord& r) { return r.tag == t_file_ref; }));
}

const program_entry* entry_of(const module_record* module) {
  const program_entry* entry = first_program_entry();
  return entry != nullptr && entry->module == module ? entry : nullptr;
}

// The addresses the modules' bytes cover, per area, as disjoint spans.
class ByteCoverage {
 public:
  struct Span {
    bool covered;
    std::uint64_t until;  // where the answer changes, at most the limit
  };
  void Add(const VoArea& area, std::uint64_t start, std::uint64_t end) {
    std::map<std::uint64_t, std::uint64_t>& spans = spans_[area];
    auto next = spans.upper_bound(start);
    if (next != spans.begin() && std::prev(next)->second >= start) {
      --next;
      start = next->first;
      end = std::max(end, next->second);
      next = spans.erase(next);
    }
    while (next != spans.end() && next->first <= end) {
      end = std::max(end, next->second);
      next = spans.erase(next);
    }
    spans.emplace(start, end);
  }
  Span At(const VoArea& area, std::uint64_t at, std::uint64_t limit) const {
    const auto found = spans_.find(area);
    if (found == spans_.end()) return {false, limit};
    const std::map<std::uint64_t, std::uint64_t>& spans = found->second;
    auto next = spans.upper_bound(at);
    if (next != spans.begin() && std::prev(next)->second > at) {
      return {true, std::min(limit, std::prev(next)->second)};
    }
    return {false, next == spans.end() ? limit : std::min(limit, next->first)};
  }

 private:
  std::map<VoArea, std::map<std::uint64_t, std::uint64_t>> spans_;
};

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

// Bytes the record loop wrote outside a module (an image input file's).
void VordaOutputFilter::TakeLooseRuns() {
  image_.ForEachRun(false, [&](const ImageRun& run) { loose_runs_.push_back(run); });
  image_.Clear();
}

void VordaOutputFilter::ModuleBegin(const module_record& module) {
  module_ = &module;
  pending_ = PendingModule{};
  pending_.module = &module;
  TakeLooseRuns();
  depth_ = 0;
  statements_lost_ = false;
  lost_file_.clear();
  own_file_references_ = 0;
  statement_file_ = -1;
  file_switch_pending_ = false;
  // The locals the map and the other outputs show; function symbols stay
  // in any case, since the loader needs one for each function record.
  kept_locals_.clear();
  auto* walked = const_cast<module_record*>(&module);
  for (const entry_record* local = next_module_local(walked, false, true, true); local != nullptr;
       local = next_module_local(walked, true, true, true)) {
    kept_locals_.insert(local->name);
  }
}

void VordaOutputFilter::FrameRecord(const DebugFrameRecord& record) {
  if (record.tag == t_new_file) {
    CodeEvent event;
    event.bytes.push_back(record.tag);
    event.bytes.insert(event.bytes.end(), record.fields.begin(), record.fields.end());
    pending_.events.push_back(std::move(event));
    return;
  }
  if (record.tag == t_file_ref) ++own_file_references_;
  pending_.frame.push_back(record);
}

// A module-local symbol that "-n" or "-nc" took out of the link, and an
// entry whose name another module's definition won (a weak one that lost
// to a strong one), are not the program's.
bool VordaOutputFilter::SymbolKept(const DebugSymbol& symbol, bool may_be_module_local) const {
  switch (symbol.storage_class) {
    case 3: case 4: {
      if (!may_be_module_local || symbol.function_type) return true;
      return kept_locals_.count(get_plain_name(symbol.name)) != 0;
    }
    case 1: case 2: case 24: case 29: {
      const entry_record* definition = name_definition(get_plain_name(symbol.name));
      return definition == nullptr || definition->module == module_;
    }
    default:
      return true;
  }
}

void VordaOutputFilter::Symbol(const DebugSymbol& symbol) {
  // In a block only the plain symbol records are module locals; the ones
  // with location lists are the block's own.
  if (!SymbolKept(symbol, depth_ == 0 || !symbol.with_locations)) return;
  if (depth_ == 0) {
    if (symbol.storage_class == 1) {
      absolute_.push_back({symbol.name, symbol.value, TypeIndex(symbol.type_index), symbol.code_like});
      return;
    }
    pending_.symbols.push_back(symbol);
    return;
  }
  CodeEvent event;
  object_format_output_buffer out;
  WriteSymbol(out, symbol, true);
  event.bytes = out.bytes();
  pending_.events.push_back(std::move(event));
}

void VordaOutputFilter::LinkerSymbol(const char* name, std::uint32_t value) {
  absolute_.push_back({name, value, 0, false});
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
  pending_.events.push_back(std::move(event));
  ++depth_;
}

void VordaOutputFilter::BlockEnd(const AreaAddress& at) {
  CodeEvent event;
  event.positioned = true;
  event.address = address_value(at);
  event.memory_type = memory_type_of(at);
  event.bytes.push_back(t_block_end);
  pending_.events.push_back(std::move(event));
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
  pending_.events.push_back(std::move(event));
}

// The statements of the newer debug form: the file list is the module's,
// taken once; each file becomes a file reference numbered after the
// module's own.
void VordaOutputFilter::FileReference(std::int32_t file_number,
                                      const std::vector<const DiFile*>& files) {
  if (pending_.files.empty()) {
    for (const DiFile* file : files) {
      pending_.files.push_back({file != nullptr ? file->Name() : std::string(),
                                file != nullptr ? file->TimeStamp() : 0});
    }
  }
  statement_file_ = file_number;
  file_switch_pending_ = true;
}

// A statement with the line code as its kind (12 a statement, 14 the start
// of a file's code, 15 the start of a function), at the address the record
// loop stands at. Version 5 has no file references to name the file by.
void VordaOutputFilter::SourceFile(const SourceStatement& statement, std::uint8_t line_code) {
  const bool known_file =
      statement_file_ >= 0 && static_cast<std::size_t>(statement_file_) < pending_.files.size();
  if (!has_file_references(version_)) {
    if (!statements_lost_ && known_file) lost_file_ = pending_.files[statement_file_].name;
    statements_lost_ = true;
    return;
  }
  // Outside every file of the list there is no source to show.
  if (!known_file) return;
  const AreaAddress at = debug_record_address();
  CodeEvent event;
  event.positioned = true;
  event.address = address_value(at);
  event.memory_type = memory_type_of(at);
  object_format_output_buffer out;
  if (file_switch_pending_) {
    vorda_out_byte(out, t_new_file);
    vorda_out_u16(out, own_file_references_ + static_cast<std::uint32_t>(statement_file_));
    file_switch_pending_ = false;
  }
  vorda_out_byte(out, t_src_stat);
  vorda_out_u16(out, statement.start_line);
  vorda_out_u16(out, statement.start_column);
  vorda_out_u16(out, statement.end_line);
  vorda_out_u16(out, statement.end_column);
  vorda_out_byte(out, line_code);
  event.bytes = out.bytes();
  pending_.events.push_back(std::move(event));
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
void VordaOutputFilter::WriteCodePhase(const std::vector<ImageRun>& runs,
                                       const std::vector<CodeEvent>& events) {
  std::size_t run = 0;
  std::size_t offset = 0;
  load_known_ = false;
  auto bytes_before = [&](std::uint64_t limit) {
    while (run < runs.size()) {
      const ImageRun& piece = runs[run];
      const std::uint8_t type =
          piece.area.IsNull()
              ? 1
              : loader_segment_type(segment_type_code_from_index(piece.area.Kind()));
      const std::uint64_t at = piece.address + offset;
      if (at >= limit) return;
      const std::size_t left = piece.bytes.size() - offset;
      std::size_t count = std::min<std::uint64_t>({left, kAbsVarLimit, limit - at});
      const auto address = static_cast<std::uint32_t>(at);
      if (!load_known_ || load_address_ != address || load_type_ != type) Org(type, address);
      vorda_out_byte(out_, t_abs_var);
      vorda_out_byte(out_, static_cast<std::uint32_t>(count));
      out_.Put(piece.bytes.data() + offset, count);
      load_address_ = address + static_cast<std::uint32_t>(count);
      offset += count;
      if (offset == piece.bytes.size()) {
        ++run;
        offset = 0;
      }
    }
  };
  for (const CodeEvent& event : events) {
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

void VordaOutputFilter::WriteFrame(const std::vector<DebugFrameRecord>& frame, std::uint8_t tag) {
  for (const DebugFrameRecord& record : frame) {
    if (record.tag != tag) continue;
    vorda_out_byte(out_, record.tag);
    out_.Put(record.fields.data(), record.fields.size());
    if (tag == t_file) return;  // the loader takes one file per module
  }
}

// {number, name S2, second, minute, hour, day, month, year - 1900}.
void VordaOutputFilter::WriteStatementFiles(const PendingModule& module) {
  std::uint32_t number = own_file_references_of(module.frame);
  for (const StatementFile& file : module.files) {
    vorda_out_byte(out_, t_file_ref);
    vorda_out_u16(out_, number++);
    vorda_out_u16(out_, static_cast<std::uint32_t>(file.name.size()));
    out_.Put(reinterpret_cast<const std::uint8_t*>(file.name.data()), file.name.size());
    vorda_out_timestamp(file.time_stamp, out_);
  }
}

// Diagnosed when the module's records are all read, so that the messages
// keep the modules' order; written once the program's bytes are final.
void VordaOutputFilter::ModuleEnd(const module_record& module) {
  const bool references = own_file_references_ != 0;
  if (references && !has_file_references(version_)) {
    diag_text_arg(4, module_name_text(&module));
    diag_text_arg(3, module_file_path(&module));
    report_error(95);
    fatal_exit();
  }
  if (statements_lost_) {
    diag_text_arg(3, module_name_text(&module));
    diag_text_arg(4, lost_file_.c_str());
    report_warning(51);
  }
  image_.ForEachRun(true, [&](const ImageRun& run) { pending_.runs.push_back(run); });
  if (!has_file_references(version_)) pending_.files.clear();
  modules_.push_back(std::move(pending_));
  pending_ = PendingModule{};
  image_.Clear();
  module_ = nullptr;
}

void VordaOutputFilter::WriteModule(const PendingModule& pending) {
  const module_record& module = *pending.module;
  module_ = &module;
  BeginRecord(module_name_text(&module), module.kind, module.day, module.month, module.year);
  for (std::uint8_t tag : {t_debug, t_aux, t_aux_1, t_def_ptr_types}) {
    WriteFrame(pending.frame, tag);
  }
  if (has_file_references(version_)) {
    WriteFrame(pending.frame, t_file_ref);
    WriteStatementFiles(pending);
  }
  WriteFrame(pending.frame, t_file);
  WriteFrame(pending.frame, t_macro);
  for (const DebugSymbol& symbol : pending.symbols) {
    if (is_module_symbol_written(symbol)) WriteSymbol(out_, symbol, false);
  }
  WriteCodePhase(pending.runs, pending.events);
  FinishModule(entry_of(&module));
  module_ = nullptr;
}

// The content no module record writes (image input files, fillers, "-K"
// copies, checksums) exists only for the whole program image, once every
// module is read. It is made as for the other outputs; what lands outside
// the modules' bytes goes into "?ABS_ENTRY_MOD", what lands on them (a
// checksum in a module's part) into that module's bytes. The checksum
// symbols come through LinkerSymbol.
void VordaOutputFilter::CompleteImage() {
  OutputImage whole;
  for (const PendingModule& module : modules_) {
    for (const ImageRun& run : module.runs) {
      whole.Put(run.area, run.address, run.bytes.data(), run.bytes.size(), run.segment);
    }
  }
  for (const ImageRun& run : loose_runs_) {
    whole.Put(run.area, run.address, run.bytes.data(), run.bytes.size(), run.segment);
  }
  dump_filler_parts(whole, false);
  dump_duplicate_parts(whole, false, false);
  write_image_checksums(whole, *this);
  dump_duplicate_parts(whole, false, true);
  // Where runs overlap, the one made last holds the byte.
  auto final_byte = [&whole](const VoArea& area, std::uint64_t address) {
    const ImageRun* last = whole.RunAt(area, address);
    return last->bytes[address - last->address];
  };
  ByteCoverage covered;
  for (PendingModule& module : modules_) {
    for (ImageRun& run : module.runs) {
      covered.Add(run.area, run.address, run.end());
      for (std::size_t i = 0; i < run.bytes.size(); ++i) {
        run.bytes[i] = final_byte(run.area, run.address + i);
      }
    }
  }
  whole.ForEachRun(true, [&](const ImageRun& run) {
    std::uint64_t at = run.address;
    while (at < run.end()) {
      const ByteCoverage::Span span = covered.At(run.area, at, run.end());
      if (!span.covered) {
        ImageRun piece;
        piece.area = run.area;
        piece.address = at;
        for (std::uint64_t a = at; a < span.until; ++a) {
          piece.bytes.push_back(final_byte(run.area, a));
        }
        covered.Add(run.area, at, span.until);
        absolute_runs_.push_back(std::move(piece));
      }
      at = span.until;
    }
  });
}

void VordaOutputFilter::WriteModules(std::uint8_t day, std::uint8_t month, std::uint8_t year) {
  TakeLooseRuns();
  CompleteImage();
  // The linker's modules head the input list, and the simulator sets its
  // target up (the MMU from CBAR_value and CBR_value) at the first code or
  // option record: the "-D" symbols must come before that.
  WriteAbsoluteModule(day, month, year);
  for (const PendingModule& module : modules_) WriteModule(module);
  modules_.clear();
}

void VordaOutputFilter::WriteAbsoluteModule(std::uint8_t day, std::uint8_t month, std::uint8_t year) {
  if (absolute_.empty() && absolute_runs_.empty()) return;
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
  WriteCodePhase(absolute_runs_, {});
  const program_entry* entry = first_program_entry();
  FinishModule(entry != nullptr && entry->module != nullptr && is_internal_module(*entry->module)
                   ? entry
                   : nullptr);
}

}  // namespace linker
