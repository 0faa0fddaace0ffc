// The run's table of interned texts: equal texts give one stored copy, so
// names, file names and tool texts compare by pointer. Texts live to the
// end of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace linker {

// Empties the table (start of a run).
void init_string_table();

// The stored copy of the text, inserted on first use; null gives null.
const char* intern_string(const char* text);
const char* intern_string(std::string_view text);

// The global name table keeps a text's plain name with the text. A text
// first stored by intern_named_string has room for it in front of its
// bytes (kNameRoomSize bytes, aligned for pointers); a text stored before
// without room keeps its name in a side table. interned_name is the name
// given to set_interned_name, null until then and again after
// clear_interned_names (when the global names go).
inline constexpr std::size_t kNameRoomSize = 48;
const char* intern_named_string(std::string_view text);
void* interned_name(const char* interned);
// The room of the text for its name, or null when it was stored without.
void* interned_name_room(const char* interned);
void set_interned_name(const char* interned, void* name);
void clear_interned_names();

}  // namespace linker
