// The output phase's record loop: every program module is read a second
// time and what the object reader only stepped over (code bytes and
// relocation expressions) is computed and written through the filter.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "linker/debuginfo/cfi_dump.h"
#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/elf/vorda_debug_records.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/plain_names.h"
#include "linker/input/record_cases.h"
#include "linker/input/record_index.h"
#include "linker/input/record_loop.h"
#include "linker/input/skip_record.h"
#include "linker/driver/check_options.h"
#include "linker/output/dump_context.h"
#include "linker/output/dump_line_records.h"
#include "linker/output/dump_position.h"
#include "linker/output/dump_values.h"
#include "linker/output/image_filter.h"
#include "linker/output/item_record_table.h"
#include "linker/output/item_records.h"
#include "linker/placement/segment_bounds.h"
#include "linker/output/generated_content.h"
#include "linker/output/segment_bound_push.h"
#include "linker/placement/address_translation.h"
#include "linker/placement/expression_services.h"
#include "linker/placement/relay_search.h"
#include "linker/placement/stack_handler.h"
#include "linker/placement/stream_words.h"
#include "linker/placement/vorda_read_state.h"

namespace linker {
namespace {

struct ModuleDump {
  module_record* module = nullptr;
  OutputImage* image = nullptr;
  dump_context context;
  std::unique_ptr<ModuleLineRecords> lines;
  ExpressionSource source;
  // The expression program of the item record being written.
  std::vector<std::uint8_t> item_program;
};

ModuleDump current;
// Every undefined name that error 46 reported is defined by this entry for
// the rest of the run, so a name is reported once and its uses give an
// unknown value.
entry_record undefined_name_placeholder;
// Absolute content (after t_org_abs) lies in the code memory.
constexpr std::int32_t kAbsoluteCodeKind = 1;
// Whether the output being written takes physical addresses ("-M", "-b#",
// "-b@"); set per output, kept across its modules.
bool translating = false;

// Keyed by canonical areas, so that the checksums and the writers see one
// space per memory.
void put_byte(const AreaAddress& address, std::uint8_t value, const char* segment) {
  const AreaAddress at = translating ? translate_address(address, true) : address;
  current.image->Put(VoArea::Canonical(at.area), static_cast<std::uint64_t>(at.offset.Signed()),
                     value, segment);
}

void dump_absolute_byte(std::uint8_t value) {
  if (current.image == nullptr) return;
  put_byte(current.context.absolute_address, value, "");
  current.context.absolute_address++;
}

bool valid_part(std::int32_t part) {
  return part >= 0 && static_cast<std::size_t>(part) < current.context.parts.size() &&
         current.context.parts[static_cast<std::size_t>(part)] != nullptr;
}

external_record* external_at(std::uint32_t index) {
  const pointer_array* table = current.module != nullptr ? current.module->external_table : nullptr;
  if (table == nullptr || index >= table->count) return nullptr;
  return static_cast<external_record*>(table->slots[index]);
}

AreaAddress current_address() {
  const std::uint32_t part = current.context.current_part;
  if (part >= current.context.part_addresses.size()) return AreaAddress();
  return current.context.part_addresses[part];
}

const segment_record* current_part() {
  const std::int32_t part = static_cast<std::int32_t>(current.context.current_part);
  return valid_part(part) ? current.context.parts[static_cast<std::size_t>(part)] : nullptr;
}

std::int32_t current_part_index() { return static_cast<std::int32_t>(current.context.current_part); }
bool has_part(std::int32_t part) { return valid_part(part); }

std::uint32_t external_count() {
  const pointer_array* table = current.module != nullptr ? current.module->external_table : nullptr;
  return table != nullptr ? table->count : 0;
}

bool code_is_absolute() { return current.context.absolute; }

// The expression machine only asks whether an external has a name before
// it takes the external's value; the name itself stays opaque to it.
const global_name_record* external_name(std::uint32_t index) {
  const external_record* external = external_at(index);
  if (external == nullptr || external->name == nullptr) return nullptr;
  return reinterpret_cast<const global_name_record*>(external->name);
}

void dump_value(std::uint32_t value, int count, vorda_read_state_M08& state,
                OutputFilterM08* filter) {
  // A value must land in one physical piece, or its bytes would scatter.
  if (translating && count > 1) {
    const AreaAddress start = current_address();
    check_single_translation(start + CheckedInt64::FromSigned32(count), start);
  }
  // The Z80 family stores values low byte first.
  for (int i = 0; i < count; ++i) {
    dump_byte(static_cast<std::uint8_t>(value >> (8 * i)), state, filter);
  }
}

std::int32_t range_check_mode() { return range_check_level(); }

bool is_undefined_placeholder(const global_name_record* name) {
  return is_undefined_name_placeholder(name);
}

// The part with its segment, label, module and address span.
std::string part_description(std::int32_t part_number) {
  if (!valid_part(part_number)) return std::string();
  const segment_record* part = current.context.parts[static_cast<std::size_t>(part_number)];
  const CheckedInt64 first = part->address.offset;
  const CheckedInt64 last =
      part->size.IsZero() ? first : first + part->size - CheckedInt64::One();
  return part_context_text(part, first, last, 0, !part->address.area.IsNull());
}

InvalidAddressContext invalid_address_context() {
  InvalidAddressContext where;
  if (current.module == nullptr) return where;
  where.module_name = module_name_text(current.module);
  where.file_name = module_file_path(current.module);
  where.part_number = static_cast<std::int32_t>(current.context.current_part);
  where.current_address = current_address();
  if (const segment_record* part = current_part()) where.part_start = part->address;
  return where;
}

void install_services() {
  ExpressionServices services = expression_services();
  services.part_offset_address = part_offset_address;
  services.current_address = current_address;
  services.current_part = current_part;
  services.current_part_index = current_part_index;
  services.has_part = has_part;
  services.external_count = external_count;
  services.external_value = external_value;
  services.external_name = external_name;
  services.code_is_absolute = code_is_absolute;
  services.dump_value = dump_value;
  services.dump_byte = dump_byte;
  services.build_operand_context_text = build_operand_context_text;
  services.range_check_mode = range_check_mode;
  services.is_undefined_placeholder = is_undefined_placeholder;
  services.part_description = part_description;
  services.invalid_address_context = invalid_address_context;
  set_expression_services(services);
}

void begin_module(module_record& module, OutputImage& image) {
  current = ModuleDump{};
  current.module = &module;
  current.image = &image;
  dump_context& context = current.context;
  const std::size_t parts = module.part_table.size();
  context.parts.assign(module.part_table.begin(), module.part_table.end());
  context.suppressed.assign(parts, 0);
  context.part_addresses.assign(parts, AreaAddress());
  for (std::size_t i = 0; i < parts; ++i) {
    const segment_record* part = context.parts[i];
    if (part == nullptr) continue;
    context.suppressed[i] = (part->flags_b & kPartSuppressed) != 0 ? 1 : 0;
    context.part_addresses[i] = part->address;
  }
  context.externals.assign(external_count(), DumpExternal{});
  current.lines = std::make_unique<ModuleLineRecords>(module);
}

// Content records this loop does not write yet: stopping is better than an
// output with bytes missing.
[[noreturn]] void unwritten_record(std::uint8_t tag) {
  char text[64];
  std::snprintf(text, sizeof text, "Record 0x%02X cannot be written", tag);
  internal_error("dump_module_records - M08", text, 0, 0);
}

bool is_expression_record(const TagCase& tag_case) {
  if (tag_case.expression) return true;
  switch (tag_case.kind) {
    case RecordCase::kPushExt: case RecordCase::kPushRel: case RecordCase::kPushBound:
    case RecordCase::kOperand4: case RecordCase::kOperand8: case RecordCase::kNoOperand:
    case RecordCase::kStackError: case RecordCase::kTry: case RecordCase::kMacroDef:
    case RecordCase::kMacroRef:
      return true;
    default:
      return false;
  }
}

// t_org_rel (part number N1) and t_org_rel1 (IDX): the part becomes the
// current one at the offset; absolute mode ends.
void set_current_part(stream_M02& stream, std::uint8_t tag, std::uint8_t version) {
  const std::uint32_t part =
      tag == vorda::t_org_rel ? stream_read_byte(stream) : stream_read_index(stream, version >= 10);
  const std::uint32_t offset = stream_read_u32(stream);
  if (!valid_part(static_cast<std::int32_t>(part))) unwritten_record(tag);
  current.context.absolute = false;
  current.context.current_part = part;
  current.context.part_addresses[part] =
      current.context.parts[part]->address + CheckedInt64::FromUnsigned32(offset);
}

// t_org_abs: the bytes that follow go to absolute addresses of the code
// memory, outside every part.
void set_absolute_address(stream_M02& stream) {
  stream_read_u16(stream);
  const std::uint32_t address = stream_read_u32(stream);
  current.context.absolute = true;
  current.context.absolute_address =
      AreaAddress(CheckedInt64::FromUnsigned32(address), VoArea::FromKind(kAbsoluteCodeKind));
}

// t_abs_var: a count byte and that many data bytes.
void dump_variable_data(stream_M02& stream, vorda_read_state_M08& state, OutputFilterM08& filter) {
  const std::uint8_t count = stream_read_byte(stream);
  for (int i = 0; i < count; ++i) dump_byte(stream_read_byte(stream), state, &filter);
}

bool current_part_suppressed() {
  const std::uint32_t part = current.context.current_part;
  return part < current.context.suppressed.size() && current.context.suppressed[part] != 0;
}

// A statement-information block starts at the current address of the part
// the record lies in.
void dump_statement_info(stream_M02& stream, OutputFilterM08& filter) {
  const std::vector<std::uint8_t> payload = read_sv_payload(stream);
  const std::uint32_t part = current.context.current_part;
  const bool in_module = valid_part(static_cast<std::int32_t>(part));
  current.lines->StatementInfo(payload, part, current_address(),
                               !in_module || current_part_suppressed(), filter);
}

// Absolute data records hold their bytes in the target's order already;
// t_abs_24 carries a fourth byte that is not part of the value.
void dump_absolute_data(stream_M02& stream, std::uint8_t tag, std::uint8_t size,
                        vorda_read_state_M08& state, OutputFilterM08& filter) {
  const int stored = tag == vorda::t_abs_24 ? 4 : size;
  for (int i = 0; i < stored; ++i) {
    const std::uint8_t byte = stream_read_byte(stream);
    if (i < size) dump_byte(byte, state, &filter);
  }
}

// t_abs_block: an element of 0 to 4 bytes repeated; the element goes out
// low byte first, the Z80's order, like every value the loop writes.
void dump_absolute_block(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                         OutputFilterM08& filter) {
  const std::uint8_t size = stream_read_byte(stream);
  const std::uint32_t value = stream_read_u32(stream);
  const std::uint32_t count = stream_read_u32(stream);
  if (size > 4) unwritten_record(tag);
  for (std::uint32_t n = 0; n < count; ++n)
    for (int i = 0; i < size; ++i)
      dump_byte(static_cast<std::uint8_t>(value >> (8 * i)), state, &filter);
}

// The tag a new expression may start with is remembered with the stream
// it came from; a range error replays the expression from there.
void note_expression_source(stream_M02& stream, std::uint8_t tag, const vorda_read_state_M08& state,
                            const std::vector<std::uint8_t>* program) {
  if (!state.IsEmpty() || state.fields.start_locked) return;
  ExpressionSource& source = current.source;
  source.memory = program != nullptr ? program->data() : nullptr;
  source.size = program != nullptr ? program->size() : 0;
  source.position = stream_offset(stream);
  source.tag = tag;
  source.known = true;
}

void dump_expression_tag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                         OutputFilterM08& filter, const std::vector<std::uint8_t>* program) {
  note_expression_source(stream, tag, state, program);
  if (tag == vorda::t_push_sfb || tag == vorda::t_push_sfe) {
    push_segment_bound(stream, tag, state, current.context, *current.module);
    return;
  }
  StackHandler handler(current_part_suppressed());
  handler.GetStackTag(stream, tag, state, state, &filter, true);
}

// An item record is written as the expression it stands for.
void dump_item_record(stream_M02& stream, const ItemRecordRow& row, vorda_read_state_M08& state,
                      OutputFilterM08& filter) {
  std::vector<std::uint8_t>& program = current.item_program;
  program.clear();
  item_record_program(stream, row, current.module->version, program);
  stream_M02 item;
  stream_init_memory(item, program.data(), program.size());
  while (item.position < item.valid) {
    dump_expression_tag(item, stream_read_byte(item), state, filter, &program);
  }
}

void skip_by_syntax(stream_M02& stream, const module_record& module, std::uint8_t tag) {
  const vorda::RecordRow* row = record_index().Row(tag);
  if (row == nullptr) return;
  skip_record(stream, row->syntax.data(), module.version >= 5, module.version >= 10, tag);
}

// An external the module declares is something it needs: one that no
// module defines is error 46 also when no expression reads it, as the
// compiler's run-time-model symbol, which names the library variant the
// code was compiled for. A module all of whose parts are suppressed needs
// nothing.
void report_unread_externals() {
  const dump_context& context = current.context;
  const bool kept = context.suppressed.empty() ||
                    std::find(context.suppressed.begin(), context.suppressed.end(), 0) != context.suppressed.end();
  if (!kept) return;
  for (std::uint32_t i = 0; i < context.externals.size(); ++i)
    if (!context.externals[i].reported) external_value(i, true);
}

void dump_module(module_record& module, OutputFilterM08& filter, OutputImage& image) {
  begin_module(module, image);
  const bool debug_records = filter.WantsDebugRecords();
  if (debug_records) filter.ModuleBegin(module);
  stream_M02& stream = open_input_stream(module_file_path(&module));
  // Nothing the Dumper reads compares the running checksum (the loader has
  // checked the module): no byte need be folded.
  stream.checksum_unread = true;
  // The statement information anywhere in the module is decoded against the
  // line sequence, so the sequence is read first.
  current.lines->LoadSequence(stream, module);
  stream_seek(stream, module.start_offset, 0);
  vorda_read_state_M08 state;
  make_dump_stack(state, &filter, module.start_offset, nullptr);
  state.fields.format_version = module.version;
  state.fields.module_context = &current.context;
  for (;;) {
    const std::uint8_t tag = stream_read_byte(stream);
    if (stream.end_of_file) unexpected_end_of_file();
    const TagCase& tag_case = kTagCases[tag];
    switch (tag_case.kind) {
      case RecordCase::kEnd: case RecordCase::kEndAbs: case RecordCase::kEndRel:
      case RecordCase::kEndRel1:
        destroy_dump_stack(state);
        report_unread_externals();
        if (debug_records) filter.ModuleEnd(module);
        return;
      case RecordCase::kOrgRel: case RecordCase::kOrgRel1:
        set_current_part(stream, tag, module.version);
        continue;
      case RecordCase::kOrgAbs:
        set_absolute_address(stream);
        continue;
      case RecordCase::kAbsVar:
        dump_variable_data(stream, state, filter);
        continue;
      case RecordCase::kSegOld: case RecordCase::kSegAbs:
        // Part declarations: the loader has made the parts; the bytes of
        // an absolute part follow under t_org_rel.
        skip_by_syntax(stream, module, tag);
        continue;
      case RecordCase::kStatementInfo:
        dump_statement_info(stream, filter);
        continue;
      case RecordCase::kCallFrameInfo: {
        FromIndicesM08 symbols(module);
        ChangeLabelM08 labels;
        dump_call_frame_info(stream, module, filter, symbols, &labels);
        continue;
      }
      case RecordCase::kAbsData:
        dump_absolute_data(stream, tag, tag_case.data_size, state, filter);
        continue;
      case RecordCase::kAbsBlock:
        dump_absolute_block(stream, tag, state, filter);
        continue;
      case RecordCase::kItemPart: case RecordCase::kItemBound: case RecordCase::kItemExternal:
      case RecordCase::kItemExternal24: case RecordCase::kRelFi8: case RecordCase::kExtFi8: {
        const ItemRecordRow* row = find_item_record_row(tag);
        if (row == nullptr) unwritten_record(tag);
        dump_item_record(stream, *row, state, filter);
        continue;
      }
      default:
        break;
    }
    if (is_expression_record(tag_case)) {
      dump_expression_tag(stream, tag, state, filter, nullptr);
      continue;
    }
    if (debug_records && dump_debug_record(stream, module, tag, filter)) continue;
    // Frame records, the line sequence (read when the module started),
    // symbols and the rest: nothing of them goes into an image.
    skip_by_syntax(stream, module, tag);
  }
}

}  // namespace

