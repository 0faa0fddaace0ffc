#include "linker/driver/output_check.h"

#include <cstring>

#include "linker/driver/byte_stream.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

constexpr std::size_t kMarkerLength = sizeof kSelfCheckMarker - 1;

// Walks the file; calls at_marker(crc) at every complete marker. The bytes
// of a marker are never part of the checksum.
template <class AtMarker>
std::uint16_t walk(std::FILE* file, AtMarker at_marker) {
  std::uint16_t crc = 0;
  std::size_t matched = 0;
  for (int c; (c = std::getc(file)) != EOF;) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte == static_cast<std::uint8_t>(kSelfCheckMarker[matched])) {
      if (++matched < kMarkerLength) continue;
      at_marker(crc);
      matched = 0;
      continue;
    }
    // A broken match: the held-back bytes count, then this one (which does
    // not start a new match).
    for (std::size_t i = 0; i < matched; ++i) {
      crc = crc16_step(crc, static_cast<std::uint8_t>(kSelfCheckMarker[i]));
    }
    matched = 0;
    crc = crc16_step(crc, byte);
  }
  for (std::size_t i = 0; i < matched; ++i) {
    crc = crc16_step(crc, static_cast<std::uint8_t>(kSelfCheckMarker[i]));
  }
  return crc;
}

}  // namespace

void verify_self_check(std::FILE* file, std::uint16_t expected) {
  bool mismatch = false;
  std::uint16_t checked = 0;
  walk(file, [&](std::uint16_t crc) {
    if (mismatch || crc == expected) return;
    mismatch = true;
    checked = crc;
  });
  // Closed before the stop: the run ends inside fatal_exit.
  std::fclose(file);
  if (!mismatch) return;
  std::printf("Checked to %x (you supplied %x)\n", static_cast<unsigned>(checked),
              static_cast<unsigned>(expected));
  fatal_exit();
}

std::uint16_t self_check_crc(std::FILE* file, bool* marker_found) {
  bool found = false;
  std::uint16_t at = 0;
  std::uint16_t end = walk(file, [&](std::uint16_t crc) {
    if (!found) at = crc;
    found = true;
  });
  if (marker_found != nullptr) *marker_found = found;
  return found ? at : end;
}

}  // namespace linker
