// Which modules form the program and which definition each name has:
// program modules and their entries, library variants, the library modules
// the program needs, weak definitions, the segment parts reached from the
// roots and the definitions of parts that are not. Results stay in the
// object model: load states, property slot 2 of each name, the suppressed
// flags of parts and the forwarding maps of parts that lost a weak
// definition.
#pragma once

#include <cstdint>
#include <map>

#include "linker/input/object_model.h"

namespace linker {

// The whole selection, once per link.
void enter_program_modules();

// The steps, in the order enter_program_modules runs them.
void define_module_entries(input_file_record& file, module_record& module);
void mark_module_items(module_record& module);
void select_library_variants(std::int32_t program_debug_type);
void load_library_modules();
void report_weak_mixes();
void mark_used_parts();
void mark_part(segment_record* part);
void prune_definitions();
void check_file_scope_publics();

// A library module that a later step needs (the call graph asks for
// ?ARG_MOVE once the selection is over) joins the program like one the
// program referenced, and the library modules it refers to follow it.
void load_library_module_later(input_file_record& file, module_record& module);

// The loser gives way to the winner: flags, the loser part's forwarding map.
void settle_weak_definition(entry_record* loser, entry_record* winner);

// The current definition of a name (property slot 2), or null.
entry_record* name_definition(const scoped_name* name);
void set_name_definition(scoped_name* name, entry_record* entry);
// The first external record of a name, or null.
external_record* name_externals(const scoped_name* name);

// The part an entry's value is relative to, or null.
segment_record* entry_part(const entry_record& entry);
// Not relative to a part, or in an absolute part.
bool entry_is_absolute(const entry_record& entry);
// The input file's path as messages print it.
const char* module_file_path(const module_record* module);

// A part that lost a weak definition: where its entries went.
struct ForwardingMap {
  segment_record* replacing = nullptr;
  // Loser entry offset in the part -> the winning entry.
  std::map<CheckedInt64, entry_record*> offsets;
};
const ForwardingMap* find_forwarding_map(const segment_record* part);
// Follows forwarding from a suppressed part to the part that replaced it.
segment_record* forwarded_part(segment_record* part);

// The entry's name; for an absolute entry also " (@ 0x...)". Built in one
// of two buffers (0 or 1) kept for the run.
const char* entry_description(const segment_record* part, const entry_record& entry, int buffer);

// Where an offset of a part ended up once weak definitions were merged.
AreaAddress translate_merged_segment_address(const segment_record* part,
                                             const CheckedInt64& offset);

// The largest revision level among the modules that joined the program.
std::int32_t highest_program_revision();
// The program's debug type under "-r" (-1: any).
std::int32_t program_debug_type();

// Everything above back to the start (start of a link).
void reset_module_selection();

namespace selection_detail {
struct SelectionState;
SelectionState& state();
void note_program_revision(std::int32_t level);
void add_weak_mix(const scoped_name* name, const module_record* pubweak_module,
                  const module_record* multweak_module);
}  // namespace selection_detail

}  // namespace linker
