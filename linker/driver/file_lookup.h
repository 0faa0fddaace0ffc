// Composing file names with default extensions and finding the files that
// the linker reads: as given, then along the "-I" search prefixes, then in
// the directory TOVIK_DFLTDIR names.
#pragma once

#include <string>
#include <vector>

#include "linker/driver/path_layer.h"

namespace linker {

// directory / name (the name alone when the directory is empty), with
// "." + default_extension when the name has no extension or ends in ".".
// A name that cannot be a path is fatal error 159.
heap_path compose_path(const heap_path& directory, const char* name,
                       const char* default_extension);
heap_path make_output_path(const char* name, const char* default_extension);

// The path's text made absolute (the platform's full path); no length limit.
std::string path_display_string(const heap_path& path);

// Looks the name up as given, then (for a relative name) along the search
// prefixes and in TOVIK_DFLTDIR. Found: result is the absolute path and,
// with register_name, its text is registered as a name in use. Not found:
// result is the name as a plain path, and false is returned. A candidate
// is there when exists says so (path_exists unless given).
using PathProbe = bool (*)(const heap_path& candidate);
bool resolve_default_dir_path(heap_path& result, const char* name, const char* default_extension,
                              bool register_name, PathProbe exists = path_exists);

// The prefixes "-I" added (handle_search_prefix_option), in order.
const std::vector<heap_path>& search_prefixes();
void reset_search_prefixes();

}  // namespace linker
