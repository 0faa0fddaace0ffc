/*
 * Splits, joins and searches paths as plain text, then applies them to the host's file system.
 * PathDirectory is the one step upward that both CombinePaths and EnsureDirectory use; its
 * exception passes out of CombinePaths, while EnsureDirectory turns it into false. The results
 * keep the caller's form of the path, and platform::host_path supplies the form for system calls.
 */
#include "ide/gui/path_helpers.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Gives -1 without a separator, so that adding 1 yields the start of the file name in both cases.
int last_separator(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (is_separator(path[i - 1])) return static_cast<int>(i - 1);
  return -1;
}

bool is_absolute(const std::string& path) {
  // A drive needs its separator: "C:file" counts as relative, and so does a path with a single
  // leading backslash.
  if (path.size() >= 3 && path[1] == ':' && is_separator(path[2])) return true;
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) return true;
  return !path.empty() && path[0] == '/';
}

bool starts_with_parent(const std::string& path) {
  return path.size() >= 3 && path[0] == '.' && path[1] == '.' && is_separator(path[2]);
}

std::uint16_t saturated(unsigned long count) {
  return static_cast<std::uint16_t>(std::min<unsigned long>(count, 0xFFFF));
}

// Windows matches "*.*" against every name, with or without a dot.
std::string host_pattern(const std::string& pattern) { return pattern == "*.*" ? "*" : pattern; }

// The names in a directory, sorted, or none when it cannot be read.
std::vector<std::string> directory_names(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(platform::host_path(directory.empty() ? "." : directory).c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  // readdir promises no order; sorting makes the results repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

CString PathFileName(const CString& path) { return path.Mid(last_separator(path.str()) + 1); }

CString PathExtension(const CString& path) {
  CString name = PathFileName(path);
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot);
}

CString PathWithoutExtension(const CString& path) {
  int dot = path.ReverseFind('.');
  // The dot must be among the last four characters: "a.cpp" (length 5, dot at 1) loses its
  // extension, "a.html" (length 6, dot at 1) stays whole.
  if (dot < 0 || dot < path.GetLength() - 4) return path;
  return path.Left(dot);
}

CString PathDirectory(const CString& path) {
  const std::string& text = path.str();
  int at = last_separator(text);
  if (at < 0 || at == static_cast<int>(text.size()) - 1) throw kInvalidPath;
  std::string directory = text.substr(0, static_cast<std::size_t>(at));
  // The character before the separator; at index 0 there is none.
  if (!directory.empty() && (directory.back() == ':' || is_separator(directory.back()))) directory += '\\';
  return CString(directory);
}

CString CombinePaths(const CString& base, const CString& relative) {
  if (is_absolute(relative.str())) return relative;
  CString b = base;
  std::string r = relative.str();
  while (starts_with_parent(r)) {
    b = PathDirectory(b);
    r.erase(0, 3);
  }
  if (r.empty()) return b;
  // An empty base has no last character: nothing is added to it.
  const bool base_ends = !b.IsEmpty() && is_separator(b.str().back());
  const bool relative_starts = is_separator(r.front());
  if (!b.IsEmpty() && !base_ends && !relative_starts) b += '\\';
  if (base_ends && relative_starts) r.erase(0, 1);
  return b + CString(r);
}

bool EnsureDirectory(const CString& path) {
  struct stat info;
  const std::string host = platform::host_path(path.str());
  // An existing path settles the answer: a plain file of that name gives false.
  if (stat(host.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  CString parent;
  try {
    parent = PathDirectory(path);
  } catch (const char*) {
    return false;
  }
  // Parents come first, since mkdir creates a single level. The recursion ends at an existing path
  // or at one that PathDirectory cannot climb.
  if (!EnsureDirectory(parent)) return false;
  return mkdir(host.c_str(), 0777) == 0;
}

std::uint16_t FindFiles(const CString& pattern, const CString& directory, CStringList& found) {
  // The pattern may carry directories of its own.
  const std::string full = CombinePaths(directory, pattern).str();
  const int at = last_separator(full);
  const std::string search = at < 0 ? std::string() : full.substr(0, static_cast<std::size_t>(at));
  const std::string match = host_pattern(full.substr(static_cast<std::size_t>(at + 1)));
  unsigned long count = 0;
  for (const std::string& name : directory_names(search)) {
    // With flags 0, "*" also matches a leading dot, so "." and ".." are reported when the pattern
    // fits them.
    if (fnmatch(match.c_str(), name.c_str(), 0) != 0) continue;
    found.AddTail(CombinePaths(directory, CString(name)));
    ++count;
  }
  return saturated(count);
}

std::uint16_t FindFilesRecursive(const CString& pattern, const CString& directory, CStringList& found) {
  unsigned long count = FindFiles(pattern, directory, found);
  for (const std::string& name : directory_names(platform::host_path(directory.str()))) {
    // Entering these two would recurse without end.
    if (name == "." || name == "..") continue;
    CString sub = CombinePaths(directory, CString(name));
    struct stat info;
    // lstat: a link to a directory is not entered (it may lead back up).
    if (lstat(platform::host_path(sub.str()).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    // Each partial count is already capped at 65,535 and the sum is capped again; found still
    // receives every match.
    count += FindFilesRecursive(pattern, sub, found);
  }
  return saturated(count);
}
