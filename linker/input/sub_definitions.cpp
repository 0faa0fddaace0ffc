// The records that may follow a symbol (function information, frame sizes,
// calls, registers, attributes, source ranges) and the frame-size sets.
#include <cstdio>
#include <string>

#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/input/function_index.h"
#include "linker/input/function_records.h"
#include "linker/input/module_records.h"
#include "linker/input/object_records.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_index.h"
#include "linker/input/record_loop.h"
#include "linker/input/skip_record.h"
#include "linker/input/source_records.h"
#include "linker/input/symbol_records.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

using namespace vorda;

// Bit 1 of an entry's flags in a frame-size set. When it is set, the size goes to the static
// target and a newly numbered segment fills the static half of its pair; when it is clear, the
// stack side is used for both.
constexpr std::uint32_t kStaticEntryFlag = 0x0002;
constexpr std::uint8_t kMaxSizeCount = 4;

// One allowed record tag and the modes that accept it. A tag that is not repeatable is taken once
// for a symbol; meeting it again ends the sub-definitions rather than raising an error here.
struct SubDefRow {
  std::uint8_t tag;
  bool function_mode;
  bool external_mode;
  bool repeatable;
};

// A row's position is also its index in the used array of read_sub_defs, which takes its size from
// this table, so a new row needs no other change there.
constexpr SubDefRow kSubDefRows[] = {
    {t_sub_def_func, true, false, false},      {t_sub_def_xfunc, false, true, false},
    {t_sub_def_stat_locs, true, false, false}, {t_sub_def_stat_args, false, true, false},
    {t_sub_def_stack, true, true, false},      {t_sub_def_regs, true, true, false},
    {t_sub_def_obj_attr, true, true, false},   {t_source_range, true, true, false},
    {t_source_range1, true, true, true},
};

// Null means the tag does not belong to the symbol in this mode, which is how read_sub_defs finds
// the end of the sub-definitions. kSkip fails neither mode test, so a tag with a row is accepted
// and then stepped over.
const SubDefRow* sub_def_row(std::uint8_t tag, SubDefMode mode) {
  for (const SubDefRow& row : kSubDefRows) {
    if (row.tag != tag) continue;
    if (mode == SubDefMode::kFunction && !row.function_mode) return nullptr;
    if (mode == SubDefMode::kExternal && !row.external_mode) return nullptr;
    return &row;
  }
  return nullptr;
}

[[noreturn]] void count_error(const char* format, unsigned count) {
  char text[64];
  std::snprintf(text, sizeof text, format, count);
  corrupt_input_file(text);
}

// A count byte (at most 4) and that many N4 sizes at indexes 0, 1, ...
void read_sizes(ModuleReading& r, size_vector& sizes, const char* too_many) {
  // The count is checked before a size is read, so a corrupt byte such as 5 stops the load here
  // instead of turning the bytes of later fields into sizes.
  const std::uint8_t count = read_n1(r);
  if (count > kMaxSizeCount) count_error(too_many, count);
  for (std::uint8_t i = 0; i < count; ++i) sizes.Set(i, read_n4(r));
}

// Translates three bits of the record's word; the callers keep the whole word in flag_word as
// well. For example 0x410 holds 0x400 and 0x10 and gives kFunctionIndirect | kFunctionFlag0100.
std::uint32_t function_flags_from_word(std::uint32_t flag_word) {
  std::uint32_t flags = 0;
  if (flag_word & 0x400) flags |= kFunctionIndirect;
  if (flag_word & 0x40000) flags |= kFunctionFlag0080;
  if (flag_word & 0x10) flags |= kFunctionFlag0100;
  return flags;
}

// The current function is cleared when read_sub_defs starts and set by read_func or read_xfunc. A
// record that depends on it must therefore follow one of those two for the same symbol, or the
// input counts as corrupt.
function_info_record& require_current(ModuleReading& r) {
  if (r.current_function == nullptr) corrupt_input_file("F-INDEX out of range");
  return *r.current_function;
}

