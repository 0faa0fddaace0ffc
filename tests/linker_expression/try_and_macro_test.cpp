// Expression macros (references, trial runs, relocation items, nesting) and
// the alternatives of t_try.
#include <gtest/gtest.h>

#include "expression_fixture.h"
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

// Runs encoded expressions through the interpreter to check macro references and t_try. Both rest
// on trial runs: a macro or an alternative is evaluated quietly, stack and check counter are put
// back, and the outcome decides whether it is run for real, replaced by a relocation item or
// passed over. The tests share the fixture's state, macro_table and log, so a test that runs more
// than once has to renew the state or clear the log where leftovers would matter.
constexpr std::int32_t kCode = linker::OgSegmentConstants::CODE;

AreaAddress at(std::uint32_t offset, VoArea area) {
  return AreaAddress(CheckedInt64::FromUnsigned32(offset), area);
}

// A t_try record: its payload length, an unused number, the count, then
// each alternative with its length.
Code try_record(const std::vector<Code>& alternatives, std::uint32_t count,
                std::int32_t length_error = 0) {
  // The payload is built first because its length has to be written in front of it.
  Code payload;
  // The count is a parameter of its own and not the size of the list, so that a test can make a
  // record whose count does not match.
  payload.Varint(0).Varint(count);
  for (const Code& alternative : alternatives) {
    // length_error is added to the length written for each alternative while the bytes stay the
    // same; 0 gives a correct record.
    payload.Varint(static_cast<std::uint32_t>(alternative.bytes.size() + length_error));
    payload.Bytes(alternative.bytes);
  }
  return Code().Tag(t_try).Varint(static_cast<std::uint32_t>(payload.bytes.size())).Bytes(payload.bytes);
}

// Gives the tests one macro that fails depending on its input and one that fails by itself. Macro
// 0 checks the top against 0..0xFF; macro 1 multiplies an address of part 1, which is illegal
// because that part lies in a named area. Part 0 is in the unnamed code area.
class MacroTest : public expression_test::ExpressionTest {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    context.parts[0] = at(0x100, VoArea::FromKind(kCode));
    context.parts[1] = at(0x10, VoArea::Get(kCode, "ROM"));  // a named area
    context.current = at(0x100, VoArea::FromKind(kCode));
    // 0: a range check of 0..0xFF; 1: illegal arithmetic on a named area.
    macro_table[0] = Code().Tag(t_check).Long(0).Long(0xFF).Tag(0xFF).bytes;
    macro_table[1] = Code().Tag(t_push_rel).Word(1).Long(0).Tag(t_push_abs).Long(2).Tag(t_mul)
                         .Tag(0xFF).bytes;
  }
};

TEST_F(MacroTest, MacroReferenceRunsTheProgram) {
  // The macro works on the caller's stack: it adds 2 to the 5 pushed before the reference. The
  // t_neg after the 0xFF would turn the result into -7 if the program were read on.
  macro_table[2] = Code().Tag(t_push_abs).Long(2).Tag(t_plus).Tag(0xFF).Tag(t_neg).bytes;
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(5).Tag(t_umacro_ref).Varint(2)));
  ASSERT_EQ(state.Size(), 1u);
  EXPECT_EQ(state.At(0).value, 7);  // the program ends at its 0xFF
}

TEST_F(MacroTest, InvalidStackIsError138OnlyWhenReporting) {
  const Code reference = Code().Tag(t_umacro_ref).Varint(1);
  // With false as the second argument the failure shows only in the return value.
  auto outcome = capture([&] { EXPECT_FALSE(Run(reference, false)); });
  EXPECT_EQ(outcome.output, "");
  // The first run leaves its invalid stack behind; a fresh state makes the second error come from
  // the second run alone.
  state = linker::vorda_read_state_M08();
  outcome = capture([&] { Run(reference); });
  EXPECT_EQ(outcome.status, 3);
  EXPECT_TRUE(contains(outcome.output,
                       "Error[e138]: Module m ( m.r01 ) contains operations that cannot be used "
                       "with relocation areas: \"Illegal address arithmetic: Operation not "
                       "supported for relocatable values\""))
      << outcome.output;
}

