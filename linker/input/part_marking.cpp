// Which segment parts the program reaches from its roots, and the
// definitions that go with the parts it does not.
#include <unordered_set>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/misra_options.h"
#include "linker/driver/option_flags.h"
#include "linker/input/internal_modules.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/plain_names.h"

namespace linker {
namespace {

// Modules whose load_state is not 1 are passed over, so they give no roots, keep their flags and
// are not pruned here.
template <class Visit>
void for_each_program_module(Visit visit) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* module = file->first_module; module != nullptr; module = module->next) {
      if (module->load_state == 1) visit(*module);
    }
  }
}

// A null array and null slots are both skipped, so a visitor may use its pointer without a check.
template <class Visit>
void for_each_slot(const pointer_array* array, Visit visit) {
  if (array == nullptr) return;
  for (std::uint32_t i = 0; i < array->count; ++i) {
    if (array->slots[i] != nullptr) visit(array->slots[i]);
  }
}

// Marking clears the suppressed flag and follows references. A work list
// instead of recursion: long reference chains cannot exhaust the stack.
class PartMarker {
 public:
  // Does nothing for a part that is null or already unsuppressed; its references are then not
  // followed either. The work list is empty again on return, so one marker can serve many calls.
  void Mark(segment_record* part) {
    Push(part);
    while (!work_.empty()) {
      segment_record* next = work_.back();
      work_.pop_back();
      Follow(*next);
    }
  }
  // References held by the module itself are followed whether or not one of its parts is in use.
  void FollowModuleReferences(module_record& module) {
    FollowArrays(module.referenced_parts, module.referenced_externals, module.referenced_bounds,
                 module.revision_level);
    while (!work_.empty()) {
      segment_record* next = work_.back();
      work_.pop_back();
      Follow(*next);
    }
  }

 private:
  void Push(segment_record* part) {
    // The flag is cleared before the part is queued, so a part is queued at most once and cycles
    // end: of two parts that refer to each other, the second finds the first already clear and
    // pushes nothing.
    if (part == nullptr || (part->flags_b & kPartSuppressed) == 0) return;
    part->flags_b &= ~kPartSuppressed;
    work_.push_back(part);
  }
  void Follow(segment_record& part) {
    // A part without a module gets the bound rule for revision 4 and later.
    const std::int32_t revision = part.module != nullptr ? part.module->revision_level : 4;
    FollowArrays(part.referenced_parts, part.referenced_externals, part.referenced_bounds,
                 revision);
  }
  void FollowArrays(const pointer_array* parts, const pointer_array* externals,
                    const pointer_array* bounds, std::int32_t revision) {
    for_each_slot(parts, [&](void* p) {
      Push(forwarded_part(static_cast<segment_record*>(p)));
    });
    for_each_slot(externals, [&](void* x) {
      const entry_record* definition = name_definition(static_cast<external_record*>(x)->name);
      if (definition != nullptr) Push(entry_part(*definition));
    });
    // The name is flagged as referenced even when the part itself stays suppressed.
    for_each_slot(bounds, [&](void* p) {
      auto* part = static_cast<segment_record*>(p);
      if (part->name_node != nullptr) {
        part->name_node->flags |= kSegmentNameReferenced;
        part->name_node->referenced = true;
      }
      // Up to revision 3 a bound reference marks the part as an ordinary reference does. From 4 on
      // it marks only an empty part with an alignment: a part of size 8 stays suppressed unless
      // something else reaches it.
      if (revision <= 3) {
        Push(forwarded_part(part));
      } else if (part->size.IsZero() && part->alignment != 0) {
        Push(part);
      }
    });
  }

  std::vector<segment_record*> work_;
};

// Bound references do not count here.
bool has_references(const segment_record& part) {
  auto filled = [](const pointer_array* a) { return a != nullptr && a->count != 0; };
  return filled(part.referenced_externals) || filled(part.referenced_parts);
}

bool holds_entry_or_program_entry(const module_record& module, const segment_record& part) {
  const program_entry* start = module.entry_point;
  // With relative equal to 0 the start's part_number is not compared at all.
  if (start != nullptr && start->relative != 0 && start->part_number == part.part_number) {
    return true;
  }
  for (const entry_record* e = module.entries; e != nullptr; e = e->next) {
    if (entry_part(*e) == &part) return true;
  }
  return false;
}

// From revision 4 on the independent flag alone makes a root. Below that the part must also have a
// size, a reserve, references, an entry or the program entry; the walk over the entries comes
// last, so only parts that look empty pay for it.
bool is_root(const module_record& module, const segment_record& part) {
  if ((part.flags_a & kPartIndependent) == 0) return false;
  if (module.revision_level >= 4) return true;
  if (!part.size.IsZero() || part.reserve != 0 || has_references(part)) return true;
  return holds_entry_or_program_entry(module, part);
}

// Two passes, because a use found in a late module must also mark the definitions in earlier ones.
// Names are compared by record address, which works because a text has one name record.
void mark_multweak_users(PartMarker& marker) {
  std::unordered_set<const scoped_name*> used;
  for_each_program_module([&](module_record& module) {
    for (const entry_record* e = module.entries; e != nullptr; e = e->next) {
      if ((e->flags & kEntryMultweak) == 0) continue;
      const segment_record* part = entry_part(*e);
      if (part != nullptr && (part->flags_b & kPartSuppressed) == 0) used.insert(e->name);
    }
  });
  if (used.empty()) return;
  for_each_program_module([&](module_record& module) {
    for (const entry_record* e = module.entries; e != nullptr; e = e->next) {
      if ((e->flags & kEntryMultweak) == 0 || used.count(e->name) == 0) continue;
      segment_record* part = entry_part(*e);
      if (part == nullptr) continue;
      marker.Mark(part);
      // A part with either relay flag brings in its partner as well, whether or not a reference
      // array names it.
      if ((part->flags_a & (kPartHasRelayCopy | kPartIsRelayCopy)) != 0) {
        marker.Mark(segment_side_or_none(*part).relay_partner);
      }
    }
  });
}

