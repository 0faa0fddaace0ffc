#include "linker/driver/file_lookup.h"

#include <cstdlib>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/files.h"
#include "linker/driver/option_handlers.h"
#include "platform/paths.h"

namespace linker {
namespace {

std::vector<heap_path> prefixes;

bool has_no_extension(const heap_path& path) {
  std::string extension = path_extension(path);
  return extension.empty() || extension == ".";
}

// The path when it exists, else nothing.
bool exists_as(const heap_path& candidate, heap_path& found, PathProbe exists) {
  if (!exists(candidate)) return false;
  found = candidate;
  return true;
}

// TOVIK_DFLTDIR as a directory path, when set.
bool default_directory(heap_path& directory) {
  const char* value = std::getenv("TOVIK_DFLTDIR");
  if (value == nullptr) return false;
  if (value[0] == '\0') {
    diag_text_arg(3, value);
    report_error(158);
  }
  directory = make_path(value);
  return true;
}

}  // namespace

heap_path compose_path(const heap_path& directory, const char* name,
                       const char* default_extension) {
  if (name == nullptr || name[0] == '\0') {
    diag_text_arg(3, name == nullptr ? "" : name);
    report_error(159);
    return heap_path();
  }
  heap_path path = make_path(name);
  if (!directory.empty()) path = path_join(directory, path);
  if (default_extension != nullptr && default_extension[0] != '\0' && has_no_extension(path)) {
    path = path_replace_extension(path, std::string(".") + default_extension);
  }
  return path;
}

heap_path make_output_path(const char* name, const char* default_extension) {
  return compose_path(heap_path(), name, default_extension);
}

std::string path_display_string(const heap_path& path) {
  std::string text = path_to_string(path);
  // A plain name joined to a plain working directory is already the full
  // normal path.
  if (is_plain_path(text)) {
    if (text.front() == '/') return text;
    const std::string& directory = plain_working_directory();
    if (!directory.empty()) return directory + "/" + text;
  }
  std::string full = platform::full_path(text);
  return full.empty() ? text : full;
}

bool resolve_default_dir_path(heap_path& result, const char* name, const char* default_extension,
                              bool register_name, PathProbe exists) {
  heap_path found;
  heap_path as_given = compose_path(heap_path(), name, default_extension);
  bool ok = exists_as(as_given, found, exists);
  const bool relative = !path_is_absolute(as_given);
  for (std::size_t i = 0; !ok && relative && i < prefixes.size(); ++i) {
    ok = exists_as(compose_path(prefixes[i], name, default_extension), found, exists);
  }
  heap_path directory;
  if (!ok && relative && default_directory(directory)) {
    ok = exists_as(compose_path(directory, name, default_extension), found, exists);
  }
  if (!ok) {
    result = make_path(name);
    return false;
  }
  std::string full = path_display_string(found);
  result = make_path_from_string(full);
  if (register_name) register_file_name(full);
  return true;
}

void handle_search_prefix_option(const char* argument) {
  if (argument == nullptr || argument[0] == '\0') return;
  prefixes.push_back(make_path(argument));
}

const std::vector<heap_path>& search_prefixes() { return prefixes; }

void reset_search_prefixes() { prefixes.clear(); }

}  // namespace linker