TEST_F(MacroTest, TryMacroPutsStackAndCounterBack) {
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(5)));
  // A value other than 0, so that both a reset and a count would be noticed.
  state.fields.check_counter = 3;
  EXPECT_FALSE(context.TryMacro(1, state, nullptr));
  ASSERT_EQ(state.Size(), 1u);
  EXPECT_EQ(state.At(0).value, 5);
  EXPECT_TRUE(state.IsValid());
  // The error text of the failed trial is taken back together with the invalid mark.
  EXPECT_EQ(state.GetText(), "");
  EXPECT_EQ(state.fields.check_counter, 3u);
  // Macro 0 accepts the 5 and contains a check that would raise the counter in a real run, so the
  // counter must be put back after a success too.
  EXPECT_TRUE(context.TryMacro(0, state, nullptr));
  EXPECT_EQ(state.fields.check_counter, 3u);
}

TEST_F(MacroTest, MacroErrors) {
  // Macros 5 and 6 refer to each other, so nothing but the nesting limit ends the run. Macro 7 has
  // no entry in the table.
  macro_table[5] = Code().Tag(t_umacro_ref).Varint(6).Tag(0xFF).bytes;
  macro_table[6] = Code().Tag(t_umacro_ref).Varint(5).Tag(0xFF).bytes;
  const struct {
    std::uint32_t macro;
    const char* text;
  } cases[] = {
      {7, "Error[e113]: Corrupt input file: \"Undefined VORDA macro 7\" in module m ( m.r01 )"},
      {5, "Error[e113]: Corrupt input file: \"VORDA macro nesting too deep\" in module m"},
  };
  for (const auto& c : cases) {
    const auto outcome = capture([&] { Run(Code().Tag(t_umacro_ref).Varint(c.macro)); });
    EXPECT_EQ(outcome.status, 3);
    EXPECT_TRUE(contains(outcome.output, c.text)) << outcome.output;
  }
  // The depth counts down again when a report ends the run.
  macro_table[8] = Code().Tag(t_push_abs).Long(1).Tag(0xFF).bytes;
  state = linker::vorda_read_state_M08();
  ASSERT_TRUE(Run(Code().Tag(t_umacro_ref).Varint(8)));
}

TEST_F(MacroTest, SixteenNestedMacrosAreAllowed) {
  // Macros 20 to 34 each call the next one and 35 pushes the 42, which makes 16 programs running
  // inside each other.
  for (std::uint32_t n = 20; n < 35; ++n) macro_table[n] = Code().Tag(t_umacro_ref).Varint(n + 1).Tag(0xFF).bytes;
  macro_table[35] = Code().Tag(t_push_abs).Long(42).Tag(0xFF).bytes;
  ASSERT_TRUE(Run(Code().Tag(t_umacro_ref).Varint(20)));  // 16 programs deep
  EXPECT_EQ(state.At(0).value, 42);
}

TEST_F(MacroTest, SuppressedReferenceEmptiesTheStack) {
  expression_test::TableContext suppressed(true);
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(1).Tag(t_push_abs).Long(2)));
  // The same reference ends the run in a normal context. Here the macro is not needed, and both
  // values are taken off the stack.
  ASSERT_TRUE(Run(Code().Tag(t_umacro_ref).Varint(7), suppressed, state));  // 7 is undefined
  EXPECT_TRUE(state.IsEmpty());
}

// The hook below captures nothing, so it leaves what it was given in these two variables for the
// test to read after the run.
std::uint32_t seen_macro = 0;
std::vector<AreaAddress> seen_operands;

