// The tag interpreter over a table-driven context: operator dispatch, the
// pushes of addresses, pops, range checks with their reports, and corrupt
// data.
#include <gtest/gtest.h>

#include "expression_fixture.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/input/segment_types.h"
#include "runtime/toolshared/record_tags.h"

namespace {

using namespace vorda;
using expression_test::capture;
using expression_test::Code;
using expression_test::contains;
using linker::AreaAddress;
using linker::CheckedInt64;
using linker::VoArea;

constexpr std::int32_t kCode = linker::OgSegmentConstants::CODE;

AreaAddress code_at(std::uint32_t offset) {
  return AreaAddress(CheckedInt64::FromUnsigned32(offset), VoArea::FromKind(kCode));
}

void select_processor_named(std::string_view name) {
  for (std::size_t row = 0; row < std::size(linker::kCpuTable); ++row) {
    const char* row_name = linker::kCpuTable[row].name;
    if (row_name != nullptr && name == row_name) linker::select_cpu(static_cast<std::int32_t>(row));
  }
}

class InterpreterTest : public expression_test::ExpressionTest {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    context.parts[0] = code_at(0x100);
    context.current = code_at(0x104);
    context.current_part = 0;
  }
  std::uint32_t Top() { return static_cast<std::uint32_t>(state.At(0).value); }
};

TEST_F(InterpreterTest, OperatorTagsApplyTheirOperations) {
  struct Case {
    std::uint8_t tag;
    std::uint32_t result;  // of 12 <tag> 5, or <tag> 12 for a unary tag
  };
  const Case binary[] = {
      {t_plus, 17},  {t_minus, 7},  {t_mul, 60},   {t_div, 2},   {t_mod, 2},   {t_and, 4},
      {t_ior, 13},   {t_xor, 9},    {t_GT, 1},     {t_UGT, 1},   {t_GE, 1},    {t_UGE, 1},
      {t_LT, 0},     {t_ULT, 0},    {t_LE, 0},     {t_ULE, 0},   {t_EQ, 0},    {t_NE, 1},
      {t_LAND, 1},   {t_LOR, 1},    {t_LXOR, 0},   {t_SHR, 0},   {t_SHL, 384},
  };
  for (const Case& c : binary) {
    state = linker::vorda_read_state_M08();
    ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(12).Tag(t_push_abs).Long(5).Tag(c.tag)));
    ASSERT_EQ(state.Size(), 1u);
    EXPECT_EQ(Top(), c.result) << "tag " << int(c.tag);
  }
  const Case unary[] = {
      {t_neg, static_cast<std::uint32_t>(-12)}, {t_not, 0}, {t_BNOT, ~12u},
      {t_LTEST, 1}, {t_LWRD, 12}, {t_HWRD, 0},
  };
  for (const Case& c : unary) {
    state = linker::vorda_read_state_M08();
    ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(12).Tag(c.tag)));
    EXPECT_EQ(Top(), c.result) << "tag " << int(c.tag);
  }
}

