#include "linker/placement/address_sharing_table.h"

#include <algorithm>

namespace linker {
namespace {

// A cursor over one side of a declaration: the current range and how many
// of its bytes are used.
struct SideCursor {
  const AreaRangeVector& ranges;
  std::size_t index = 0;
  CheckedInt64 used;

  bool AtEnd() const { return index >= ranges.size(); }
  const AreaRange& Current() const { return ranges[index]; }
  CheckedInt64 Left() const {
    const AreaRange& r = Current();
    if (r.IsEmpty()) return CheckedInt64();
    return r.Size() - used;
  }
  AreaAddress Position() const { return Current().FirstAddress() + used; }
  void Advance(const CheckedInt64& n) {
    used += n;
    while (!AtEnd() && !(CheckedInt64() < Left())) {
      ++index;
      used = CheckedInt64();
      if (AtEnd() || !Current().IsEmpty()) break;
    }
  }
  // Steps over leading empty ranges so the walk meets bytes first.
  void SkipEmpty() {
    while (!AtEnd() && Current().IsEmpty()) ++index;
  }
};

}  // namespace

bool declare_address_sharing(const AreaRangeVector& left, AddressSharingTable& table,
                             const AreaRangeVector& right) {
  SideCursor l{left, 0, CheckedInt64()};
  SideCursor r{right, 0, CheckedInt64()};
  l.SkipEmpty();
  r.SkipEmpty();
  while (!l.AtEnd() && !r.AtEnd()) {
    const CheckedInt64 n = std::min(l.Left(), r.Left());
    if (!n.IsZero()) table.AddPair(sharing_pair{l.Position(), r.Position(), n});
    l.Advance(n);
    r.Advance(n);
    if (n.IsZero()) break;
  }
  if (r.AtEnd()) return l.AtEnd() || l.Current().IsEmpty();
  return l.AtEnd() && (r.AtEnd() || r.Current().IsEmpty());
}

void AddressSharingTable::SplitAt(const AreaAddress& at) {
  auto it = index_.upper_bound(at);
  if (it == index_.begin()) return;
  --it;
  if (!(it->first.area == at.area) || !(it->first.offset < at.offset)) return;
  if (it->second.last < at.offset) return;
  Interval tail{it->second.last, it->second.pairs};
  it->second.last = at.offset - CheckedInt64::One();
  index_.emplace(at, std::move(tail));
}

void AddressSharingTable::Enter(const AreaAddress& first, const CheckedInt64& last,
                                std::uint32_t pair) {
  SplitAt(first);
  SplitAt(AreaAddress(last + CheckedInt64::One(), first.area));
  CheckedInt64 next = first.offset;  // first address not yet covered
  auto it = index_.lower_bound(first);
  std::vector<std::pair<AreaAddress, Interval>> gaps;
  for (; it != index_.end() && it->first.area == first.area && it->first.offset <= last; ++it) {
    if (next < it->first.offset) {
      gaps.push_back({AreaAddress(next, first.area),
                      Interval{it->first.offset - CheckedInt64::One(), {pair}}});
    }
    it->second.pairs.push_back(pair);
    next = it->second.last + CheckedInt64::One();
  }
  if (next <= last) gaps.push_back({AreaAddress(next, first.area), Interval{last, {pair}}});
  for (auto& gap : gaps) index_.emplace(gap.first, std::move(gap.second));
}

void AddressSharingTable::Finish() {
  if (finished_) return;
  finished_ = true;
  for (std::uint32_t i = 0; i < pairs_.size(); ++i) {
    sharing_pair& p = pairs_[i];
    p.left_start = AreaAddress::Canonical(p.left_start);
    p.right_start = AreaAddress::Canonical(p.right_start);
    const CheckedInt64 extent = p.size - CheckedInt64::One();
    Enter(p.left_start, p.left_start.offset + extent, i);
    Enter(p.right_start, p.right_start.offset + extent, i);
  }
}

namespace {

// The part of [first, last] inside the side at source carried to the side
// at destination.
void carry(const CheckedInt64& first, const CheckedInt64& last, const AreaAddress& source,
           const AreaAddress& destination, const CheckedInt64& size, AreaRangeMap& result) {
  const CheckedInt64 source_last = source.offset + size - CheckedInt64::One();
  const CheckedInt64 lo = std::max(first, source.offset);
  const CheckedInt64 hi = std::min(last, source_last);
  if (hi < lo) return;
  result.Insert(AreaRange::FromFirstLast(destination + (lo - source.offset),
                                         destination + (hi - source.offset)));
}

}  // namespace

void AddressSharingTable::SharingRanges(const AreaRange& range, AreaRangeMap& result) const {
  if (index_.empty() || range.IsEmpty() || range.Last() < range.First()) return;
  const VoArea area = VoArea::Canonical(range.area);
  const AreaAddress first(range.First(), area);
  auto it = index_.upper_bound(first);
  if (it != index_.begin()) {
    auto before = std::prev(it);
    if (before->first.area == area && range.First() <= before->second.last) it = before;
  }
  std::vector<std::uint32_t> seen;
  for (; it != index_.end() && it->first.area == area && it->first.offset <= range.Last(); ++it) {
    for (std::uint32_t i : it->second.pairs) {
      if (std::find(seen.begin(), seen.end(), i) != seen.end()) continue;
      seen.push_back(i);
      const sharing_pair& p = pairs_[i];
      if (p.left_start.area == area) {
        carry(range.First(), range.Last(), p.left_start, p.right_start, p.size, result);
      }
      if (p.right_start.area == area) {
        carry(range.First(), range.Last(), p.right_start, p.left_start, p.size, result);
      }
    }
  }
}

void sharing_ranges(const AddressSharingTable& table, const AreaRange& range,
                    AreaRangeMap& result) {
  table.SharingRanges(range, result);
}

AddressSharingTable* create_address_sharing_table() { return new AddressSharingTable(); }

}  // namespace linker
