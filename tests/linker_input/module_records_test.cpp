#include "linker/input/module_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "linker/input/object_records.h"
#include "tests/linker_driver/run_capture.h"

namespace {

using linker_test::capture;

class ModuleRecordsTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    linker::reset_object_records();
  }
};

TEST_F(ModuleRecordsTest, InitNumbersModulesInOrder) {
  linker::module_record a, b;
  a.highest_part_number = 9;
  linker::init_module_record(a);
  linker::init_module_record(b);
  EXPECT_EQ(a.module_number, 0u);
  EXPECT_EQ(b.module_number, 1u);
  EXPECT_EQ(a.highest_part_number, 0u);
  EXPECT_EQ(a.debug_types, -1);
}

TEST_F(ModuleRecordsTest, ByteStoreBlocks) {
  linker::module_record module;
  linker::init_module_record(module);
  linker::set_current_module(&module);
  const linker::ByteVector first = {1, 2, 3};
  linker::ByteVector big(200, 0x5A);
  EXPECT_EQ(linker::append_sub_def_bytes(first), 0u);
  EXPECT_EQ(linker::append_sub_def_bytes(big), 4u);
  EXPECT_EQ(linker::append_sub_def_bytes({}), 4u + 2 + 200);
  ASSERT_NE(module.extra, nullptr);
  EXPECT_EQ(module.extra->byte_store[4], 0xC8);  // 200 as a VAR: C8 01
  EXPECT_EQ(module.extra->byte_store[5], 0x01);
  EXPECT_EQ(linker::module_data_block(0), first);
  EXPECT_EQ(linker::module_data_block(4), big);
  EXPECT_TRUE(linker::module_data_block(206).empty());
  const auto run = capture([] { linker::module_data_block(207); });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("In function: module_data_block"), std::string::npos) << run.output;
}

TEST_F(ModuleRecordsTest, PartTableFromDeclaredParts) {
  linker::module_record module;
  linker::init_module_record(module);
  linker::segment_record p1, p4;
  p1.part_number = 1;
  p4.part_number = 4;
  module.first_part = &p4;
  p4.next_in_module = &p1;
  module.last_part = &p1;
  linker::index_module_parts(module);
  ASSERT_EQ(module.part_table.size(), 5u);
  EXPECT_EQ(module.part_table[1], &p1);
  EXPECT_EQ(module.part_table[4], &p4);
  EXPECT_EQ(module.part_table[0], nullptr);
  linker::module_record empty;
  linker::index_module_parts(empty);
  EXPECT_TRUE(empty.part_table.empty());
}

TEST_F(ModuleRecordsTest, EntryIteratorWalksBothLists) {
  linker::module_record module;
  linker::entry_record e1, e2, e3, d1, d2;
  e1.next = &e2;
  e2.next = &e3;
  e2.flags = linker::kEntryOverridden;
  d1.next = &d2;
  d1.flags = linker::kEntryOverridden;
  module.entries = &e1;
  module.dropped_entries = &d1;
  auto walk = [&](bool all, bool first_only) {
    std::vector<linker::entry_record*> seen;
    linker::ModuleEntryIterator it(&module, all, first_only);
    while (linker::entry_record* e = it.Next()) seen.push_back(e);
    EXPECT_EQ(it.Next(), nullptr);
    return seen;
  };
  EXPECT_EQ(walk(false, false), (std::vector<linker::entry_record*>{&e1, &e3, &d2}));
  EXPECT_EQ(walk(true, false), (std::vector<linker::entry_record*>{&e1, &e2, &e3, &d1, &d2}));
  EXPECT_EQ(walk(false, true), (std::vector<linker::entry_record*>{&e1, &e3}));
  linker::module_record none;
  EXPECT_EQ(walk(false, false).size(), 3u);
  linker::ModuleEntryIterator empty(&none);
  EXPECT_EQ(empty.Next(), nullptr);
}

TEST_F(ModuleRecordsTest, CopyToByteVectorKeepsTheSpanOrder) {
  linker::ByteVector bytes;
  linker::CopyToByteVector sink(bytes);
  OgBuffer::Out& out = sink;
  out.Put(0x01);
  const std::uint8_t span[] = {2, 3, 4};
  out.Put(span, sizeof span);
  EXPECT_EQ(bytes, (linker::ByteVector{1, 2, 3, 4}));
}

}  // namespace
