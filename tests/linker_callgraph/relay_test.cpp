// The relay handlers and the relay search loop, on records made in memory
// and placements that only count what they are asked to do.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/driver.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/option_flags.h"
#include "linker/input/function_records.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_records.h"
#include "linker/input/plain_names.h"
#include "linker/input/string_table.h"
#include "linker/placement/relay_handlers.h"
#include "linker/placement/relay_search.h"
#include "linker/placement/stack_m10.h"
#include "linker/placement/vorda_read_state.h"

namespace linker {
namespace {

struct RunEnded {
  int status;
};
void throw_run_ended(int status) { throw RunEnded{status}; }

enum : std::uint8_t {
  kPushExt = 0x5D,
  kPushRel = 0x5E,
  kPop16 = 0x5B,
  kCheck = 0x73,
  kTry = 0xDC,
  kEnd = 0xFF,
};

// Expression bytes: 16-bit indexes (format version below 10), 32-bit
// operands high byte first.
struct Code {
  std::vector<std::uint8_t> bytes;
  Code& Byte(std::uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  Code& Word(std::uint16_t w) { return Byte(static_cast<std::uint8_t>(w >> 8)).Byte(w & 0xFF); }
  Code& Long(std::uint32_t v) { return Word(static_cast<std::uint16_t>(v >> 16)).Word(v & 0xFFFF); }
  Code& PushRel(std::uint16_t part, std::uint32_t offset) { return Byte(kPushRel).Word(part).Long(offset); }
  Code& PushExt(std::uint16_t index, std::uint32_t offset) { return Byte(kPushExt).Word(index).Long(offset); }
  Code& Check(std::uint32_t low, std::uint32_t high) { return Byte(kCheck).Long(low).Long(high); }
  // A t_try with these alternatives (each shorter than 128 bytes).
  Code& Try(const std::vector<Code>& alternatives) {
    std::vector<std::uint8_t> payload{0, static_cast<std::uint8_t>(alternatives.size())};
    for (const Code& a : alternatives) {
      payload.push_back(static_cast<std::uint8_t>(a.bytes.size()));
      payload.insert(payload.end(), a.bytes.begin(), a.bytes.end());
    }
    Byte(kTry).Byte(static_cast<std::uint8_t>(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return *this;
  }
};

AreaAddress at(std::uint32_t offset) {
  return AreaAddress(CheckedInt64::FromUnsigned32(offset), VoArea::FromKind(1));
}

class RelayHandlers : public testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    reset_object_records();
    init_string_table();
    set_fatal_exit_hook(throw_run_ended);
    from_name.name = "CODE";
    other_name.name = "FAR";
    from.name_node = &from_name;
    from.module = &module;
    from.address = at(0x200);
    target.name_node = &other_name;
    target.module = &module;
    target.address = at(0x400);
    module.part_table = {&from, &target};
  }
  void TearDown() override { set_fatal_exit_hook(nullptr); }

  // An external of the module named name, defined at value in part.
  void define_external(const char* text, segment_record* part_of, std::uint32_t value) {
    scoped_name* name = get_plain_name(text);
    external.name = name;
    externals = alloc_pointer_array(1);
    externals->slots[0] = &external;
    module.external_table = externals;
    definer.part_table = {part_of};
    entry = create_entry_record(CheckedInt64::FromUnsigned32(value), &definer, true, 0, name);
    set_name_definition(name, entry);
  }

  module_record module;
  module_record definer;
  segment_name_node from_name, other_name;
  segment_record from, target;
  external_record external;
  pointer_array* externals = nullptr;
  entry_record* entry = nullptr;
  ModuleExternalNames names;
  PartAddressMap map;
};

TEST_F(RelayHandlers, DirectAlternativeThatPassesIsMetAndAccepted) {
  Code direct;
  direct.PushRel(1, 4).Check(0, 0xFFFF).Byte(kPop16);
  Code long_form;
  long_form.PushRel(1, 4).Byte(kPop16);
  Code code;
  code.Try({direct, long_form}).Byte(kEnd);
  RelayStackHandler handler(from, names, map);
  handler.from_address = from.address;
  EXPECT_TRUE(evaluate_relay_expression(handler, code.bytes.data(), code.bytes.size(), 5));
  EXPECT_NE(handler.flags & kRelayTryMet, 0);
}

TEST_F(RelayHandlers, ExternalInOverflowPartIsMarked) {
  segment_record far_part;
  far_part.flags_b = kPartOverflowPlaced;
  far_part.address = at(0x10000);
  define_external("ext", &far_part, 2);
  Code code;
  code.PushExt(0, 0).Byte(kPop16).Byte(kEnd);
  RelayStackHandler handler(from, names, map);
  handler.from_address = from.address;
  evaluate_relay_expression(handler, code.bytes.data(), code.bytes.size(), 5);
  EXPECT_NE(handler.flags & kRelayOverflowExternal, 0);
  EXPECT_EQ(handler.flags & kRelayTryMet, 0);
}

// Drives the handler tag by tag on a stack the test can look at.
void run_tags(RelayStackHandler& handler, const Code& code, stack_M10& stack) {
  vorda_read_state_M08 state;
  make_dump_stack(state, nullptr, 0, nullptr);
  stream_M02 stream;
  stream_init_memory(stream, code.bytes.data(), code.bytes.size());
  while (stream.position < stream.valid) {
    handler.GetStackTag(stream, stream_read_byte(stream), state, stack, nullptr, false);
  }
  destroy_dump_stack(state);
}

TEST_F(RelayHandlers, TestPlacementSeesOnlyTheCandidate) {
  define_external("ext", &target, 2);
  TestPlacementStackHandler handler(from, names, map);
  handler.candidate_address = at(0x800);
  stack_M10 stack;
  Code code;
  code.PushExt(0, 0).PushRel(1, 6);
  run_tags(handler, code, stack);
  ASSERT_EQ(stack.Size(), 2u);
  EXPECT_TRUE(stack.At(0).relocatable);
  EXPECT_EQ(stack.At(0).offset, CheckedInt64::FromUnsigned32(0x806));
  EXPECT_FALSE(stack.At(1).known);
  EXPECT_FALSE(stack.At(1).relocatable);
}

TEST_F(RelayHandlers, PlacedAddressKeepsTheParityOfTheTranslation) {
  struct Case {
    std::uint32_t part_address;
    std::int32_t offset;
    std::uint32_t expected;
  };
  // Odd offset on an even translated address: one less; even offset on an
  // odd one: one more; matching parity: unchanged.
  const Case cases[] = {{0x401, 3, 0x403}, {0x401, 2, 0x404}, {0x400, 3, 0x403}};
  for (const Case& c : cases) {
    target.address = at(c.part_address);
    RelayStackHandler handler(from, names, map);
    handler.from_address = at(0);
    EXPECT_EQ(handler.PlacedAddress(target, c.offset), at(c.expected)) << c.part_address;
  }
}

TEST_F(RelayHandlers, FromAddressIsCorrectedOnce) {
  map[&from] = 0x180;  // the test placement had the from part 0x80 lower
  RelayStackHandler handler(from, names, map);
  handler.from_address = at(0x210);
  handler.PlacedAddress(target, 0);
  handler.PlacedAddress(target, 8);
  EXPECT_EQ(handler.from_address, at(0x290));
  EXPECT_NE(handler.flags & kRelayFromCorrected, 0);
}

TEST_F(RelayHandlers, ConditionalReferenceWithThreeAlternativesIsCorrupt) {
  Code one;
  one.PushRel(1, 0).Byte(kPop16);
  Code code;
  code.Try({one, one, one}).Byte(kEnd);
  RelayStackHandler handler(from, names, map);
  testing::internal::CaptureStdout();
  int status = -1;
  try {
    evaluate_relay_expression(handler, code.bytes.data(), code.bytes.size(), 5);
  } catch (const RunEnded& end) {
    status = end.status;
  }
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 3);
  EXPECT_NE(output.find("Error[e8]: Corrupt file.  Unknown or misplaced tag"), std::string::npos)
      << output;
  EXPECT_NE(output.find("[220]"), std::string::npos) << output;
}

class CountingPlacement final : public RelayPlacement {
 public:
  void TestPlace() override { ++placements; }
  int placements = 0;
};

TEST_F(RelayHandlers, NoSearchWithoutMultweakOrUnderQ) {
  reset_function_records();
  CountingPlacement placement;
  run_relay_search(placement);
  EXPECT_EQ(placement.placements, 0);
  note_multweak_entry();
  relay_optimization_off_flag = 1;
  run_relay_search(placement);
  EXPECT_EQ(placement.placements, 0);
  relay_optimization_off_flag = 0;
  run_relay_search(placement);
  EXPECT_EQ(placement.placements, 2);  // one round of two test placements
  reset_function_records();
}

// Every reference decided, but the relay-use count never settles.
class AlternatingRounds final : public RelayRounds {
 public:
  RelayRound Round() override {
    ++rounds;
    RelayRound round;
    round.total = round.decided = 4;
    round.relay_uses = rounds % 2 == 0 ? 1 : 2;
    return round;
  }
  void Force(std::size_t) override { ++forced; }
  void Finish() override { ++finished; }
  int rounds = 0;
  int forced = 0;
  int finished = 0;
};

TEST(RelayRoundsLoop, AlternatingUseCountEndsAtTheCap) {
  AlternatingRounds rounds;
  EXPECT_EQ(run_relay_rounds(rounds), kRelayRoundLimit);
  EXPECT_EQ(rounds.rounds, kRelayRoundLimit);
  EXPECT_EQ(rounds.finished, 1);
  EXPECT_EQ(rounds.forced, 0);
}

class SettlingRounds final : public RelayRounds {
 public:
  RelayRound Round() override {
    ++rounds;
    RelayRound round;
    round.total = 8;
    round.decided = rounds == 1 ? 1 : 8;
    round.undecided = round.total - round.decided;
    round.relay_uses = 3;
    return round;
  }
  void Force(std::size_t count) override { forced_count = count; }
  void Finish() override { ++finished; }
  int rounds = 0;
  std::size_t forced_count = 0;
  int finished = 0;
};

TEST(RelayRoundsLoop, FewDecisionsAreForcedThenTheSearchSettles) {
  SettlingRounds rounds;
  // Round 1 decides 1 of 8: a quarter (2) less the 1 decided is forced.
  // Round 2 decides all with the use count of round 1: the search stops.
  EXPECT_EQ(run_relay_rounds(rounds), 2);
  EXPECT_EQ(rounds.forced_count, 1u);
  EXPECT_EQ(rounds.finished, 1);
}

}  // namespace
}  // namespace linker