AreaAddress part_offset_address(std::int32_t part_number, std::int32_t offset) {
  if (!valid_part(part_number)) return AreaAddress();
  const segment_record* part = current.context.parts[static_cast<std::size_t>(part_number)];
  // A copy the relay search dropped: its references go to the copy that
  // serves them.
  if (AreaAddress served; relay_served_address(*part, CheckedInt64::FromSigned32(offset), served)) {
    return served;
  }
  if (part->address.area.IsNull()) return AreaAddress(CheckedInt64::FromSigned32(offset), VoArea());
  return part->address + CheckedInt64::FromSigned32(offset);
}

AreaAddress external_value(std::uint32_t external_index, bool check) {
  external_record* external = external_at(external_index);
  if (external == nullptr) return AreaAddress();
  const entry_record* definition = name_definition(external->name);
  if (definition != nullptr) return definition->value;
  if (!check) return AreaAddress();
  if (external_index < current.context.externals.size()) {
    current.context.externals[external_index].reported = true;
  }
  diag_text_arg(5, plain_name_text(external->name));
  diag_text_arg(4, module_name_text(current.module));
  diag_text_arg(3, module_file_path(current.module));
  report_error(46);
  if (external->name != nullptr) set_name_definition(external->name, &undefined_name_placeholder);
  return undefined_name_placeholder.value;
}

