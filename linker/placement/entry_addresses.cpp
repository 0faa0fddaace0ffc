/*
 * Converts part-relative entry values to absolute addresses and chooses the program entry, from a
 * label if one is set and otherwise from the modules' own entry records. Run
 * resolve_entry_addresses once, after the parts are placed and before determine_program_entry,
 * because the label path expects converted values. Only modules with load state 1 take part. The
 * chosen entry stays in file-wide pointers until it is determined again or reset.
 */
#include "linker/placement/entry_addresses.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/symbol_options.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/plain_names.h"
#include "linker/input/segment_types.h"

namespace linker {
namespace {

program_entry* first_entry = nullptr;
program_entry* last_entry = nullptr;
// Static storage for the entry built from a label, so first_entry stays valid after
// entry_from_label returns.
program_entry label_entry;

template <class Visit>
void for_each_program_module(Visit visit) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state == 1) visit(*m);
    }
  }
}

// Null for an absolute record, one without a module, or a part number outside the table; callers
// then leave the record's address as it stands.
segment_record* record_part(const program_entry& record) {
  if (record.relative == 0 || record.module == nullptr) return nullptr;
  const std::vector<segment_record*>& table = record.module->part_table;
  return record.part_number < table.size() ? table[record.part_number] : nullptr;
}

void entry_from_label(const char* label) {
  const entry_record* definition = name_definition(get_plain_name(label));
  if (definition == nullptr) {
    diag_text_arg(3, label);
    // An undefined label leaves the program without an entry; the modules' records are not tried
    // instead.
    report_warning(60);
    return;
  }
  label_entry = program_entry{};
  label_entry.module = definition->module;
  // One field carries both the part number and the relative mark, so it is split by the mask.
  label_entry.relative = definition->part_and_mark & kEntryRelativeMark;
  label_entry.part_number = definition->part_and_mark & ~kEntryRelativeMark;
  const segment_record* part = entry_part(*definition);
  // Entry values are absolute by now; only the area is taken from the part.
  const VoArea area = part != nullptr ? part->address.area
                                      : VoArea::FromKind(OgSegmentConstants::CODE);
  label_entry.address = AreaAddress(definition->value.offset, area);
  first_entry = &label_entry;
  last_entry = &label_entry;
}

void entry_from_modules() {
  for_each_program_module([](module_record& module) {
    program_entry* record = module.entry_point;
    if (record == nullptr) return;
    const segment_record* part = record_part(*record);
    // A record whose part was suppressed neither becomes the entry nor causes a warning.
    if (part != nullptr && (part->flags_b & kPartSuppressed) != 0) return;
    if (first_entry == nullptr) {
      first_entry = record;
      last_entry = record;
      record->next = nullptr;
      return;
    }
    // The first record found wins. Later ones are still chained, so the last one can be queried,
    // and each is reported together with the first.
    last_entry->next = record;
    last_entry = record;
    record->next = nullptr;
    diag_text_arg(3, module_name_text(record->module));
    diag_text_arg(4, module_file_path(record->module));
    diag_text_arg(5, module_name_text(first_entry->module));
    diag_text_arg(10, module_file_path(first_entry->module));
    report_warning(9);
  });
  for (program_entry* record = first_entry; record != nullptr; record = record->next) {
    const segment_record* part = record_part(*record);
    // The sum replaces the relative offset in the record itself: a part at 0x8000 and an offset of
    // 0x10 give 0x8010. It must therefore happen once per record.
    if (part != nullptr) record->address = AreaAddress(part->address.offset + record->address.offset,
                                                       part->address.area);
    if (record == last_entry) break;
  }
}

}  // namespace

void resolve_entry_addresses() {
  for_each_program_module([](module_record& module) {
    for (entry_record* e = module.entries; e != nullptr; e = e->next) {
      const segment_record* part = entry_part(*e);
      if (part == nullptr) continue;
      // The part supplies the area as well as the base offset; entries without a part keep their
      // value.
      e->value = AreaAddress(part->address.offset + e->value.offset, part->address.area);
    }
  });
}

void determine_program_entry() {
  first_entry = nullptr;
  last_entry = nullptr;
  if (const char* label = program_entry_label()) {
    entry_from_label(label);
    return;
  }
  entry_from_modules();
}

const program_entry* first_program_entry() { return first_entry; }
const program_entry* last_program_entry() { return last_entry; }

void reset_program_entry() {
  first_entry = nullptr;
  last_entry = nullptr;
}

}  // namespace linker
