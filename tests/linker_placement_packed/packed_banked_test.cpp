/*
 * Builds small chains of segment parts by hand and checks how the linker packs them into address
 * ranges, spreads them over banks, copies them and fills the gaps between them. Packing goes from
 * parts to blocks, from blocks to start addresses and from adjacent blocks to packed segments with
 * made-up names; the tests enter that path at different stages. A Model owns the parts, while
 * names, options and remembered placements live in global linker state. The fixtures therefore
 * reset that state before each test, and a test's names must not collide with those of another.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "linker/driver/filler_options.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/placement_options.h"
#include "linker/driver/segment_relation_options.h"
#include "linker/input/internal_modules.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/address_pass.h"
#include "linker/placement/bank_distribution.h"
#include "linker/placement/checksum_spec.h"
#include "linker/placement/duplicates.h"
#include "linker/placement/fillers.h"
#include "linker/placement/packed_placement.h"
#include "linker/placement/packed_segments.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/segment_size.h"
#include "linker/placement/used_ranges.h"

namespace linker {
namespace {

CheckedInt64 N(std::uint64_t v) { return CheckedInt64::FromUnsigned64(v); }
VoArea code() { return VoArea::FromKind(OgSegmentConstants::CODE); }
// Both ends are inclusive: R(0, 0x6F) holds 0x70 bytes.
AreaRange R(std::uint64_t first, std::uint64_t last) {
  return AreaRange::FromOffsets(OffsetRange::FromFirstLast(N(first), N(last)), code());
}
AreaAddress A(std::uint64_t offset) { return AreaAddress(N(offset), code()); }

// Segment parts of one test, owned here; every test uses names of its own.
class Model {
 public:
  segment_record* Part(const char* name, std::uint64_t size, std::uint8_t alignment = 0,
                       module_record* module = nullptr, std::uint32_t flags = 0) {
    // A deque keeps references to its elements valid when it grows at the end, which matters
    // because parts point to each other and name nodes point to parts.
    segment_record& p = parts_.emplace_back();
    p.name_node = find_or_insert_segment_name(false, name).node;
    p.kind = kSegmentRelocatable;
    p.segment_type = 1;
    p.size = N(size);
    p.alignment = alignment;
    // Parts made without a module share one default module, so they count as neighbours from the
    // same module when runs are formed.
    p.module = module != nullptr ? module : &default_module_;
    p.flags_a = flags;
    // Appends to the chain of the name. The node belongs to the global name table and not to the
    // model, so a name used again after its model is gone would link to a part that no longer
    // exists.
    if (p.name_node->first_record == nullptr) {
      p.name_node->first_record = &p;
    } else {
      p.name_node->last_record->next_in_name = &p;
    }
    p.name_node->last_record = &p;
    return &p;
  }
  module_record* Module() { return &modules_.emplace_back(); }

 private:
  std::deque<segment_record> parts_;
  std::deque<module_record> modules_;
  module_record default_module_;
};

// Needs at least one segment, since the first element is returned. Old next_segment links are
// overwritten, and the last segment ends the list.
segment_record* link_segments(std::initializer_list<segment_record*> segments) {
  segment_record* previous = nullptr;
  for (segment_record* s : segments) {
    if (previous != nullptr) previous->next_segment = s;
    s->next_segment = nullptr;
    previous = s;
  }
  return *segments.begin();
}

// Prints in decimal, so an address of 0x100 appears as 256 in the expected texts; meant for values
// that fit 32 bits.
std::string dec(const CheckedInt64& v) { return std::to_string(v.ToUnsigned32()); }

class Packing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is global, so TearDown sets it back to 0 to keep it from reaching tests outside
    // this fixture.
    forced_dump_flag = 1;
    reset_packed_segments();
    reset_filler_options();
    reset_fillers();
    reset_duplicates();
  }
  void TearDown() override {
    forced_dump_flag = 0;
    reset_filler_options();
  }
};

TEST_F(Packing, StrategiesPlaceEveryBlockOrReportTheBestFailure) {
  struct Case {
    std::vector<std::uint64_t> sizes;
    AreaRangeVector ranges;
    bool packs;
    // In a failing case the three numbers are compared with the pack_failure fields instead of
    // start addresses.
    std::vector<std::uint64_t> starts;  // or: blocks, bytes, free bytes left
  };
  const Case cases[] = {
      // Strategy 1: 0x60 into the 0x70 range, 0x50 into the 0x90 range,
      // 0x40 into what is left of it (the split-off piece comes first).
      {{0x60, 0x50, 0x40}, {R(0, 0x6F), R(0x100, 0x18F)}, true, {0x0, 0x100, 0x150}},
      // Strategy 1 leaves two 0x10 pieces; ranges by increasing size fit.
      {{0x30, 0x30, 0x50}, {R(0, 0x5F), R(0x100, 0x14F)}, true, {0x0, 0x30, 0x100}},
      // More bytes than free space: no strategy is tried, all blocks count.
      {{0x60, 0x50, 0x40}, {R(0, 0x6F), R(0x100, 0x16F)}, false, {3, 0xF0, 0xE0}},
      // Enough bytes, but no range holds the largest block.
      {{0x50, 0x10}, {R(0, 0x2F), R(0x100, 0x12F)}, false, {1, 0x50, 0x50}},
  };
  // The first two cases are tight: in the second the blocks need 0xB0 bytes and the ranges hold
  // exactly 0xB0. In the last one 0x60 bytes are needed and free, but 0x50 exceeds both 0x30
  // ranges; only 0x10 is placed, so one block fails and 0x60 - 0x10 = 0x50 bytes stay free.
  int n = 0;
  for (const Case& c : cases) {
    Model m;
    const std::string prefix = "PK" + std::to_string(n++) + "_";
    std::vector<pack_item> blocks;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      pack_item item;
      item.size = N(c.sizes[i]);
      item.number = static_cast<std::uint32_t>(i);
      blocks.push_back(item);
    }
    pack_failure failure;
    ASSERT_EQ(pack_blocks(blocks, c.ranges, failure), c.packs) << prefix;
    if (c.packs) {
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Results are compared by input index, so pack_blocks has to leave the blocks in the order
        // given, whatever order it tries them in.
        EXPECT_EQ(blocks[i].start, A(c.starts[i])) << prefix << i;
      }
    } else {
      EXPECT_EQ(failure.blocks, c.starts[0]) << prefix;
      EXPECT_EQ(failure.bytes, N(c.starts[1])) << prefix;
      EXPECT_EQ(failure.free_bytes, N(c.starts[2])) << prefix;
    }
  }
}

TEST_F(Packing, FirstFitSkipsRangesTooSmallAfterAlignment) {
  pack_item block;
  block.size = N(0x10);
  block.alignment = 4;
  // Alignment 4 means a multiple of 16. The first range has 24 bytes, but from 0x10 to 0x18 only 9
  // are left, too few for 16; the second offers 0x30 to 0x3F.
  FreeList free{R(0x01, 0x18), R(0x22, 0x4F)};
  AreaAddress start;
  ASSERT_TRUE(first_fit(block, free, start, FreeOrder::kIncreasingSize));
  EXPECT_EQ(start, A(0x30));
  // The left piece (0x22-0x2f, 14 bytes) and the right (0x40-0x4f, 16)
  // join the list by increasing size.
  std::vector<std::string> texts;
  for (const AreaRange& r : free) texts.push_back(r.Offsets().Text());
  EXPECT_EQ(texts, (std::vector<std::string>{"22-2f", "40-4f", "1-18"}));
}

TEST_F(Packing, BlocksFollowRunsAndKeepTogether) {
  Model m;
  module_record* m1 = m.Module();
  module_record* m2 = m.Module();
  // X: a run of m1 ended by its second part, a part of m2 that ends its
  // run, and a run of m1 that the chain's end closes.
  segment_record* x = m.Part("BLK_X", 4, 0, m1);
  m.Part("BLK_X", 4, 2, m1, kPartEndsRun);
  m.Part("BLK_X", 8, 0, m2, kPartEndsRun);
  m.Part("BLK_X", 2, 0, m1);
  // Y holds a part that must stay with the others: one block.
  segment_record* y = m.Part("BLK_Y", 3, 0, m1, kPartKeepTogether);
  m.Part("BLK_Y", 5, 0, m2);
  link_segments({x, y});
  CheckedInt64 total;
  std::vector<pack_item> items = make_pack_items(x, false, total);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].kind, kPackRun);
  EXPECT_EQ(items[0].size, N(8));
  EXPECT_EQ(items[0].alignment, 2);
  // A part that ends a run it alone makes up is a one-part item, whereas the last run, also of one
  // part, stays a kPackRun because no part marks its end.
  EXPECT_EQ(items[1].kind, kPackOnePart);
  EXPECT_EQ(items[2].kind, kPackRun);
  EXPECT_EQ(items[2].parts.size(), 1u);
  EXPECT_EQ(items[3].kind, kPackSegment);
  EXPECT_EQ(items[3].size, N(8));
  EXPECT_EQ(total, N(8 + 8 + 2 + 8));
  // Split placement cuts even Y into runs of its modules.
  items = make_pack_items(y, true, total);
  // One block of 8 bytes becomes two, since the parts belong to different modules and the
  // keep-together mark does not count here.
  EXPECT_EQ(items.size(), 2u);
}

TEST_F(Packing, BaseNamesAreSortedDistinctAndShort) {
  Model m;
  segment_record* b = m.Part("BN_B", 1);
  segment_record* a = m.Part("BN_A", 2);
  segment_record* a2 = m.Part("BN_A", 2);
  segment_record* empty = m.Part("BN_EMPTY", 0);
  // The chain is joined by hand because a packed segment strings together parts of different
  // names. The repeated BN_A is named once and the part of size 0 is left out.
  b->next_in_name = a;
  a->next_in_name = a2;
  a2->next_in_name = empty;
  empty->next_in_name = nullptr;
  EXPECT_EQ(packed_segment_base_name(b), "<BN_A,BN_B>");

  segment_record* l1 = m.Part("LONG_SEGMENT_NAME_ONE", 1);
  segment_record* l2 = m.Part("LONG_SEGMENT_NAME_TWO", 1);
  segment_record* l3 = m.Part("SHORT", 1);
  l1->next_in_name = l2;
  l2->next_in_name = l3;
  l3->next_in_name = nullptr;
  const std::string name = packed_segment_base_name(l1);
  // Both long names would need 45 characters. The list then ends in "..", and SHORT is not taken
  // in place of the name that did not fit.
  EXPECT_EQ(name, "<LONG_SEGMENT_NAME_ONE..>");
  EXPECT_LE(name.size(), 31u);
  // The last name may use the room up to 31 characters.
  segment_record* s1 = m.Part("S1", 1);
  segment_record* s2 = m.Part("TWENTY_SIX_CHARACTERS_NAME", 1);
  s1->next_in_name = s2;
  s2->next_in_name = nullptr;
  // The last name needs no room for "..": brackets, comma, 2 and 26 characters make exactly 31.
  EXPECT_EQ(packed_segment_base_name(s1), "<S1,TWENTY_SIX_CHARACTERS_NAME>");
  EXPECT_EQ(packed_segment_base_name(s1).size(), 31u);
}

TEST_F(Packing, AdjacentBlocksFormNumberedPackedSegments) {
  Model m;
  // Two groups of FA and FB blocks, apart from each other; FK stays alone.
  std::vector<pack_item> blocks;
  // Makes a block that looks as if packing had just placed it: the item and its part carry the
  // same address and the part is marked as placed.
  auto block = [&](const char* name, std::uint64_t start, std::uint64_t size, std::uint8_t kind) {
    pack_item item;
    item.size = N(size);
    item.kind = kind;
    item.start = A(start);
    segment_record* p = m.Part(name, size, 0, nullptr, kPartEndsRun);
    p->address = A(start);
    p->flags_b |= kPartPlaced;
    item.parts.push_back(p);
    blocks.push_back(item);
  };
  // FB comes before FA although its address is higher, so the sorted result below shows that the
  // order of the blocks does not matter.
  block("FB", 0x110, 0x10, kPackOnePart);
  block("FA", 0x100, 0x10, kPackOnePart);
  block("FA", 0x200, 0x10, kPackOnePart);
  block("FB", 0x210, 0x08, kPackOnePart);
  // FK begins right where the block before it ends, at 0x218, but a whole-segment block is not
  // merged and keeps its own name. FC keeps its name because it has no neighbour.
  block("FK", 0x218, 0x08, kPackSegment);
  block("FC", 0x300, 0x08, kPackOnePart);
  PackResults results{pack_result{blocks}};
  segment_record* list = form_packed_segments(results);
  std::vector<std::string> names;
  for (segment_record* s = list; s != nullptr; s = s->next_segment) {
    names.push_back(segment_name_of(s) + std::string("@") + dec(s->address.offset));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"<FA,FB> 1@256", "<FA,FB> 2@512", "FK@536",
                                             "FC@768"}));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->next_in_name->address, A(0x110));
  EXPECT_NE(list->flags_b & kPartPackedMember, 0);
  // A part that joined a packed segment goes by the made-up name, and its original name can still
  // be looked up.
  ASSERT_NE(packed_source_name(list->next_in_name), nullptr);
  EXPECT_STREQ(packed_source_name(list->next_in_name)->name, "FB");
  EXPECT_TRUE(list->name_node->packed_name);
}

TEST_F(Packing, MadeUpNameAlreadyInUseTakesTheNextNumber) {
  Model m;
  m.Part("<TAKEN> 1", 4);  // an object file may hold such a name
  segment_record* first = m.Part("TAKEN", 4);
  first->next_in_name = nullptr;
  // "<TAKEN> 1" is already in the name table, so the number goes up to 2 instead of joining an
  // unrelated segment.
  invent_name_for_packed_segment(first);
  EXPECT_STREQ(segment_name_of(first), "<TAKEN> 2");
}

TEST_F(Packing, PackedCommandReservesItsBlocksAndReportsNothingInTestPlacement) {
  Model m;
  segment_record* a = m.Part("PC_A", 0x60, 0, nullptr, kPartEndsRun);
  segment_record* b = m.Part("PC_B", 0x50, 0, nullptr, kPartEndsRun);
  link_segments({a, b});
  placement_command command;
  command.kind = kPlacementPacked;
  command.names = {a->name_node, b->name_node};
  UsedRangesTable used(nullptr);
  PackResults results;
  // PC_A takes 0x0 to 0x5F. PC_B does not fit in the 0x10 bytes behind it and fills the second
  // range exactly, so 0x14F is reserved while 0x60 to 0x6F stays free.
  place_packed_command(command, {R(0, 0x6F), R(0x100, 0x14F)}, a, used, results, true, nullptr);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(a->address, A(0));
  EXPECT_EQ(b->address, A(0x100));
  EXPECT_TRUE(used.ListFor(code()).Overlaps(OffsetRange::FromFirstLast(N(0x14F), N(0x14F))));
  EXPECT_FALSE(used.ListFor(code()).Overlaps(OffsetRange::FromFirstLast(N(0x60), N(0x6F))));

  // Test placement: what fits nowhere goes to the overflow area.
  AreaRange overflow = AreaRange::FromOffsets(
      OffsetRange::FromFirstLast(N(0x100000000u), N(0x2FFFFFFFFu)), code());
  // A fresh table is needed, as the first call has reserved the very bytes that PC_A takes again
  // here.
  UsedRangesTable test_used(nullptr);
  PackResults test_results;
  place_packed_command(command, {R(0, 0x6F)}, a, test_used, test_results, false, &overflow);
  EXPECT_EQ(b->address, A(0x100000000u));
  EXPECT_NE(b->flags_b & kPartOverflowPlaced, 0);
}

TEST_F(Packing, RelayVariantStartsWhereTheLastPackingPutEachBlock) {
  reset_packed_placement();
  Model m;
  segment_record* a = m.Part("RP_A", 0x60, 0, nullptr, kPartEndsRun);
  segment_record* b = m.Part("RP_B", 0x50, 0, nullptr, kPartEndsRun);
  link_segments({a, b});
  placement_command command;
  command.kind = kPlacementPacked;
  command.names = {a->name_node, b->name_node};
  AreaRange overflow = AreaRange::FromOffsets(
      OffsetRange::FromFirstLast(N(0x100000000u), N(0x2FFFFFFFFu)), code());
  {
    // The table and the results end with this block; what the relay variant builds on is the
    // remembered packing of each part.
    UsedRangesTable used(nullptr);
    PackResults results;
    place_packed_command(command, {R(0, 0x6F)}, a, used, results, false, &overflow);
  }
  ASSERT_NE(last_packing_of(a), nullptr);
  EXPECT_EQ(last_packing_of(a)->range_index, 0);
  EXPECT_FALSE(last_packing_of(b)->placed);
  // Takes back the overflow mark of the first round so that RP_B enters the second one as an
  // ordinary part.
  b->flags_b &= static_cast<std::uint8_t>(~kPartOverflowPlaced);
  // A keeps its range; B, which fitted nowhere, takes what is left of all
  // ranges, where the rest of A's range is too small for it.
  UsedRangesTable used(nullptr);
  PackResults results;
  EXPECT_TRUE(place_packed_command_relay(command, {R(0, 0x6F), R(0x100, 0x14F)}, a, used, results,
                                         true, nullptr));
  EXPECT_EQ(a->address, A(0));
  EXPECT_EQ(b->address, A(0x100));
  EXPECT_EQ(last_packing_of(b)->range_index, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].blocks[1].start, A(0x100));
  // The remembered packings are global while the parts end with the model, so they are dropped
  // before the test returns.
  reset_packed_placement();
}

class Banks : public Packing {
 protected:
  void SetUp() override {
    Packing::SetUp();
    reset_placement_options();
    reset_bank_distribution();
  }
  void TearDown() override {
    reset_placement_options();
    reset_bank_distribution();
    Packing::TearDown();
  }
  // The names of the option get the model's parts instead of their
  // declarations.
  static void give_parts(const char* name, std::initializer_list<segment_record*> parts) {
    // The option has already put a declaration into this name's chain, so the parts are made under
    // a helper name and then moved here, replacing the declaration. At least one part is needed,
    // otherwise last_record would become null while first_record stayed.
    segment_name_node* node = find_or_insert_segment_name(false, name).node;
    segment_record* previous = nullptr;
    for (segment_record* p : parts) {
      if (previous == nullptr) {
        node->first_record = p;
      } else {
        previous->next_in_name = p;
      }
      p->name_node = node;
      p->next_in_name = nullptr;
      previous = p;
    }
    node->last_record = previous;
  }
};

// One text for each bank segment: its name, its address range in hexadecimal and the sizes of its
// parts in decimal, in chain order.
std::vector<std::string> bank_texts() {
  std::vector<std::string> texts;
  for (segment_record* s = bank_segment_list(); s != nullptr; s = s->next_segment) {
    std::string t = std::string(segment_name_of(s)) + " " + s->range.Offsets().Text() + ":";
    for (segment_record* p = s; p != nullptr; p = p->next_in_name) t += " " + dec(p->size);
    texts.push_back(t);
  }
  return texts;
}

TEST_F(Banks, LargestPartsFirstAndTheNextSegmentFillsTheLastBank) {
  Model m;
  handle_banked_placement_option("(CODE)BK_ONE,BK_TWO=1000,4000,10000");
  segment_record* one_a = m.Part("BK_ONE_PARTS", 0x1000);
  segment_record* one_b = m.Part("BK_ONE_PARTS", 0x3000);
  segment_record* one_c = m.Part("BK_ONE_PARTS", 0x2000);
  segment_record* two_a = m.Part("BK_TWO_PARTS", 0x800);
  segment_record* two_b = m.Part("BK_TWO_PARTS", 0x3000);
  give_parts("BK_ONE", {one_a, one_b, one_c});
  give_parts("BK_TWO", {two_a, two_b});
  // Banks are 0x4000 long and 0x10000 apart, so they start at 0x1000, 0x11000 and 0x21000. The
  // 0x2000 bytes left in the second cannot take 0x3000 but do take 0x800.
  distribute_banks();
  // BK_ONE: 0x3000 and 0x1000 fill the first bank, 0x2000 starts the
  // second; BK_TWO puts 0x800 behind it and needs a third bank for 0x3000.
  EXPECT_EQ(bank_texts(),
            (std::vector<std::string>{"BK_ONE 1000-4fff: 12288 4096", "BK_ONE 11000-14fff: 8192",
                                      "BK_TWO 11000-14fff: 2048", "BK_TWO 21000-24fff: 12288"}));
  // Three address windows are in use and the expected number is 4, so it must not be read as a
  // count of banks.
  EXPECT_EQ(highest_bank_number(), 4u);
  EXPECT_EQ(one_b->bank_kind, kBankPlain);
}

TEST_F(Banks, DuplicatesOfEveryBankAfterTheFirst) {
  Model m;
  handle_banked_placement_option("(CODE)BK_DUP=8000,4000,10000,4");
  // Two parts of 0x3000 exceed a bank of 0x4000, so each part gets a bank of its own.
  give_parts("BK_DUP", {m.Part("BK_DUP_P", 0x3000), m.Part("BK_DUP_P", 0x3000),
                        m.Part("BK_DUP_P", 0x3000)});
  distribute_banks();
  ASSERT_EQ(highest_bank_number(), 4u);
  // The special count becomes the highest bank number less one, 4 - 1 = 3; an ordinary count is
  // returned as it is.
  EXPECT_EQ(duplicate_copy_count(kDuplicateCountAllBanks), 3);
  EXPECT_EQ(duplicate_copy_count(2), 2);

  segment_record* source = m.Part("DUP_SRC", 3, 0, nullptr, kPartHasContents);
  source->address = A(0x10);
  duplicate_record data;
  data.count = kDuplicateCountAllBanks;
  data.increment = N(0x1000);
  // The side data holds a pointer to this local record, so the record has to live until
  // make_duplicates has run.
  linker::set_segment_side(*source, &linker::segment_side_data::duplicate_data, &data);
  make_duplicates(source);
  segment_name_node* third = find_or_insert_segment_name(false, "?DUPL-3-DUP_SRC").node;
  ASSERT_NE(third->first_record, nullptr);
  // Copy 3 lies three increments above the source: 0x10 + 3 * 0x1000 = 0x3010. The name lookup
  // inserts missing names, so first_record is what proves that the copy was made.
  EXPECT_EQ(third->first_record->address, A(0x3010));
  EXPECT_EQ(third->first_record->size, N(3));
  EXPECT_EQ(linker::segment_side_or_none(*third->first_record).duplicate_source, source);
}

TEST_F(Packing, FillersOnlyWithFillerBytesAndOnlyOverFreeSpace) {
  Model m;
  segment_record* owner = m.Part("FILL_OWNER", 3, 0, nullptr, kPartHasContents);
  owner->address = A(0);
  owner->flags_b |= kPartPlaced;
  owner->next_segment = nullptr;
  EXPECT_EQ(fill_gap(owner, A(3), A(0xF), true), nullptr);

  handle_filler_bytes_option("76");
  // Both addresses are inclusive: 0x3 to 0xF is 13 bytes.
  segment_record* gap = fill_gap(owner, A(3), A(0xF), true);
  ASSERT_NE(gap, nullptr);
  EXPECT_STREQ(segment_name_of(gap), "?FILL1");
  EXPECT_EQ(gap->size, N(13));
  EXPECT_EQ(gap->module, get_internal_module(kInternalFillerBytes));
  // A part of a segment without contents is never filled.
  segment_record* data = m.Part("FILL_DATA", 3);
  EXPECT_EQ(fill_gap(data, A(3), A(0xF), false), nullptr);

  // The default fillers cover what the command's range has left.
  placement_command command;
  command.ranges = {R(0, 0xF)};
  command.names = {owner->name_node};
  command.first_content_part = owner;
  command.segment_type = 1;
  UsedRangesTable used(nullptr);
  // Only 0x8 and 0x9 are reserved. The owner's own bytes, 0x0 to 0x2, are not in the table, yet
  // the fillers start at 0x3, so its part is taken into account as well.
  used.Reserve(N(8), N(9), code(), nullptr, nullptr);
  segment_record* fillers = place_fillers(used, &command, owner);
  std::vector<std::string> spans;
  for (segment_record* s = fillers; s != nullptr; s = s->next_segment) {
    spans.push_back(AreaRange::FromStartSize(s->address, s->size).Offsets().Text());
  }
  EXPECT_EQ(spans, (std::vector<std::string>{"3-7", "a-f"}));
}

TEST_F(Packing, AlignmentGapsBecomeFillerPartsOfTheSegment) {
  Model m;
  segment_record* a = m.Part("GAP_SEG", 3, 0, nullptr, kPartHasContents);
  segment_record* b = m.Part("GAP_SEG", 4, 2, nullptr, kPartHasContents);
  a->address = A(0x100);
  a->flags_b |= kPartPlaced;
  assign_segment_addresses(a, false);
  // The first part ends at 0x102 and the second needs a multiple of 4, so it goes to 0x104 and
  // leaves one byte free at 0x103.
  EXPECT_EQ(b->address, A(0x104));
  fill_alignment_gaps(a);
  EXPECT_EQ(a->next_in_name, b);  // no "-H": no filler
  handle_filler_bytes_option("FF");
  fill_alignment_gaps(a);
  // The filler is linked between the two parts in the name's chain, which keeps the chain in
  // address order.
  ASSERT_NE(a->next_in_name, b);
  EXPECT_EQ(a->next_in_name->address, A(0x103));
  EXPECT_EQ(a->next_in_name->size, N(1));
  EXPECT_EQ(a->next_in_name->next_in_name, b);
}

TEST_F(Packing, FarBlocksStayInOnePage) {
  Model m;
  segment_record* part = m.Part("FAR_BLOCK", 0x100);
  AreaRange range = R(0xFF80, 0x1FFFF);
  // A block at 0xFF80 would run to 0x1007F and cross the 64K boundary, so a far block moves up to
  // 0x10000. The call also cuts the range down to what is left, which is why it is set anew before
  // the next call.
  EXPECT_EQ(place_block(&range, N(0x100), 0, false, true, nullptr, part), A(0x10000));
  EXPECT_EQ(range.Offsets().Text(), "10100-1ffff");
  range = R(0xFF80, 0x1FFFF);
  EXPECT_EQ(place_block(&range, N(0x100), 0, false, false, nullptr, part), A(0xFF80));
  // A zero-size far block takes the aligned start and consumes nothing.
  range = R(0x1001, 0x1FFF);
  // The start 0x1001 is rounded up to a multiple of 16.
  EXPECT_EQ(place_block(&range, N(0), 4, false, true, nullptr, part), A(0x1010));
  EXPECT_EQ(range.Offsets().Text(), "1001-1fff");
}

TEST_F(Packing, ChecksumSegmentLookup) {
  Model m;
  segment_record* placed = m.Part("CK_PLACED", 4);
  m.Part("CK_PLACED", 4);
  placed->address = A(0x100);
  placed->next_in_name->address = A(0x104);
  // Only the first part is marked as placed, and that is enough for the lookup; the range still
  // spans both parts, 0x100 to 0x107.
  placed->flags_b |= kPartPlaced;
  segment_record* packed = m.Part("CK_PACKED", 4);
  // A name marked as made up for a packed segment is reported as packed, a state distinct from a
  // name without a segment.
  packed->name_node->packed_name = true;
  ChecksumSegmentPlace place = placed_segment_place("CK_PLACED");
  EXPECT_EQ(place.state, ChecksumSegmentPlace::kPlaced);
  EXPECT_EQ(place.range.Offsets().Text(), "100-107");
  EXPECT_EQ(placed_segment_place("CK_PACKED").state, ChecksumSegmentPlace::kPacked);
  EXPECT_EQ(placed_segment_place("CK_NOWHERE").state, ChecksumSegmentPlace::kUndefined);
}

}  // namespace
}  // namespace linker
