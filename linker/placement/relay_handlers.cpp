#include "linker/placement/relay_handlers.h"

#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/placement/stack_m10.h"
#include "linker/placement/stream_words.h"
#include "linker/placement/try_payload.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

using namespace vorda;

constexpr int kErrorCorrupt = 8;
constexpr int kErrorUndefinedPart = 19;
constexpr int kErrorExternalIndex = 20;
// A conditional reference has a direct and a long form.
constexpr std::uint32_t kConditionalAlternatives = 2;

std::int32_t signed_word(std::uint32_t v) { return static_cast<std::int32_t>(v); }

void module_slots(const module_record* module) {
  diag_text_arg(4, module != nullptr ? module_name_text(module) : "");
  diag_text_arg(3, module != nullptr ? module_file_path(module) : "");
}

const segment_record* module_part(const module_record* module, std::int32_t number) {
  if (module == nullptr || number < 0) return nullptr;
  const auto n = static_cast<std::size_t>(number);
  return n < module->part_table.size() ? module->part_table[n] : nullptr;
}

}  // namespace

AreaAddress mapped_part_address(const segment_record& part, const PartAddressMap& map) {
  auto found = map.find(&part);
  const std::uint64_t address = found != map.end() ? found->second : 0;
  return AreaAddress(CheckedInt64::FromUnsigned64(address), part.address.area);
}

CheckedInt64 part_address_shift(const segment_record& part, const PartAddressMap& map) {
  return part.address.offset - mapped_part_address(part, map).offset;
}

const scoped_name* ModuleExternalNames::ExternalName(const module_record& module,
                                                     std::uint32_t index) const {
  const pointer_array* table = module.external_table;
  if (table == nullptr || index >= table->count || table->slots[index] == nullptr) return nullptr;
  return static_cast<const external_record*>(table->slots[index])->name;
}

RelayStackHandler::RelayStackHandler(const segment_record& from_part, const RelayNames& names,
                                     const PartAddressMap& map)
    : from_part_(from_part), module_(from_part.module), names_(names), map_(map) {}

const scoped_name* RelayStackHandler::ExternalNameRecord(std::uint32_t index) {
  return reinterpret_cast<const scoped_name*>(ExternalName(index));
}

bool RelayStackHandler::GetStackTag(stream_M02& stream, std::uint8_t tag,
                                    vorda_read_state_M08& state, VordaStackHandler& stack,
                                    OutputFilterM08* filter, bool report) {
  switch (tag) {
    case t_push_ext: {
      const std::uint32_t index = stream_read_index(stream, state.WideIndexes());
      const std::int32_t offset = signed_word(stream_read_u32(stream));
      const scoped_name* name = ExternalNameRecord(index);
      if (name == nullptr || name_definition(name) == nullptr) {
        stack.PushUnknown();
        return true;
      }
      stack.PushRelocatable(ExternalAddress(index, !IsSuppressed()) +
                            CheckedInt64::FromSigned32(offset));
      return true;
    }
    case t_push_rel: {
      const std::int32_t part = signed_word(stream_read_index(stream, state.WideIndexes()));
      const std::int32_t offset = signed_word(stream_read_u32(stream));
      if (CurrentPart() == nullptr) {
        module_slots(module_);
        report_error(kErrorUndefinedPart);
        return true;
      }
      stack.PushRelocatable(PartAddress(part, offset));
      return true;
    }
    case t_check: {
      ++state.fields.check_counter;
      const std::int32_t low = signed_word(stream_read_u32(stream));
      const std::int32_t high = signed_word(stream_read_u32(stream));
      return stack.TopInRange(low, high);
    }
    case t_check2: {
      ++state.fields.check_counter;
      const std::int32_t low = stack.PopValue();
      const std::int32_t high = stack.PopValue();
      return stack.TopInRange(low, high);
    }
    default:
      return StackHandler::GetStackTag(stream, tag, state, stack, filter, report);
  }
}

bool RelayStackHandler::StepTag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                                VordaStackHandler& stack, OutputFilterM08* filter, bool report) {
  switch (tag) {
    case t_pop_8:
    case t_pop_16:
    case t_pop_32:
    case t_pop_24:
      stack.PopValue();
      return true;
    case t_vorda_eof:
      return true;
    case t_check: {
      ++state.fields.check_counter;
      const std::int32_t low = signed_word(stream_read_u32(stream));
      const std::int32_t high = signed_word(stream_read_u32(stream));
      return report && !IsSuppressed() ? stack.TopInRange(low, high) : true;
    }
    case t_check2: {
      ++state.fields.check_counter;
      const std::int32_t low = stack.PopValue();
      const std::int32_t high = stack.PopValue();
      return report && !IsSuppressed() ? stack.TopInRange(low, high) : true;
    }
    case t_umacro_ref: {
      const std::uint32_t macro = stream_read_varint(stream);
      return run_stack_program(macro, stack, state, filter, kNoCheckLimit, report, *this);
    }
    default:
      return GetStackTag(stream, tag, state, stack, filter, report);
  }
}

