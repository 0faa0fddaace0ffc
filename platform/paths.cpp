/*
 * Works on names as text, resolving no symbolic links; the views returned point into the caller's
 * characters, which must outlive them.
 */
#include "platform/paths.h"

#include <filesystem>
#include <system_error>

namespace platform {

bool is_separator(char c) { return c == '/' || c == '\\' || c == ':'; }

std::string host_path(std::string_view name) {
  std::string result(name);
  for (char& c : result)
    if (c == '\\') c = '/';
  return result;
}

std::string full_path(std::string_view name) {
  if (name.empty()) return {};
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(host_path(name), ec);
  // Without a usable current directory the name stays relative but is still normalised.
  if (ec) p = std::filesystem::path(host_path(name));
  return p.lexically_normal().string();
}

std::string_view file_part(std::string_view name) {
  for (std::size_t i = name.size(); i > 0; --i)
    if (is_separator(name[i - 1])) return name.substr(i);
  return name;
}

std::string_view extension(std::string_view name) {
  std::string_view file = file_part(name);
  std::size_t dot = file.rfind('.');
  // A leading dot starts no extension: ".rc" gives none, "a.b.c" gives ".c".
  if (dot == std::string_view::npos || dot == 0) return {};
  return file.substr(dot);
}

}  // namespace platform