TEST_F(MacroTest, FilterTakesRelocationItemsForMacrosThatCannotBeComputed) {
  linker::ExpressionServices services = linker::expression_services();
  // Says yes for each macro, so what separates macro 1 from macro 0 below is whether it can be
  // computed.
  services.uses_relocation_items = [](linker::OutputFilterM08*, std::uint32_t) { return true; };
  services.relocation_item = [](linker::OutputFilterM08*, std::uint32_t macro,
                                const std::vector<AreaAddress>& operands,
                                linker::ByteEmitter& emitter) {
    seen_macro = macro;
    seen_operands = operands;
    emitter.Emit(0xAA);
    emitter.Emit(0xBB);
  };
  linker::set_expression_services(services);
  // Two operands of different kinds, the number 3 and the address 0x100 + 4 in part 0. The item
  // receives the whole stack; the number becomes an address without an area.
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(3).Tag(t_push_rel).Word(0).Long(4)
                      .Tag(t_umacro_ref).Varint(1)));
  EXPECT_EQ(seen_macro, 1u);
  ASSERT_EQ(seen_operands.size(), 2u);
  EXPECT_EQ(seen_operands[0], at(0x104, VoArea::FromKind(kCode)));  // the top first
  EXPECT_EQ(seen_operands[1], at(3, VoArea()));
  EXPECT_TRUE(state.IsEmpty());
  EXPECT_EQ(log.bytes, (std::vector<std::uint8_t>{0xAA, 0xBB}));
  // A macro that can be computed is computed.
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(3).Tag(t_umacro_ref).Varint(0).Tag(t_pop_8)));
  EXPECT_EQ(log.bytes, (std::vector<std::uint8_t>{0xAA, 0xBB, 3}));
}

TEST_F(MacroTest, TryWritesTheFirstAlternativeThatPasses) {
  // 0x100 is one past the upper limit of macro 0, so this alternative fails its trial and the next
  // one is used.
  const Code first = Code().Tag(t_push_abs).Long(0x100).Tag(t_umacro_ref).Varint(0).Tag(t_pop_8);
  const Code second = Code().Tag(t_push_abs).Long(0x42).Tag(t_pop_8);
  const auto outcome = capture([&] {
    EXPECT_TRUE(Run(try_record({first, second}, 2).Tag(t_push_abs).Long(7)));
  });
  // A failed trial must not be reported as long as another alternative is left.
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(log.bytes, (std::vector<std::uint8_t>{0x42}));
  ASSERT_EQ(state.Size(), 1u);  // the record was read to its end
  EXPECT_EQ(state.At(0).value, 7);
}

TEST_F(MacroTest, TryChoosesAnEarlierAlternativeAndSkipsTheRest) {
  const Code first = Code().Tag(t_push_abs).Long(0x10).Tag(t_umacro_ref).Varint(0).Tag(t_pop_8);
  const Code second = Code().Tag(t_push_abs).Long(0x4243).Tag(t_pop_16);
  state.fields.check_counter = 0;
  ASSERT_TRUE(Run(try_record({first, second}, 2)));
  // A single 0x10 shows that the trial wrote nothing and the real run wrote once, and that the
  // second alternative was skipped.
  EXPECT_EQ(log.bytes, (std::vector<std::uint8_t>{0x10}));
  EXPECT_TRUE(state.IsEmpty());
  EXPECT_EQ(state.fields.check_counter, 1u);  // the real run only
}

TEST_F(MacroTest, TrialAlternativesLeaveTheStateAlone) {
  // The trial pushes a part address and fails in the macro's check.
  const Code first = Code().Tag(t_push_rel).Word(0).Long(0).Tag(t_umacro_ref).Varint(0)
                         .Tag(t_pop_8);
  // Adds to the 0x41 pushed before the record. This gives 0x42 only if the first trial's address,
  // 0x100, has been taken off the stack again.
  const Code second = Code().Tag(t_push_abs).Long(1).Tag(t_plus).Tag(t_pop_8);
  ASSERT_TRUE(Run(Code().Tag(t_push_abs).Long(0x41)));
  state.fields.check_counter = 5;
  ASSERT_TRUE(Run(try_record({first, second}, 2)));
  EXPECT_EQ(log.bytes, (std::vector<std::uint8_t>{0x42}));
  EXPECT_EQ(state.fields.check_counter, 5u);
}

TEST_F(MacroTest, LastAlternativeRunsForReal) {
  const Code only = Code().Tag(t_push_abs).Long(0x55).Tag(t_pop_8);
  ASSERT_TRUE(Run(try_record({only}, 1)));
  EXPECT_EQ(log.bytes, (std::vector<std::uint8_t>{0x55}));
  // A last alternative that fails its check is reported like any expression.
  const Code failing = Code().Tag(t_push_abs).Long(0x100).Tag(t_umacro_ref).Varint(0).Tag(t_pop_8);
  // The first copy fails quietly in its trial; the last one has no successor, so it runs for real
  // and its range error is reported.
  const auto outcome = capture([&] { Run(try_record({failing, failing}, 2)); });
  EXPECT_TRUE(contains(outcome.output, "Error[e18]: Range error, ")) << outcome.output;
}

