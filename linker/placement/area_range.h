// Address ranges: an offset range [first, last], and the same in an area.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "linker/placement/area_address.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct OffsetRange {
  CheckedInt64 first;
  CheckedInt64 last = CheckedInt64::FromSigned32(-1);
  bool empty = true;

  static OffsetRange FromFirstLast(const CheckedInt64& first, const CheckedInt64& last) {
    return OffsetRange{first, last, false};
  }
  // A range made from a size of 0 is empty with last = -1.
  static OffsetRange EmptyAt(const CheckedInt64& first) {
    return OffsetRange{first, CheckedInt64::FromSigned32(-1), true};
  }

  // True when the range covers no offset (also for a last below first).
  bool IsVoid() const { return empty || last < first; }
  CheckedInt64 Size() const;
  bool Contains(const CheckedInt64& offset) const {
    return !empty && !(offset < first) && !(last < offset);
  }

  // Neither empty, and neither lies wholly before the other.
  static bool Overlap(const OffsetRange& a, const OffsetRange& b);
  // Overlap, or one begins right after the other ends.
  static bool OverlapOrTouch(const OffsetRange& a, const OffsetRange& b);
  // The larger first and the smaller last; empty without an overlap.
  static OffsetRange Intersection(const OffsetRange& a, const OffsetRange& b);
  // The smaller first and the larger last; an empty operand gives the other.
  static OffsetRange Hull(const OffsetRange& a, const OffsetRange& b);

  // "100-1ff"; an empty range prints its first only.
  std::string Text() const;
};

// True when next comes right after last (next = last + 1), without
// overflowing at the ends of the value range.
bool is_successor(const CheckedInt64& last, const CheckedInt64& next);

struct AreaRange {
  CheckedInt64 first;
  CheckedInt64 last = CheckedInt64::FromSigned32(-1);
  bool empty = true;
  // Carried for placement commands and option readers (for example the
  // open-range mark of a range given as a single address).
  std::uint8_t flag = 0;
  VoArea area;

  static AreaRange FromFirstLast(const AreaAddress& first, const AreaAddress& last,
                                 std::uint8_t flag = 0);
  // last = start + size - 1; a size of 0 gives an empty range.
  static AreaRange FromStartSize(const AreaAddress& start, const CheckedInt64& size);
  static AreaRange FromOffsets(const OffsetRange& range, VoArea area, std::uint8_t flag = 0);

  OffsetRange Offsets() const { return OffsetRange{first, last, empty}; }
  AreaAddress FirstAddress() const { return AreaAddress(first, area); }
  AreaAddress LastAddress() const { return AreaAddress(last, area); }
  const CheckedInt64& First() const { return first; }
  const CheckedInt64& Last() const { return last; }
  bool IsEmpty() const { return empty; }
  CheckedInt64 Size() const { return Offsets().Size(); }
  // Same area, not empty, first <= offset <= last.
  bool Contains(const AreaAddress& address) const {
    return address.area == area && Offsets().Contains(address.offset);
  }

  static bool Overlap(const AreaRange& a, const AreaRange& b) {
    return a.area == b.area && OffsetRange::Overlap(a.Offsets(), b.Offsets());
  }

  // By area, then empty before non-empty, then by first offset.
  friend bool operator<(const AreaRange& a, const AreaRange& b);

  // "CODE:100-1ff".
  std::string Text() const;
  void Print(std::FILE* out = stdout) const;
};

// Ranges in the order given, each with its own area (option range lists,
// placement commands).
using AreaRangeVector = std::vector<AreaRange>;

}  // namespace linker
