/*
 * Checks how field lists such as "D1 N1 S1" compile to byte codes, what the record and sub-tag
 * tables hold, and how an index finds a row by tag or selector. The codes link the tests: the
 * compiler makes them, table rows carry them as their syntax, and the stepper passes over them to
 * find their end. Lookups read the standard index, while the duplicate test builds its own from
 * small tables with a repeated number.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "linker/input/format/record_index.h"
#include "linker/input/format/record_table.h"
#include "linker/input/format/syntax_stepper.h"
#include "runtime/toolshared/record_tags.h"

namespace {

using vorda::RecordPlace;

std::vector<int> bytes_of(const vorda::Syntax& s) { return {s.bytes.begin(), s.bytes.begin() + s.size}; }

TEST(Syntax, CompilesFieldLists) {
  struct Case {
    const char* fields;
    std::vector<int> bytes;
  };
  // A repeat code is followed by two groups, the one in parentheses and then the one in braces,
  // each closed by 0x01. R2(S1){S2} gives 0x14, four bytes for S1, 0x01, four bytes for S2, 0x01,
  // and a last 0x01 for the whole string. Without parentheses the first group is just its 0x01, as
  // after 0x16 in the RV case.
  const Case cases[] = {
      {"", {0x01}},
      {"D1 N1 S1", {0x0C, 0x08, 0x13, 0x01, 0x03, 0x01, 0x01}},
      {"R2(S1){S2}", {0x14, 0x13, 0x01, 0x03, 0x01, 0x01, 0x14, 0x01, 0x03, 0x01, 0x01, 0x01}},
      {"N2*3 EXT", {0x09, 0x09, 0x09, 0x0F, 0x01}},
      {"IDX SEL", {0x10, 0x12, 0x01}},
      {"RV{IDX2 VAR}", {0x16, 0x01, 0x11, 0x0B, 0x01, 0x01}},
      {"R17{N4 N4}", {0x17, 0x01, 0x0A, 0x0A, 0x01, 0x01}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes_of(vorda::compile_syntax(c.fields)), c.bytes) << c.fields;
}

TEST(RecordTable, RowsAndSubTagTables) {
  EXPECT_EQ(vorda::record_rows().size(), 198u);
  EXPECT_EQ(vorda::type_sub_tag_rows().size(), 34u);
  EXPECT_EQ(vorda::scoped_name_sub_tag_rows().size(), 7u);
  // Every syntax string is closed and holds only codes a stepper accepts.
  for (const vorda::RecordRow& row : vorda::record_rows()) {
    const std::uint8_t* end = row.syntax.data() + row.syntax.size;
    // The stepper must stop exactly at the end, so the closing 0x01 counts in syntax.size.
    EXPECT_EQ(vorda::step_over_syntax(row.syntax.data(), end), end) << row.name;
  }
}

TEST(RecordIndex, NamesAndPlaces) {
  const vorda::RecordIndex& index = vorda::standard_record_index();
  struct Case {
    int tag;
    const char* name;  // null: no row
  };
  const Case cases[] = {{0x40, nullptr}, {0xDD, nullptr}, {0xFF, nullptr},
                        {0xC0, "t_seg_info"}, {0x0C, "t_li2_8"}, {0x65, "t_mul"},
                        {0x0A, "t_li0_8"}, {0x4A, "t_type"}, {0xDF, "t_beg_basemap"}};
  for (const Case& c : cases) {
    const char* name = index.Name(static_cast<std::uint8_t>(c.tag));
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr) << c.tag;
    } else {
      ASSERT_NE(name, nullptr) << c.tag;
      EXPECT_STREQ(name, c.name);
    }
  }
  EXPECT_EQ(index.Row(0x05)->place, RecordPlace::kOldVersionsOnly);
  EXPECT_EQ(index.Row(0xAD)->place, RecordPlace::kCallGraphOnly);
  EXPECT_EQ(index.Row(0x51)->place, RecordPlace::kNotInModule);
  EXPECT_EQ(index.Row(0xC0)->place, RecordPlace::kNotInModule);
  EXPECT_EQ(index.Row(0x5D)->place, RecordPlace::kAnyVersion);
  EXPECT_EQ(vorda::t_push_ext, 0x5D);
}

TEST(RecordIndex, SelectorMaps) {
  const vorda::RecordIndex& index = vorda::standard_record_index();
  ASSERT_NE(index.SubRow(vorda::t_type, 0x2C), nullptr);
  EXPECT_STREQ(index.SubRow(vorda::t_type, 0x2C)->name, "Sub_tag_ENUM");
  EXPECT_EQ(index.SubRow(vorda::t_type, 0x16), nullptr);
  // Selector 0x01 has a row under t_scoped_name but none here, so a selector has to be looked up
  // together with its record's tag.
  EXPECT_EQ(index.SubRow(vorda::t_type, 0x01), nullptr);
  EXPECT_STREQ(index.SubRow(vorda::t_scoped_name, 0x01)->name, "Scoped_NAME");
  EXPECT_EQ(index.SubRow(vorda::t_scoped_name, 0x08), nullptr);
  // Only the two selector records have sub-tags.
  EXPECT_EQ(index.SubRow(vorda::t_seg, 0x0F), nullptr);
}

// The equal tags are not neighbours and their names differ, so comparing adjacent rows or names
// would miss the repeat.
constexpr vorda::RecordRow kDuplicateTagRows[] = {
    {0x36, "t_abs_8", "D1", RecordPlace::kAnyVersion},
    {0x37, "t_abs_16", "D2", RecordPlace::kAnyVersion},
    {0x36, "t_abs_8_again", "D1", RecordPlace::kAnyVersion},
};
constexpr vorda::SubTagRow kDuplicateTypeRows[] = {
    {0x0F, "Sub_tag_POINTER", "IDX"},
    {0x10, "Sub_tag_ARRAY", "IDX N4 N2"},
    {0x0F, "Sub_tag_POINTER_again", "IDX"},
};

TEST(RecordIndex, BuildFailsOnDuplicates) {
  vorda::RecordIndex index;
  vorda::RecordIndexFault fault;
  EXPECT_FALSE(vorda::build_record_index(kDuplicateTagRows, vorda::type_sub_tag_rows(),
                                         vorda::scoped_name_sub_tag_rows(), index, &fault));
  EXPECT_EQ(fault.kind, vorda::RecordIndexFault::kDuplicateTag);
  EXPECT_EQ(fault.value, 0x36);
  EXPECT_FALSE(vorda::build_record_index(vorda::record_rows(), kDuplicateTypeRows,
                                         vorda::scoped_name_sub_tag_rows(), index, &fault));
  EXPECT_EQ(fault.kind, vorda::RecordIndexFault::kDuplicateTypeSubTag);
  EXPECT_EQ(fault.value, 0x0F);
  // Two builds have already failed on this index object, so rows left by them must not count as
  // duplicates now.
  EXPECT_TRUE(vorda::build_record_index(vorda::record_rows(), vorda::type_sub_tag_rows(),
                                        vorda::scoped_name_sub_tag_rows(), index, &fault));
}

TEST(SyntaxStepper, PassesGroupCodesWithoutData) {
  // Code 0x13 has its groups closed at offsets 3 and 5, code 0x17 at 7 and 10, and offset 11
  // closes the whole. The result points at offset 12, the 0xEE.
  const std::uint8_t seg_info_body[] = {0x08, 0x0A, 0x13, 0x01, 0x03, 0x01, 0x17, 0x01,
                                        0x0A, 0x0A, 0x01, 0x01, 0xEE};
  EXPECT_EQ(vorda::step_over_syntax(seg_info_body, std::end(seg_info_body)),
            seg_info_body + 12);
  const std::uint8_t bad[] = {0x08, 0x02, 0x01};
  EXPECT_EQ(vorda::step_over_syntax(bad, std::end(bad)), nullptr);
  // Only the first group of 0x13 is closed before the data ends.
  const std::uint8_t unclosed[] = {0x08, 0x13, 0x01};
  EXPECT_EQ(vorda::step_over_syntax(unclosed, std::end(unclosed)), nullptr);
}

}  // namespace
