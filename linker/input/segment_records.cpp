// Segment-part declarations and the records that move the location.
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/input/loader_settings.h"
#include "linker/input/location.h"
#include "linker/input/module_load_data.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_loop.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

// Creates the part and enters it both in the slot table, by number, and at the end of the module's
// list. The bytes are split here: type byte 0xA1 gives segment type 1 and sets overlayable from
// bit 7, while bits 5 and 6 are the caller's concern.
segment_record* declare_part(ModuleReading& r, std::uint8_t kind, std::string_view name,
                             std::uint8_t flag_byte, std::uint32_t part_number,
                             std::uint8_t type_byte, bool namespace_flag) {
  LoaderState& state = loader_state();
  segment_name_node* node = find_or_insert_segment_name(namespace_flag, name).node;
  PartSlot& slot = state.tables.GrowPartSlots(part_number);
  // After error 10 the newer part takes over the slot, while both parts stay in the module's list.
  if (slot.part != nullptr) {
    diag_number_arg(6, static_cast<std::int32_t>(part_number));
    report_error(10);
  }
  segment_record* part = create_segment_record_M06(
      kind, node, flag_byte & 0x1F, kind == kSegmentStack, 0, (flag_byte >> 5) & 1, r.module, 0,
      part_number, type_byte & 0x1F);
  part->flag_byte = flag_byte;
  part->type_copy = type_byte;
  part->overlayable = type_byte >> 7;

  module_record& module = *r.module;
  if (module.last_part != nullptr) {
    // Both links are set for module order; chain_segment_parts later rebuilds next_segment and
    // walks by next_in_module.
    module.last_part->next_in_module = part;
    module.last_part->next_segment = part;
  } else {
    module.first_part = part;
  }
  module.last_part = part;
  if (part_number > module.highest_part_number) module.highest_part_number = part_number;

  // Without this rule the flag bits have no say and the part is independent. With it, flag byte
  // 0xC0 means keep together and not independent, unless a setting or the reading state forces
  // independence.
  if (state.rules.segment_flag_bits) {
    if (flag_byte & 0x40) slot.flags |= kSlotKeepTogether;
    if (flag_byte & 0x20) slot.flags |= kSlotEndsRun;
    if ((flag_byte & 0x80) == 0 || loader_settings().require_all_symbols ||
        r.force_independent) {
      slot.flags |= kSlotIndependent;
    }
  } else {
    slot.flags |= kSlotIndependent;
  }
  r.expression.SetRelayPart(part_number, false);
  slot.part = part;
  return part;
}

// The part a t_org_rel names must have been declared; nothing is touched
// before that is known.
PartSlot& declared_part_slot(std::uint32_t part_number) {
  if (part_number >= kTableIndexLimit) corrupt_input_file("Segment part number too large");
  PartSlot* slot = loader_state().tables.FindPartSlot(part_number);
  if (slot == nullptr || slot->part == nullptr) {
    report_error(19);
    fatal_exit();
  }
  return *slot;
}

}  // namespace

// The reads follow the field order of the record and must not be rearranged. This form has no type
// byte, so 0 is passed: segment type 0, not overlayable.
void handle_seg_old(ModuleReading& r, std::uint8_t tag) {
  const std::uint8_t flag_byte = read_n1(r);
  const std::uint8_t part_number = read_n1(r);
  const std::string name(read_s1(r));
  const std::uint8_t kind = tag == vorda::t_seg_rel   ? kSegmentRelocatable
                            : tag == vorda::t_seg_stk ? kSegmentStack
                                                      : kSegmentCommon;
  declare_part(r, kind, name, flag_byte, part_number, 0, false);
}

void handle_seg(ModuleReading& r, std::uint8_t) {
  const std::uint8_t flag_byte = read_n1(r);
  const std::uint32_t part_number = read_idx(r);
  const std::uint8_t type_byte = read_n1(r);
  const std::string name(read_s1(r));
  // Indexed by bits 5 and 6 of the type byte: 0x43 gives index 2, a stack part of segment type 3.
  static constexpr std::uint8_t kKinds[] = {kSegmentNoKind, kSegmentRelocatable, kSegmentStack,
                                            kSegmentCommon};
  declare_part(r, kKinds[(type_byte >> 5) & 3], name, flag_byte, part_number, type_byte, false);
}

void handle_seg_abs(ModuleReading& r, std::uint8_t) {
  const std::uint32_t part_number = read_idx(r);
  // Not const, because the kind bits may be rewritten below: 0x41 becomes 0x21, with the low five
  // bits and bit 7 kept.
  std::uint8_t type_byte = read_n1(r);
  const std::uint32_t address = read_n4(r);
  const std::string name(read_s1(r));
  // An absolute part of stack kind is read as a relocatable one.
  if (((type_byte >> 5) & 3) == 2) type_byte = static_cast<std::uint8_t>((type_byte & ~0x60) | 0x20);
  segment_record* part = declare_part(r, kSegmentRelocatable, name, 0, part_number, type_byte, true);
  part->address = AreaAddress(CheckedInt64::FromUnsigned32(address),
                              VoArea::FromKind(type_byte & 0x1F));
  // A plain assignment that replaces the flags declare_part has just set, so it has to come after
  // that call.
  loader_state().tables.FindPartSlot(part_number)->flags = kSlotAbsolute | kSlotIndependent;
}

void handle_org_rel(ModuleReading& r, std::uint8_t tag) {
  const std::uint32_t part_number = tag == vorda::t_org_rel ? read_n1(r) : read_idx(r);
  const std::uint32_t offset = read_n4(r);
  PartSlot& slot = declared_part_slot(part_number);
  // These two calls must see the reading state of the old location, so they come before the
  // assignments that overwrite it.
  raise_current_part_size(r);
  close_absolute_area(r);
  r.read.current_part = slot.part;
  r.read.current_part_number = part_number;
  r.read.location = offset;
  r.read.absolute_mode = false;
  if (tag == vorda::t_org_rel1 && slot.part->kind == kSegmentCommon) {
    // The number is added at each such record, so a common part moved to twice is listed twice.
    r.data->common_parts.push_back(part_number);
  }
}

void handle_org_abs(ModuleReading& r, std::uint8_t) {
  read_n2(r);
  const std::uint32_t address = read_n4(r);
  raise_current_part_size(r);
  if (r.read.absolute_mode) {
    // The code simply continues, so the open area is kept. With the location at 0x110, address
    // 0x110 changes nothing, while 0x200 closes the area and starts another there.
    if (address == r.read.location) return;
    close_absolute_area(r);
  }
  r.read.location = address;
  r.read.area_start = address;
  r.read.absolute_mode = true;
  // Positions read from here on go to the module's absolute table, as in_part in the source
  // records finds no part.
  r.read.current_part = nullptr;
}

}  // namespace linker
