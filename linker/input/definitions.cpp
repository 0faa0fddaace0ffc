// Definitions: which entry each name stands for, how a weak definition
// gives way, and where addresses of a part that lost one went.
#include <algorithm>
#include <cstdio>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/option_flags.h"
#include "linker/input/function_records.h"
#include "linker/input/internal_modules.h"
#include "linker/input/module_reading.h"
#include "linker/input/plain_names.h"
#include "linker/input/property_array.h"
#include "linker/input/selection_state.h"
#include "linker/input/type_checks.h"
#include "linker/input/type_model.h"

namespace linker {

namespace selection_detail {

// The one instance that the functions here share, built on first use. Weak mixes, forwarding maps,
// description buffers and the revision all live in it.
SelectionState& state() {
  static SelectionState instance;
  return instance;
}

void note_program_revision(std::int32_t level) {
  state().highest_revision = std::max(state().highest_revision, level);
}

// Keeps one WeakMix per name, in the order the names first appear. The index offered to emplace is
// the size before the push, so the third new name gets index 2, which is where its record then
// lands. The two module lists grow together: equal positions in them belong to the same meeting of
// definitions.
void add_weak_mix(const scoped_name* name, const module_record* pubweak_module,
                  const module_record* multweak_module) {
  SelectionState& s = state();
  auto [it, fresh] = s.weak_mix_index.emplace(name, s.weak_mixes.size());
  if (fresh) s.weak_mixes.push_back(WeakMix{name, {}, {}});
  WeakMix& mix = s.weak_mixes[it->second];
  mix.pubweak.push_back(pubweak_module);
  mix.multweak.push_back(multweak_module);
}

}  // namespace selection_detail

using selection_detail::state;

namespace {

// A pubweak entry is empty when its part has neither size nor address. Without a part the answer
// is false, so an absolute entry is never empty.
bool is_empty_weak(const entry_record& entry) {
  if ((entry.flags & kEntryPubweak) == 0) return false;
  const segment_record* part = entry_part(entry);
  return part != nullptr && part->size.IsZero() && part->address.IsNull();
}

bool is_multweak(const entry_record* e) { return (e->flags & kEntryMultweak) != 0; }
bool is_pubweak(const entry_record* e) { return (e->flags & kEntryPubweak) != 0; }
bool is_resolve_only(const entry_record* e) { return (e->flags & kEntryResolveOnly) != 0; }

// The address two absolute definitions are compared by.
CheckedInt64 absolute_value(const entry_record& entry) {
  // Inside an absolute part the part's address is what counts, not the entry's own value.
  const segment_record* part = entry_part(entry);
  if (part != nullptr && (part->flags_a & kPartIsAbsolute) != 0) return part->address.offset;
  return entry.value.offset;
}

void report_redefinition(const entry_record& defined, const entry_record& again) {
  diag_text_arg(3, plain_name_text(defined.name));
  diag_text_arg(4, module_name_text(defined.module));
  diag_text_arg(5, module_file_path(defined.module));
  diag_text_arg(10, module_name_text(again.module));
  diag_text_arg(12, module_file_path(again.module));
  report_error(27);
}

// Basic types agree by code; two type records through the compatibility
// check. Code 14 and types still unresolved are never compared.
bool types_disagree(const type_ref& loser, const type_ref& winner) {
  if (loser.code == 14 || winner.code == 14) return false;
  if (loser.code > kTypeRecordCode || winner.code > kTypeRecordCode) return false;
  // With one basic type and one type record the codes differ, so such a pair always disagrees;
  // only two records get as far as compare_types.
  if (loser.code < kTypeRecordCode || winner.code < kTypeRecordCode) {
    return loser.code != winner.code;
  }
  if (loser.record == winner.record) return false;
  return !compare_types(&global_scope(), loser, winner);
}

void check_weak_types(const entry_record& loser, const entry_record& winner) {
  if (global_typecheck_flag == 0) return;
  const type_ref loser_type = entry_type(loser);
  const type_ref winner_type = entry_type(winner);
  // Code 0 on either side leaves nothing to compare. The module test below it is needed because
  // the report dereferences both modules.
  if (loser_type.code == 0 || winner_type.code == 0) return;
  if (loser.module == nullptr || winner.module == nullptr) return;
  if (!types_disagree(loser_type, winner_type)) return;
  report_type_conflict(loser.name, *loser.module, *winner.module, winner_type, loser_type);
}

// Takes a losing part out of the link. It may have won an earlier round, so that mark is dropped
// as well. A relay copy and its partner go together: the partner is suppressed too and stops being
// independent.
void suppress_loser_part(segment_record& part) {
  part.flags_a &= ~kPartIndependent;
  part.flags_b = static_cast<std::uint8_t>((part.flags_b & ~kPartWeakWon) | kPartSuppressed);
  if ((part.flags_a & (kPartHasRelayCopy | kPartIsRelayCopy)) != 0 && segment_side_or_none(part).relay_partner) {
    segment_side_or_none(part).relay_partner->flags_b |= kPartSuppressed;
    segment_side_or_none(part).relay_partner->flags_a &= ~kPartIndependent;
  }
}

}  // namespace

// The definition is kept as an untyped property of the name, so the cast holds only while
// everything stored under this key is an entry_record. A null name has no definition.
entry_record* name_definition(const scoped_name* name) {
  if (name == nullptr) return nullptr;
  return static_cast<entry_record*>(get_property_slot(name->properties, kPropertyDefinition));
}

// The name must not be null here, unlike in name_definition.
void set_name_definition(scoped_name* name, entry_record* entry) {
  set_property_slot(kPropertyDefinition, name->properties, entry);
}

external_record* name_externals(const scoped_name* name) {
  if (name == nullptr) return nullptr;
  return static_cast<external_record*>(get_property_slot(name->properties, kPropertyExternals));
}

// part_and_mark packs a mark bit with a part number. Without the mark the entry is absolute and
// has no part; with it, the rest indexes the module's part table. A number beyond the table gives
// null, so callers have to allow for a marked entry without a part.
segment_record* entry_part(const entry_record& entry) {
  if ((entry.part_and_mark & kEntryRelativeMark) == 0 || entry.module == nullptr) return nullptr;
  const std::uint32_t number = entry.part_and_mark & ~kEntryRelativeMark;
  const std::vector<segment_record*>& table = entry.module->part_table;
  return number < table.size() ? table[number] : nullptr;
}

// A marked entry whose part cannot be found counts as relocatable, not as absolute.
bool entry_is_absolute(const entry_record& entry) {
  if ((entry.part_and_mark & kEntryRelativeMark) == 0) return true;
  const segment_record* part = entry_part(entry);
  return part != nullptr && (part->flags_a & kPartIsAbsolute) != 0;
}

const char* module_file_path(const module_record* module) {
  if (module == nullptr || module->input_file == nullptr) return "";
  const input_file_record* file = module->input_file;
  if (file->path != nullptr) return file->path;
  return file->name != nullptr ? file->name : "";
}

// Enters a module's definitions one by one, each against what its name stands for at that moment,
// so the order of modules decides between equals. A file with an empty name is internal: its
// entries replace an existing definition without any weak handling or redefinition error, though
// its multweak and resolve-only entries are skipped.
void define_module_entries(input_file_record& file, module_record& module) {
  const bool internal = file.name == nullptr || file.name[0] == '\0';
  for (entry_record* entry = module.entries; entry != nullptr; entry = entry->next) {
    scoped_name* name = entry->name;
    if (name == nullptr) continue;
    entry_record* defined = name_definition(name);
    // A multweak entry only fills an empty place and never displaces a definition. Meeting a plain
    // pubweak one, it is noted as a mix of the two kinds.
    if (is_multweak(entry)) {
      if (internal) continue;
      if (defined == nullptr) {
        set_name_definition(name, entry);
      } else if (is_pubweak(defined) && !is_multweak(defined)) {
        selection_detail::add_weak_mix(name, defined->module, entry->module);
      }
      continue;
    }
    if (!internal && defined != nullptr) {
      // The new entry loses if it is resolve-only, or if it is pubweak and the standing definition
      // is neither an empty weak, resolve-only nor multweak.
      if (is_resolve_only(entry) ||
          (is_pubweak(entry) && !is_empty_weak(*defined) && !is_resolve_only(defined) &&
           !is_multweak(defined))) {
        settle_weak_definition(entry, defined);
      } else if (is_pubweak(defined) && is_multweak(defined)) {
        set_name_definition(name, entry);
        if (is_pubweak(entry)) selection_detail::add_weak_mix(name, entry->module, defined->module);
      } else if (is_pubweak(defined)) {
        settle_weak_definition(defined, entry);
        set_name_definition(name, entry);
      } else {
        // Two definitions that are not weak: error 27, and the first one stays.
        report_redefinition(*defined, *entry);
      }
      continue;
    }
    if (is_resolve_only(entry)) continue;
    set_name_definition(name, entry);
  }
}

// Retires the loser for good: it is marked overridden, its part is suppressed, and the way from
// its addresses to the winner is recorded for forwarded_part and translate_merged_segment_address.
// It does not change what the name stands for; that is left to the caller.
void settle_weak_definition(entry_record* loser, entry_record* winner) {
  if (function_info_record* function = entry_function(*loser)) function->flags &= ~kFunctionDefined;
  const bool loser_absolute = entry_is_absolute(*loser);
  const bool winner_absolute = entry_is_absolute(*winner);
  // Two absolute definitions agree only at the same address, and an absolute one never agrees with
  // a relocatable one. Two relocatable definitions agree without a look at their addresses.
  bool agree = loser_absolute == winner_absolute;
  if (agree && loser_absolute) agree = absolute_value(*loser) == absolute_value(*winner);
  if (!agree && !is_empty_weak(*loser) && !is_resolve_only(loser)) {
    // The two descriptions use buffers 0 and 1, because one buffer would make the second text
    // overwrite the first before the error is printed.
    diag_text_arg(3, entry_description(entry_part(*loser), *loser, 0));
    diag_text_arg(4, module_name_text(loser->module));
    diag_text_arg(5, entry_description(entry_part(*winner), *winner, 1));
    diag_text_arg(10, module_name_text(winner->module));
    report_error(115);
  } else {
    check_weak_types(*loser, *winner);
  }
  loser->flags |= kEntryOverridden;

  segment_record* loser_part = entry_part(*loser);
  segment_record* winner_part = entry_part(*winner);
  if (loser_part != nullptr) {
    suppress_loser_part(*loser_part);
    ForwardingMap& map = state().forwarding[loser_part];
    // A loser with a part cannot be forwarded to a winner without one: error 142, and the map's
    // replacing part is left null, which forwarded_part takes as the end of the chain.
    if (winner_part == nullptr) {
      diag_text_arg(3, entry_description(nullptr, *winner, 0));
      diag_text_arg(4, module_name_text(winner->module));
      diag_text_arg(5, entry_description(loser_part, *loser, 1));
      diag_text_arg(10, module_name_text(loser->module));
      report_error(142);
    }
    map.replacing = winner_part;
    // Keyed by the loser's offset in its part, so that an address in the lost part can be matched
    // to the entry it lies behind.
    map.offsets[loser->value.offset] = winner;
  }
  if (winner_part != nullptr && is_pubweak(winner)) winner_part->flags_b |= kPartWeakWon;
}

const ForwardingMap* find_forwarding_map(const segment_record* part) {
  auto found = state().forwarding.find(part);
  return found != state().forwarding.end() ? &found->second : nullptr;
}

// Follows replacements until a part that was not suppressed. If a map or its replacing part is
// missing, the last part reached is returned although it is suppressed.
segment_record* forwarded_part(segment_record* part) {
  // Each step leaves a part that lost; more steps than maps is a cycle.
  std::size_t steps = state().forwarding.size();
  while (part != nullptr && (part->flags_b & kPartSuppressed) != 0 && steps-- > 0) {
    const ForwardingMap* map = find_forwarding_map(part);
    if (map == nullptr || map->replacing == nullptr) break;
    part = map->replacing;
  }
  return part;
}

// Gives the plain name alone for an entry in a relocatable part, and adds the address otherwise,
// as in "main (@ 0x1f)". The text lasts until the same buffer is used again.
const char* entry_description(const segment_record* part, const entry_record& entry, int buffer) {
  std::string& text = state().description[buffer & 1];
  text = plain_name_text(entry.name);
  const bool absolute_part = part != nullptr && (part->flags_a & kPartIsAbsolute) != 0;
  if (part == nullptr || absolute_part) {
    const CheckedInt64 value = absolute_part ? part->address.offset : entry.value.offset;
    char number[16];
    std::snprintf(number, sizeof number, "0x%x", value.ToUnsigned32());
    text += " (@ ";
    text += number;
    text += ")";
  }
  return text.c_str();
}

// Maps an offset in a part to its final address. For a suppressed part it finds the nearest lost
// entry at or below the offset and keeps the distance to it: with entries at 0x0 and 0x10, offset
// 0x14 becomes the address of the definition that replaced the second one, plus 4.
AreaAddress translate_merged_segment_address(const segment_record* part,
                                             const CheckedInt64& offset) {
  if ((part->flags_b & kPartSuppressed) == 0) return part->address + offset;
  const ForwardingMap* map = find_forwarding_map(part);
  if (map == nullptr) return AreaAddress();
  const CheckedInt64 at = offset;
  // upper_bound lands one past the wanted entry, hence the step back at the start of each round.
  // Entries that cannot be used are passed over for earlier ones, with a larger distance.
  auto it = map->offsets.upper_bound(at);
  while (it != map->offsets.begin()) {
    --it;
    // The name is looked up afresh instead of using the stored winner, since that winner may
    // itself have lost to a later definition.
    const entry_record* definition = name_definition(it->second->name);
    if (definition == nullptr) continue;
    const segment_record* defined_in = entry_part(*definition);
    if (defined_in != nullptr && (defined_in->flags_b & kPartSuppressed) != 0) continue;
    const CheckedInt64 distance = at - it->first;
    // Without a part the definition's own value is already the address; with one, the value is an
    // offset from the part's address.
    AreaAddress base = definition->value;
    if (defined_in != nullptr) base = defined_in->address + definition->value.offset;
    return base + distance;
  }
  // No entry led to a kept definition, so the suppressed part's own address is used.
  return part->address + offset;
}

std::int32_t highest_program_revision() { return state().highest_revision; }
std::int32_t program_debug_type() { return state().program_debug_type; }

// Pointers from find_forwarding_map and texts from entry_description do not survive this.
void reset_module_selection() { state() = selection_detail::SelectionState{}; }

}  // namespace linker
