/*
 * Turns the expression behind a range check into readable text by running its records a second
 * time on a stack of strings. construct_symbolic_message picks the stream, either a program in
 * memory or the module's own input, and replay feeds tags from it until the wanted check, the end
 * or a foreign tag. Symbol, part and bound pushes are turned into names here, while the other tags
 * go through StackHandler. The module stream is shared with the record loop, so its position and
 * checksum are saved before the replay and put back after it.
 */
#include "linker/output/symbolic_message.h"

#include "linker/driver/byte_stream.h"
#include "linker/input/module_reading.h"
#include "linker/input/object_model.h"
#include "linker/input/plain_names.h"
#include "linker/input/record_cases.h"
#include "linker/output/dump_context.h"
#include "linker/output/dump_position.h"
#include "linker/placement/segment_bounds.h"
#include "linker/placement/stack_handler.h"
#include "linker/placement/stream_words.h"
#include "linker/placement/symbolic_stack.h"
#include "linker/placement/vorda_read_state.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

using namespace vorda;

// "name", "(name + 0x5)" or "(name - 0x5)".
std::string with_offset(const std::string& name, std::int64_t offset) {
  if (offset == 0) return name;
  const bool negative = offset < 0;
  // The negation is done in 64 bits, so an offset of -0x80000000 gives the magnitude 0x80000000
  // instead of overflowing.
  const std::uint32_t magnitude = static_cast<std::uint32_t>(negative ? -offset : offset);
  return "(" + name + (negative ? " - " : " + ") + hex_literal_text(magnitude) + ")";
}

const segment_record* dumped_part(std::uint32_t number) {
  const dump_context* context = dumped_context();
  if (context == nullptr || number >= context->parts.size()) return nullptr;
  return context->parts[number];
}

std::string segment_name(const segment_record* part) {
  return part->name_node != nullptr && part->name_node->name != nullptr ? part->name_node->name
                                                                          : "";
}

// A part's address: the nearest label at or below it, else the number.
std::string part_text(std::uint32_t number, std::int32_t offset) {
  // With the part at 0x1000 and offset 0x24 the address is 0x1024; if the nearest label is at
  // 0x1020, the text is "(label + 0x4)".
  const segment_record* part = dumped_part(number);
  if (part == nullptr) return SymbolicStack::kUnknownText;
  const AreaAddress address = part->address + CheckedInt64::FromSigned32(offset);
  AreaAddress label_address;
  const char* label = nearest_part_label(part, address.offset, &label_address);
  if (label == nullptr || *label == '\0') {
    return hex_literal_text(address.offset.ToUnsigned32());
  }
  return with_offset(label, (address.offset - label_address.offset).Signed());
}

// The index selects a slot in the external table of the module being dumped. A missing module or
// table, an index past the end, an empty slot or a nameless external all give the unknown text, so
// a bad reference can't stop the explanation.
std::string external_text(std::uint32_t index, std::int32_t offset) {
  const module_record* module = dumped_module();
  const pointer_array* table = module != nullptr ? module->external_table : nullptr;
  if (table == nullptr || index >= table->count) return SymbolicStack::kUnknownText;
  const auto* external = static_cast<const external_record*>(table->slots[index]);
  if (external == nullptr || external->name == nullptr) return SymbolicStack::kUnknownText;
  return with_offset(plain_name_text(external->name), offset);
}

// The text comes from the segment's name alone, so no bound is computed here; a segment without a
// name gives "SFB()" or "SFE()".
std::string bound_text(std::uint8_t tag, std::uint32_t number, std::int32_t offset) {
  const segment_record* part = dumped_part(number);
  if (part == nullptr) return SymbolicStack::kUnknownText;
  const char* function = tag == t_push_sfb ? "SFB(" : "SFE(";
  return with_offset(function + segment_name(part) + ")", offset);
}

bool is_pop(std::uint8_t tag) {
  return tag == t_pop_8 || tag == t_pop_16 || tag == t_pop_24 || tag == t_pop_32;
}

