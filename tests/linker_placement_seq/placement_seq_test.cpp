/*
 * Checks how segments get their addresses by building the records by hand and calling the
 * placement functions directly. Model makes the parts and hooks them into the global name table,
 * link_segments chains them, and a SequentialRun ties together the used ranges, the ranges still
 * free and the command quoted in messages. Placing a segment writes its address and flags into the
 * record and shortens the free ranges, so later steps of a test build on earlier ones. The fixture
 * sets the global option flags, and messages are read from captured stdout. Other tests call the
 * helpers for size, sharing and overlap on literal values.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "linker/driver/option_flags.h"
#include "linker/driver/processor.h"
#include "linker/driver/overlap_settings.h"
#include "linker/driver/segment_relation_options.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/address_sharing_table.h"
#include "linker/placement/address_space_rules.h"
#include "linker/placement/command_preparation.h"
#include "linker/placement/overlap_check.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/placement_driver.h"
#include "linker/placement/segment_size.h"
#include "linker/placement/segment_space.h"
#include "linker/placement/sequential_placement.h"
#include "linker/placement/used_ranges.h"

namespace linker {
namespace {

CheckedInt64 N(std::uint64_t v) { return CheckedInt64::FromUnsigned64(v); }
VoArea code() { return VoArea::FromKind(OgSegmentConstants::CODE); }
// Both ends are inclusive: R(0, 0xFF) holds 0x100 bytes and R(5, 5) holds one.
AreaRange R(std::uint64_t first, std::uint64_t last) {
  return AreaRange::FromOffsets(OffsetRange::FromFirstLast(N(first), N(last)), code());
}

// Joins the ranges in the order they stand, as in "0-f,20-3f", without sorting or merging, so a
// comparison also fixes their order and where they are split. An empty vector gives an empty
// string.
std::string texts(const AreaRangeVector& ranges) {
  std::string t;
  for (const AreaRange& r : ranges) t += (t.empty() ? "" : ",") + r.Offsets().Text();
  return t;
}

// Segment parts of one test, owned here; names are real segment names.
class Model {
 public:
  // Calling this twice with the same name gives two parts of one segment, chained in the order of
  // the calls. The alignment is an exponent of two: 4 means 16 bytes. A deque does not move its
  // elements when it grows at the end, so the returned pointers stay valid as long as the Model
  // lives.
  segment_record* Part(const char* name, std::uint64_t size, std::uint8_t alignment = 0,
                       module_record* module = nullptr) {
    segment_record& p = parts_.emplace_back();
    p.name_node = find_or_insert_segment_name(false, name).node;
    p.kind = kSegmentRelocatable;
    p.segment_type = 1;
    p.size = N(size);
    p.alignment = alignment;
    p.module = module;
    // Names outlive a test: a first record of an earlier model is not ours.
    if (!owns(p.name_node->first_record)) {
      p.name_node->first_record = &p;
    } else {
      // Appending at the end keeps creation order, which the split test relies on when it expects
      // p1, p2 and p3 at rising addresses.
      p.name_node->last_record->next_in_name = &p;
    }
    p.name_node->last_record = &p;
    return &p;
  }
  module_record* Module() { return &modules_.emplace_back(); }

 private:
  // Compares addresses without reading through r, because r may point into a Model that is already
  // gone. The newest part is left out: Part has put it into parts_ before asking, but it is not in
  // a chain yet.
  bool owns(const segment_record* r) const {
    for (const segment_record& p : parts_) {
      if (&p == r && &p != &parts_.back()) return true;
    }
    return false;
  }
  std::deque<segment_record> parts_;
  std::deque<module_record> modules_;
};

// Errors go on (as after "-B") so that one test sees every message.
class Placement : public ::testing::Test {
 protected:
  // The flags are globals, and OverlapClasses changes the two for overlaps. Setting them here
  // makes each test independent of the one that ran before it.
  void SetUp() override {
    forced_dump_flag = 1;
    overlap_check_on = 1;
    overlap_check_settings = 0;
  }
  void TearDown() override { forced_dump_flag = 0; }
};

// Rewrites next_segment in each record, so a segment can go into a new list without dragging its
// old followers along. The list must not be empty, as its first element is read at the end.
segment_record* link_segments(std::initializer_list<segment_record*> segments) {
  segment_record* previous = nullptr;
  for (segment_record* s : segments) {
    if (previous != nullptr) previous->next_segment = s;
    s->next_segment = nullptr;
    previous = s;
  }
  return *segments.begin();
}

TEST_F(Placement, FitsInRangeUpAndDown) {
  struct Case {
    std::uint8_t alignment;
    std::uint64_t size, first, last;
    std::uint8_t direction;
    bool fits;
    std::uint64_t start;
  };
  // Direction 1 takes the lowest aligned start, 2 the highest. In the third row 0x03 rounds up to
  // 0x10, and 0x10 bytes from there end at 0x1F, one past 0x1E. In the sixth, 8 bytes ending at
  // 0xFE start at 0xF7, which rounds down to 0xF0. In the seventh that rounding lands on 0xF0,
  // below the first address 0xF3. The last row has first above last and still fits, because size
  // zero needs no room.
  const Case cases[] = {
      {0, 0x10, 0x00, 0xFF, 1, true, 0x00},   {4, 0x10, 0x03, 0xFF, 1, true, 0x10},
      {4, 0x10, 0x03, 0x1E, 1, false, 0x10},  {0, 0x100, 0x00, 0xFF, 1, true, 0x00},
      {0, 0x10, 0x00, 0xFF, 2, true, 0xF0},   {4, 0x08, 0x00, 0xFE, 2, true, 0xF0},
      {4, 0x10, 0xF3, 0xFF, 2, false, 0xF0},  {0, 0x00, 0x50, 0x40, 1, true, 0x50},
  };
  for (const Case& c : cases) {
    CheckedInt64 start;
    EXPECT_EQ(fits_in_range(c.alignment, N(c.size), N(c.first), N(c.last), c.direction, start),
              c.fits)
        << c.size << " in " << c.first << "-" << c.last;
    // The start is filled in even when the segment does not fit, so the failing rows are checked
    // here too.
    EXPECT_EQ(start, N(c.start)) << c.size << " in " << c.first << "-" << c.last;
  }
}

// SEQ_A takes 0-7F, which leaves the 0x80 bytes at 80-FF. SEQ_B needs 0x90, so the message must
// ask for 0x10 more.
TEST_F(Placement, TooLongSegmentReportsShortfall) {
  Model m;
  segment_record* a = m.Part("SEQ_A", 0x80);
  segment_record* b = m.Part("SEQ_B", 0x90);
  placement_command command;
  command.option_text = "-Z";
  command.argument = "(CODE)SEQ_A,SEQ_B=0-FF";
  command.ranges = {R(0, 0xFF)};
  // A separate copy, because placing shortens these ranges as it goes. The message shows both:
  // 0-FF as written in the command and 80-ff as what is left.
  AreaRangeVector working = command.ranges;
  UsedRangesTable used(nullptr);
  SequentialRun run{used, &command, working, kRangesUpward, true, nullptr};
  testing::internal::CaptureStdout();
  place_sequential_command(run, false, link_segments({a, b}));
  const std::string out = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match at the very start and nowhere else, so this is a
  // prefix test that leaves the rest of the message open.
  EXPECT_EQ(out.rfind(
                "Error[e16]: Segment SEQ_B (size: 0x90 align: 0) is too long for segment "
                "definition. At least 0x10 more bytes needed. The problem occurred while "
                "processing the segment placement command \"-Z(CODE)SEQ_A,SEQ_B=0-FF\", where at "
                "the moment of placement the available memory ranges were \"80-ff\"",
                0),
            0u)
      << out;
  EXPECT_EQ(a->address.offset, N(0));
  // With the run going on, the block takes the aligned start of the first
  // range left (none: address 0).
  EXPECT_NE(b->flags_b & kPartPlaced, 0);
}

TEST_F(Placement, SequentialAddresses) {
  Model m;
  // A range too small for the first segment is given up for the later ones.
  segment_record* big = m.Part("SEQ_BIG", 0x20);
  // Its 8 bytes would fit into 0-F, but that range was given up when SEQ_BIG needed 0x20. It
  // therefore follows SEQ_BIG, which fills 0x103-0x122, and starts at 0x123.
  segment_record* small = m.Part("SEQ_SMALL", 0x08);
  // A zero-size segment takes the aligned start and consumes nothing.
  segment_record* zero = m.Part("SEQ_ZERO", 0, 4);
  // Lands on 0x12B, directly behind SEQ_SMALL, although SEQ_ZERO in between was rounded up to
  // 0x130. The padding in front of an empty segment is not used up.
  segment_record* one = m.Part("SEQ_ONE", 1);
  UsedRangesTable used(nullptr);
  AreaRangeVector working = {R(0, 0xF), R(0x103, 0x1FF)};
  SequentialRun run{used, nullptr, working, kRangesUpward, true, nullptr};
  testing::internal::CaptureStdout();
  place_sequential_command(run, false, link_segments({big, small, zero, one}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(big->address.offset, N(0x103));
  EXPECT_EQ(small->address.offset, N(0x123));
  EXPECT_EQ(zero->address.offset, N(0x130));
  EXPECT_EQ(one->address.offset, N(0x12B));
  EXPECT_EQ(texts(working), "12c-1ff");
  EXPECT_NE(zero->flags_b & kPartPlaced, 0);

  // Downward: the ranges come reversed, blocks take the high end.
  segment_record* top = m.Part("SEQ_TOP", 0x80);
  // 0x80 bytes that end at 0xFF start at 0x80, and the low half stays free.
  AreaRangeVector down = {R(0, 0xFF)};
  SequentialRun run_down{used, nullptr, down, kRangesDownward, true, nullptr};
  place_sequential_command(run_down, false, link_segments({top}));
  EXPECT_EQ(top->address.offset, N(0x80));
  EXPECT_EQ(texts(down), "0-7f");
}

// Parts up to and including one flagged kPartEndsRun are placed as one unit. When the second part
// ends a run, 3 + 3 bytes fill 0-5 exactly and the third part opens the next range at 0x10. When
// it does not, the run is 3 + 3 + 4 = 10 bytes, too long for 0-5, so it moves as a whole to 0x10,
// 0x13 and 0x16.
TEST_F(Placement, SplitKeepsCodeRunsTogether) {
  struct Case {
    bool second_ends_run;
    std::uint64_t first, second, third;
  };
  const Case cases[] = {{true, 0x0, 0x3, 0x10}, {false, 0x10, 0x13, 0x16}};
  int n = 0;
  for (const Case& c : cases) {
    Model m;
    module_record* mod = m.Module();
    // A new name for each round gives it a name node of its own, as nodes live on after the Model
    // that filled them.
    const std::string name = "SEQ_SPLIT" + std::to_string(n++);
    segment_record* p1 = m.Part(name.c_str(), 3, 0, mod);
    segment_record* p2 = m.Part(name.c_str(), 3, 0, mod);
    segment_record* p3 = m.Part(name.c_str(), 4, 0, mod);
    if (c.second_ends_run) p2->flags_a |= kPartEndsRun;
    p3->flags_a |= kPartEndsRun;
    UsedRangesTable used(nullptr);
    AreaRangeVector working = {R(0, 5), R(0x10, 0x1F)};
    SequentialRun run{used, nullptr, working, kRangesUpward, true, nullptr};
    // Just p1 is handed over. The other two parts are reached through the chain of their shared
    // name, not through next_segment.
    place_sequential_command(run, true, link_segments({p1}));
    EXPECT_EQ(p1->address.offset, N(c.first)) << c.second_ends_run;
    EXPECT_EQ(p2->address.offset, N(c.second)) << c.second_ends_run;
    EXPECT_EQ(p3->address.offset, N(c.third)) << c.second_ends_run;
  }
}

TEST_F(Placement, SegmentSizes) {
  Model m;
  segment_record* c1 = m.Part("SEQ_COMMON", 4);
  segment_record* c2 = m.Part("SEQ_COMMON", 10);
  // Common parts share the same storage, so the largest one decides: of 4 and 10 the total is 10,
  // not 14.
  c1->kind = c2->kind = kSegmentCommon;
  std::uint8_t alignment = 0;
  bool is_common = false;
  EXPECT_EQ(total_segment_size(c1, nullptr, alignment, is_common, true), N(10));
  EXPECT_TRUE(is_common);

  segment_record* r1 = m.Part("SEQ_RESERVE", 3);
  // Ordinary parts add up with their padding: 3 rounds up to 4 for this part's alignment of 4
  // bytes, its own 4 make 8, and the reserve of 16 comes on top.
  m.Part("SEQ_RESERVE", 4, 2);
  r1->reserve = 16;
  EXPECT_EQ(total_segment_size(r1, nullptr, alignment, is_common, true), N(8 + 16));
  EXPECT_EQ(alignment, 2);
  // The flag was left true by the call for the common segment, so this also shows that each call
  // writes it anew.
  EXPECT_FALSE(is_common);
}

TEST_F(Placement, AddressSpaceRule) {
  // The verdict depends on the processor name as well as the two types: the same pair, xdata and
  // data, is separate on the 8051 and shared on the z80.
  const std::int32_t xdata = 3, data = 2, bit = 5, idata = 4;
  EXPECT_TRUE(separate_address_spaces_for("8051", xdata, data));
  EXPECT_FALSE(separate_address_spaces_for("8051", idata, bit));
  EXPECT_FALSE(separate_address_spaces_for("z80", xdata, data));
  // Far and near variants are their base type.
  EXPECT_FALSE(separate_address_spaces_for("8051", 14, 1));
  EXPECT_EQ(base_segment_type(9), data);
  // A type without a base form comes back unchanged.
  EXPECT_EQ(base_segment_type(0x105), 0x105);
  // Not symmetric on the s08: CONST against DATA, and the other way.
  EXPECT_FALSE(separate_address_spaces_for("s08", data, 7));
  EXPECT_TRUE(separate_address_spaces_for("s08", 7, data));
}

TEST_F(Placement, UsedRangesAndOwners) {
  Model m;
  segment_record* first = m.Part("SEQ_OWN1", 0x100);
  segment_record* second = m.Part("SEQ_OWN2", 0x100);
  UsedRangesTable used(nullptr);
  used.Reserve(N(0x100), N(0x1FF), code(), first, nullptr);
  // Of 180-27f the part 180-1ff is already taken by first, so second becomes owner of 200-27f
  // alone. The used list joins both reservations into one range, 100-27f, which is why its count
  // is 1 while there are two owners.
  used.Reserve(N(0x180), N(0x27F), code(), second, nullptr);
  used.Reserve(N(0x300), N(0x2FF), code(), second, nullptr);  // first above last: nothing
  EXPECT_EQ(used.ListFor(code()).Count(), 1u);
  ASSERT_EQ(used.owners().size(), 2u);
  EXPECT_EQ(used.owners()[0].range.Offsets().Text(), "100-1ff");
  EXPECT_EQ(used.owners()[0].part, first);
  EXPECT_EQ(used.owners()[1].range.Offsets().Text(), "200-27f");
  EXPECT_EQ(used.owners()[1].part, second);

  AreaRangeList taken(VoArea::Canonical(code()));
  taken.Insert(R(0x10, 0x1F));
  taken.Insert(R(0x40, 0x4F));
  // Each range is cut on its own: 0-ff loses 10-1f and 40-4f and falls into three pieces, and
  // 18-44 keeps 20-3f. The results are neither merged nor made unique, so 20-3f appears twice.
  AreaRangeVector ranges = {R(0, 0xFF), R(0x18, 0x44)};
  remove_used_ranges(taken, ranges);
  EXPECT_EQ(texts(ranges), "0-f,20-3f,50-ff,20-3f");
}

TEST_F(Placement, ReservedRangesReport) {
  struct Case {
    std::uint8_t alignment;
    const char* report;
  };
  // The parts at 100-10e and 110-11f leave byte 10f free. With alignment 2, that is 4 bytes, the
  // gap is no more than padding before the second part, and the report joins both into one line.
  // With alignment 0 no padding can explain it, so there are two lines.
  const Case cases[] = {
      {2, "   Reserved ranges relevant to this placement:\n   100-11f              SEQ_REP2\n"},
      {0,
       "   Reserved ranges relevant to this placement:\n   100-10e              SEQ_REP0\n"
       "   110-11f              SEQ_REP0\n"},
  };
  for (const Case& c : cases) {
    Model m;
    const std::string name = "SEQ_REP" + std::to_string(c.alignment);
    segment_record* p1 = m.Part(name.c_str(), 0xF, c.alignment);
    segment_record* p2 = m.Part(name.c_str(), 0x10, c.alignment);
    UsedRangesTable used(nullptr);
    // The higher part is reserved first, to show that the report follows addresses and not the
    // order of reservation.
    used.Reserve(N(0x110), N(0x11F), code(), p2, nullptr);
    used.Reserve(N(0x100), N(0x10E), code(), p1, nullptr);
    EXPECT_EQ(reserved_ranges_report({R(0, 0xFFF)}, used), c.report);
    EXPECT_EQ(reserved_ranges_report({R(0x200, 0xFFF)}, used), "");
  }
}

TEST_F(Placement, AddressSharing) {
  AddressSharingTable two;
  // The two sides are matched byte for byte in order, and a new pair starts where a range ends on
  // either side. The single range 100-11f is thus cut at 110 to face 0-f and 20-2f.
  EXPECT_TRUE(declare_address_sharing({R(0, 0xF), R(0x20, 0x2F)}, two, {R(0x100, 0x11F)}));
  ASSERT_EQ(two.pairs().size(), 2u);
  EXPECT_EQ(two.pairs()[0].left_start.offset, N(0));
  EXPECT_EQ(two.pairs()[0].right_start.offset, N(0x100));
  EXPECT_EQ(two.pairs()[1].left_start.offset, N(0x20));
  EXPECT_EQ(two.pairs()[1].right_start.offset, N(0x110));
  EXPECT_EQ(two.pairs()[1].size, N(16));

  AddressSharingTable bad;
  // 16 bytes against 15: sides of unequal length are refused.
  EXPECT_FALSE(declare_address_sharing({R(0, 0xF)}, bad, {R(0x100, 0x10E)}));

  AddressSharingTable window;
  ASSERT_TRUE(declare_address_sharing({R(0x1000, 0x10FF)}, window, {R(0x8000, 0x80FF)}));
  window.Finish();
  struct Query {
    std::uint64_t first, last;
    const char* images;
  };
  // A lookup works from either side of the window and clips to it. Of 0ff0-1003 just 1000-1003
  // lies inside, so the image is 8000-8003. A range outside the window gives an empty result.
  const Query queries[] = {{0x1010, 0x101F, "8010-801f"},
                           {0x8000, 0x8001, "1000-1001"},
                           {0x0FF0, 0x1003, "8000-8003"},
                           {0x2000, 0x2FFF, ""}};
  for (const Query& q : queries) {
    AreaRangeMap result;
    sharing_ranges(window, R(q.first, q.last), result);
    std::string t;
    for (const AreaRange& r : result) t += (t.empty() ? "" : ",") + r.Offsets().Text();
    EXPECT_EQ(t, q.images) << q.first;
  }

  // Reserving through a shared window also marks the other side.
  Model m;
  segment_record* p = m.Part("SEQ_SHARED", 0x10);
  UsedRangesTable used(&window);
  // The range lies 0x10 into the window, so its image is 0x8000 + 0x10 = 0x8010. The image is
  // recorded under the same part.
  used.Reserve(N(0x1010), N(0x101F), code(), p, nullptr);
  ASSERT_EQ(used.owners().size(), 2u);
  EXPECT_EQ(used.owners()[1].range.Offsets().Text(), "8010-801f");
  EXPECT_EQ(used.owners()[1].part, p);
}

// 0x200 bytes cannot fit into 0-ff. With messages switched off in the run and an overflow area
// supplied, the segment goes to the start of that area, 0x100000000, which no 32-bit address can
// reach. The start of the area then moves up by 0x200 for the next segment, and
// kPartOverflowPlaced marks the address as not a real one.
TEST_F(Placement, TestPlacementOverflowsSilently) {
  Model m;
  segment_record* a = m.Part("SEQ_OVER", 0x200);
  UsedRangesTable used(nullptr);
  AreaRangeVector working = {R(0, 0xFF)};
  AreaRange overflow = overflow_area();
  placement_command command;
  command.option_text = "-Z";
  command.ranges = working;
  SequentialRun run{used, &command, working, kRangesUpward, false, &overflow};
  testing::internal::CaptureStdout();
  place_sequential_command(run, false, link_segments({a}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(a->flags_b & kPartOverflowPlaced, 0);
  EXPECT_EQ(a->address.offset, N(0x100000000u));
  EXPECT_EQ(overflow.First(), N(0x100000200u));
}

TEST_F(Placement, DuplicateOutsideAddressRange) {
  Model m;
  segment_record* a = m.Part("SEQ_DUP", 0x10);
  duplicate_record copies;
  // The count does not include the original: from 0x100 in steps of -0x80 the two copies lie at
  // 0x80 and 0. From 0x40 the first copy would already start at -0x40, which gives e154.
  copies.count = 2;
  copies.increment = CheckedInt64::FromSigned64(-0x80);
  linker::set_segment_side(*a, &linker::segment_side_data::duplicate_data, &copies);
  UsedRangesTable used(nullptr);
  testing::internal::CaptureStdout();
  reserve_duplicates(AreaAddress(N(0x100), code()), a, a->size, used);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(texts({used.owners()[0].range, used.owners()[1].range}), "80-8f,0-f");
  testing::internal::CaptureStdout();
  reserve_duplicates(AreaAddress(N(0x40), code()), a, a->size, used);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Error[e154]: The increment argument to -K for the segment SEQ_DUP resulted "
                     "in an invalid ( negative or above 0xFFFFFFFF) address."),
            std::string::npos)
      << out;
}

TEST_F(Placement, InheritanceNeedsRanges) {
  Model m;
  segment_record* x = m.Part("SEQ_INHERIT", 4);
  placement_command command;
  command.option_text = "-Z";
  command.argument = "(CODE)SEQ_INHERIT";
  // The command has no ranges and no earlier command to take them from, which is the condition for
  // e130.
  command.names = {x->name_node};
  PlacementRangeGroups groups;
  testing::internal::CaptureStdout();
  inherit_placement_ranges(&command, groups);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error[e130]: Segment placement needs an address range: \"-Z(CODE)SEQ_INHERIT\"\n");
}

TEST_F(Placement, CommandOrderAndInheritance) {
  Model m;
  segment_record* a = m.Part("SEQ_ORDER_A", 4);
  segment_record* b = m.Part("SEQ_ORDER_B", 4);
  segment_record* bit = m.Part("SEQ_ORDER_BIT", 4);
  bit->segment_type = 5;
  segment_name_node* unused = find_or_insert_segment_name(false, "SEQ_ORDER_UNUSED").node;
  std::deque<placement_command> list(5);
  // Hooks each entry behind the one before it, so the calls must come in rising i. The argument
  // holds the order number, which lets the sorted list be read back as a string of digits.
  auto make = [&](int i, int order, segment_name_node* node, bool ranges, bool hard) {
    placement_command& c = list[i];
    c.option_text = "-Z";
    c.argument = std::to_string(order);
    c.order_number = order;
    c.names = {node};
    if (ranges) c.ranges = {R(0, 0xFF)};
    c.hard_placement = hard ? kPlacementOn : kPlacementOff;
    if (i > 0) list[i - 1].next = &c;
  };
  make(0, 3, b->name_node, false, false);    // inherits from order 2
  make(1, 1, unused, false, false);          // dropped before inheritance
  make(2, 2, a->name_node, true, false);
  make(3, 5, a->name_node, true, true);      // hard placement comes first
  make(4, 4, bit->name_node, true, false);   // BIT before the others
  PlacementRangeGroups groups;
  testing::internal::CaptureStdout();
  placement_command* first = prepare_placement_commands(&list[0], groups);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  std::string order;
  for (placement_command* c = first; c != nullptr; c = c->next) order += c->argument;
  // Command 1 names a segment without parts and has no ranges or predecessor, so keeping it until
  // inheritance would have printed e130. The empty output and the missing digit show that it was
  // dropped in time.
  EXPECT_EQ(order, "5423");
  // Inheriting means joining the same range group, not just ending up with equal ranges.
  EXPECT_EQ(list[0].range_group, list[2].range_group);
  EXPECT_EQ(texts(list[0].ranges), "0-ff");
  EXPECT_TRUE(list[0].prepared);
}

TEST_F(Placement, OverlapClasses) {
  Model m;
  segment_record* a = m.Part("SEQ_OV_A", 0x10);
  segment_record* b = m.Part("SEQ_OV_B", 0x10);
  a->address = AreaAddress(N(0x100), code());
  b->address = AreaAddress(N(0x108), code());
  struct Case {
    std::uint8_t on;
    std::uint8_t settings;
    const char* start;
  };
  // SEQ_OV_B starts at 108, inside 100-10f, and the message names this later segment first.
  // Switching the check off does not silence the overlap, it turns error e24 into warning w18.
  const Case cases[] = {
      {1, 0, "Error[e24]: Segment SEQ_OV_B(, address [108-117])  overlaps segment "
             "SEQ_OV_A(, address [100-10f]) \n"},
      {0, 0, "Warning[w18]: Segment SEQ_OV_B"},
      {1, kIgnoreAbsoluteOverlaps, "Error[e24]"},  // both relocatable: still reported
  };
  for (const Case& c : cases) {
    overlap_check_on = c.on;
    overlap_check_settings = c.settings;
    OverlapScan scan;
    add_segment_owner(scan, a, AreaRange::FromStartSize(a->address, a->size), nullptr);
    add_segment_owner(scan, b, AreaRange::FromStartSize(b->address, b->size), nullptr);
    testing::internal::CaptureStdout();
    report_overlaps(scan);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind(c.start, 0), 0u) << out;
  }
  // Touching segments do not overlap.
  overlap_check_on = 1;
  OverlapScan apart;
  add_segment_owner(apart, a, R(0x100, 0x10F), nullptr);
  add_segment_owner(apart, b, R(0x110, 0x11F), nullptr);
  testing::internal::CaptureStdout();
  report_overlaps(apart);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Placement, UsedBitsMirrorIntoTheirBytes) {
  // The processor choice is global, and a failing ASSERT leaves the test early. A destructor
  // restores it on that path too, so later tests do not run under 8051 rules. In both places the
  // rule is installed after the processor is selected.
  struct BackToZ80 {
    ~BackToZ80() {
      select_cpu(1);
      install_address_space_rule();
    }
  } back;
  select_cpu(kCpuRow8051);
  install_address_space_rule();
  ASSERT_FALSE(segment_space_table().bit_space_is_own);
  Model m;
  segment_record* flags = m.Part("SEQ_BITS", 16);
  flags->segment_type = 5;
  UsedRangesTable used(nullptr);
  const VoArea bit = VoArea::FromKind(OgSegmentConstants::BIT);
  // On the 8051 bit addresses 0-7F lie in the bytes 20-2F. Bit 0x08 is in byte 0x20 + 0x08 / 8 =
  // 0x21 and bit 0x17 in byte 0x20 + 0x17 / 8 = 0x22, so 16 bits mark two bytes.
  used.Reserve(N(0x08), N(0x17), bit, flags, nullptr);
  used.MirrorBitRanges();
  ASSERT_EQ(used.owners().size(), 2u);
  EXPECT_EQ(used.owners()[1].range.Offsets().Text(), "21-22");
  EXPECT_EQ(used.owners()[1].part, flags);
}

TEST_F(Placement, FarPiecesStopAtBoundaries) {
  // Pieces are cut at multiples of 0x10000 and collected until they hold the wanted size. For
  // 0x2000 the first piece, f000-ffff, gives just 0x1000, so the next is added whole and the third
  // is left out. If the size exceeds what is there, the result is simply every piece. With the
  // flag true, collection starts at the high end.
  const AreaRangeVector ranges = {R(0xF000, 0x2FFFF)};
  EXPECT_EQ(texts(far_pieces(ranges, false, N(0x100000))), "f000-ffff,10000-1ffff,20000-2ffff");
  EXPECT_EQ(texts(far_pieces(ranges, false, N(0x2000))), "f000-ffff,10000-1ffff");
  EXPECT_EQ(texts(far_pieces(ranges, true, N(0x100))), "20000-2ffff");
  AreaRangeVector full = ranges;
  // The pieces passed in are what is left after placing, and they replace the front of the ranges.
  // Neighbours are joined again across the 0x20000 boundary, and no pieces left means no ranges
  // left.
  consume_far_pieces(full, {R(0x10800, 0x1FFFF), R(0x20000, 0x2FFFF)}, false);
  EXPECT_EQ(texts(full), "10800-2ffff");
  consume_far_pieces(full, {}, false);
  EXPECT_TRUE(full.empty());
  EXPECT_TRUE(is_far_type(14));
  EXPECT_FALSE(is_far_type(1));
}

}  // namespace
}  // namespace linker