// Builds the record of a defined function in stream order, registers it under its index and makes
// it the current function for the records after it. It returns with the next tag already read, so
// the caller must not fetch another.
void read_func(ModuleReading& r, const SymbolMade& symbol) {
  const std::uint16_t index = read_n2(r);
  auto* record = new_run_record<function_info_record>();
  record->number_a = read_n2(r);
  record->number_b = read_n2(r);
  record->flag_word = read_n4(r);
  read_sizes(r, record->parameter_block_sizes, "illegal block size (%d) in ldef");
  read_sizes(r, record->stack_sizes, "illegal stack size (%d) in ldef");
  record->flags = kFunctionDefined | function_flags_from_word(record->flag_word);
  record->name = symbol.name;
  record->part_number = static_cast<std::uint16_t>(symbol.part_number);
  record->relative = symbol.relative ? 1 : 0;
  record->value = symbol.value;
  record->module = r.module;
  register_function_index(r, index, record, symbol.name);
  // A local also arrives with an entry, but gets no link from it to the function information; its
  // record is still registered under the index above.
  if (symbol.entry != nullptr && !symbol.is_local) entry_debug(*symbol.entry).function_info = record;
  r.current_function = record;
  next_record_tag(r);
  // The frame-size sets come as a pair or not at all. Once the first is present the second must
  // follow, because read_frame_size_set refuses a tag other than t_count, and the first call
  // leaves the tag that the second one tests.
  if (r.read.tag != t_count) return;
  read_frame_size_set(r, &record->static_parameter_sizes, &record->parameter_block_sizes);
  read_frame_size_set(r, &record->static_local_sizes, &record->stack_sizes);
}

// Unlike read_func this sets neither kFunctionDefined nor a value or module. Its one optional set
// has no stack target, so stack entries in it are read and dropped.
void read_xfunc(ModuleReading& r, const SymbolMade& symbol) {
  const std::uint16_t index = read_n2(r);
  auto* record = new_run_record<function_info_record>();
  record->flag_word = read_n4(r);
  record->flags = function_flags_from_word(record->flag_word);
  record->name = symbol.name;
  register_function_index(r, index, record, symbol.name);
  r.current_function = record;
  next_record_tag(r);
  if (r.read.tag != t_count) return;
  read_frame_size_set(r, &record->static_parameter_sizes, nullptr);
}

// The second half of t_sub_def_stat_locs and all of t_sub_def_stat_args:
// the low byte of the first number, then three numbers.
void read_fixed_sizes(ModuleReading& r, size_vector& sizes, std::uint16_t first) {
  // The caller has read the first number already, because read_stat_locs needs its high byte for
  // flags. With first = 0x0312, index 0 gets 0x12, which is 18, and indexes 1 to 3 take the next
  // three numbers.
  sizes.Set(0, first & 0xFF);
  for (std::uint32_t i = 1; i < 4; ++i) sizes.Set(i, read_n2(r));
}

void read_stat_locs(ModuleReading& r) {
  function_info_record& record = require_current(r);
  const std::uint16_t first = read_n2(r);
  // For a first number of 0x0312 this is 3, which sets kFunctionFlag0080 and kFunctionFlag0100.
  // The bits are only added, so flags that came from the function's own word stay.
  const std::uint8_t frame_flags = first >> 8;
  if (frame_flags & 0x01) record.flags |= kFunctionFlag0080;
  if (frame_flags & 0x02) record.flags |= kFunctionFlag0100;
  if (frame_flags & 0x04) record.flags |= kFunctionFlag0200;
  read_fixed_sizes(r, record.static_local_sizes, first);
  // The argument is read before the call runs, so the number that holds parameter size 0 is taken
  // ahead of the three read inside. Its high byte is dropped.
  read_fixed_sizes(r, record.static_parameter_sizes, read_n2(r));
}

void read_stat_args(ModuleReading& r) {
  function_info_record& record = require_current(r);
  read_fixed_sizes(r, record.static_parameter_sizes, read_n2(r));
}

