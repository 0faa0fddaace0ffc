/*
 * Fills a status record from stat() and realpath(), both of which follow symbolic links, building
 * it in a local that replaces the caller's only once complete.
 */
#include "platform/file_status.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Widened before multiplying, so 2 s and 5 ns give 2000000005 in 64 bits.
std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

bool GetFileStatus(const char* path, CFileStatus& status) {
  struct stat info {};
  if (path == nullptr || ::stat(path, &info) != 0) return false;
  CFileStatus read;
  read.m_ctime = Nanoseconds(info.st_ctim);
  read.m_mtime = Nanoseconds(info.st_mtim);
  read.m_atime = Nanoseconds(info.st_atim);
  read.m_size = info.st_size;
  // Tests the owner's mode bit, not this process's access; a directory with mode 0555 ends with
  // 0x11.
  if ((info.st_mode & S_IWUSR) == 0) read.m_attribute |= CFileStatus::readOnly;
  if (S_ISDIR(info.st_mode)) read.m_attribute |= CFileStatus::directory;
  char full[PATH_MAX];
  // If resolving fails, the name stays as passed, possibly relative.
  const char* name = ::realpath(path, full) != nullptr ? full : path;
  // A longer name is cut to the field, as the framework's record holds it.
  std::size_t length = std::min(std::strlen(name), sizeof read.m_szFullName - 1);
  std::memcpy(read.m_szFullName, name, length);
  read.m_szFullName[length] = '\0';
  status = read;
  return true;
}
