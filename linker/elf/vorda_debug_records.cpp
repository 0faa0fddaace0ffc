/*
 * Rereads one debug record from a module's stream, turns it into an event struct and passes that
 * to the output filter. dump_debug_record chooses by tag: copy_fields keeps frame records as raw
 * bytes, while read_symbol and read_header_locals decode symbols, translate type indexes and
 * relocate part-relative values. The stream must stand just behind the tag. A handled record is
 * read to its end even when its part is suppressed, so that the caller finds the next tag in
 * place.
 */
#include "linker/elf/vorda_debug_records.h"

#include <string>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/elf/vorda_debug_events.h"
#include "linker/input/object_model.h"
#include "linker/input/record_loop.h"
#include "linker/input/type_model.h"
#include "linker/input/type_text.h"
#include "linker/output/dump_values.h"
#include "linker/output/output_filter.h"
#include "linker/placement/expression_services.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

// Reads fields high byte first and reports a premature end of the stream at the read that meets
// it. It only borrows the stream and module, so it must not outlive them.
struct RecordReader {
  stream_M02& stream;
  const module_record& module;

  std::uint8_t u8() {
    const std::uint8_t byte = stream_read_byte(stream);
    if (stream.end_of_file) unexpected_end_of_file();
    return byte;
  }
  std::uint16_t u16() {
    // The high byte is read in its own statement because the operands of | have no fixed
    // evaluation order.
    const std::uint16_t high = u8();
    return static_cast<std::uint16_t>((high << 8) | u8());
  }
  std::uint32_t u32() {
    const std::uint32_t high = u16();
    return (high << 16) | u16();
  }
  // Part and type indexes are 16 bits wide before module version 10 and varints from then on;
  // reading the wrong form would misplace the fields that follow.
  std::uint32_t index() {
    if (module.version < 10) return u16();
    const std::uint32_t value = stream_read_varint(stream);
    if (stream.end_of_file) unexpected_end_of_file();
    return value;
  }
  // Appends to what the vector already holds, so a record can be gathered in several calls.
  void bytes(std::vector<std::uint8_t>& out, std::size_t count) {
    const std::size_t at = out.size();
    out.resize(at + count);
    if (count != 0) stream_read_bytes(out.data() + at, stream, count);
    if (stream.end_of_file) unexpected_end_of_file();
  }
  std::string text(std::size_t count) {
    std::vector<std::uint8_t> raw;
    bytes(raw, count);
    return std::string(raw.begin(), raw.end());
  }
  std::string text8() { return text(u8()); }
};

// Table position 0 belongs to kFirstTypeIndex. Basic codes, a module without type data and an
// index past the table give null.
const type_record* module_type(const module_record& module, std::uint32_t index) {
  const module_types* types = module.type_data;
  if (index < kFirstTypeIndex || types == nullptr) return nullptr;
  const std::uint32_t at = index - kFirstTypeIndex;
  if (at >= types->tan.records.size()) return nullptr;
  return types->tan.records[at];
}

// A basic code keeps its number; a module type its output number (0, the
// undefined type, when it has none).
std::uint32_t output_type_index(const module_record& module, std::uint32_t index) {
  if (index < kFirstTypeIndex) return index;
  const type_record* record = module_type(module, index);
  return record != nullptr ? record->output_number : 0;
}

bool is_function_type(const module_record& module, std::uint32_t index) {
  const type_record* record = module_type(module, index);
  if (record == nullptr) return false;
  // Typedefs are stripped first, so a typedef of a function type counts as a function. The
  // const_cast is there because type_ref holds a non-const pointer.
  const type_ref stripped = strip_typedefs(type_ref{const_cast<type_record*>(record), kTypeRecordCode}, nullptr);
  const type_record* base = stripped.record;
  if (base == nullptr) return false;
  const std::uint8_t kind = base->kind();
  return kind == kTypeFunction || kind == kTypeFunction1 || kind == kTypeFuncAttribute;
}

