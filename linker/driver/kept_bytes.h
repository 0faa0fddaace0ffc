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
#include <vector>

namespace linker {

// Bytes that every packed run may refer back to, as if they stood before
// it: the files of one link share most of their shapes (the tool's version
// text, the record forms, the names of segments), so the first file kept
// in a run serves the others. At most kMaxPackDictionary bytes are taken.
inline constexpr std::size_t kMaxPackDictionary = 8192;
class PackDictionary {
 public:
  // Takes a copy of the first kMaxPackDictionary bytes (or fewer) of
  // [bytes, bytes + size).
  void assign(const std::uint8_t* bytes, std::size_t size);
  void clear();
  bool empty() const { return bytes_.empty(); }

 private:
  friend std::size_t pack_bytes(const std::uint8_t*, std::size_t, std::uint8_t*, const PackDictionary*);
  friend bool unpack_bytes(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t,
                           const PackDictionary*);
  std::vector<std::uint8_t> bytes_;
  // Where each hash of four bytes last starts in the bytes, plus one.
  std::vector<std::uint32_t> last_;
  int hash_bits_ = 0;
};

// The most bytes pack_bytes writes for size bytes.
constexpr std::size_t packed_bound(std::size_t size) { return size + size / 255 + 16; }

// Writes the packed form of [data, data + size) to out, which has room for
// packed_bound(size) bytes; returns the bytes written. Matches may reach
// back into the dictionary, which the unpacking must then be given.
std::size_t pack_bytes(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                       const PackDictionary* dictionary = nullptr);

// Unpacks [packed, packed + packed_size) into exactly out_size bytes at
// out; false, with out partly written, when the packed bytes do not make
// exactly that many.
bool unpack_bytes(const std::uint8_t* packed, std::size_t packed_size, std::uint8_t* out,
                  std::size_t out_size, const PackDictionary* dictionary = nullptr);

}  // namespace linker