void read_stack_calls(ModuleReading& r) {
  function_info_record& record = require_current(r);
  const std::uint16_t count = read_n2(r);
  call_record* calls = nullptr;
  // The end test stops a count larger than the remaining data from adding further call records.
  for (std::uint16_t i = 0; i < count && !at_end_of_data(r); ++i) {
    auto* call = new_run_record<call_record>();
    call->callee = read_n2(r);
    call->number_a = read_n2(r);
    call->number_b = read_n2(r);
    read_sizes(r, call->stack_sizes, "illegal stack size index (%d) in ldef call");
    const std::uint8_t bytes = read_n1(r);
    call->bytes.resize(bytes);
    stream_read_bytes(call->bytes.data(), *r.stream, bytes);
    // Each call goes to the front, so the list runs against the stream: calls read as A, B, C are
    // linked as C, B, A.
    call->next = calls;
    calls = call;
  }
  record.stack_calls = calls;
}

void read_registers(ModuleReading& r) {
  function_info_record& record = require_current(r);
  const std::uint8_t count = read_n1(r);
  record.registers.resize(count);
  stream_read_bytes(record.registers.data(), *r.stream, count);
  record.register_count = count;
  // One zero for each register, so the work vector has the same length as the register bytes.
  record.register_work.assign(count, 0);
}

// Chooses where the attributes are kept: on the entry, which may be a local, or else on the
// external. Null tells the caller that the symbol made neither.
object_attributes* attributes_of(const SymbolMade& symbol) {
  if (symbol.entry != nullptr) return &entry_debug(*symbol.entry).attributes;
  if (symbol.external != nullptr) return &external_debug(*symbol.external).attributes;
  return nullptr;
}

void read_object_attributes(ModuleReading& r, const SymbolMade& symbol) {
  read_n2(r);
  object_attributes attributes;
  attributes.present = true;
  attributes.value = read_n4(r);
  const std::uint8_t count = read_n1(r);
  // The attributes keep only a pointer and a count, so the bytes must be in run memory to outlive
  // this method. They are read even if the symbol has no place for them, which leaves the stream
  // at the next tag.
  auto* bytes = static_cast<std::uint8_t*>(run_record_memory(count, 1));
  stream_read_bytes(bytes, *r.stream, count);
  attributes.bytes = bytes;
  attributes.byte_count = count;
  if (object_attributes* target = attributes_of(symbol)) *target = attributes;
}

void read_source_range_block(ModuleReading& r, const SymbolMade& symbol) {
  ByteVector block;
  read_sv(r, block);
  // The symbol keeps the offset that the append returns, not the bytes. The local vector can go as
  // soon as its content has been handed over.
  const std::uint32_t offset = append_sub_def_bytes(block);
  if (symbol.entry != nullptr) entry_debug(*symbol.entry).number = static_cast<std::int32_t>(offset);
  if (symbol.external != nullptr) symbol.external->number = static_cast<std::int32_t>(offset);
}

// Reads one allowed sub-definition; leaves the next tag in the read state.
void read_sub_def(ModuleReading& r, std::uint8_t tag, const SymbolMade& symbol,
                  SubDefMode mode) {
  // The record is stepped over by its syntax string alone, so no reader runs and current_function
  // stays null for the whole symbol.
  if (mode == SubDefMode::kSkip) {
    const VersionRules& rules = loader_state().rules;
    skip_record(*r.stream, record_index().Row(tag)->syntax.data(), true, rules.varint_index, tag);
    next_record_tag(r);
    return;
  }
  // The first two cases return because their readers have already fetched the next tag to look for
  // t_count. The others break to the single fetch below; a second fetch would take a byte of the
  // next record for a tag.
  switch (tag) {
    case t_sub_def_func: read_func(r, symbol); return;
    case t_sub_def_xfunc: read_xfunc(r, symbol); return;
    case t_sub_def_stat_locs: read_stat_locs(r); break;
    case t_sub_def_stat_args: read_stat_args(r); break;
    case t_sub_def_stack: read_stack_calls(r); break;
    case t_sub_def_regs: read_registers(r); break;
    case t_sub_def_obj_attr: read_object_attributes(r, symbol); break;
    case t_source_range: read_source_range(r); break;
    default: read_source_range_block(r, symbol); break;
  }
  next_record_tag(r);
}