TEST_F(InterpreterTest, StackTags) {
  struct Case {
    const char* name;
    Code code;
    std::vector<std::uint32_t> stack;  // bottom first
  };
  const Case cases[] = {
      {"lsl", Code().Tag(t_push_abs).Long(3).Tag(t_lsl).Long(4), {0x30}},
      {"lsr", Code().Tag(t_push_abs).Long(0x80000000).Tag(t_lsr).Long(31), {1}},
      {"swap", Code().Tag(t_push_abs).Long(1).Tag(t_push_abs).Long(2).Tag(t_swap), {2, 1}},
      {"copy", Code().Tag(t_push_abs).Long(1).Tag(t_copy), {1, 1}},
      {"load_ind", Code().Tag(t_push_abs).Long(1).Tag(t_push_abs).Long(2).Tag(t_load_ind).Long(1),
       {1, 2, 1}},
      {"store_ind",
       Code().Tag(t_push_abs).Long(1).Tag(t_push_abs).Long(2).Tag(t_push_abs).Long(3)
           .Tag(t_store_ind).Long(1),
       {3, 2}},
      {"get_byte", Code().Tag(t_push_abs).Long(0x11223344).Tag(t_get_byte).Long(2), {0x22}},
      {"delete_tos", Code().Tag(t_push_abs).Long(1).Tag(t_push_abs).Long(2).Tag(t_delete_tos), {1}},
      {"QUEST true", Code().Tag(t_push_abs).Long(7).Tag(t_QUEST).Long(1).Long(2), {1}},
      {"QUEST false", Code().Tag(t_push_abs).Long(0).Tag(t_QUEST).Long(1).Long(2), {2}},
      {"QUEST_VAR", Code().Tag(t_push_abs).Long(10).Tag(t_push_abs).Long(20).Tag(t_push_abs)
           .Long(1).Tag(t_QUEST_VAR), {20}},
      {"remove by mask",
       Code().Tag(t_push_abs).Long(1).Tag(t_push_abs).Long(2).Tag(t_push_abs).Long(3).Tag(0xDD)
           .Varint(5),
       {2}},
      {"macro definition skipped",
       Code().Tag(t_push_abs).Long(1).Tag(t_umacro_def).Varint(3).Varint(2).Bytes({0x61, 0xFF}),
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state = linker::vorda_read_state_M08();
    ASSERT_TRUE(Run(c.code));
    ASSERT_EQ(state.Size(), c.stack.size());
    for (std::size_t i = 0; i < c.stack.size(); ++i) {
      EXPECT_EQ(static_cast<std::uint32_t>(state.At(c.stack.size() - 1 - i).value), c.stack[i]);
    }
  }
}

TEST_F(InterpreterTest, DateTagsPushTheLinkTime) {
  linker::set_link_time({11, 12, 13, 14, 1, 70});
  ASSERT_TRUE(Run(Code().Tag(t_push_YEAR).Tag(t_push_MONTH).Tag(t_push_DAY).Tag(t_push_HOUR)
                      .Tag(t_push_MINUTE).Tag(t_push_SECOND).Tag(t_push_abs).Long(4).Tag(t_DATE)));
  const std::int32_t expected[] = {70, 1, 14, 13, 12, 11, 14};
  ASSERT_EQ(state.Size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(state.At(6 - i).value, expected[i]);
}

TEST_F(InterpreterTest, PopsWriteTheValueOnlyWhenReporting) {
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(0xC3).Tag(t_pop_8).Tag(t_push_abs).Long(0x1234)
                      .Tag(t_pop_16).Tag(t_push_abs).Long(0xABCDEF).Tag(t_pop_24)
                      .Tag(t_push_abs).Long(0x01020304).Tag(t_pop_32)));
  EXPECT_EQ(log.bytes, (std::vector<std::uint8_t>{0xC3, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 4, 3, 2, 1}));
  EXPECT_TRUE(state.IsEmpty());
  log.bytes.clear();
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(0xC3).Tag(t_pop_8), false));
  EXPECT_TRUE(log.bytes.empty());
  EXPECT_TRUE(state.IsEmpty());
}

TEST_F(InterpreterTest, PushesOfPartsExternalsAndLocation) {
  context.externals = {code_at(0x2000), code_at(0x3000)};
  context.named[1] = true;
  context.no_address[5] = true;
  ASSERT_TRUE(Run(Code().Tag(t_push_rel).Word(0).Long(0x10)));
  EXPECT_TRUE(state.At(0).relocatable);
  EXPECT_EQ(state.Pop(), code_at(0x110));

  ASSERT_TRUE(Run(Code().Tag(t_push_ext).Word(1).Long(0xFFFFFFFF)));  // offset -1
  EXPECT_EQ(state.Pop(), code_at(0x2FFF));
  EXPECT_TRUE(context.last_check);

  ASSERT_TRUE(Run(Code().Tag(t_push_ext).Word(0).Long(0)));  // no name
  EXPECT_FALSE(state.At(0).known);
  state.Drop();

  ASSERT_TRUE(Run(Code().Tag(t_push_pcr).Long(0xFFFFFFFE)));
  EXPECT_EQ(state.Pop(), code_at(0x102));

  ASSERT_TRUE(Run(Code().Tag(t_push_rel).Word(5).Long(0)));  // a part without an address
  EXPECT_TRUE(state.At(0).IsInvalidAddress());
  state.Drop();

  state.fields.format_version = 10;  // indexes become varints
  context.parts[300] = code_at(0x5000);
  ASSERT_TRUE(Run(Code().Tag(t_push_rel).Varint(300).Long(1)));
  EXPECT_EQ(state.Pop(), code_at(0x5001));
}

