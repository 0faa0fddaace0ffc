// The payload of a t_try record: a reserved number, the count of
// alternatives, then each alternative as a length and that many tag bytes.
// Shared by the output's expression machine and the relay search, which
// run the same records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace linker {

struct stream_M02;

struct TryAlternativeSpan {
  std::size_t start = 0;
  std::uint32_t length = 0;
};

// Reads the payload in pieces, so that a corrupt length ends at the end of
// the data instead of in one huge allocation.
void read_try_payload(std::vector<std::uint8_t>& buffer, stream_M02& stream, std::uint32_t length);

// The alternatives of a payload, each checked to lie inside it; false for a
// count of 0 or any length that runs past the payload.
bool split_try_alternatives(const std::vector<std::uint8_t>& payload,
                            std::vector<TryAlternativeSpan>& alternatives);

}  // namespace linker
