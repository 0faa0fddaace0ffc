/*
 * Checks interned areas, the canonical area chosen under different address space rules, and
 * addresses that pair an offset with an area. The canonical tests install a rule or a CPU row
 * through global setters, then read the results and the flags of the segment space table. Their
 * fixture clears both hooks afterwards, so the tests don't depend on each other's rules.
 */
#include "linker/placement/area.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "linker/input/segment_types.h"
#include "linker/placement/area_address.h"
#include "linker/placement/segment_space.h"

namespace linker {
namespace {

using K = OgSegmentConstants;

CheckedInt64 I(std::int64_t v) { return CheckedInt64::FromSigned64(v); }

TEST(VoArea, InterningGivesOneHandlePerKindAndName) {
  EXPECT_EQ(VoArea::Get(3, "").Record(), VoArea::FromKind(3).Record());
  EXPECT_EQ(VoArea::Get(3, "x").Record(), VoArea::Get(3, "x").Record());
  EXPECT_NE(VoArea::Get(3, "x").Record(), VoArea::Get(4, "x").Record());
  // The name is part of the identity: kind 3 with a name is another area than plain kind 3.
  EXPECT_NE(VoArea::Get(3, "x").Record(), VoArea::FromKind(3).Record());
  // Kinds beyond the unnamed table are interned like named areas.
  EXPECT_EQ(VoArea::FromKind(45).Record(), VoArea::Get(45, "").Record());
  EXPECT_EQ(VoArea::FromKind(45).Kind(), 45);
}

TEST(VoArea, OrderIsNullThenKindThenNameBytes) {
  const VoArea null;
  const VoArea code = VoArea::FromKind(K::CODE);
  const VoArea data = VoArea::FromKind(K::DATA);
  const VoArea data_x = VoArea::Get(K::DATA, "x");
  const VoArea data_y = VoArea::Get(K::DATA, "y");
  // 0xE0 is 224 as an unsigned byte but -32 as a signed char, which would sort it before x (0x78).
  const VoArea data_high = VoArea::Get(K::DATA, "\xE0");  // compared as an unsigned byte
  const VoArea ordered[] = {null, code, data, data_x, data_y, data_high};
  // Runs all 36 pairs, so each order is checked both ways and each area against itself.
  for (std::size_t i = 0; i < std::size(ordered); ++i) {
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
      EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " " << j;
    }
  }
}

TEST(VoArea, TextForms) {
  EXPECT_EQ(VoArea::FromKind(K::CODE).Text(), "CODE");
  EXPECT_EQ(VoArea::FromKind(K::REGISTER).Text(), "REGISTER");
  // For a named area the quoted name stands in place of the kind.
  EXPECT_EQ(VoArea::Get(K::DATA, "ROM").Text(), "\"ROM\"");
  EXPECT_EQ(VoArea().Text(), "");
}

class CanonicalAreas : public ::testing::Test {
 protected:
  // The hooks are global state. GoogleTest runs this after a failed assertion too, so a failing
  // test can't pass its rule on.
  void TearDown() override {
    set_separate_address_spaces(nullptr);
    set_selected_cpu_row_source(nullptr);
  }
};

TEST_F(CanonicalAreas, WithOneAddressSpaceEverythingButBitIsCode) {
  reset_segment_space_table();
  EXPECT_EQ(VoArea::Canonical(VoArea::FromKind(K::DATA)), VoArea::FromKind(K::CODE));
  EXPECT_EQ(VoArea::Canonical(VoArea::FromKind(K::BIT)), VoArea::FromKind(K::BIT));
  EXPECT_EQ(VoArea::Canonical(VoArea::FromKind(K::CODE)), VoArea::FromKind(K::CODE));
  // UNTYPED and the null area below also stay as they are.
  EXPECT_EQ(VoArea::Canonical(VoArea::FromKind(K::UNTYPED)), VoArea::FromKind(K::UNTYPED));
  // Only the kind is mapped; the name is kept.
  EXPECT_EQ(VoArea::Canonical(VoArea::Get(K::XDATA, "bank")), VoArea::Get(K::CODE, "bank"));
  EXPECT_EQ(VoArea::Canonical(VoArea()), VoArea());
  const SegmentSpaceTable& table = segment_space_table();
  EXPECT_FALSE(table.has_several_spaces);
  EXPECT_FALSE(table.bit_space_is_own);
  EXPECT_EQ(table.bit_byte_memory_code, 16);  // the last code that shares BIT's space
}

// A Harvard-style rule: CODE and CONST share a space, DATA and IDATA another,
// BIT and REGISTER one each.
bool harvard(std::int32_t a, std::int32_t b) {
  // Sorts memory codes into groups. Only whether two group numbers are equal matters, not their
  // values.
  auto space = [](std::int32_t code) {
    switch (code) {
      case 2:
      case 4:
        return 1;  // DATA, IDATA
      case 5:
        return 2;  // BIT
      case 6:
        return 3;  // REGISTER
      // Any code not listed lands in the same group as CODE, which is why XDATA maps to CODE under
      // this rule.
      default:
        return 0;
    }
  };
  return space(a) != space(b);
}

// True when exactly one of the two is code 6; two equal codes are never apart.
bool only_register_apart(std::int32_t a, std::int32_t b) { return (a == 6) != (b == 6); }

std::int32_t msp430_row() { return kMsp430CpuRow; }

TEST_F(CanonicalAreas, InjectedRuleDecidesTheRepresentatives) {
  // No reset follows, so the new rule has to take effect by itself at the next lookup.
  set_separate_address_spaces(&harvard);
  EXPECT_EQ(VoArea::Canonical(VoArea::FromKind(K::IDATA)), VoArea::FromKind(K::DATA));
  EXPECT_EQ(VoArea::Canonical(VoArea::FromKind(K::CONST)), VoArea::FromKind(K::CODE));
  EXPECT_EQ(VoArea::Canonical(VoArea::FromKind(K::REGISTER)), VoArea::FromKind(K::REGISTER));
  EXPECT_EQ(VoArea::Canonical(VoArea::FromKind(K::XDATA)), VoArea::FromKind(K::CODE));
  const SegmentSpaceTable& table = segment_space_table();
  EXPECT_TRUE(table.has_several_spaces);
  EXPECT_FALSE(table.spaces_differ_only_by_register);
  EXPECT_TRUE(table.bit_space_is_own);
  // BIT has a space of its own here, so no code shares it and the value is 0, against 16 with one
  // address space.
  EXPECT_EQ(table.bit_byte_memory_code, 0);
}

TEST_F(CanonicalAreas, RegisterOnlySpacesAndTheMsp430HideAreaNames) {
  set_separate_address_spaces(&only_register_apart);
  EXPECT_TRUE(segment_space_table().has_several_spaces);
  EXPECT_TRUE(segment_space_table().spaces_differ_only_by_register);
  set_separate_address_spaces(&harvard);
  // The harvard rule alone leaves the flag false, as the test above shows; with the MSP430 row
  // selected it turns true under the same rule.
  set_selected_cpu_row_source(&msp430_row);
  EXPECT_TRUE(segment_space_table().spaces_differ_only_by_register);
}

TEST(AreaAddress, TextAndArithmetic) {
  const VoArea code = VoArea::FromKind(K::CODE);
  EXPECT_EQ(AreaAddress().Text(), ":");
  EXPECT_EQ(AreaAddress(I(0x1F0), code).Text(), "CODE:1f0");
  EXPECT_EQ(AreaAddress(I(-0x10), VoArea::Get(K::DATA, "ROM")).Text(), "\"ROM\":-10");
  EXPECT_EQ(AreaAddress(I(0x100), VoArea()).Text(), ":100");
  EXPECT_EQ(AreaAddress(I(0), code).Text(), "CODE:0");

  AreaAddress a(I(0x10), code);
  // Postfix hands back the old address (10) and leaves 11 behind; the prefix decrement then
  // restores 10 for the lines below.
  EXPECT_EQ((a++).offset, I(0x10));
  EXPECT_EQ(a.offset, I(0x11));
  EXPECT_EQ((--a).offset, I(0x10));
  EXPECT_EQ(AreaAddress::Distance(a, a + I(5)), I(5));
  // 0x11 rounds up to 0x18, and 0x17 in the next line rounds down to 0x10.
  EXPECT_EQ(AreaAddress::AlignUp(a + I(1), I(8)).offset, I(0x18));
  EXPECT_EQ(AreaAddress::AlignDown(a + I(7), I(8)).offset, I(0x10));
  // Equality looks at the magnitude only.
  EXPECT_TRUE(AreaAddress(I(5), code) == AreaAddress(I(-5), code));
  EXPECT_FALSE(AreaAddress(I(5), code) == AreaAddress(I(5), VoArea::FromKind(K::DATA)));
  // Order: by offset within an area, else by area.
  EXPECT_TRUE(AreaAddress(I(-5), code) < AreaAddress(I(1), code));
  // The area decides first, so even offset 0 in DATA comes after 0x9999 in CODE.
  EXPECT_TRUE(AreaAddress(I(0x9999), code) < AreaAddress(I(0), VoArea::FromKind(K::DATA)));
}

TEST(AreaAddress, PrintsToTheGivenStream) {
  char text[64] = {};
  // The stream gets one byte less than the zeroed array, so the last byte stays zero and the text
  // is terminated in any case.
  std::FILE* stream = fmemopen(text, sizeof text - 1, "w");
  ASSERT_NE(stream, nullptr);
  AreaAddress(I(0xABC), VoArea::FromKind(K::CODE)).Print(stream);
  // Closing flushes the stream; before that the array need not hold the text yet.
  std::fclose(stream);
  EXPECT_STREQ(text, "CODE:abc");
}

}  // namespace
}  // namespace linker
