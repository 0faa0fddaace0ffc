// The status of a file as the framework's file class reports it, read with
// stat(). Times are kept to the nanosecond the file system records, so two
// changes within one second are still told apart.
#pragma once

#include <cstdint>

struct CFileStatus {
  std::int64_t m_ctime = 0;  // status change, ns since the epoch
  std::int64_t m_mtime = 0;  // modification
  std::int64_t m_atime = 0;  // access
  std::int64_t m_size = 0;
  std::uint8_t m_attribute = 0;  // bit 0: read-only (no write permission for the owner)
  char m_szFullName[260] = {};

  static constexpr std::uint8_t readOnly = 0x01;
  static constexpr std::uint8_t directory = 0x10;
};

// False when the file cannot be examined; the status is then unchanged.
bool GetFileStatus(const char* path, CFileStatus& status);
