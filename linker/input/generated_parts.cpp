/*
 * Builds a segment part inside a module, as if it had been read from an object file: it is
 * numbered, linked behind the last part, entered in the part table and given a symbol at its
 * start.
 */
#include "linker/input/generated_parts.h"

#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/plain_names.h"

namespace linker {

segment_record* add_generated_segment_part(module_record& module, std::uint8_t alignment,
                                           const GeneratedPartDescription& description) {
  // highest_part_number counts only once a part exists, so the first part gets 0, not 1.
  const std::uint32_t number = module.first_part != nullptr ? module.highest_part_number + 1 : 0;
  segment_name_node* node = find_or_insert_segment_name(false, description.segment_name).node;
  constexpr std::uint8_t kSegmentTypeCode = 1;
  // Masking the alignment to five bits keeps bits 5 and 7 of flag_byte free: alignment 3, not
  // independent, gives 0x03 | 0x20 | 0x80 = 0xA3.
  segment_record* part = create_segment_record_M06(kSegmentRelocatable, node, alignment & 0x1F,
                                                   false, 0, 1, &module, 0, number,
                                                   kSegmentTypeCode);
  // Bit 5: ends a run; bit 7: not independent.
  part->flag_byte = static_cast<std::uint8_t>((alignment & 0x1F) | 0x20 |
                                              (description.independent ? 0 : 0x80));
  part->size = description.size;
  if (description.has_contents) part->flags_a |= kPartHasContents;
  if (description.independent) part->flags_a |= kPartIndependent;
  if (module.last_part != nullptr) {
    module.last_part->next_in_module = part;
    module.last_part->next_segment = part;
  } else {
    module.first_part = part;
  }
  module.last_part = part;
  module.highest_part_number = number;
  // Entries find their part through the table, as in a loaded module.
  if (module.part_table.size() <= number) module.part_table.resize(std::size_t{number} + 1, nullptr);
  module.part_table[number] = part;

  entry_record* entry = create_entry_record(CheckedInt64(), &module, true, number,
                                            get_plain_name(description.symbol_name));
  // Walks to the final null link, so entries stay in the order they were added.
  entry_record** link = &module.entries;
  while (*link != nullptr) link = &(*link)->next;
  *link = entry;
  return part;
}

}  // namespace linker
