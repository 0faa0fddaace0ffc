/*
 * Wraps boost path objects and hands them back as text. Texts enter through make_path, which
 * passes them to platform::host_path, and leave through path_to_string, which normalises only
 * those that is_plain_path rejects. The environment setting and the working directory are read at
 * first use and kept in shared variables until reset_path_layer marks them unread.
 */
#include "linker/driver/path_layer.h"

#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>
#include <cstdlib>

#include "platform/paths.h"

namespace linker {
namespace {

enum class Normalization { kUnread, kOn, kOff };
Normalization normalization = Normalization::kUnread;
bool directory_read = false;
std::string working_directory;

bool normalize_paths() {
  if (normalization == Normalization::kUnread) {
    // Being set is enough: an empty value switches normalisation off too.
    normalization = std::getenv("VYR_INTERNAL__NO_PATH_NORMALIZATION") != nullptr
                        ? Normalization::kOff
                        : Normalization::kOn;
  }
  return normalization == Normalization::kOn;
}

}  // namespace

heap_path make_path(const char* text) {
  return heap_path(boost::filesystem::path(platform::host_path(text == nullptr ? "" : text)));
}

heap_path make_path_from_string(const std::string& text) { return make_path(text.c_str()); }

heap_path copy_path(const heap_path& path) { return path; }

void path_assign(heap_path& destination, const heap_path& source) { destination = source; }

heap_path path_join(const heap_path& a, const heap_path& b) {
  return heap_path(a.native() / b.native());
}

heap_path path_parent(const heap_path& path) { return heap_path(path.native().parent_path()); }

heap_path path_stem(const heap_path& path) { return heap_path(path.native().stem()); }

std::string path_extension(const heap_path& path) { return path.native().extension().string(); }

heap_path path_replace_extension(const heap_path& path, const std::string& extension) {
  boost::filesystem::path result = path.native();
  result.replace_extension(extension);
  return heap_path(result);
}

bool path_is_absolute(const heap_path& path) { return path.native().is_absolute(); }

bool path_exists(const heap_path& path) {
  boost::system::error_code error;
  bool found = boost::filesystem::exists(path.native(), error);
  return !error && found;
}

std::string path_to_string(const heap_path& path) {
  // Most names come in normal form; only the others pay for the grammar.
  if (!normalize_paths() || is_plain_path(path.native().string())) return path.native().string();
  // Works on the text alone, so "a/../b" becomes "b" even where a is a symbolic link.
  return path.native().lexically_normal().string();
}

bool is_plain_path(std::string_view text) {
  if (text.empty() || text.back() == '/') return false;
  std::size_t start = text.front() == '/' ? 1 : 0;
  // "/a/b" yields "a" and "b" and is plain; "a//b" yields an empty element between the separators
  // and is not. "/" alone has already failed the test for a closing separator.
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view element = text.substr(start, end - start);
    if (element.empty() || element == "." || element == ".." ||
        element.find('\\') != std::string_view::npos)
      return false;
    start = end + 1;
  }
  return true;
}

const std::string& plain_working_directory() {
  if (!directory_read) {
    // Set before the attempt, so a failure is remembered as an empty string and not tried again.
    directory_read = true;
    char directory[4096];
    working_directory.clear();
    // getcwd fails for a path that does not fit the buffer. The root directory ends in "/" and so
    // gives an empty result too.
    if (getcwd(directory, sizeof directory) != nullptr && directory[0] == '/' && is_plain_path(directory))
      working_directory = directory;
  }
  return working_directory;
}

void reset_path_layer() {
  normalization = Normalization::kUnread;
  directory_read = false;
}

}  // namespace linker