TEST_F(InterpreterTest, SuppressedPartsPushWithoutChecks) {
  expression_test::TableContext suppressed(true);
  suppressed.no_address[5] = true;
  suppressed.externals = {code_at(0x2000)};
  suppressed.named[0] = true;
  ASSERT_TRUE(Run(Code().Tag(t_push_rel).Word(5).Long(0), suppressed, state));
  EXPECT_FALSE(state.At(0).IsInvalidAddress());
  EXPECT_FALSE(state.At(0).known);
  ASSERT_TRUE(Run(Code().Tag(t_push_ext).Word(0).Long(0), suppressed, state));
  EXPECT_FALSE(suppressed.last_check);
}

TEST_F(InterpreterTest, ExpressionStartIsRecordedOnAnEmptyStack) {
  state.fields.check_counter = 9;
  const Code code = Code().Tag(t_push_abs).Long(1).Tag(t_push_abs).Long(2);
  ASSERT_TRUE(Run(code));
  EXPECT_EQ(state.fields.start.tag, t_push_abs);
  EXPECT_EQ(state.fields.start.position, 1u);  // just after the first tag
  EXPECT_EQ(state.fields.check_counter, 0u);
  state.fields.check_counter = 4;
  ASSERT_TRUE(Run(Code().Tag(t_push_YEAR)));
  EXPECT_EQ(state.fields.start.tag, t_push_abs);  // the stack was not empty
  EXPECT_EQ(state.fields.check_counter, 4u);
}

TEST_F(InterpreterTest, CorruptDataErrors) {
  context.externals = {code_at(0x2000)};
  const struct {
    const char* name;
    Code code;
    const char* text;
  } cases[] = {
      {"unknown tag", Code().Tag(t_abs_block),
       "Error[e8]: Corrupt file.  Unknown or misplaced tag encountered in module m ( m.r01 ). "
       "Tag  t_abs_block [116]"},
      {"tag without a row", Code().Tag(0x40), "Tag  unknown [64]"},
      {"part without a part", Code().Tag(t_push_rel).Word(7).Long(0),
       "Error[e19]: Corrupt file.  Undefined segment referenced in module m ( m.r01 )"},
      {"external index", Code().Tag(t_push_ext).Word(1).Long(0),
       "Error[e20]: Corrupt file.  External index out of range in module m ( m.r01 )"},
      {"negative shift", Code().Tag(t_push_abs).Long(1).Tag(t_lsr).Long(0xFFFFFFFF),
       "Error[e113]: Corrupt input file: \"Negative shift count in VORDA stack op\" in module m "
       "( m.r01 )"},
      {"pop of an empty stack", Code().Tag(t_pop_8),
       "Error[e63]: Trying to pop an empty stack in module m ( m.r01 )"},
  };
  for (const auto& c : cases) {
    state = linker::vorda_read_state_M08();
    const auto outcome = capture([&] { Run(c.code); });
    EXPECT_EQ(outcome.status, 3) << c.name;
    EXPECT_TRUE(contains(outcome.output, c.text)) << c.name << ": " << outcome.output;
    EXPECT_TRUE(log.bytes.empty());
  }
}

TEST_F(InterpreterTest, CheckKeepsAValueInRange) {
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(0xFF).Tag(t_check).Long(0).Long(0xFF)));
  EXPECT_EQ(state.Size(), 1u);
  EXPECT_EQ(state.fields.check_counter, 1u);
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(0xFF).Tag(t_push_abs).Long(0).Tag(t_check2)));
  ASSERT_EQ(state.Size(), 1u);  // the bounds are popped, the value stays
  EXPECT_EQ(Top(), 0xFFu);
  EXPECT_EQ(state.fields.check_counter, 2u);
}

// A value of -1 against 0..0xFF: the check compares signed 32-bit numbers.
TEST_F(InterpreterTest, RangeFailureReportsByMode) {
  const Code failing = Code().Tag(t_push_abs).Long(0xFFFFFFFF).Tag(t_check).Long(0).Long(0xFF);
  {
    const auto outcome = capture([&] { Run(failing); });
    EXPECT_EQ(outcome.status, 3);
    EXPECT_TRUE(contains(outcome.output, "Error[e18]: Range error, ")) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, "  Allowed range: 0x0 - 0xFF")) << outcome.output;
    EXPECT_FALSE(contains(outcome.output, "Fatal!")) << outcome.output;
    EXPECT_EQ(linker::diag_record_tag(), t_check);
    EXPECT_EQ(static_cast<std::uint32_t>(linker::diag_number(7)), 0xFFFFFFFFu);
    EXPECT_EQ(linker::diag_number(8), 4);  // $ - start of the part
    EXPECT_STREQ(linker::diag_text(12), "0x0-0xff");
    EXPECT_STREQ(linker::diag_text(5), "CODE part 0");
  }
  {
    state = linker::vorda_read_state_M08();
    expression_test::fake_range_mode = 1;
    const auto outcome = capture([&] { EXPECT_TRUE(Run(failing)); });
    EXPECT_EQ(outcome.status, -1);
    EXPECT_TRUE(contains(outcome.output, "Warning[w47]: Range error, ")) << outcome.output;
    EXPECT_EQ(state.Size(), 1u);
  }
  {
    state = linker::vorda_read_state_M08();
    expression_test::fake_range_mode = 0;
    const auto outcome = capture([&] { EXPECT_TRUE(Run(failing)); });
    EXPECT_EQ(outcome.status, -1);
    EXPECT_EQ(outcome.output, "");
  }
}

