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
// bytes (kNameRoomSize bytes, aligned for pointers), whose first word the
// table keeps for itself: place_interned_name copies the rest of the
// record there and gives the room, or null for a text stored before
// without room, which keeps its name in a side table (set_interned_name).
// A record placed there must not use its first word: the global names are
// plain names, whose hash item's link is never followed. The room holds
// the name's leading fields only (the text's node follows them). interned_name
// is the name kept with the text, null until then and again after
// clear_interned_names (when the global names go).
inline constexpr std::size_t kNameRoomSize = 24;
// A name placed in its text's room is this many bytes in front of the text.
inline constexpr std::size_t kNamedTextOffset = kNameRoomSize + sizeof(std::uint32_t);
const char* intern_named_string(std::string_view text);
void* interned_name(const char* interned);
void* place_interned_name(const char* interned, const void* name, std::size_t size);
void set_interned_name(const char* interned, void* name);
void clear_interned_names();

}  // namespace linker
