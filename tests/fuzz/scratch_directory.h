// The working directory of a fuzz target whose reader goes through files.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Makes a fresh directory named after tag and enters it: under /dev/shm
// when that is a writable directory (a memory file system: creating and
// removing a file per input costs far less there), else under TMPDIR or
// /tmp. False when none can be made.
inline bool make_scratch_directory(char* path, std::size_t size, const char* tag) {
  const char* tmp = std::getenv("TMPDIR");
  const char* bases[] = {"/dev/shm", tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp", "/tmp"};
  for (const char* base : bases) {
    struct stat info;
    if (::stat(base, &info) != 0 || !S_ISDIR(info.st_mode) || ::access(base, W_OK) != 0) continue;
    if (std::snprintf(path, size, "%s/%s-XXXXXX", base, tag) >= static_cast<int>(size)) continue;
    if (::mkdtemp(path) != nullptr && ::chdir(path) == 0) return true;
  }
  return false;
}
