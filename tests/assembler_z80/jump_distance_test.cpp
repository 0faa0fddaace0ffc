/*
 * Fixes the limits between short and long jumps and the rewriting between JR and JP that the
 * optimisation option allows. classify_distance is tested on bare numbers; the other tests
 * assemble one statement each and read the opcode to see which form was chosen.
 */
#include <gtest/gtest.h>

#include "assembler/z80/relative_jumps.h"
#include "line_services.h"

namespace {

using assembler::z80::classify_distance;
using z80_test::hex;
using z80_test::line;

TEST(JumpDistance, ShortAndLongBoundaries) {
  // The short range is not that of a signed byte: it ends at -125 on the low side.
  EXPECT_EQ(classify_distance(127), assembler::z80::kShort);
  EXPECT_EQ(classify_distance(-125), assembler::z80::kShort);
  EXPECT_EQ(classify_distance(128), assembler::z80::kLong);
  EXPECT_EQ(classify_distance(-126), assembler::z80::kLong);
  EXPECT_EQ(classify_distance(65534), assembler::z80::kLong);
  EXPECT_EQ(classify_distance(-65534), assembler::z80::kLong);
  EXPECT_EQ(classify_distance(65535), assembler::z80::kTooFar);
}

assembler::z80::LineOptions optimised() {
  assembler::z80::LineOptions o;
  o.jump_optimisation = true;
  return o;
}

TEST(JumpOptimisation, ConditionalJpBecomesJr) {
  // The displacement counts from the end of the two-byte JR: 100 - 2 = 98, 62H. JR has no PE
  // condition, so that jump keeps its absolute form.
  EXPECT_EQ(hex(line(" JP NZ,$+100", 0, optimised()).code), "20 62");
  EXPECT_EQ(hex(line(" JP PE,$+100", 0, optimised()).code), "EA 64 00");
  EXPECT_EQ(hex(line(" JP $+100", 0, optimised()).code), "C3 64 00");
  EXPECT_EQ(hex(line(" JP NZ,$+100").code), "C2 64 00");
}

TEST(JumpOptimisation, FarJrBecomesJp) {
  const auto result = line(" JR $+300", 0, optimised());
  EXPECT_EQ(hex(result.code), "C3 2C 01");
  EXPECT_EQ(result.size, 3);
  EXPECT_EQ(hex(line(" JR C,$+300", 0, optimised()).code), "DA 2C 01");
}

TEST(JumpOptimisation, FarJrWithoutOptimisationIsTooLong) {
  const auto result = line(" JR $+300");
  EXPECT_TRUE(result.has_error(418));
}

TEST(JumpOptimisation, DjnzOutOfReach) {
  // DJNZ has no absolute form to grow into, so the option does not help.
  EXPECT_TRUE(line(" DJNZ $+300", 0, optimised()).has_error(418));
}

TEST(JumpOptimisation, ShortBoundaryFromTheFirstByte) {
  EXPECT_EQ(hex(line(" JR $+129").code), "18 7F");
  EXPECT_TRUE(line(" JR $+130").has_error(418));
  // Address 200 keeps the backward target positive, at 74. -126 - 2 is -128, the lowest
  // displacement, stored as 80H.
  EXPECT_EQ(hex(line(" JR $-126", 200).code), "18 80");
  EXPECT_TRUE(line(" JR $-127", 200).has_error(418));
}

}  // namespace
