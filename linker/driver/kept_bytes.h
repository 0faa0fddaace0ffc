// The compact form in which the linker keeps an input file's bytes for its
// later readings. An object file repeats itself a great deal (names that
// share a module's prefix, records of one shape), so a plain Lempel-Ziv
// form keeps about half the bytes. The form is the linker's own, made and
// read in one run; it is never written to a file.
//
// A packed run is a series of sequences: a token byte (literal count in
// the high four bits, match length less 4 in the low four, 15 in either
// meaning that bytes of 255 and a last byte below 255 add to it), the
// literals, then, unless the literals end the run, the match's distance
// back (two bytes, low first) and the rest of its length.
#pragma once

#include <cstddef>
#include <cstdint>

namespace linker {

// The most bytes pack_bytes writes for size bytes.
constexpr std::size_t packed_bound(std::size_t size) { return size + size / 255 + 16; }

// Writes the packed form of [data, data + size) to out, which has room for
// packed_bound(size) bytes; returns the bytes written.
std::size_t pack_bytes(const std::uint8_t* data, std::size_t size, std::uint8_t* out);

// Unpacks [packed, packed + packed_size) into exactly out_size bytes at
// out; false, with out partly written, when the packed bytes do not make
// exactly that many.
bool unpack_bytes(const std::uint8_t* packed, std::size_t packed_size, std::uint8_t* out,
                  std::size_t out_size);

}  // namespace linker