// Pushes of symbols and parts get their texts here; every other tag goes
// through the interpreter, which prints numbers and "$".
void replay_tag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                SymbolicStack& stack, OutputFilterM08* filter) {
  switch (tag) {
    case t_push_rel:
    case t_push_ext:
    case t_push_sfb:
    case t_push_sfe: {
      // The operands are read before any lookup and in stream order, index then four-byte offset,
      // so the stream stands at the next tag even when the text turns out to be unknown.
      const std::uint32_t index = stream_read_index(stream, state.WideIndexes());
      const std::int32_t offset = static_cast<std::int32_t>(stream_read_u32(stream));
      if (tag == t_push_rel) stack.PushString(part_text(index, offset));
      else if (tag == t_push_ext) stack.PushString(external_text(index, offset));
      else stack.PushString(bound_text(tag, index, offset));
      return;
    }
    default: {
      StackHandler handler(false);
      handler.GetStackTag(stream, tag, state, stack, filter, false);
    }
  }
}

// Tells whether a tag read after the first still belongs to the expression. t_try and macro
// definitions are ruled out first, whatever the table's expression flag says about them.
bool continues_expression(std::uint8_t tag) {
  const TagCase& tag_case = kTagCases[tag];
  if (tag == t_try || tag_case.kind == RecordCase::kMacroDef) return false;
  return tag_case.expression || tag_case.kind == RecordCase::kPushExt ||
         tag_case.kind == RecordCase::kPushRel || tag_case.kind == RecordCase::kPushBound ||
         tag_case.kind == RecordCase::kOperand4 || tag_case.kind == RecordCase::kOperand8 ||
         tag_case.kind == RecordCase::kNoOperand || tag_case.kind == RecordCase::kStackError ||
         tag_case.kind == RecordCase::kMacroRef;
}

// Works on a state of its own that starts with a copy of the dump stack, so the caller's state,
// which is const here, keeps its counter and its expression start.
std::string replay(stream_M02& stream, std::uint64_t end, const vorda_read_state_M08& state,
                   OutputFilterM08* filter, std::uint32_t check_number) {
  vorda_read_state_M08 replay_state;
  copy_dump_stack(replay_state, state);
  // Counting restarts at zero because check_number is relative to the start of the expression.
  replay_state.fields.check_counter = 0;
  replay_state.fields.start_locked = true;
  SymbolicStack stack;
  // The recorded position lies just after the first tag, so that tag comes from the state and only
  // the later ones are read from the stream.
  std::uint8_t tag = state.fields.start.tag;
  for (;;) {
    if (is_pop(tag)) break;
    replay_tag(stream, tag, replay_state, stack, filter);
    // Tested after the tag has been replayed, so the wanted check itself is included. A
    // check_number of 0 therefore stops after the first tag.
    if (replay_state.fields.check_counter >= check_number) break;
    if (stream_offset(stream) >= end) break;
    tag = stream_read_byte(stream);
    if (!continues_expression(tag)) break;
  }
  return stack.IsEmpty() ? std::string() : stack.GetText();
}

}  // namespace

std::optional<std::string> construct_symbolic_message(const vorda_read_state_M08& state,
                                                      OutputFilterM08* filter,
                                                      std::uint32_t check_number) {
  const ExpressionSource& source = dumped_expression_source();
  const ExpressionStart& start = state.fields.start;
  // The replay may start only if the recorded source matches the state's expression start in both
  // position and tag; otherwise it would read from the wrong place.
  if (!source.known || source.position != start.position || source.tag != start.tag) {
    return std::nullopt;
  }
  if (source.memory != nullptr) {
    stream_M02 program;
    stream_init_memory(program, source.memory, source.size);
    // The position counts from the beginning of the memory block, and the block's size serves as
    // the end of the replay.
    program.position = static_cast<std::size_t>(start.position);
    return replay(program, source.size, state, filter, check_number);
  }
  stream_M02* module_stream = current_input_stream();
  if (module_stream == nullptr) return std::nullopt;
  // The record loop goes on reading where the failing check left it, with
  // the running checksum it had there.
  const std::uint64_t resume = stream_offset(*module_stream);
  // Taken before the seek below, which gives the stream the checksum recorded at the expression
  // start.
  const std::uint16_t checksum = stream_update_checksum(*module_stream);
  stream_seek(*module_stream, start.position, start.checksum);
  const std::string text = replay(*module_stream, resume, state, filter, check_number);
  stream_seek(*module_stream, resume, checksum);
  // Position, mark and checksum have to agree again before the record loop reads its next byte.
  module_stream->mark = module_stream->position;
  module_stream->checksum = checksum;
  return text;
}

}  // namespace linker