TEST_F(InterpreterTest, RangeFailureWithForcedDumpGoesOn) {
  linker::forced_dump_flag = 1;
  const auto outcome = capture([&] {
    EXPECT_TRUE(Run(Code().Tag(t_push_abs).Long(0x100).Tag(t_check).Long(0).Long(0xFF)));
  });
  EXPECT_EQ(outcome.status, -1);
  EXPECT_TRUE(contains(outcome.output, "Error[e18]: Range error, ")) << outcome.output;
}

TEST_F(InterpreterTest, RangeFailureTexts) {
  linker::ExpressionServices services = linker::expression_services();
  services.build_operand_context_text = [](std::int32_t value, std::int32_t part,
                                           std::int32_t high, std::int32_t low,
                                           linker::OutputFilterM08*, linker::vorda_read_state_M08&,
                                           std::uint32_t check, std::string& text) {
    text = "value " + std::to_string(value) + " part " + std::to_string(part) + " range " +
           std::to_string(low) + ".." + std::to_string(high) + " check " + std::to_string(check);
    return check != 2;  // the second check of an expression asks for nothing
  };
  services.code_is_absolute = [] { return true; };
  linker::set_expression_services(services);
  const auto outcome = capture([&] {
    Run(Code().Tag(t_stack_error).Tag(3).Bytes({'o', 'u', 't'}).Tag(t_push_abs).Long(300)
            .Tag(t_check).Long(0).Long(0x1FF).Tag(t_check).Long(0).Long(0xFF)
            .Tag(t_check).Long(0).Long(0x7F));
  });
  EXPECT_TRUE(contains(outcome.output, "Range error, out")) << outcome.output;
  EXPECT_TRUE(contains(outcome.output, "value 300 part 0 range 0..127 check 3")) << outcome.output;
  EXPECT_EQ(linker::diag_number(8), 0x104);  // absolute code: $ itself
  EXPECT_STREQ(linker::diag_text(5), "Absolute code");
}

TEST_F(InterpreterTest, RangeFailureFor78600IsError75) {
  select_processor_named("78600");
  const auto outcome = capture([&] {
    Run(Code().Tag(t_push_abs).Long(0x100).Tag(t_check).Long(0).Long(0xFF));
  });
  EXPECT_EQ(outcome.status, 3);
  EXPECT_TRUE(contains(outcome.output,
                       "SFR address in module m ( m.r01 ), segment CODE part 0 at address 0x4. "
                       "Value 0x100, is out of bounds"))
      << outcome.output;
}

TEST_F(InterpreterTest, ChecksWithoutConsequence) {
  const Code failing = Code().Tag(t_push_abs).Long(0x100).Tag(t_check).Long(0).Long(0xFF);
  expression_test::TableContext suppressed(true);
  auto outcome = capture([&] { EXPECT_TRUE(Run(failing, suppressed, state)); });
  EXPECT_EQ(outcome.output, "");
  state = linker::vorda_read_state_M08();
  outcome = capture([&] { EXPECT_TRUE(Run(failing, false)); });
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(state.fields.check_counter, 1u);
}

TEST(ExpressionTexts, HexLiteralAndRange) {
  EXPECT_EQ(linker::hex_literal_text(0), "0");
  EXPECT_EQ(linker::hex_literal_text(9), "9");
  EXPECT_EQ(linker::hex_literal_text(10), "0xA");
  EXPECT_EQ(linker::hex_literal_text(0xFFFFFFFF), "0xFFFFFFFF");
  EXPECT_EQ(linker::range_text(0, 0xFF), "0x0-0xff");
  EXPECT_EQ(linker::range_text(-128, 127), "0xffffff80-0x7f");
}

}  // namespace
