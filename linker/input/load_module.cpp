/*
 * Drives the reading of one module in three steps: begin_module_reading empties the tables,
 * load_module_body handles records until end_reached is set, and finish_module turns what was
 * gathered into arrays held by the module and its parts. During the reading, references are plain
 * numbers in PartSlot sets; they are checked and replaced by record pointers only at the end.
 * Relay copies come before the checks, and the checks before the freezing, which follows part
 * numbers without testing them. The tables are shared through loader_state(), so only one module
 * can be read at a time.
 */
#include "linker/input/load_module.h"
#include "linker/input/type_module_end.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/input/function_index.h"
#include "linker/input/function_records.h"
#include "linker/input/location.h"
#include "linker/input/module_load_data.h"
#include "linker/input/module_records.h"
#include "linker/input/object_records.h"
#include "linker/input/record_loop.h"

namespace linker {
namespace {

// A part number the module's records name must be one it declared.
void check_declared_part(std::uint32_t part_number) {
  // The limit is tested before the lookup. A slot can exist without a part, so both the slot and
  // its part must be there.
  if (part_number >= kTableIndexLimit) corrupt_input_file("Segment part number too large");
  const PartSlot* slot = loader_state().tables.FindPartSlot(part_number);
  if (slot == nullptr || slot->part == nullptr) {
    report_error(19);
    fatal_exit();
  }
}

void check_external_number(std::uint32_t number) {
  // Compared as signed 64-bit: with no externals the highest number is negative, and an unsigned
  // comparison would turn it into a huge bound that lets number 0 through.
  if (static_cast<std::int64_t>(number) > loader_state().tables.highest_external()) {
    report_error(20);
    fatal_exit();
  }
}

void check_references(const PartSlot& slot) {
  slot.parts.ForEach(check_declared_part);
  slot.bounds.ForEach(check_declared_part);
  slot.externals.ForEach(check_external_number);
}

void check_entry_parts(const entry_record* entry) {
  for (; entry != nullptr; entry = entry->next) {
    // Only entries carrying the mark name a part; the mark is masked off to get the bare part
    // number. Other entries are passed over.
    if (entry->part_and_mark & kEntryRelativeMark) {
      check_declared_part(entry->part_and_mark & ~kEntryRelativeMark);
    }
  }
}

// Every part and external number the module named, against what it declared.
void check_module_numbers(ModuleReading& r) {
  ModuleReadingTables& tables = loader_state().tables;
  // Slots are walked by index rather than through the module's part list, so references gathered
  // in a slot that never got a part are checked too.
  for (std::size_t i = 0; i < tables.PartSlotCount(); ++i) {
    check_references(*tables.FindPartSlot(static_cast<std::uint32_t>(i)));
  }
  check_references(r.module_level);
  const module_record& module = *r.module;
  if (module.entry_point != nullptr && module.entry_point->relative) {
    check_declared_part(module.entry_point->part_number);
  }
  check_entry_parts(module.entries);
  check_entry_parts(module.locals);
  for (const auto& [frame_segment, part_number] : r.frame_segment_parts) {
    check_declared_part(part_number);
  }
}

// Builds an array indexed by the record's own number, which needs the numbers 0 to highest without
// a gap. A highest of 4 gives five slots, and a missing number 2 ends in corrupt_input_file with
// gap_text. A negative highest means that there are no records and gives null instead of an empty
// table.
template <class Record, class Find>
pointer_array* number_table(std::int32_t highest, Find find, const char* gap_text) {
  if (highest < 0) return nullptr;
  pointer_array* table = alloc_pointer_array(static_cast<std::uint32_t>(highest) + 1);
  for (std::int32_t n = 0; n <= highest; ++n) {
    Record* record = find(static_cast<std::uint32_t>(n));
    if (record == nullptr) corrupt_input_file(gap_text);
    table->slots[n] = record;
  }
  return table;
}

// A set of numbers as a counted array of the records they stand for.
template <class Map>
pointer_array* freeze(const ReferenceSet& set, Map map) {
  // An empty set becomes a null pointer, not an array of count 0, so users of the frozen fields
  // must test for null.
  if (set.Empty()) return nullptr;
  pointer_array* array = alloc_pointer_array(static_cast<std::uint32_t>(set.Size()));
  std::uint32_t at = 0;
  set.ForEach([&](std::uint32_t number) { array->slots[at++] = map(number); });
  return array;
}

// The part lookups are dereferenced without a test, so this may run only after
// check_module_numbers has accepted the numbers in the slot.
void freeze_references(const PartSlot& slot, pointer_array*& parts, pointer_array*& bounds,
                       pointer_array*& externals) {
  ModuleReadingTables& tables = loader_state().tables;
  auto part_of = [&](std::uint32_t n) -> void* { return tables.FindPartSlot(n)->part; };
  auto external_of = [&](std::uint32_t n) -> void* { return tables.FindExternal(n); };
  parts = freeze(slot.parts, part_of);
  bounds = freeze(slot.bounds, part_of);
  externals = freeze(slot.externals, external_of);
}

// A part of a segment declared with a relay partner gets a copy in the
// partner's segment; the original keeps no contents of its own.
void make_relay_copies(ModuleReading& r) {
  module_record& module = *r.module;
  ModuleReadingTables& tables = loader_state().tables;
  // Copies are appended to the list being walked. Remembering the last original part stops the
  // loop there, so that a copy is not itself considered for copying.
  segment_record* const last_original = module.last_part;
  for (segment_record* part = module.first_part; part != nullptr; part = part->next_in_module) {
    const segment_record* segment = part->name_node->first_record;
    if (segment != nullptr && (segment->flags_a & kPartHasRelayCopy) != 0 &&
        segment_side_or_none(*segment).relay_partner != nullptr) {
      // Copies are numbered on from the highest part number: with 7 as the highest, the first copy
      // is 8 and the next 9.
      const std::uint32_t number = module.highest_part_number + 1;
      segment_record* copy = create_segment_record_M06(
          part->kind, segment_side_or_none(*segment).relay_partner->name_node, part->alignment, part->stack, 0,
          part->open_closed, &module, 0, number, part->segment_type);
      copy->flag_byte = part->flag_byte;
      copy->type_copy = part->type_copy;
      copy->overlayable = part->overlayable;
      // The copy is hung on the tail through both links before last_part moves on to it; moving
      // last_part first would link the copy to itself.
      module.last_part->next_in_module = copy;
      module.last_part->next_segment = copy;
      module.last_part = copy;
      module.highest_part_number = number;
      const std::uint32_t original_number = part->part_number;
      // The table is grown before the original's slot is looked up, so the reference to the
      // original holds even if growing moves the slots.
      PartSlot& copy_slot = tables.GrowPartSlots(number);
      PartSlot& original = *tables.FindPartSlot(original_number);
      copy_slot.part = copy;
      copy_slot.size_reached = original.size_reached;
      // The copy must take the flags before the next line strips kSlotHasContents from the
      // original; in the other order the copy would lose its contents mark too. The original keeps
      // its size_reached.
      copy_slot.flags = original.flags | kPartIsRelayCopy;
      original.flags = (original.flags & ~kSlotHasContents) | kPartHasRelayCopy;
      set_segment_side(*part, &segment_side_data::relay_partner, copy);
      set_segment_side(*copy, &segment_side_data::relay_partner, part);
      // The original now refers to its copy like to any other part, so the reference is checked
      // and frozen with the rest.
      tables.AddPartReference(original, number);
    }
    if (part == last_original) break;
  }
}

}  // namespace

void begin_module_reading(ModuleReading& r, module_record* module, stream_M02& stream,
                          bool base_map) {
  LoaderState& state = loader_state();
  state.tables.Reset();
  // The module-level sets draw on their own pool, not on the reading tables, so they are cleared
  // separately from the Reset above.
  r.module_level.parts.Clear(state.module_level_pool);
  r.module_level.bounds.Clear(state.module_level_pool);
  r.module_level.externals.Clear(state.module_level_pool);
  r.stream = &stream;
  r.module = module;
  r.data = &module_load_data(*module);
  r.base_map = base_map;
  r.read = ReadState{};
  r.expression = ExpressionState{};
  // Set after the state is replaced, which would otherwise zero it. Expressions start at the
  // buffer's present end, so bytes already in the buffer are left alone.
  r.expression.expression_start = static_cast<std::uint32_t>(module->expression_buffer.size());
  r.current_function = nullptr;
  r.last_entry = nullptr;
  r.last_local = nullptr;
  r.external_numbers.clear();
  r.frame_segment_parts.clear();
  r.macro_nesting = 0;
  r.tag_pending = false;
  set_current_module(module);
  state.current_module = module;
}

void load_module_body(ModuleReading& r) {
  // Cleared on each call: a flag left set by an earlier run would end the loop before its first
  // record.
  r.read.end_reached = false;
  next_record_tag(r);
  while (!r.read.end_reached) load_record(r);
}

void finish_module(ModuleReading& r) {
  module_record& module = *r.module;
  ModuleReadingTables& tables = loader_state().tables;
  // The last part and the last absolute span are still open here. The size must be raised before
  // the relay copies are made, since a copy takes over size_reached.
  raise_current_part_size(r);
  close_absolute_area(r);
  // For a base map no tables are built, and its reading data is not released, so r.data stays set.
  if (r.base_map) return;
  make_relay_copies(r);
  check_module_numbers(r);

  module.external_table = number_table<external_record>(
      tables.highest_external(), [&](std::uint32_t n) { return tables.FindExternal(n); },
      "Non-consecutive external numbers");
  module.function_table = number_table<function_info_record>(
      tables.highest_function(), [&](std::uint32_t n) { return tables.FindFunction(n); },
      "Non-consecutive f-index numbers");
  if (module.function_table != nullptr) {
    for (std::uint32_t i = 0; i < module.function_table->count; ++i) {
      void*& slot = module.function_table->slots[i];
      // Numbers taken without a record had to count as present for the gap check above. They
      // become null only now, so function_table can hold null slots, while external_table cannot.
      if (is_taken_without_record(static_cast<function_info_record*>(slot))) slot = nullptr;
    }
  }

  for (segment_record* part = module.first_part; part != nullptr; part = part->next_in_module) {
    // The walk includes the relay copies, which have slots of their own. Size and flags are
    // assigned, not merged, so flags set earlier in part->flags_a survive only if the slot has
    // them as well.
    const PartSlot& slot = *tables.FindPartSlot(part->part_number);
    freeze_references(slot, part->referenced_parts, part->referenced_bounds,
                      part->referenced_externals);
    part->size = slot.size_reached;
    part->flags_a = slot.flags;
  }
  freeze_references(r.module_level, module.referenced_parts, module.referenced_bounds,
                    module.referenced_externals);
  index_module_parts(module);
  // The module's bytes are kept for the run: no room is kept beyond them.
  module.expression_buffer.shrink_to_fit();
  if (module.extra != nullptr) module.extra->byte_store.shrink_to_fit();
  finish_types_at_module_end(r);
  // Must come last: it drops the names and type marks and may destroy the object r.data points to,
  // which is why the pointer is cleared next.
  release_module_reading_data(module);
  r.data = nullptr;
}

}  // namespace linker
