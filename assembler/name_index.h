// A hash index over spellings: one hash and one compare find a name. The
// identifier tree keeps the order of names for every ordered walk; the
// index only finds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assembler {

// FNV-1a over the bytes, with a final mix so that the low bits that pick
// a slot depend on every byte.
inline std::uint64_t name_hash(const char* name) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    h = (h ^ *p) * 0x100000001b3ull;
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  return h ^ (h >> 32);
}

// Names are short: a plain loop beats a call to strcmp.
inline bool same_name(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (*a == '\0') return true;
  return false;
}

// Open addressing with linear probing from name to a value; the table
// doubles at three quarters full, so a look-up probes a slot or two and a
// large run's table is no more than about twice its names. The names are
// not copied: each must stay where it is while it is in the index. The
// value kAbsent marks what find does not find.
template <class Value, Value kAbsent>
class NameIndex {
 public:
  Value find(const char* name, std::uint64_t hash) const {
    if (slots_.empty()) return kAbsent;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = start(hash);; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.name == nullptr) return kAbsent;
      if (s.hash == hash && s.value != kAbsent && same_name(s.name, name)) return s.value;
    }
  }

  // The name must not be in the index.
  void insert(const char* name, std::uint64_t hash, Value value) {
    if (4 * (used_ + 1) > 3 * slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = start(hash);
    while (slots_[i].name != nullptr) i = (i + 1) & mask;
    slots_[i] = Slot{hash, name, value};
    ++used_;
  }

  // An erased name keeps its slot (its probe chain goes on through it)
  // until the table is rebuilt.
  void erase(const char* name, std::uint64_t hash) {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = start(hash);; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.name == nullptr) return;
      if (s.hash == hash && s.value != kAbsent && same_name(s.name, name)) {
        s.value = kAbsent;
        return;
      }
    }
  }

  // A large table is given back, so that the many small runs of one
  // process do not clear a large table each time.
  void clear() {
    if (slots_.size() > kKeptSize)
      std::vector<Slot>().swap(slots_);
    else
      std::fill(slots_.begin(), slots_.end(), Slot{0, nullptr, kAbsent});
    used_ = 0;
  }

 private:
  static constexpr std::size_t kFirstSize = 1024;
  static constexpr std::size_t kKeptSize = 8192;

  struct Slot {
    std::uint64_t hash;
    const char* name;  // null: never used
    Value value;       // kAbsent with a name: erased
  };

  std::size_t start(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (slots_.size() - 1); }

  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    std::size_t live = 0;
    for (const Slot& s : old)
      if (s.value != kAbsent) ++live;
    std::size_t size = kFirstSize;
    while (size < 2 * (live + 1)) size *= 2;
    slots_.assign(size, Slot{0, nullptr, kAbsent});
    used_ = 0;
    for (const Slot& s : old)
      if (s.value != kAbsent) insert(s.name, s.hash, s.value);
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;  // names stored, erased ones included
};

}  // namespace assembler
