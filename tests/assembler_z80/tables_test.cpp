/*
 * Checks the instruction form table, the lookup by operand shape built on it, and the target's
 * messages and type sizes. Other code relies on the order of the rows: forms of a mnemonic stand
 * together, the last one carries kLastForm, and the jump optimisation picks alternatives by
 * position.
 */
#include <gtest/gtest.h>

#include <set>

#include "assembler/back_end.h"
#include "assembler/operand_record.h"
#include "assembler/z80/forms.h"
#include "assembler/z80/message_texts.h"
#include "line_services.h"

namespace {

TEST(FormTable, EveryMnemonicsFormsAreConsecutiveAndEndWithTheLastFlag) {
  const auto table = assembler::z80::form_table();
  ASSERT_EQ(table.size(), 184u);
  std::set<int> seen;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The test for the table's end comes first, so the row after the last is not read.
    const bool last = i + 1 == table.size() || table[i + 1].mnemonic != table[i].mnemonic;
    EXPECT_EQ((table[i].flags & assembler::kLastForm) != 0, last) << i;
    if (i == 0 || table[i - 1].mnemonic != table[i].mnemonic) {
      // insert fails if a mnemonic starts a second run, which proves that its forms are not
      // scattered.
      EXPECT_TRUE(seen.insert(table[i].mnemonic).second) << "mnemonic " << int(table[i].mnemonic);
    }
  }
  EXPECT_EQ(seen.size(), 77u);
}

TEST(FormTable, JumpAlternativesLieWhereTheOptimisationLooks) {
  using namespace assembler::z80;
  // The indexes count from the mnemonic's first form. Inserting or moving a JR or JP row shifts
  // them and makes the optimisation take the wrong form.
  EXPECT_EQ(first_form(kJR)[1].flags & assembler::kConditionFirst, assembler::kConditionFirst);
  EXPECT_EQ(first_form(kJP)[2].opcode, 0xC3);
  EXPECT_EQ(first_form(kJP)[3].opcode, 0xC2);
}

// The index by operand shape finds, from any form, the first form up to
// the end of its mnemonic with that operand count and those classes: the
// one a scan of the forms would reach first.
TEST(FormTable, ShapeIndexFindsTheFirstFormWithTheCountAndClasses) {
  using namespace assembler;
  using namespace assembler::z80;
  const auto table = form_table();
  const std::uint16_t classes[] = {kNoClass, kRegister, kRegisterIndirect, kValue,
                                   kIndexed, kBitNumber, kDirectMemory, kCondition};
  // Tries every starting row, not just the first of each mnemonic, with 3 counts and 64 class
  // pairs. For counts below 2 the unused classes vary too and must not change the answer.
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (int count = 0; count <= 2; ++count) {
      for (std::uint16_t first : classes) {
        for (std::uint16_t second : classes) {
          const InstructionForm* expected = nullptr;
          // The reference scan has no bound of its own; it stops at kLastForm, which the table's
          // final row must carry. If nothing matches, expected stays null and the lookup has to
          // return null as well.
          for (std::size_t j = i;; ++j) {
            const InstructionForm& f = table[j];
            if (f.operand_count == count && (count < 1 || f.classes[0] == first) &&
                (count < 2 || f.classes[1] == second)) {
              expected = &f;
              break;
            }
            if (f.flags & kLastForm) break;
          }
          const int shape = operand_shape(count, first, second);
          ASSERT_NE(shape, kNoShape);
          EXPECT_EQ(form_of_shape(&table[i], shape), expected)
              << "from " << i << " count " << count << " classes " << first << "," << second;
        }
      }
    }
  }
  // Classes outside the index and counts above 2 have no shape, and a null starting form finds
  // nothing.
  EXPECT_EQ(operand_shape(1, kUnmatched, kNoClass), kNoShape);
  EXPECT_EQ(operand_shape(2, kRegister, kUnmatched), kNoShape);
  EXPECT_EQ(operand_shape(3, kRegister, kRegister), kNoShape);
  EXPECT_EQ(form_of_shape(nullptr, 0), nullptr);
}

TEST(Messages, TextsByNumber) {
  EXPECT_STREQ(assembler::backend_error_text_B00(433), "Invalid conditional code for JR");
  EXPECT_STREQ(assembler::backend_error_text_B00(418), "Branch too long");
  EXPECT_STREQ(assembler::backend_warning_text_B00(407), "Jump out of segment");
  // A number without a text gives null rather than an empty string, so callers can tell the two
  // apart.
  EXPECT_EQ(assembler::backend_error_text_B00(434), nullptr);
  EXPECT_EQ(assembler::backend_warning_text_B00(408), nullptr);
  EXPECT_EQ(assembler::backend_error_text_B00(399), nullptr);
  EXPECT_STREQ(assembler::default_warning_setting_B00(), "+,-400,-401");
}

TEST(TargetQueries, SizesAndSfrTypes) {
  z80_test::bind_test_services();
  EXPECT_EQ(assembler::size_in_bytes_B00(4), 3);
  EXPECT_EQ(assembler::size_in_bytes_B00(64), 8);
  EXPECT_EQ(assembler::size_in_bytes_B00(3), 1);
  // Binding emptied the list, so the single entry comes from the three calls above.
  EXPECT_EQ(z80_test::services().internal_errors.size(), 1u);
}

}  // namespace
