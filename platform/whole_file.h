// Reading a whole input file in as few system calls as the file allows.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct WholeFile {
  std::vector<std::uint8_t> bytes;
  // The file read, as fstat saw it (what same_file compares).
  unsigned long long device = 0;
  unsigned long long inode = 0;
};

enum class WholeFileRead {
  kRead,
  kNotOpened,  // errno says why; a directory is refused with EISDIR
  kFailed,     // opened, but a read failed (EIO, a file of /proc)
};

// Reads name as it is: one open, one fstat, one read of the size fstat gave
// (and one byte more, so that the short read shows the end) and one close
// for a plain file; a pipe or a device is read until it reports its end.
WholeFileRead read_whole_file(const char* name, WholeFile& file);

}  // namespace platform
