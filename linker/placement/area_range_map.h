// Address ranges over several areas: for each area a sorted list of
// disjoint ranges. Entries iterate in area order (kind, then name), never in
// handle order. An area may hold an empty list; iteration skips it.
#pragma once

#include <cstdint>
#include <map>

#include "linker/placement/area_range_list.h"

namespace linker {

class AreaRangeMap {
  using Entries = std::map<VoArea, AreaRangeList>;

 public:
  // Walks every range of every entry in area order, then offset order.
  class RangeIterator {
   public:
    using value_type = AreaRange;
    using reference = AreaRange;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;

    RangeIterator() = default;
    RangeIterator(Entries::const_iterator entry, Entries::const_iterator end);
    AreaRange operator*() const { return entry_->second.WithArea(*range_); }
    RangeIterator& operator++();
    friend bool operator==(const RangeIterator& a, const RangeIterator& b) {
      if (a.entry_ != b.entry_) return false;
      return a.entry_ == a.end_ || a.range_ == b.range_;
    }

   private:
    void SkipEmptyEntries();

    Entries::const_iterator entry_;
    Entries::const_iterator end_;
    AreaRangeList::const_iterator range_;
  };

  AreaRangeMap() = default;

  static AreaRangeMap FromRange(const AreaRange& range);
  static std::uint32_t TotalCount(const AreaRangeMap& map);
  // b = b | a; returns b.
  static AreaRangeMap& Unite(const AreaRangeMap& a, AreaRangeMap& b);
  // b = b & a; entries of b whose area a lacks are erased. Returns b.
  static AreaRangeMap& Intersect(const AreaRangeMap& a, AreaRangeMap& b);
  // b = b - a; entries of b whose area a lacks stay. Returns b.
  static AreaRangeMap& Subtract(const AreaRangeMap& a, AreaRangeMap& b);
  // The same ranges in canonical areas; ranges that meet after the
  // conversion are united.
  static AreaRangeMap Canonical(const AreaRangeMap& map);

  // Unites one range into the entry of its area.
  void Insert(const AreaRange& range);
  // The entry of the area, created empty on first use.
  AreaRangeList& ListFor(VoArea area);
  // Null when the map has no entry for the area.
  const AreaRangeList* Find(VoArea area) const;
  // True when some range of the map overlaps the range.
  bool Overlaps(const AreaRange& range) const;

  bool HasEntries() const { return !entries_.empty(); }
  std::size_t EntryCount() const { return entries_.size(); }
  const Entries& entries() const { return entries_; }

  RangeIterator begin() const { return RangeIterator(entries_.cbegin(), entries_.cend()); }
  RangeIterator end() const { return RangeIterator(entries_.cend(), entries_.cend()); }

 private:
  Entries entries_;
};

// The same ranges in the same order, each with canonical first and last
// addresses; nothing is merged.
AreaRangeVector canonical_range_list(const AreaRangeVector& ranges);

// Each range in order: unchanged when it does not meet m, else the parts of
// it outside m in address order (each keeping the range's area and flag).
AreaRangeVector subtract_from_each(const AreaRangeVector& ranges, const AreaRangeMap& m);

}  // namespace linker