void dump_byte(std::uint8_t value, vorda_read_state_M08&, OutputFilterM08*) {
  if (current.context.absolute) {
    dump_absolute_byte(value);
    return;
  }
  const std::uint32_t part = current.context.current_part;
  if (part >= current.context.part_addresses.size() || current.image == nullptr) return;
  AreaAddress& address = current.context.part_addresses[part];
  if (current.context.suppressed[part] == 0) {
    if (current.lines != nullptr) current.lines->BeforeByte(part, address);
    const segment_record* record = current.context.parts[part];
    const char* segment = record->name_node != nullptr ? record->name_node->name : "";
    put_byte(address, value, segment);
  }
  address++;
}

void dump_word16(std::uint32_t value, vorda_read_state_M08& state, OutputFilterM08* filter) {
  dump_value(value, 2, state, filter);
}
void dump_word24(std::uint32_t value, vorda_read_state_M08& state, OutputFilterM08* filter) {
  dump_value(value, 3, state, filter);
}
void dump_word32(std::uint32_t value, vorda_read_state_M08& state, OutputFilterM08* filter) {
  dump_value(value, 4, state, filter);
}

void set_dump_address_translation(bool on) {
  translating = on && address_translation_exists();
  if (translating) finish_translation();
}

const module_record* dumped_module() { return current.module; }
const dump_context* dumped_context() { return current.module != nullptr ? &current.context : nullptr; }
const ExpressionSource& dumped_expression_source() { return current.source; }

bool is_undefined_name_placeholder(const void* name) {
  return name != nullptr &&
         name_definition(static_cast<const scoped_name*>(name)) == &undefined_name_placeholder;
}

void dump_module_records(OutputFilterM08& filter, OutputImage& image) {
  install_services();
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* module = file->first_module; module != nullptr; module = module->next) {
      if (module->load_state == 1 && is_image_input_module(*module)) {
        dump_image_input_module(*module, image, translating);
        continue;
      }
      if (module->load_state == 1 && module->internal_index == 0) dump_module(*module, filter, image);
    }
  }
  close_input_file();
  current = ModuleDump{};
}

}  // namespace linker
