/*
 * Checks area ranges, offset ranges, range lists and per-area range maps, mostly by comparing
 * their printed text with expected strings. The helpers build ranges from inclusive bounds and
 * print a whole container as one string, so a single comparison covers the count, the order and
 * the bounds. Set operations change one operand in place, and many tests go on from the state the
 * previous step left, so their statements can't be reordered. The tests that depend on canonical
 * areas reset the segment space table first.
 */
#include "linker/placement/area_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linker/input/segment_types.h"
#include "linker/placement/area_range_list.h"
#include "linker/placement/area_range_map.h"
#include "linker/placement/segment_space.h"

namespace linker {
namespace {

using K = OgSegmentConstants;

CheckedInt64 I(std::int64_t v) { return CheckedInt64::FromSigned64(v); }
VoArea code() { return VoArea::FromKind(K::CODE); }
VoArea data() { return VoArea::FromKind(K::DATA); }

// Both bounds are inclusive, so R(0x10, 0x1F) covers 16 offsets. Empty ranges in these tests come
// from FromStartSize or EmptyAt instead.
AreaRange R(std::int64_t first, std::int64_t last, VoArea area = code()) {
  return AreaRange::FromFirstLast(AreaAddress(I(first), area), AreaAddress(I(last), area));
}

// "CODE:10-1f CODE:30-3f" for the ranges of a list or a map.
template <class Ranges>
std::string texts(const Ranges& ranges) {
  std::string text;
  for (const AreaRange r : ranges) text += (text.empty() ? "" : " ") + r.Text();
  return text;
}

// Iterating a list yields bare offset ranges, because the area is held once by the list; WithArea
// puts it back so the text has the same form as for a map.
std::string texts(const AreaRangeList& list) {
  std::string text;
  for (const OffsetRange& r : list) text += (text.empty() ? "" : " ") + list.WithArea(r).Text();
  return text;
}

// Inserts one range at a time in the order written, so the argument order decides which merges
// happen on the way.
AreaRangeList L(std::initializer_list<AreaRange> ranges) {
  AreaRangeList list(code());
  for (const AreaRange& r : ranges) list.Insert(r);
  return list;
}

TEST(AreaRange, TextForms) {
  EXPECT_EQ(R(0x100, 0x1FF).Text(), "CODE:100-1ff");
  // Offsets print as signed hex: the first and third minus belong to the numbers, the second one
  // separates them.
  EXPECT_EQ(R(-0x10, -0x1).Text(), "CODE:-10--1");
  EXPECT_EQ(R(0x10, 0x1F, VoArea::Get(K::DATA, "ROM")).Text(), "\"ROM\":10-1f");
  // The last offset of this empty range is -1, not 0xff, so it must not be read as a bound without
  // asking IsEmpty first. The text shows the start alone.
  const AreaRange empty = AreaRange::FromStartSize(AreaAddress(I(0x100), code()), I(0));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Size(), I(0));
  EXPECT_EQ(empty.Last(), I(-1));
  EXPECT_EQ(empty.Text(), "CODE:100");
}

TEST(AreaRange, SizeContainsOverlap) {
  const AreaRange r = AreaRange::FromStartSize(AreaAddress(I(0x100), code()), I(0x100));
  EXPECT_EQ(r.Last(), I(0x1FF));
  EXPECT_EQ(r.Size(), I(0x100));
  EXPECT_TRUE(r.Contains(AreaAddress(I(0x1FF), code())));
  EXPECT_FALSE(r.Contains(AreaAddress(I(0x200), code())));
  EXPECT_FALSE(r.Contains(AreaAddress(I(0x100), data())));
  // Sharing the single offset 0x1ff is enough to overlap; starting at 0x200, just past the end, is
  // not, and neither are equal offsets in another area.
  EXPECT_TRUE(AreaRange::Overlap(r, R(0x1FF, 0x300)));
  EXPECT_FALSE(AreaRange::Overlap(r, R(0x200, 0x300)));
  EXPECT_FALSE(AreaRange::Overlap(r, R(0x100, 0x1FF, data())));
}

TEST(OffsetRange, TouchIntersectionHull) {
  const OffsetRange a = R(0x10, 0x1F).Offsets();
  const OffsetRange touching = R(0x20, 0x2F).Offsets();
  const OffsetRange apart = R(0x21, 0x2F).Offsets();
  // Lies inside 10-1f, yet an empty range neither overlaps nor touches anything below.
  const OffsetRange empty = OffsetRange::EmptyAt(I(0x18));
  EXPECT_TRUE(OffsetRange::OverlapOrTouch(a, touching));
  EXPECT_TRUE(OffsetRange::OverlapOrTouch(touching, a));
  EXPECT_FALSE(OffsetRange::OverlapOrTouch(a, apart));
  EXPECT_FALSE(OffsetRange::OverlapOrTouch(a, empty));
  EXPECT_TRUE(OffsetRange::Intersection(a, touching).empty);
  EXPECT_EQ(OffsetRange::Intersection(a, R(0x18, 0x40).Offsets()).Text(), "18-1f");
  EXPECT_EQ(OffsetRange::Hull(a, apart).Text(), "10-2f");
  // An empty operand adds nothing to the hull: the result starts at 21, not at 18.
  EXPECT_EQ(OffsetRange::Hull(empty, apart).Text(), "21-2f");
  // Touching at the ends of the value range must not overflow.
  const std::int64_t max = CheckedInt64::kMaxMagnitude;
  EXPECT_TRUE(OffsetRange::OverlapOrTouch(R(0, max - 1).Offsets(), R(max, max).Offsets()));
  EXPECT_FALSE(OffsetRange::OverlapOrTouch(R(-max, -max).Offsets(), R(max, max).Offsets()));
}

TEST(AreaRangeList, UnionMergesOverlappingAndTouchingRanges) {
  EXPECT_EQ(texts(L({R(0x10, 0x1F), R(0x20, 0x2F)})), "CODE:10-2f");
  EXPECT_EQ(texts(L({R(0x10, 0x1F), R(0x21, 0x2F)})), "CODE:10-1f CODE:21-2f");
  // The third range overlaps both earlier ones, 10-1f and 30-3f, and closes the gap between them.
  EXPECT_EQ(texts(L({R(0x30, 0x3F), R(0x10, 0x1F), R(0x18, 0x34)})), "CODE:10-3f");
  // 20-6f touches 10-1f, swallows 40-4f and touches 70-7f, so one insertion turns three ranges
  // into one.
  EXPECT_EQ(texts(L({R(0x10, 0x1F), R(0x40, 0x4F), R(0x70, 0x7F), R(0x20, 0x6F)})), "CODE:10-7f");
  EXPECT_EQ(texts(L({R(0x10, 0x4F), R(0x20, 0x2F)})), "CODE:10-4f");
  AreaRangeList b = L({R(0x00, 0x0F), R(0x40, 0x4F)});
  b.Unite(L({R(0x10, 0x1F), R(0x60, 0x6F)}));
  EXPECT_EQ(texts(b), "CODE:0-1f CODE:40-4f CODE:60-6f");
  AreaRangeList with_empty = L({R(0x10, 0x1F)});
  // Offset 20 is right behind 10-1f, but an empty range is neither stored nor merged.
  with_empty.Insert(OffsetRange::EmptyAt(I(0x20)));
  EXPECT_EQ(with_empty.Count(), 1u);
}

TEST(AreaRangeList, DifferenceSplitsAndTrims) {
  AreaRangeList b = L({R(0x00, 0xFF)});
  b.Subtract(L({R(0x10, 0x1F)}));
  EXPECT_EQ(texts(b), "CODE:0-f CODE:20-ff");
  // Cuts f0-ff off the tail and the single offset 0 off the head in one call.
  b.Subtract(L({R(0xF0, 0x1FF), R(0x00, 0x00)}));
  EXPECT_EQ(texts(b), "CODE:1-f CODE:20-ef");
  // One range shortens two neighbours: 1-f loses its tail from 5 on, 20-ef its head up to 30.
  b.Subtract(L({R(0x05, 0x30)}));
  EXPECT_EQ(texts(b), "CODE:1-4 CODE:31-ef");
  b.Subtract(L({R(0x1000, 0x2000)}));  // disjoint: unchanged
  EXPECT_EQ(texts(b), "CODE:1-4 CODE:31-ef");
  b.Subtract(L({R(-0x100, 0x1000)}));
  EXPECT_TRUE(b.IsEmpty());
}

TEST(AreaRangeList, IntersectionKeepsTheCommonParts) {
  AreaRangeList b = L({R(0x00, 0x2F), R(0x40, 0x7F)});
  // 28-4f spans the gap between 2f and 40, so it leaves two pieces, 28-2f and 40-4f.
  b.Intersect(L({R(0x10, 0x1F), R(0x28, 0x4F), R(0x70, 0x100)}));
  EXPECT_EQ(texts(b), "CODE:10-1f CODE:28-2f CODE:40-4f CODE:70-7f");
  b.Intersect(AreaRangeList(code()));
  EXPECT_TRUE(b.IsEmpty());
}

TEST(AreaRangeList, Hull) {
  EXPECT_EQ(L({R(0x40, 0x4F), R(0x10, 0x1F)}).Hull().Text(), "CODE:10-4f");
  EXPECT_TRUE(AreaRangeList(code()).Hull().IsEmpty());
}

// Against a byte map: random insertions and removals keep the list exactly
// the set of covered offsets, with no two ranges touching.
TEST(AreaRangeList, RandomOperationsMatchAByteMap) {
  // The highest offset reached is 499 + 11 = 510, so 512 entries are enough.
  std::vector<bool> covered(512, false);
  AreaRangeList list(code());
  // A fixed seed makes a failing sequence repeatable.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator have short periods, so the lowest eight are dropped.
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 2000; ++step) {
    const std::int64_t first = next(500);
    const std::int64_t last = first + next(12);
    // About two of three steps insert; the others punch holes.
    const bool insert = next(3) != 0;
    if (insert) {
      list.Insert(R(first, last));
    } else {
      list.Remove(R(first, last));
    }
    for (std::int64_t i = first; i <= last; ++i) covered[static_cast<std::size_t>(i)] = insert;
  }
  std::vector<bool> from_list(512, false);
  const OffsetRange* previous = nullptr;
  for (const OffsetRange& r : list) {
    if (previous != nullptr) {
      EXPECT_FALSE(OffsetRange::OverlapOrTouch(*previous, r));
    }
    // Magnitude drops the sign, which is harmless here since all offsets used are zero or more.
    for (std::int64_t i = static_cast<std::int64_t>(r.first.Magnitude());
         i <= static_cast<std::int64_t>(r.last.Magnitude()); ++i)
      from_list[static_cast<std::size_t>(i)] = true;
    previous = &r;
  }
  EXPECT_EQ(from_list, covered);
}