// Only ever sets the flags. It must follow place_symbol, which assigns code_like from the part's
// segment type and would overwrite the mark.
void mark_function_type(const module_record& module, std::uint32_t index, DebugSymbol& symbol) {
  if (!is_function_type(module, index)) return;
  symbol.code_like = true;
  symbol.function_type = true;
}

// The same codes that loader_segment_type turns into 1.
bool is_code_segment(std::uint8_t code) { return code == 1 || code == 14 || code == 15 || code == 16; }

const segment_record* module_part(const module_record& module, std::uint32_t part) {
  if (part >= module.part_table.size()) return nullptr;
  return module.part_table[part];
}

bool part_suppressed(const segment_record* part) {
  return part != nullptr && (part->flags_b & kPartSuppressed) != 0;
}

bool current_part_suppressed() {
  // With no hook installed, or no current part, nothing counts as suppressed.
  const auto current = expression_services().current_part;
  return current != nullptr && part_suppressed(current());
}

std::uint32_t address_value(const AreaAddress& address) {
  return static_cast<std::uint32_t>(address.offset.Signed());
}

// A part-relative location: the part's address plus the offset. A part
// number the module does not have leaves the offset as it is.
std::uint32_t relocated(const module_record& module, std::uint32_t part, std::uint32_t offset) {
  if (module_part(module, part) == nullptr) return offset;
  return address_value(part_offset_address(static_cast<std::int32_t>(part),
                                           static_cast<std::int32_t>(offset)));
}

// {start part, start offset, storage class, end part, end offset}: the
// start is a code position; for a static (class 4) the end is the
// variable's place in a part, for the others the end part is the memory
// field and the end offset the value (frame offset, register) as given.
DebugLocation read_location(RecordReader& r) {
  DebugLocation location;
  // The five fields are read in stream order before any is relocated.
  const std::uint32_t start_part = r.index();
  const std::uint32_t start_offset = r.u32();
  location.storage_class = r.u8();
  const std::uint32_t end_part = r.index();
  const std::uint32_t end_offset = r.u32();
  location.start = relocated(r.module, start_part, start_offset);
  const segment_record* part = module_part(r.module, end_part);
  // A static whose part number is unknown to the module takes the other branch and keeps both
  // numbers as read.
  if (location.storage_class == 4 && part != nullptr) {
    location.memory_field = part->segment_type;
    location.value = relocated(r.module, end_part, end_offset);
  } else {
    location.memory_field = end_part;
    location.value = end_offset;
  }
  return location;
}

// For these classes the symbol's number is a part number and its value an offset in that part; for
// other classes the value is kept as read.
bool class_is_relative(std::uint8_t storage_class) {
  switch (storage_class) {
    case 2: case 4: case 24: case 29: return true;
    default: return false;
  }
}

// A register auto names its register by its value; its number field is
// the memory it lives in (the register segment type), which the debugger
// needs to read the register and not memory at the register's code.
constexpr std::uint8_t kRegisterAuto = 8;

// Fills in the value and, where the class calls for it, segment type and relocation. An offset of
// 0x10 in a part placed at 0x4000 becomes 0x4010. If the module lacks the part, the symbol keeps
// the raw value and relative stays false, so later suppression tests pass over it.
void place_symbol(RecordReader& r, DebugSymbol& symbol, std::uint32_t number, std::uint32_t value) {
  symbol.value = value;
  if (symbol.storage_class == kRegisterAuto) symbol.segment_type = static_cast<std::uint8_t>(number);
  if (!class_is_relative(symbol.storage_class)) return;
  const segment_record* part = module_part(r.module, number);
  if (part == nullptr) return;
  symbol.relative = true;
  symbol.segment_type = part->segment_type;
  symbol.code_like = is_code_segment(part->segment_type);
  symbol.value = relocated(r.module, number, value);
}

std::string name_of_index(const module_record& module, std::uint32_t index) {
  const module_types* types = module.type_data;
  const scoped_name* name = types != nullptr ? module_name_entry(*types, index) : nullptr;
  if (name == nullptr) return std::string();
  // An unnested name with its own text is used directly; other entries have their text built from
  // the scoped name. A missing entry gives an empty string above.
  if (name->kind == kScopedName && name_parent(*name).is_none() && name->text() != nullptr) return name->text();
  return scoped_name_text(name);
}

