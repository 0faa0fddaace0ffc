/*
 * Writes tuples of registers, with an optional value, as records and reads them back into numbered
 * tuples. A record names its register space and register indexes, so the reader asks a lookup
 * object for the block that owns them. On the writing side a table gives equal tuples one number
 * and one record; on the reading side a set shares equal tuples while a map numbers every record
 * read. Numbers start at 0 and follow the order of the records.
 */
#include <map>
#include <vector>

#include "linker/debuginfo/resource_tuple.h"
#include "tests/linker_debuginfo/debuginfo_test_support.h"

namespace {

using namespace linker;
using debuginfo_test::Bytes;
using debuginfo_test::DebugInfoTest;
using debuginfo_test::hex;
using debuginfo_test::internal_error_of;
using debuginfo_test::written;

// Register spaces 0 and 1, each a root block of 16 registers.
class TestSpaces : public RegisterSpaceLookup {
 public:
  TestSpaces() {
    for (auto& block : blocks) {
      block = CfiNamesBlock::Create();
      for (int i = 0; i < 16; ++i) block->AddNamedResource("R" + std::to_string(i), 0, false);
    }
    // A block with a parent, which the reader must refuse as a register space. It is served as
    // space 2.
    child = CfiNamesBlock::Create(RcPtr<const CfiNamesBlock>(blocks[0]));
  }
  const CfiNamesBlock* NamesBlock(std::uint32_t space) override {
    if (space == 2) return child.get();
    // Spaces 3 and up give null, which is how an unknown space is reported.
    return space < 2 ? blocks[space].get() : nullptr;
  }
  RcPtr<CfiNamesBlock> blocks[2];
  RcPtr<CfiNamesBlock> child;
};

class ResourceTupleTest : public DebugInfoTest {
 protected:
  // Works for spaces 0 and 1 and for registers 0 to 15. The elements are borrowed from the blocks
  // in spaces_, so a tuple must not outlive the fixture.
  RcPtr<ResourceTuple> Tuple(std::uint32_t space, std::vector<std::uint32_t> registers,
                             bool has_value = false, std::uint32_t value = 0) {
    RcPtr<ResourceTuple> tuple = new_resource_tuple();
    for (std::uint32_t r : registers) tuple->elements.push_back(spaces_.blocks[space]->Resource(r));
    tuple->has_value = has_value;
    tuple->value = value;
    return tuple;
  }
  TestSpaces spaces_;
};

TEST_F(ResourceTupleTest, RecordsAndTheirRoundTrip) {
  struct Case {
    std::uint32_t space;
    std::vector<std::uint32_t> registers;
    bool has_value;
    std::uint32_t value;
    const char* record;
  };
  // The byte after the length holds flags: 1 for a value, 2 for space 0 with no space byte, and a
  // count code in 0x1C. So 06 is space 0 with two elements, and 15 announces the value 07, the
  // space 01 and a count byte 05. The value 300 takes two bytes, AC 02, since 0x2C + 2 * 128 =
  // 300.
  const Case cases[] = {
      {0, {4, 5}, false, 0, "D9 03 06 04 05"},
      {1, {1, 2, 3, 4, 5}, true, 7, "D9 09 15 07 01 05 01 02 03 04 05"},
      {0, {9}, false, 0, "D9 02 02 09"},
      {1, {1, 2, 3, 4, 5, 6, 7, 8}, false, 0, "D9 0A 10 01 01 02 03 04 05 06 07 08"},
      {0, {}, true, 300, "D9 04 17 AC 02 00"},
  };
  for (const Case& c : cases) {
    ResourceTupleTable table = create_resource_tuple_table();
    const RcPtr<ResourceTuple> tuple = Tuple(c.space, c.registers, c.has_value, c.value);
    // The table is new for each case, so the first tuple written gets number 0.
    const Bytes record = written([&](auto& b) { EXPECT_EQ(write_resource_tuples(table, tuple, b, c.space), 0u); });
    EXPECT_EQ(hex(record), c.record);

    ModuleTupleSet set;
    ModuleTupleMap map = new_resource_name_map();
    // Skips the tag and the length, which is one byte in all these cases.
    read_resource_tuples(spaces_, std::span(record).subspan(2), set, map);
    const RcPtr<ResourceTuple> back = lookup_resource_tuple(0, map);
    EXPECT_TRUE(resource_list_equal(back->elements, tuple->elements)) << c.record;
    EXPECT_EQ(back->has_value, c.has_value);
    EXPECT_EQ(back->value, c.value);
  }
}

TEST_F(ResourceTupleTest, WritingATupleTwiceGivesOneRecord) {
  ResourceTupleTable table = create_resource_tuple_table();
  object_format_output_buffer buffer;
  EXPECT_EQ(write_resource_tuples(table, Tuple(0, {4, 5}), buffer, 0), 0u);
  const std::size_t once = buffer.size();
  // A separate tuple object with the same content, so the table must compare by value to find it.
  EXPECT_EQ(write_resource_tuples(table, Tuple(0, {4, 5}), buffer, 0), 0u);
  EXPECT_EQ(buffer.size(), once);
  EXPECT_EQ(write_resource_tuples(table, Tuple(0, {4, 5}, true, 1), buffer, 0), 1u);
  EXPECT_EQ(write_resource_tuples(table, Tuple(0, {4, 5}, true, 2), buffer, 0), 2u);
  // Finds the earlier number again even though another tuple was written in between.
  EXPECT_EQ(write_resource_tuples(table, Tuple(0, {4, 5}, true, 1), buffer, 0), 1u);
}

TEST_F(ResourceTupleTest, TuplesAreInternedWithTheirValues) {
  ModuleTupleSet set;
  ModuleTupleMap map = new_resource_name_map();
  const Bytes plain = {0x06, 0x04, 0x05};
  const Bytes one = {0x07, 0x01, 0x04, 0x05};
  const Bytes two = {0x07, 0x02, 0x04, 0x05};
  // The set and the map are shared by the four reads. The repeated record still takes number 2, so
  // that later numbers match the order of the records.
  for (const Bytes* payload : {&plain, &one, &plain, &two}) read_resource_tuples(spaces_, *payload, set, map);
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map[0], map[2]);  // read twice, one object
  EXPECT_NE(map[1], map[3]);
  EXPECT_EQ(lookup_resource_tuple(1, map)->value, 1u);
  EXPECT_EQ(lookup_resource_tuple(3, map)->value, 2u);
  // Four records but three different tuples: without a value, with 1 and with 2.
  EXPECT_EQ(set.size(), 3u);
}

