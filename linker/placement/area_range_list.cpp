#include "linker/placement/area_range_list.h"

#include <iterator>

namespace linker {

AreaRangeList AreaRangeList::FromRange(const AreaRange& range) {
  AreaRangeList list(range.area);
  list.Insert(range.Offsets());
  return list;
}

AreaRangeList::Ranges::iterator AreaRangeList::FirstReaching(const CheckedInt64& first) {
  auto it = ranges_.upper_bound(first);
  if (it == ranges_.begin()) return it;
  auto before = std::prev(it);
  const CheckedInt64& last = before->second.last;
  if (!(last < first) || is_successor(last, first)) return before;
  return it;
}

void AreaRangeList::Insert(const OffsetRange& range) {
  if (range.IsVoid()) return;
  OffsetRange merged = range;
  auto it = FirstReaching(range.first);
  while (it != ranges_.end() && OffsetRange::OverlapOrTouch(it->second, merged)) {
    merged = OffsetRange::Hull(merged, it->second);
    it = ranges_.erase(it);
  }
  ranges_.emplace_hint(it, merged.first, merged);
}

void AreaRangeList::Remove(const OffsetRange& range) {
  if (range.IsVoid()) return;
  auto it = FirstReaching(range.first);
  while (it != ranges_.end() && !(range.last < it->second.first)) {
    const OffsetRange old = it->second;
    if (!OffsetRange::Overlap(old, range)) {
      ++it;
      continue;
    }
    it = ranges_.erase(it);
    if (old.first < range.first) {
      const OffsetRange left =
          OffsetRange::FromFirstLast(old.first, range.first - CheckedInt64::One());
      ranges_.emplace_hint(it, left.first, left);
    }
    if (range.last < old.last) {
      const OffsetRange right =
          OffsetRange::FromFirstLast(range.last + CheckedInt64::One(), old.last);
      it = ranges_.emplace_hint(it, right.first, right);
      ++it;
    }
  }
}

AreaRangeList& AreaRangeList::Unite(const AreaRangeList& a) {
  if (&a == this) return *this;
  for (const OffsetRange& r : a) Insert(r);
  return *this;
}

AreaRangeList& AreaRangeList::Intersect(const AreaRangeList& a) {
  if (&a == this) return *this;
  Ranges kept;
  auto mine = ranges_.cbegin();
  auto theirs = a.ranges_.cbegin();
  // Both lists are sorted and disjoint: walk them together, always moving on
  // from the range that ends first.
  while (mine != ranges_.cend() && theirs != a.ranges_.cend()) {
    const OffsetRange piece = OffsetRange::Intersection(mine->second, theirs->second);
    if (!piece.empty) kept.emplace_hint(kept.end(), piece.first, piece);
    if (mine->second.last < theirs->second.last) {
      ++mine;
    } else {
      ++theirs;
    }
  }
  ranges_.swap(kept);
  return *this;
}

AreaRangeList& AreaRangeList::Subtract(const AreaRangeList& a) {
  if (&a == this) {
    ranges_.clear();
    return *this;
  }
  for (const OffsetRange& r : a) {
    if (ranges_.empty()) break;
    Remove(r);
  }
  return *this;
}

AreaRange AreaRangeList::Hull() const {
  if (ranges_.empty()) return AreaRange::FromOffsets(OffsetRange(), area_);
  return AreaRange::FromOffsets(
      OffsetRange::FromFirstLast(ranges_.begin()->second.first, ranges_.rbegin()->second.last),
      area_);
}

bool AreaRangeList::Overlaps(const OffsetRange& range) const {
  if (range.IsVoid()) return false;
  auto it = ranges_.upper_bound(range.first);
  if (it != ranges_.begin() && OffsetRange::Overlap(std::prev(it)->second, range)) return true;
  return it != ranges_.end() && OffsetRange::Overlap(it->second, range);
}

}  // namespace linker
