// "-J": checksum requests, in option order. Each request holds the fields
// of its option as parsed; placement turns it into a checksum command (with
// its segment part and symbol) and the output phase computes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linker/placement/area_range.h"

namespace linker {

void handle_checksum_option(const char* argument);  // "-J"

enum : std::uint32_t {
  kChecksumSum = 1,
  kChecksumCrc16 = 2,
  kChecksumCrc32 = 3,
  kChecksumCrcPolynomial = 4,
};

struct checksum_request {
  std::uint8_t size = 0;                // 1, 2 or 4 bytes
  std::uint32_t algorithm = 0;
  std::uint32_t complement = 0;         // 0 none, 1 ones', 2 two's
  bool mirror = false;
  std::uint32_t polynomial = 0;
  AreaRangeVector ranges;               // in the order given
  std::vector<std::string> segments;    // the "{" name "}" items
  std::string symbol = "__checksum";
  std::string segment = "CHECKSUM";
  bool symbol_not_given = true;
  std::uint8_t alignment_exponent = 0;
  std::uint32_t initial = 0;
  bool initial_mirrored = false;
  bool initial_bytewise = false;
  bool one_range_at_a_time = false;     // "=="
};

const std::vector<checksum_request>& checksum_requests();
bool checksum_commands_exist();

void reset_checksum_requests();

}  // namespace linker
