// The self-check of test mode: an output file ends with a marker line, and
// reading it back must give the checksum the test expects.
#pragma once

#include <cstdint>
#include <cstdio>

namespace linker {

inline constexpr char kSelfCheckMarker[] = "&&&&IMAF&&";

// Reads the file to its end with the object-file checksum, holding back the
// bytes that match the marker. At the complete marker the checksum so far
// must equal the expected value; otherwise "Checked to %x (you supplied %x)"
// is printed and the run ends with 3. The file is closed in either case.
void verify_self_check(std::FILE* file, std::uint16_t expected);

// The checksum the self-check computes over a file's bytes up to the marker
// (the whole file when it has none).
std::uint16_t self_check_crc(std::FILE* file, bool* marker_found);

}  // namespace linker