bool RelayStackHandler::Try(stream_M02& stream, vorda_read_state_M08& state,
                            VordaStackHandler& stack, OutputFilterM08* filter, bool) {
  flags |= kRelayTryMet;
  const std::uint32_t size = stream_read_varint(stream);
  std::vector<std::uint8_t> payload;
  read_try_payload(payload, stream, size);
  std::vector<TryAlternativeSpan> alternatives;
  if (!split_try_alternatives(payload, alternatives) ||
      alternatives.size() != kConditionalAlternatives) {
    diag_record_tag_arg(t_try);
    report_error(kErrorCorrupt);
    return false;
  }
  const TryAlternativeSpan& chosen = alternatives[TryAlternative()];
  vorda_read_state_M08 trial_state;
  copy_dump_stack(trial_state, state);
  stream_M02 code;
  stream_init_memory(code, payload.data() + chosen.start, chosen.length);
  while (code.position < code.valid) {
    if (!StepTag(code, stream_read_byte(code), trial_state, stack, filter, false)) return false;
  }
  return true;
}

AreaAddress RelayStackHandler::PartAddress(std::int32_t part, std::int32_t offset) {
  const segment_record* record = module_part(module_, part);
  if (record == nullptr) {
    module_slots(module_);
    report_error(kErrorUndefinedPart);
    return AreaAddress();
  }
  return PlacedAddress(*record, offset);
}

AreaAddress RelayStackHandler::CurrentAddress() {
  return from_address + CheckedInt64::FromUnsigned32(static_cast<std::uint32_t>(reference_offset));
}

const segment_record* RelayStackHandler::CurrentPart() { return &from_part_; }

bool RelayStackHandler::HasPart(std::int32_t part) { return module_part(module_, part) != nullptr; }

const global_name_record* RelayStackHandler::ExternalName(std::uint32_t index) {
  const scoped_name* name = module_ != nullptr ? names_.ExternalName(*module_, index) : nullptr;
  if (name == nullptr) {
    module_slots(module_);
    report_error(kErrorExternalIndex);
  }
  return reinterpret_cast<const global_name_record*>(name);
}

AreaAddress RelayStackHandler::ExternalAddress(std::uint32_t index, bool check) {
  if (!check) return AreaAddress();
  const scoped_name* name = ExternalNameRecord(index);
  const entry_record* definition = name != nullptr ? name_definition(name) : nullptr;
  if (definition == nullptr) return AreaAddress();
  if ((definition->part_and_mark & kEntryRelativeMark) == 0) {
    return AreaAddress(definition->value.offset, VoArea::FromKind(1));
  }
  const segment_record* part = entry_part(*definition);
  if (part == nullptr) return AreaAddress();
  if ((part->flags_b & kPartOverflowPlaced) != 0) flags |= kRelayOverflowExternal;
  const CheckedInt64 value = definition->value.offset;
  if (value.IsNegative() || value.Magnitude() > 0xFFFFFFFFull) {
    internal_error_diag("Value is too large to be represented as a unsigned 32-bit quantity.");
  }
  return PlacedAddress(*part, static_cast<std::int32_t>(value.Magnitude()));
}

AreaAddress RelayStackHandler::PlacedAddress(const segment_record& target, std::int32_t offset) {
  const bool odd = offset % 2 == 1;
  const AreaAddress translated =
      translate_merged_segment_address(&target, CheckedInt64::FromSigned32(offset));
  if (((translated.offset.Magnitude() & 1) != 0) != odd) offset += odd ? -1 : 1;
  const segment_record* part = &target;
  for (int hops = 0; (part->flags_b & kPartSuppressed) != 0 && hops < 1024; ++hops) {
    const ForwardingMap* forwarding = find_forwarding_map(part);
    if (forwarding == nullptr || forwarding->replacing == nullptr) break;
    part = forwarding->replacing;
  }
  // Placement keeps no words of its own in a part that could tell two parts
  // of one segment name apart, so the name decides.
  const bool same = part->name_node == from_part_.name_node;
  const CheckedInt64 a = CheckedInt64::FromSigned32(offset);
  if (part->address < from_address) {
    const AreaAddress base = mapped_part_address(*part, map_);
    if (same && (flags & kRelayFromCorrected) == 0) {
      from_address = from_address + part_address_shift(from_part_, map_);
    }
    flags |= kRelayFromCorrected;
    return base + a;
  }
  if ((flags & kRelayFromCorrected) == 0) {
    from_address = from_address + part_address_shift(from_part_, map_);
    flags |= kRelayFromCorrected;
  }
  if (same) return mapped_part_address(*part, map_) + a;
  return part->address + a;
}

AreaAddress TestPlacementStackHandler::PartAddress(std::int32_t, std::int32_t offset) {
  return candidate_address + CheckedInt64::FromSigned32(offset);
}

AreaAddress TestPlacementStackHandler::CurrentAddress() { return from_address; }

const global_name_record* TestPlacementStackHandler::ExternalName(std::uint32_t) { return nullptr; }

bool evaluate_relay_expression(RelayStackHandler& handler, const std::uint8_t* code,
                               std::size_t length, std::uint8_t format_version) {
  vorda_read_state_M08 state;
  make_dump_stack(state, nullptr, 0, nullptr);
  state.fields.format_version = format_version;
  stack_M10 stack;
  stream_M02 stream;
  stream_init_memory(stream, code, length);
  bool accepted = true;
  while (stream.position < stream.valid) {
    const std::uint8_t tag = stream_read_byte(stream);
    if (tag == t_vorda_eof) break;
    if (!handler.GetStackTag(stream, tag, state, stack, nullptr, false)) {
      accepted = false;
      break;
    }
  }
  destroy_dump_stack(state);
  return accepted;
}

}  // namespace linker
