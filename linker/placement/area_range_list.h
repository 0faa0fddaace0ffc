// A sorted set of offset ranges in one area. The ranges never overlap and
// never touch: the set operations merge neighbours, so a list always holds
// the fewest ranges that cover its addresses. The operations work on offsets
// only; the area is the list's label.
#pragma once

#include <cstdint>
#include <map>

#include "linker/placement/area_range.h"

namespace linker {

class AreaRangeList {
  using Ranges = std::map<CheckedInt64, OffsetRange>;  // keyed by first

 public:
  class const_iterator {
   public:
    using value_type = OffsetRange;
    using reference = const OffsetRange&;
    using pointer = const OffsetRange*;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::bidirectional_iterator_tag;

    const_iterator() = default;
    explicit const_iterator(Ranges::const_iterator it) : it_(it) {}
    reference operator*() const { return it_->second; }
    pointer operator->() const { return &it_->second; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator& operator--() {
      --it_;
      return *this;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.it_ == b.it_;
    }

   private:
    Ranges::const_iterator it_;
  };

  explicit AreaRangeList(VoArea area = VoArea()) : area_(area) {}

  // A list of the range's area holding that range.
  static AreaRangeList FromRange(const AreaRange& range);

  VoArea Area() const { return area_; }
  bool IsEmpty() const { return ranges_.empty(); }
  std::uint32_t Count() const { return static_cast<std::uint32_t>(ranges_.size()); }
  const_iterator begin() const { return const_iterator(ranges_.cbegin()); }
  const_iterator end() const { return const_iterator(ranges_.cend()); }
  // A range of the list with the list's area.
  AreaRange WithArea(const OffsetRange& range) const {
    return AreaRange::FromOffsets(range, area_);
  }

  // Adds the offsets of the range; ranges it overlaps or touches merge into
  // their hull. An empty range adds nothing.
  void Insert(const OffsetRange& range);
  void Insert(const AreaRange& range) { Insert(range.Offsets()); }
  // Removes the offsets of the range, splitting a range that holds it.
  void Remove(const OffsetRange& range);
  void Remove(const AreaRange& range) { Remove(range.Offsets()); }

  // this = this | a.
  AreaRangeList& Unite(const AreaRangeList& a);
  // this = this & a.
  AreaRangeList& Intersect(const AreaRangeList& a);
  // this = this - a.
  AreaRangeList& Subtract(const AreaRangeList& a);

  // From the first range's first to the last range's last; empty for an
  // empty list.
  AreaRange Hull() const;

  // True when some range of the list overlaps the range.
  bool Overlaps(const OffsetRange& range) const;

 private:
  // The first range that may overlap or touch a range starting at first.
  Ranges::iterator FirstReaching(const CheckedInt64& first);

  Ranges ranges_;
  VoArea area_;
};

}  // namespace linker