// The run-wide frame-segment number of the segment a part of this module
// belongs to, numbering the segment on first use.
std::uint32_t frame_segment_of_part(ModuleReading& r, std::uint32_t part_number, bool is_static) {
  if (part_number >= kTableIndexLimit) corrupt_input_file("Segment part number too large");
  const PartSlot* slot = loader_state().tables.FindPartSlot(part_number);
  if (slot == nullptr || slot->part == nullptr) {
    report_error(19);
    fatal_exit();
  }
  segment_record& part = *slot->part;
  segment_name_node& node = *part.name_node;
  std::uint32_t number = node.frame_segment;
  // 0xFFFF marks a segment name that has no number yet. Before a new number is made, the one held
  // by name_before_relay is tried, so that both names lead to the same row.
  if (number == 0xFFFF && segment_side_or_none(part).name_before_relay != nullptr) {
    number = segment_side_or_none(part).name_before_relay->frame_segment;
  }
  // The new number is the table's size before the push, so number n belongs to row n: with three
  // rows present the segment becomes 3. 0xFFFF itself can't be given out, since it would read as
  // not numbered.
  if (number == 0xFFFF) {
    std::vector<FrameSegmentPair>& table = frame_segment_table();
    number = static_cast<std::uint32_t>(table.size());
    if (number >= 0xFFFF) internal_error_diag("read_frame_size_set - too many frame segments");
    FrameSegmentPair pair;
    (is_static ? pair.static_segment : pair.stack_segment) = node.first_record;
    table.push_back(pair);
    node.frame_segment = static_cast<std::uint16_t>(number);
  }
  // Remembers the first part that this module used for each number. A different part with the same
  // number is accepted only if it shares the segment name node; otherwise one number would stand
  // for two segments.
  auto [it, inserted] = r.frame_segment_parts.try_emplace(number, part_number);
  if (!inserted && it->second != part_number) {
    const PartSlot* other = loader_state().tables.FindPartSlot(it->second);
    if (other == nullptr || other->part == nullptr || other->part->name_node != &node) {
      internal_error_diag("read_frame_size_set - index maps to several segment numbers");
    }
  }
  return number;
}

}  // namespace

void read_sub_defs(ModuleReading& r, const SymbolMade& symbol, SubDefMode mode) {
  r.current_function = nullptr;
  bool used[std::size(kSubDefRows)] = {};
  next_record_tag(r);
  for (;;) {
    const SubDefRow* row = sub_def_row(r.read.tag, mode);
    if (row == nullptr) break;
    bool& once = used[row - kSubDefRows];
    // A second record of a tag that may not repeat is left unread and ends the loop, just like a
    // tag without a row.
    if (once && !row->repeatable) break;
    once = true;
    read_sub_def(r, r.read.tag, symbol, mode);
  }
  // The tag that ended the loop has been taken from the stream but not handled. The mark hands it
  // on as the tag of the next record.
  r.tag_pending = true;
}

void read_frame_size_set(ModuleReading& r, size_vector* static_target,
                         size_vector* stack_target) {
  constexpr char kIllegal[] = "Illegal record in static overlay/stack info";
  if (r.read.tag != t_count) corrupt_input_file(kIllegal);
  const std::uint32_t count = read_n4(r);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The set starts with t_count as the current tag, so a tag is fetched before each entry and
    // one more after the last. A count of 0 leaves just that final fetch.
    next_record_tag(r);
    if (r.read.tag != t_sub_def_frame_size) corrupt_input_file(kIllegal);
    const std::uint32_t part_number = read_idx(r);
    const std::uint32_t size = read_n4(r);
    const std::uint16_t flags = read_n2(r);
    size_vector* target = (flags & kStaticEntryFlag) != 0 ? static_target : stack_target;
    // The test comes after the entry's fields are read, so a dropped entry leaves the stream in
    // place. It also comes before the segment lookup, so dropping an entry numbers no segment.
    if (target == nullptr) continue;
    const std::uint32_t number = frame_segment_of_part(r, part_number, (flags & kStaticEntryFlag) != 0);
    target->Set(number, size);
  }
  next_record_tag(r);
}

// At top level a t_sub_def_func only takes its index.
void handle_sub_def_func_top(ModuleReading& r, std::uint8_t tag) {
  const std::uint16_t index = read_n2(r);
  register_function_index(r, index, nullptr, nullptr);
  skip_record_after(r, tag, 1);
}

void handle_sub_def_obj_attr_top(ModuleReading&, std::uint8_t) {
  corrupt_input_file("t_sub_def_obj_attr out of sequence");
}

}  // namespace linker