bool in_use(const segment_record* part) {
  return part != nullptr && (part->flags_b & kPartSuppressed) == 0;
}

// Splits the entry list in two and keeps the order: entries that stay are relinked under
// module.entries, the others go behind those already on dropped_entries.
void prune_entries(module_record& module) {
  entry_record** keep = &module.entries;
  entry_record** dropped = &module.dropped_entries;
  while (*dropped != nullptr) dropped = &(*dropped)->next;
  entry_record* entry = module.entries;
  while (entry != nullptr) {
    // Read before the link is cleared below, or the walk would end at the first entry.
    entry_record* next = entry->next;
    const bool multweak = (entry->flags & kEntryMultweak) != 0;
    const segment_record* part = entry_part(*entry);
    bool stays = false;
    if ((entry->flags & kEntryOverridden) == 0 || multweak) {
      // An absolute entry or one without a part depends on no suppressed flag, so it stays. A
      // multweak entry stays even when it is overridden or its part is unused.
      stays = entry_is_absolute(*entry) || part == nullptr || in_use(part) || multweak;
    }
    // Second chance for an entry with a type whose part is suppressed: with type code 5 it stays
    // as resolve-only and loses the overridden flag, with code 0 it is dropped. An overridden
    // entry whose part is in use gets no such chance.
    if (!stays && part != nullptr && !in_use(part) && entry_type(*entry).code != 0) {
      entry->flags = static_cast<std::uint8_t>((entry->flags | kEntryResolveOnly) &
                                               ~kEntryOverridden);
      stays = true;
    }
    entry->next = nullptr;
    if (stays) {
      *keep = entry;
      keep = &entry->next;
    } else {
      *dropped = entry;
      dropped = &entry->next;
    }
    entry = next;
  }
  *keep = nullptr;
}

bool range_dropped(const module_record& module, const entry_record& entry,
                   const location_range& range) {
  if (range.module != nullptr && range.module->load_state != 1) return true;
  // One past the highest part number stands for no part: with a highest number of 7, a start_part
  // of 8 is kept without a table lookup.
  if (range.start_part == module.highest_part_number + 1) return false;
  if ((entry.flags & kEntryMultweak) != 0) return false;
  const std::vector<segment_record*>& table = module.part_table;
  // A number outside the table or an empty table slot gives null, and the range is kept.
  const segment_record* start = range.start_part < table.size() ? table[range.start_part] : nullptr;
  return start != nullptr && (start->flags_b & kPartSuppressed) != 0;
}

void prune_ranges(module_record& module) {
  for (entry_record* e = module.entries; e != nullptr; e = e->next) {
    entry_debug_data* debug = entry_debug_if_any(*e);
    if (debug == nullptr) continue;
    location_range** link = &debug->ranges;
    // The link moves on only past a range that is kept, so several dropped ranges in a row are all
    // unlinked, the first one included.
    while (*link != nullptr) {
      if (range_dropped(module, *e, **link)) {
        *link = (*link)->next;
      } else {
        link = &(*link)->next;
      }
    }
  }
}

}  // namespace

void mark_part(segment_record* part) {
  PartMarker marker;
  marker.Mark(part);
}

void mark_used_parts() {
  for_each_program_module([](module_record& module) {
    for (segment_record* p = module.first_part; p != nullptr; p = p->next_in_module) {
      // Needed before any marking, since Push ignores a part that is not suppressed.
      p->flags_b |= kPartSuppressed;
    }
  });
  PartMarker marker;
  for_each_program_module([&](module_record& module) {
    for (segment_record* p = module.first_part; p != nullptr; p = p->next_in_module) {
      if (is_root(module, *p)) marker.Mark(p);
    }
    marker.FollowModuleReferences(module);
  });
  // Runs last because it reads from the flags which multweak definitions the roots have reached.
  if (relay_optimization_off_flag == 0) mark_multweak_users(marker);
}

void prune_definitions() {
  // Entries go first, so ranges are pruned only for the entries still on the module's list.
  for_each_program_module([](module_record& module) {
    prune_entries(module);
    prune_ranges(module);
  });
}

void check_file_scope_publics() {
  for_each_program_module([](module_record& module) {
    // Leaves this module only; the walk goes on with the next.
    if (is_internal_module(module) || (module.kind >> 4) != 1) return;
    for (const entry_record* e = module.entries; e != nullptr; e = e->next) {
      // An external record on the name means that some module refers to it, so the definition is
      // not reported.
      if (e->name == nullptr || name_externals(e->name) != nullptr) continue;
      if ((e->flags & (kEntryPubweak | kEntryOverridden | kEntryResolveOnly)) != 0) continue;
      const char* text = plain_name_text(e->name);
      if (text[0] == '\0') continue;
      diag_text_arg(3, text);
      diag_text_arg(4, module_name_text(&module));
      diag_text_arg(5, module_file_path(&module));
      // The rule number follows the MISRA C edition in force.
      diag_text_arg(12, misrac2004_given() ? "8.10" : "23");
      report_error(149);
    }
  });
}

}  // namespace linker
