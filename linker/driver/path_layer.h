// File paths over boost filesystem. The library does the path grammar; this
// layer turns texts into paths (a "\\" separates like "/"), owns the path
// objects and gives their texts back. Paths are narrow byte strings here,
// so no code conversion takes place.
#pragma once

#include <boost/filesystem/path.hpp>
#include <string>
#include <string_view>

namespace linker {

// A path value. Every operation that yields a path returns a new one.
class heap_path {
 public:
  heap_path() = default;
  explicit heap_path(boost::filesystem::path path) : path_(std::move(path)) {}
  const boost::filesystem::path& native() const { return path_; }
  bool empty() const { return path_.empty(); }

 private:
  boost::filesystem::path path_;
};

heap_path make_path(const char* text);
heap_path make_path_from_string(const std::string& text);
heap_path copy_path(const heap_path& path);
void path_assign(heap_path& destination, const heap_path& source);

heap_path path_join(const heap_path& a, const heap_path& b);
heap_path path_parent(const heap_path& path);
heap_path path_stem(const heap_path& path);
std::string path_extension(const heap_path& path);
heap_path path_replace_extension(const heap_path& path, const std::string& extension);
bool path_is_absolute(const heap_path& path);

// The filesystem's existence test; a test that fails is "does not exist".
bool path_exists(const heap_path& path);

// The path's normal form as text, or the path as it stands when the
// environment variable VYR_INTERNAL__NO_PATH_NORMALIZATION is set (read
// once per run, at the first conversion).
std::string path_to_string(const heap_path& path);

// True when the text is its own normal form under either library: no
// empty, "." or ".." element, no "\\" and no separator at the end.
bool is_plain_path(std::string_view text);

// The working directory when it is an absolute plain path, else empty.
// Asked once per run: the linker never changes it, a host of many runs may.
const std::string& plain_working_directory();

// Forgets the normalisation setting and the working directory (start of a
// run).
void reset_path_layer();

}  // namespace linker
