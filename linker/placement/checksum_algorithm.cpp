/*
 * Sets up and finishes the checksum register, and converts initial values between their two forms.
 * The constructor checks the size and picks a step table, the inline Feed steps the register, and
 * Result derives the final value without changing it. The only state kept between calls is the set
 * of warned pairs, which lasts until reset_checksum_warnings.
 */
#include "linker/placement/checksum_algorithm.h"

#include <set>
#include <utility>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

// (polynomial, value) pairs warning 74 was given for in this run.
std::set<std::pair<std::uint32_t, std::uint32_t>> unsuitable_warned;

// Size and polynomial must both match; a named polynomial at another width needs a table of its
// own.
const ChecksumCrcTable* named_table(std::uint8_t size, std::uint32_t polynomial) {
  if (size == 2 && polynomial == kCrc16Polynomial) return &kCrc16Table;
  if (size == 4 && polynomial == kCrc32Polynomial) return &kCrc32Table;
  return nullptr;
}

void warn_unsuitable_polynomial(std::uint32_t polynomial, std::uint32_t value) {
  if (!unsuitable_warned.emplace(polynomial, value).second) return;
  diag_number_arg(6, static_cast<std::int32_t>(polynomial));
  diag_number_arg(7, static_cast<std::int32_t>(value));
  report_warning(74);
}

}  // namespace

std::uint32_t checksum_full_mask(std::uint8_t size) {
  if (size != 1 && size != 2 && size != 4) internal_error_diag("full_bit_mask - unexpected size");
  return checksum_width_mask(size);
}

ChecksumAccumulator::ChecksumAccumulator(const ChecksumAlgorithm& algorithm, std::uint32_t start)
    : algorithm_(algorithm), value_(start) {
  // Called for its size check alone, before a table is built for that size.
  checksum_full_mask(algorithm.size);
  if (algorithm.IsSum()) return;
  table_ = named_table(algorithm.size, algorithm.polynomial);
  if (table_ != nullptr) return;
  own_table_ = make_checksum_crc_table(algorithm.size, algorithm.polynomial);
  // The pointer leads into this object, so a copy of the accumulator would still read the
  // original's table.
  table_ = &own_table_;
}

std::uint32_t ChecksumAccumulator::Result() const {
  // For size 2, a register ending in 0x1234 gives 0xFFFFEDCB with ones' complement and 0xFFFFEDCC
  // with two's.
  std::uint32_t result = value_ & checksum_width_mask(algorithm_.size);
  if (algorithm_.complement == 1) result = ~result;
  if (algorithm_.complement == 2) result = 0u - result;
  if (algorithm_.mirror) result = reverse_checksum_bits(result, algorithm_.size);
  return result;
}

std::uint32_t checksum_bytewise_initial(const ChecksumAlgorithm& algorithm, std::uint32_t value) {
  const std::uint32_t mask = checksum_full_mask(algorithm.size);
  if (algorithm.IsSum()) return value & mask;
  const ChecksumCrcTable* named = named_table(algorithm.size, algorithm.polynomial);
  const ChecksumCrcTable table =
      named != nullptr ? *named : make_checksum_crc_table(algorithm.size, algorithm.polynomial);
  const unsigned width = 8u * algorithm.size;
  std::uint32_t h = 0;
  for (int i = algorithm.size - 1; i >= 0; --i) {
    const std::uint32_t byte = (value >> (8 * i)) & 0xFF;
    // Bits shifted past the width stay in h until the index mask and the final mask drop them.
    h = (h << 8) ^ table[((h >> (width - 8)) ^ byte) & 0xFF];
  }
  return h & mask;
}

std::uint32_t checksum_unrun_initial(std::uint32_t value, const ChecksumAlgorithm& algorithm) {
  const std::uint32_t mask = checksum_full_mask(algorithm.size);
  // A sum has no register to run backwards, and no polynomial to be unfit.
  if (algorithm.IsSum()) return value & mask;
  if ((algorithm.polynomial & 1u) == 0) warn_unsuitable_polynomial(algorithm.polynomial, value);
  const unsigned width = 8u * algorithm.size;
  const std::uint32_t top = std::uint32_t{1} << (width - 1);
  for (unsigned i = 0; i < width; ++i) {
    // Undoes one left shift. With an odd polynomial, a low bit of 1 shows that a 1 left at the top
    // and the polynomial was applied. For size 1 and polynomial 0x07, 0x07 goes back to 0x80, then
    // by seven plain shifts to 0x01.
    value = (value & 1u) != 0 ? top | ((value ^ algorithm.polynomial) >> 1) : value >> 1;
  }
  return value & mask;
}

void reset_checksum_warnings() { unsuitable_warned.clear(); }

}  // namespace linker
