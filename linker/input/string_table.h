// The run's table of interned texts: equal texts give one stored copy, so
// names, file names and tool texts compare by pointer. Texts live to the
// end of the run.
#pragma once

#include <cstdint>
#include <string_view>

namespace linker {

// Empties the table (start of a run).
void init_string_table();

// The stored copy of the text, inserted on first use; null gives null.
const char* intern_string(const char* text);
const char* intern_string(std::string_view text);

// A slot kept with an interned text (a result of intern_string) for the
// global name table: the text's plain global name once it has been looked
// up, so that a name read again costs one look-up, not two. Null for a new
// text; clear_interned_name_slots empties them all when the global names go.
void*& interned_name_slot(const char* interned);
void clear_interned_name_slots();

}  // namespace linker
