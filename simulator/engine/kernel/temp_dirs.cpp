// Temporary directories for the source files carried in the program file:
// "LOKAR%04X.tmp/" under $TMPDIR (else /tmp), private to the user.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_files.h"

namespace rimz80 {

namespace {

constexpr int kMaxTmpDirs = 10;
constexpr unsigned kMaxAttempts = 4095;
constexpr std::size_t kTmpPathLimit = 256;

std::array<std::string, kMaxTmpDirs> g_dirs;

std::string temporary_path() {
  const char* env = std::getenv("TMPDIR");
  std::string path = env && *env ? env : "/tmp";
  if (path.back() != '/') path += '/';
  return path;
}

void remove_directory(std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d) {
    while (const dirent* entry = ::readdir(d)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = dir + name;
      if (::unlink(path.c_str()) != 0) {
        set_message_text_M00(MessageTable::warning, path.c_str());
        warning_M00(50);
      }
    }
    if (::closedir(d) != 0) {
      set_message_text_M00(MessageTable::warning, dir.c_str());
      warning_M00(51);
    }
  }
  std::string bare = dir;
  if (!bare.empty() && bare.back() == '/') bare.pop_back();
  if (::rmdir(bare.c_str()) != 0) {
    set_message_text_M00(MessageTable::warning, bare.c_str());
    warning_M00(52);
    return;
  }
  dir.clear();
}

}  // namespace

std::string create_tmp_dir_M02() {
  const std::string base = temporary_path();
  if (base.size() > kTmpPathLimit) {
    fatal_error_with_text_M00(10, base.c_str());
    return {};
  }
  std::string path;
  bool made = false;
  for (unsigned counter = 0; counter <= kMaxAttempts && !made; ++counter) {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "LOKAR%04X.tmp", counter);
    path = base + leaf;
    made = ::mkdir(path.c_str(), 0700) == 0;
  }
  if (!made) {
    fatal_error_with_text_M00(10, path.c_str());
    return {};
  }
  path += '/';
  for (std::string& slot : g_dirs) {
    if (!slot.empty()) continue;
    slot = path;
    return path;
  }
  internal_error_M00("CreateTmpDir - M02", "TmpDirs overflow", kMaxTmpDirs, 0);
  return path;
}

void remove_tmp_dirs_M02() {
  for (std::string& dir : g_dirs)
    if (!dir.empty()) remove_directory(dir);
}

void reset_tmp_dirs_M02() {
  for (std::string& dir : g_dirs) dir.clear();
}

}  // namespace rimz80
