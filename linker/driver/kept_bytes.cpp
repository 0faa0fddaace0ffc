#include "linker/driver/kept_bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace linker {
namespace {

constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxDistance = 65535;
constexpr int kHashBits = 12;

// Where each hash of four bytes was last seen, as `base` plus one plus the
// offset in the run being packed: an entry not above the run's base is
// from an earlier run (or none) and is never used, so the packed form of a
// run never depends on what was packed before it. All zeros at the start,
// so that the table takes no room in the program's data.
struct MatchTable {
  std::uint32_t last[1u << kHashBits];
  std::uint32_t base;

  // Makes room for a run of size bytes (less than UINT32_MAX bytes).
  void start_run(std::size_t size) {
    if (size >= std::numeric_limits<std::uint32_t>::max() - base) {
      std::memset(last, 0, sizeof last);
      base = 0;
    }
  }
  void end_run(std::size_t size) { base += static_cast<std::uint32_t>(size); }
};
MatchTable match_table;

std::uint32_t word_at(const std::uint8_t* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
std::uint32_t hash_of(std::uint32_t word, int bits) { return (word * 2654435761u) >> (32 - bits); }
std::uint32_t hash4(const std::uint8_t* at, int bits) { return hash_of(word_at(at), bits); }

// A small run uses the head of the table only: a page of it for an object
// module of a few hundred bytes.
int hash_bits_for(std::size_t size) {
  int bits = 8;
  while (bits < kHashBits && (std::size_t{1} << bits) < size) ++bits;
  return bits;
}

std::uint8_t* write_length(std::uint8_t* op, std::size_t length) {
  while (length >= 255) {
    *op++ = 255;
    length -= 255;
  }
  *op++ = static_cast<std::uint8_t>(length);
  return op;
}

// The literals [from, from + count), then the match, if any (length 0: none).
std::uint8_t* write_sequence(std::uint8_t* op, const std::uint8_t* from, std::size_t count,
                             std::size_t distance, std::size_t length) {
  const std::size_t extra = length != 0 ? length - kMinMatch : 0;
  *op++ = static_cast<std::uint8_t>(((count < 15 ? count : 15) << 4) | (extra < 15 ? extra : 15));
  if (count >= 15) op = write_length(op, count - 15);
  if (count != 0) std::memcpy(op, from, count);
  op += count;
  if (length == 0) return op;
  *op++ = static_cast<std::uint8_t>(distance & 0xFF);
  *op++ = static_cast<std::uint8_t>(distance >> 8);
  if (extra >= 15) op = write_length(op, extra - 15);
  return op;
}

// Adds a length's continuation bytes to length; false when the bytes end
// first or the length passes limit.
bool read_length(const std::uint8_t*& ip, const std::uint8_t* end, std::size_t& length,
                 std::size_t limit) {
  for (;;) {
    if (ip == end) return false;
    const std::uint8_t byte = *ip++;
    length += byte;
    if (length > limit) return false;
    if (byte != 255) return true;
  }
}

}  // namespace

void PackDictionary::assign(const std::uint8_t* bytes, std::size_t size) {
  clear();
  if (size > kMaxPackDictionary) size = kMaxPackDictionary;
  bytes_.assign(bytes, bytes + size);
  hash_bits_ = hash_bits_for(size);
  last_.assign(std::size_t{1} << hash_bits_, 0);
  for (std::size_t pos = 0; pos + kMinMatch <= size; ++pos)
    last_[hash4(bytes + pos, hash_bits_)] = static_cast<std::uint32_t>(pos + 1);
}

void PackDictionary::clear() {
  bytes_ = {};
  last_ = {};
  hash_bits_ = 0;
}

std::size_t pack_bytes(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                       const PackDictionary* dictionary) {
  const std::uint8_t* before = nullptr;
  std::size_t before_size = 0;
  if (dictionary != nullptr && !dictionary->empty()) {
    before = dictionary->bytes_.data();
    before_size = dictionary->bytes_.size();
  }
  std::uint8_t* op = out;
  std::size_t anchor = 0;
  if (size > kMinMatch) {
    match_table.start_run(size);
    const std::uint32_t base = match_table.base;
    const int bits = hash_bits_for(size);
    std::size_t pos = 0;
    while (pos + kMinMatch <= size) {
      std::size_t length = 0;
      std::size_t distance = 0;
      const std::uint32_t word = word_at(data + pos);
      std::uint32_t& slot = match_table.last[hash_of(word, bits)];
      const std::uint32_t seen = slot;
      slot = base + 1 + static_cast<std::uint32_t>(pos);
      if (seen > base) {
        const std::size_t from = seen - base - 1;
        if (pos - from <= kMaxDistance && word_at(data + from) == word) {
          length = kMinMatch;
          while (pos + length < size && data[from + length] == data[pos + length]) ++length;
          distance = pos - from;
        }
      }
      if (before != nullptr) {
        // A match in the dictionary may run on into the run's own bytes.
        const std::uint32_t found = dictionary->last_[hash_of(word, dictionary->hash_bits_)];
        const std::size_t from = found - std::size_t{1};
        if (found != 0 && before_size + pos - from <= kMaxDistance && word_at(before + from) == word) {
          // Within the dictionary, then on from the run's first byte.
          std::size_t reach = kMinMatch;
          while (from + reach < before_size && pos + reach < size && before[from + reach] == data[pos + reach])
            ++reach;
          if (from + reach == before_size) {
            const std::size_t skew = before_size - from;  // data[k] matches data[k + skew]
            while (pos + reach < size && data[reach - skew] == data[pos + reach]) ++reach;
          }
          if (reach > length) {
            length = reach;
            distance = before_size + pos - from;
          }
        }
      }
      if (length != 0) {
        // The positions inside the match are not entered in the table: they
        // would find a few more repeats for twice the work.
        op = write_sequence(op, data + anchor, pos - anchor, distance, length);
        pos += length;
        anchor = pos;
        continue;
      }
      ++pos;
    }
    match_table.end_run(size);
  }
  if (anchor < size) op = write_sequence(op, data + anchor, size - anchor, 0, 0);
  return static_cast<std::size_t>(op - out);
}

bool unpack_bytes(const std::uint8_t* packed, std::size_t packed_size, std::uint8_t* out,
                  std::size_t out_size, const PackDictionary* dictionary) {
  const std::uint8_t* before = nullptr;
  std::size_t before_size = 0;
  if (dictionary != nullptr && !dictionary->empty()) {
    before = dictionary->bytes_.data();
    before_size = dictionary->bytes_.size();
  }
  const std::uint8_t* ip = packed;
  const std::uint8_t* const end = packed + packed_size;
  std::size_t done = 0;
  while (ip != end) {
    const std::uint8_t token = *ip++;
    std::size_t count = token >> 4;
    if (count == 15 && !read_length(ip, end, count, out_size)) return false;
    if (count > static_cast<std::size_t>(end - ip) || count > out_size - done) return false;
    if (count != 0) std::memcpy(out + done, ip, count);
    ip += count;
    done += count;
    if (ip == end) return (token & 0x0F) == 0 && done == out_size;
    if (end - ip < 2) return false;
    const std::size_t distance = ip[0] | static_cast<std::size_t>(ip[1]) << 8;
    ip += 2;
    if (distance == 0 || distance > before_size + done) return false;
    std::size_t length = token & 0x0F;
    if (length == 15 && !read_length(ip, end, length, out_size)) return false;
    length += kMinMatch;
    if (length > out_size - done) return false;
    // The match may begin in the dictionary, and may overlap the bytes it
    // makes (then byte by byte).
    if (distance > done) {
      const std::size_t from_before = std::min(length, distance - done);
      std::memcpy(out + done, before + (before_size - (distance - done)), from_before);
      done += from_before;
      length -= from_before;
    }
    if (length <= distance) {
      if (length != 0) std::memcpy(out + done, out + done - distance, length);
      done += length;
    } else {
      for (std::size_t i = 0; i < length; ++i, ++done) out[done] = out[done - distance];
    }
  }
  return done == out_size;
}

}  // namespace linker