// t_symbol_def, t_symbol_def1, t_symbol_def2 after the tag; false when the
// symbol lies in a part that the output leaves out.
bool read_symbol(RecordReader& r, std::uint8_t tag, DebugSymbol& symbol) {
  // This form has an extra 32-bit field in front, which is read only to get past it.
  if (tag == vorda::t_symbol_def2) r.u32();
  symbol.storage_class = r.u8();
  const std::uint32_t number = r.index();
  const std::uint32_t value = r.u32();
  // The t_symbol_def2 form holds a 32-bit index into the module's names; the other two hold the
  // text itself after a length byte.
  symbol.name = tag == vorda::t_symbol_def2 ? name_of_index(r.module, r.u32()) : r.text8();
  const std::uint32_t type = r.index();
  symbol.type_index = output_type_index(r.module, type);
  place_symbol(r, symbol, number, value);
  mark_function_type(r.module, type, symbol);
  symbol.with_locations = tag != vorda::t_symbol_def;
  if (symbol.with_locations) {
    const std::uint16_t count = r.u16();
    for (std::uint16_t i = 0; i < count; ++i) symbol.locations.push_back(read_location(r));
  }
  const std::uint8_t attributes = r.u8();  // a count for t_symbol_def, else a byte
  if (tag == vorda::t_symbol_def && attributes != 0) {
    // The bytes are dropped but must be consumed, or the next tag would be read from among them.
    std::vector<std::uint8_t> skipped;
    r.bytes(skipped, attributes);
  }
  // Tested last, when the record is fully read. The relative flag guards the lookup because number
  // is a part only then; for a register auto it is a memory code.
  return !(symbol.relative && part_suppressed(module_part(r.module, number)));
}

// The locals of a function or block header: {class, number, value, name,
// type} and, in the newer records, their location lists.
void read_header_locals(RecordReader& r, DebugBlock& block, bool with_locations) {
  // Numbers and types are 16 bits here whatever the module version, unlike the fields read with
  // index().
  const std::uint16_t count = r.u16();
  for (std::uint16_t i = 0; i < count; ++i) {
    DebugSymbol local;
    local.storage_class = r.u8();
    const std::uint16_t number = r.u16();
    const std::uint32_t value = r.u32();
    local.name = r.text8();
    const std::uint16_t type = r.u16();
    local.type_index = output_type_index(r.module, type);
    place_symbol(r, local, number, value);
    mark_function_type(r.module, type, local);
    // Set for the older records too; their location list is just empty.
    local.with_locations = true;
    if (with_locations) {
      const std::uint16_t ranges = r.u16();
      for (std::uint16_t k = 0; k < ranges; ++k) local.locations.push_back(read_location(r));
    }
    block.locals.push_back(std::move(local));
  }
}

