/*
 * Encodes numbers in variable-length form and copies byte ranges, handing allocation failure to
 * out_of_memory.
 */
#include "linker/placement/byte_vector.h"

#include <new>

#include "linker/driver/internal_error.h"

namespace linker {

void append_varint64(std::uint64_t value, ByteVector& bytes) {
  try {
    // 300 gives 0xAC, its low seven bits with bit 7 set, then 0x02.
    while (value >= 0x80) {
      bytes.push_back(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
      value >>= 7;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}

ByteVector byte_vector_from_span(const std::uint8_t* first, const std::uint8_t* last) {
  try {
    return ByteVector(first, last);
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}

}  // namespace linker
