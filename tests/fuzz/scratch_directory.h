// The working directory of a fuzz target whose reader goes through files.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Where a target's scratch files go: /dev/shm when that is a writable
// directory (a memory file system: creating and removing a file per input
// costs far less there), else TMPDIR or /tmp.
inline const char* scratch_base() {
  struct stat info;
  if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
}

// Makes a fresh directory named after tag under the scratch base and
// enters it; false when it cannot be made.
inline bool make_scratch_directory(char* path, std::size_t size, const char* tag) {
  if (std::snprintf(path, size, "%s/%s-XXXXXX", scratch_base(), tag) >= static_cast<int>(size)) return false;
  return ::mkdtemp(path) != nullptr && ::chdir(path) == 0;
}