TEST(AreaRangeMap, SetOperationsCombineEqualAreas) {
  AreaRangeMap b = AreaRangeMap::FromRange(R(0x100, 0x1FF));
  // The second argument is the destination; the first one is only the operand.
  AreaRangeMap::Unite(AreaRangeMap::FromRange(R(0x10, 0x1F, data())), b);
  AreaRangeMap::Unite(AreaRangeMap::FromRange(R(0x200, 0x20F)), b);
  EXPECT_EQ(texts(b), "CODE:100-20f DATA:10-1f");
  EXPECT_EQ(AreaRangeMap::TotalCount(b), 2u);

  // A named CODE area is distinct from the unnamed one, so subtracting the same offsets changes
  // nothing.
  AreaRangeMap other_area = AreaRangeMap::FromRange(R(0x100, 0x1FF, VoArea::Get(K::CODE, "x")));
  AreaRangeMap::Subtract(other_area, b);
  EXPECT_EQ(texts(b), "CODE:100-20f DATA:10-1f");

  AreaRangeMap::Subtract(AreaRangeMap::FromRange(R(0x180, 0x18F)), b);
  EXPECT_EQ(texts(b), "CODE:100-17f CODE:190-20f DATA:10-1f");

  // The operand has no DATA ranges, so the DATA entry goes away as a whole and one entry remains.
  AreaRangeMap::Intersect(AreaRangeMap::FromRange(R(0x170, 0x195)), b);
  EXPECT_EQ(texts(b), "CODE:170-17f CODE:190-195");
  EXPECT_EQ(b.EntryCount(), 1u);

  AreaRangeMap::Intersect(AreaRangeMap(), b);
  EXPECT_FALSE(b.HasEntries());
}

