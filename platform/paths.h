// File-name helpers shared by every tool. Besides "/", the tools' own
// separators "\\" and ":" end a directory part. Names are never case-folded.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool is_separator(char c);

// The name as the host opens it: every "\\" becomes "/".
std::string host_path(std::string_view name);

// Absolute and lexically normal form of a name (after host_path); no length
// limit. An empty name gives an empty result.
std::string full_path(std::string_view name);

// The part of a name after its last separator.
std::string_view file_part(std::string_view name);

// The extension of the file part, including its dot, or empty.
std::string_view extension(std::string_view name);

}  // namespace platform
