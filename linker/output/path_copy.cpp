/*
 * Splits a path with Boost.Filesystem and joins its parent and last element again, falling back to
 * the input.
 */
#include "linker/output/path_copy.h"

#include <boost/filesystem/path.hpp>

namespace linker {

std::string normalize_path_copy(const std::string& text) {
  const boost::filesystem::path path(text);
  const std::string rebuilt = (path.parent_path() / path.filename()).string();
  return rebuilt.empty() ? text : rebuilt;
}

}  // namespace linker