TEST(AreaRangeMap, EmptyEntriesAreSkipped) {
  AreaRangeMap m;
  m.ListFor(code());
  EXPECT_EQ(AreaRangeMap::TotalCount(m), 0u);
  EXPECT_TRUE(m.begin() == m.end());
  m.ListFor(data()).Insert(R(1, 2, data()));
  m.ListFor(VoArea::FromKind(K::XDATA));
  EXPECT_EQ(texts(m), "DATA:1-2");
}

TEST(AreaRangeMap, CanonicalUnitesRangesThatMeet) {
  reset_segment_space_table();
  AreaRangeMap m = AreaRangeMap::FromRange(R(0x100, 0x1FF));
  m.Insert(R(0x200, 0x2FF, data()));
  m.Insert(R(0x10, 0x1F, VoArea::FromKind(K::BIT)));
  // With one address space DATA becomes CODE, so 200-2ff now touches 100-1ff and they merge. BIT
  // keeps its own area.
  EXPECT_EQ(texts(AreaRangeMap::Canonical(m)), "CODE:100-2ff BIT:10-1f");
}

TEST(AreaRangeVector, CanonicalListKeepsOrderAndSubtractFromEachSplits) {
  reset_segment_space_table();
  // Unlike the map, the vector form is neither sorted nor merged: only the areas change, and
  // 300-3ff stays first.
  const AreaRangeVector ranges = {R(0x300, 0x3FF, data()), R(0x100, 0x1FF, data())};
  EXPECT_EQ(texts(canonical_range_list(ranges)), "CODE:300-3ff CODE:100-1ff");

  const AreaRangeMap m = AreaRangeMap::FromRange(R(0x180, 0x18F));
  EXPECT_EQ(texts(subtract_from_each({R(0x100, 0x1FF)}, m)), "CODE:100-17f CODE:190-1ff");
  // The map covers CODE only and areas are compared as they are here, so the DATA range with the
  // same offsets survives.
  EXPECT_EQ(
      texts(subtract_from_each({R(0x300, 0x3FF), R(0x100, 0x1FF), R(0x180, 0x18F, data())}, m)),
      "CODE:300-3ff CODE:100-17f CODE:190-1ff DATA:180-18f");
  EXPECT_TRUE(subtract_from_each({R(0x180, 0x18F)}, m).empty());
}

}  // namespace
}  // namespace linker