TEST_F(MacroTest, CorruptTryIsError8) {
  const Code alternative = Code().Tag(t_push_abs).Long(0x55).Tag(t_pop_8);
  // The rows break the record in different ways: no alternative at all, lengths one byte too
  // large, a count of 3 with one alternative present, and an alternative that claims 200 bytes.
  const struct {
    const char* name;
    Code record;
  } cases[] = {
      {"count 0", try_record({}, 0)},
      {"length past the payload", try_record({alternative, alternative}, 2, 1)},
      {"more alternatives than bytes", try_record({alternative}, 3)},
      {"length beyond the buffer", Code().Tag(t_try).Varint(3).Varint(0).Varint(1).Varint(200)},
  };
  for (const auto& c : cases) {
    log.bytes.clear();
    state = linker::vorda_read_state_M08();
    Code record = c.record;
    // The added 0xFF puts a byte behind the payload. A length that is one too large therefore has
    // to be checked against the payload and not just against the end of the data.
    const auto outcome = capture([&] { Run(record.Tag(0xFF)); });
    EXPECT_EQ(outcome.status, 3) << c.name;
    EXPECT_TRUE(contains(outcome.output, "Tag  t_try [220]")) << c.name << ": " << outcome.output;
    // The record is refused before an alternative has written anything.
    EXPECT_TRUE(log.bytes.empty()) << c.name;
  }
}

// Alternatives may hold t_try records themselves; every level costs native
// stack, so the nesting ends at a fixed depth with the corrupt-record error
// instead of running out of stack.
TEST_F(MacroTest, NestedTryIsBounded) {
  // Builds from the inside out: depth 0 is the plain push and pop, and each turn wraps the record
  // so far as the single alternative of a new t_try.
  const auto nested = [](int depth) {
    Code record = Code().Tag(t_push_abs).Long(0x42).Tag(t_pop_8);
    for (int i = 0; i < depth; ++i) record = try_record({record}, 1);
    return record;
  };
  // The limit itself is still allowed; the loop below starts one level deeper.
  ASSERT_TRUE(Run(nested(linker::kTryNestingLimit)));
  EXPECT_EQ(log.bytes, (std::vector<std::uint8_t>{0x42}));

  for (const int depth : {linker::kTryNestingLimit + 1, 5000}) {
    log.bytes.clear();
    state = linker::vorda_read_state_M08();
    Code record = nested(depth);
    const auto outcome = capture([&] { Run(record.Tag(0xFF)); });
    EXPECT_EQ(outcome.status, 3) << depth;
    EXPECT_TRUE(contains(outcome.output, "Tag  t_try [220]")) << depth << ": " << outcome.output;
    EXPECT_TRUE(log.bytes.empty()) << depth;
  }
}

TEST_F(MacroTest, RangeCheckerDecidesInsteadOfReporting) {
  // The argument is the suppress flag. With false the checks are carried out, and a failed one
  // ends Run with false and no message.
  linker::RangeChecker checker(false);
  auto outcome = capture([&] {
    EXPECT_FALSE(Run(Code().Tag(t_push_abs).Long(0x100).Tag(t_check).Long(0).Long(0xFF), checker,
                     state));
  });
  EXPECT_EQ(outcome.output, "");
  state = linker::vorda_read_state_M08();
  // t_check2 takes its limits from the stack, the upper one pushed first and the lower one on top.
  // Both are removed, and the tested 0x80 stays.
  EXPECT_TRUE(Run(Code().Tag(t_push_abs).Long(0x80).Tag(t_push_abs).Long(0xFF).Tag(t_push_abs)
                      .Long(0).Tag(t_check2),
                  checker, state));
  EXPECT_EQ(state.Size(), 1u);
  // With suppression the check is passed over, so 0x100 is accepted against 0..0xFF. The 0x80
  // still on the stack does not matter, as a check looks at the top.
  linker::RangeChecker suppressed(true);
  EXPECT_TRUE(Run(Code().Tag(t_push_abs).Long(0x100).Tag(t_check).Long(0).Long(0xFF), suppressed,
                  state));
}

}  // namespace
