// The arithmetic of one checksum: the accumulator, one byte at a time, and
// the two forms of an initial value. Knows nothing of images or ranges.
#pragma once

#include <cstdint>

#include "linker/placement/checksum_tables.h"

namespace linker {

enum : std::uint32_t {
  kChecksumAlgorithmSum = 1,
  kChecksumAlgorithmCrc16 = 2,
  kChecksumAlgorithmCrc32 = 3,
  kChecksumAlgorithmCrcPolynomial = 4,
};

struct ChecksumAlgorithm {
  std::uint8_t size = 0;  // 1, 2 or 4 bytes
  std::uint32_t algorithm = 0;
  std::uint32_t polynomial = 0;
  std::uint32_t complement = 0;  // 0 none, 1 ones', 2 two's
  bool mirror = false;

  bool IsSum() const { return algorithm == kChecksumAlgorithmSum; }
};

// Internal error "full_bit_mask - unexpected size" for a size other than
// 1, 2 or 4.
std::uint32_t checksum_full_mask(std::uint8_t size);

// The step table of the algorithm's size and polynomial; the named CRCs
// use the tables built at compile time.
class ChecksumAccumulator {
 public:
  ChecksumAccumulator(const ChecksumAlgorithm& algorithm, std::uint32_t start);

  void Feed(std::uint8_t byte) {
    if (algorithm_.mirror) byte = reverse_checksum_byte(byte);
    if (algorithm_.IsSum()) {
      value_ += byte;
      return;
    }
    switch (algorithm_.size) {
      case 1:
        value_ = (*table_)[byte ^ (value_ & 0xFF)];
        return;
      case 2:
        value_ = (value_ << 8) ^ (*table_)[byte ^ ((value_ >> 8) & 0xFF)];
        return;
      default:
        value_ = (value_ << 8) ^ (*table_)[(value_ >> 24) ^ byte];
        return;
    }
  }
  void Feed(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Feed(bytes[i]);
  }

  // Masked to the width, complemented, and mirrored as the algorithm asks.
  // Without mirroring a complement keeps its high bits.
  std::uint32_t Result() const;

 private:
  ChecksumAlgorithm algorithm_;
  ChecksumCrcTable own_table_{};
  const ChecksumCrcTable* table_ = nullptr;
  std::uint32_t value_ = 0;
};

// The register value that, given bitwise, starts a CRC as the bytewise
// value does (the register after running the value's bytes from 0).
std::uint32_t checksum_bytewise_initial(const ChecksumAlgorithm& algorithm, std::uint32_t value);
// The inverse: the bytewise value of a bitwise start, by running the
// register backwards. Warning 74 (once per polynomial and value) when the
// polynomial is even, which has no exact inverse.
std::uint32_t checksum_unrun_initial(std::uint32_t value, const ChecksumAlgorithm& algorithm);

// Forgets which warnings 74 were given (start of a run).
void reset_checksum_warnings();

}  // namespace linker