TEST_F(ResourceTupleTest, ReaderFailures) {
  struct Case {
    Bytes payload;
    const char* diagnostic;
  };
  // Flag byte 16 stands for space 0 with a count byte, so 9 elements are announced with a single
  // byte left. Flag byte 00 means one element and a space byte, which leads to the unknown space 5
  // and to the child block of space 2.
  const Case cases[] = {
      {{0x1A, 0x01}, "Unknown flag in Read operation."},                 // count code 0x18
      {{0x06, 0x04}, "Malformed resource tuple record"},                 // second element missing
      {{0x16, 0x09, 0x01}, "Malformed resource tuple record"},           // 9 elements in 1 byte
      {{0x02, 0x10}, "Malformed resource tuple record"},                 // register 16 of 16
      {{0x00, 0x05, 0x01}, "Malformed resource tuple record"},           // no block for space 5
      {{0x00, 0x02, 0x01}, "Malformed resource tuple record"},           // a child block
      {{0x01}, "Malformed resource tuple record"},                       // value missing
      {{}, "Malformed resource tuple record"},
  };
  for (const Case& c : cases) {
    ModuleTupleSet set;
    ModuleTupleMap map = new_resource_name_map();
    EXPECT_EQ(internal_error_of([&] { read_resource_tuples(spaces_, c.payload, set, map); }), c.diagnostic)
        << hex(c.payload);
  }
  ModuleTupleMap empty = new_resource_name_map();
  // An unknown number is an error and does not give null.
  EXPECT_EQ(internal_error_of([&] { lookup_resource_tuple(0, empty); }),
            "Resource Tuple Lookup with non-existant regnum.");
}

}  // namespace
