#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr std::size_t kGrowth = 1 << 15;

// Reads into bytes from used on; false on a read error.
bool read_rest(int fd, bool plain, std::vector<std::uint8_t>& bytes, std::size_t used) {
  for (;;) {
    if (bytes.size() == used) bytes.resize(used + kGrowth);
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const bool filled = used + static_cast<std::size_t>(got) == bytes.size();
    used += static_cast<std::size_t>(got);
    // A plain file that gives less than asked for is at its end.
    if (got == 0 || (plain && !filled)) break;
  }
  bytes.resize(used);
  return true;
}

}  // namespace

WholeFileRead read_whole_file(const char* name, WholeFile& file) {
  file = WholeFile{};
  int fd;
  do fd = ::open(name, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return WholeFileRead::kNotOpened;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return WholeFileRead::kNotOpened;
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return WholeFileRead::kNotOpened;
  }
  file.device = info.st_dev;
  file.inode = info.st_ino;
  const bool plain = S_ISREG(info.st_mode);
  if (plain && info.st_size > 0) file.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  const bool ok = read_rest(fd, plain, file.bytes, 0);
  ::close(fd);
  return ok ? WholeFileRead::kRead : WholeFileRead::kFailed;
}

}  // namespace platform