// Collects the record's bytes exactly as read, length fields included, because the filter writes
// tag and fields back unchanged. Each case must know its record's full length, since the stream
// has no overall size to skip by.
void copy_fields(RecordReader& r, std::uint8_t tag, OutputFilterM08& filter) {
  DebugFrameRecord record;
  record.tag = tag;
  switch (tag) {
    case vorda::t_debug: r.bytes(record.fields, 1); break;
    case vorda::t_aux: r.bytes(record.fields, 2); break;
    case vorda::t_aux_1: {
      r.bytes(record.fields, 2);
      const std::uint8_t length = r.u8();
      // The length byte was read apart from the vector, so it is put back in front of its data.
      record.fields.push_back(length);
      r.bytes(record.fields, length);
      break;
    }
    case vorda::t_new_file: r.bytes(record.fields, 2); break;
    case vorda::t_def_ptr_types: r.bytes(record.fields, 5); break;
    case vorda::t_file: {
      r.bytes(record.fields, 2);
      const std::uint32_t lines = static_cast<std::uint32_t>(record.fields[0]) << 8 | record.fields[1];
      const std::uint8_t name = r.u8();
      record.fields.push_back(name);
      r.bytes(record.fields, name);
      // One entry per line: a 16-bit length, then that many bytes. A length of 01 04 takes 260
      // bytes.
      for (std::uint32_t i = 0; i < lines; ++i) {
        // The position is kept as an index, since growing the vector can move its storage and
        // leave a pointer dangling.
        const std::size_t at = record.fields.size();
        r.bytes(record.fields, 2);
        r.bytes(record.fields, static_cast<std::size_t>(record.fields[at]) << 8 | record.fields[at + 1]);
      }
      break;
    }
    case vorda::t_file_ref: {
      r.bytes(record.fields, 2);
      const std::size_t at = record.fields.size();
      r.bytes(record.fields, 2);
      r.bytes(record.fields, static_cast<std::size_t>(record.fields[at]) << 8 | record.fields[at + 1]);
      // The six time bytes after the name: second, minute, hour, day, month, year.
      r.bytes(record.fields, 6);
      break;
    }
    case vorda::t_macro: {
      const std::uint8_t name = r.u8();
      record.fields.push_back(name);
      r.bytes(record.fields, name);
      const std::size_t at = record.fields.size();
      r.bytes(record.fields, 2);
      r.bytes(record.fields, static_cast<std::size_t>(record.fields[at]) << 8 | record.fields[at + 1]);
      break;
    }
    default: break;
  }
  // Only this frame record belongs to the code: the filter queues it among the code events, so it
  // goes when its part is left out. The others describe the module and are passed on regardless.
  if (tag == vorda::t_new_file && current_part_suppressed()) return;
  filter.FrameRecord(record);
}

}  // namespace

AreaAddress debug_record_address() {
  const auto current = expression_services().current_address;
  // Without a hook the result is a default-constructed address.
  return current != nullptr ? current() : AreaAddress();
}

// Returns true once a record is consumed, even if the filter was not called, so true does not mean
// that something was output.
bool dump_debug_record(stream_M02& stream, const module_record& module, std::uint8_t tag,
                       OutputFilterM08& filter) {
  RecordReader r{stream, module};
  switch (tag) {
    case vorda::t_debug: case vorda::t_aux: case vorda::t_aux_1: case vorda::t_file:
    case vorda::t_file_ref: case vorda::t_new_file: case vorda::t_macro:
    case vorda::t_def_ptr_types:
      copy_fields(r, tag, filter);
      return true;
    case vorda::t_symbol_def: case vorda::t_symbol_def1: case vorda::t_symbol_def2: {
      DebugSymbol symbol;
      if (read_symbol(r, tag, symbol)) filter.Symbol(symbol);
      return true;
    }
    case vorda::t_func_begin: case vorda::t_func_begin1: {
      DebugBlock block;
      block.function = true;
      block.name = r.text8();
      for (std::uint16_t& line : block.lines) line = r.u16();
      read_header_locals(r, block, tag == vorda::t_func_begin1);
      // Tested after the header and its locals are read, so a suppressed function still leaves the
      // stream at the next record.
      if (!current_part_suppressed()) filter.BlockBegin(block, debug_record_address());
      return true;
    }
    case vorda::t_block_begin: case vorda::t_block_begin1: {
      DebugBlock block;
      read_header_locals(r, block, tag == vorda::t_block_begin1);
      if (!current_part_suppressed()) filter.BlockBegin(block, debug_record_address());
      return true;
    }
    case vorda::t_block_end:
      // Uses the same test as the block begins: the filter raises its nesting depth there and
      // lowers it here, so dropping only one of the two would unbalance it.
      if (!current_part_suppressed()) filter.BlockEnd(debug_record_address());
      return true;
    case vorda::t_src_stat: {
      DebugStatement statement;
      // Four 16-bit fields and the kind byte, nine bytes in all.
      for (std::uint16_t& field : statement.fields) field = r.u16();
      statement.kind = r.u8();
      if (!current_part_suppressed()) filter.Statement(statement, debug_record_address());
      return true;
    }
    default:
      // Nothing has been read at this point, so the caller can still handle the record itself.
      return false;
  }
}

}  // namespace linker
