#include "linker/placement/area_range_map.h"

namespace linker {

AreaRangeMap::RangeIterator::RangeIterator(Entries::const_iterator entry,
                                           Entries::const_iterator end)
    : entry_(entry), end_(end) {
  SkipEmptyEntries();
}

void AreaRangeMap::RangeIterator::SkipEmptyEntries() {
  while (entry_ != end_ && entry_->second.IsEmpty()) ++entry_;
  if (entry_ != end_) range_ = entry_->second.begin();
}

AreaRangeMap::RangeIterator& AreaRangeMap::RangeIterator::operator++() {
  ++range_;
  if (range_ == entry_->second.end()) {
    ++entry_;
    SkipEmptyEntries();
  }
  return *this;
}

AreaRangeMap AreaRangeMap::FromRange(const AreaRange& range) {
  AreaRangeMap map;
  map.entries_.emplace(range.area, AreaRangeList::FromRange(range));
  return map;
}

std::uint32_t AreaRangeMap::TotalCount(const AreaRangeMap& map) {
  std::uint32_t count = 0;
  for (const auto& [area, list] : map.entries_) count += list.Count();
  return count;
}

AreaRangeMap& AreaRangeMap::Unite(const AreaRangeMap& a, AreaRangeMap& b) {
  if (&a == &b) return b;
  for (const auto& [area, list] : a.entries_) {
    auto [it, inserted] = b.entries_.try_emplace(area, list);
    if (!inserted) it->second.Unite(list);
  }
  return b;
}

AreaRangeMap& AreaRangeMap::Intersect(const AreaRangeMap& a, AreaRangeMap& b) {
  if (&a == &b) return b;
  for (auto it = b.entries_.begin(); it != b.entries_.end();) {
    const AreaRangeList* other = a.Find(it->first);
    if (other == nullptr) {
      it = b.entries_.erase(it);
      continue;
    }
    it->second.Intersect(*other);
    ++it;
  }
  return b;
}

AreaRangeMap& AreaRangeMap::Subtract(const AreaRangeMap& a, AreaRangeMap& b) {
  if (&a == &b) {
    for (auto& [area, list] : b.entries_) list = AreaRangeList(area);
    return b;
  }
  for (auto& [area, list] : b.entries_) {
    if (const AreaRangeList* other = a.Find(area)) list.Subtract(*other);
  }
  return b;
}

AreaRangeMap AreaRangeMap::Canonical(const AreaRangeMap& map) {
  AreaRangeMap result;
  for (const AreaRange range : map)
    result.Insert(AreaRange::FromOffsets(range.Offsets(), VoArea::Canonical(range.area)));
  return result;
}

void AreaRangeMap::Insert(const AreaRange& range) { ListFor(range.area).Insert(range.Offsets()); }

AreaRangeList& AreaRangeMap::ListFor(VoArea area) {
  return entries_.try_emplace(area, area).first->second;
}

const AreaRangeList* AreaRangeMap::Find(VoArea area) const {
  auto it = entries_.find(area);
  return it == entries_.end() ? nullptr : &it->second;
}

bool AreaRangeMap::Overlaps(const AreaRange& range) const {
  const AreaRangeList* list = Find(range.area);
  return list != nullptr && list->Overlaps(range.Offsets());
}

AreaRangeVector canonical_range_list(const AreaRangeVector& ranges) {
  AreaRangeVector result;
  result.reserve(ranges.size());
  for (AreaRange range : ranges) {
    range.area = VoArea::Canonical(range.area);
    result.push_back(range);
  }
  return result;
}

AreaRangeVector subtract_from_each(const AreaRangeVector& ranges, const AreaRangeMap& m) {
  AreaRangeVector result;
  for (const AreaRange& range : ranges) {
    const AreaRangeList* taken = m.Find(range.area);
    if (taken == nullptr || !taken->Overlaps(range.Offsets())) {
      result.push_back(range);
      continue;
    }
    AreaRangeList rest = AreaRangeList::FromRange(range);
    rest.Subtract(*taken);
    for (const OffsetRange& piece : rest)
      result.push_back(AreaRange::FromOffsets(piece, range.area, range.flag));
  }
  return result;
}

}  // namespace linker
