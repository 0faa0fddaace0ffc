// "-Z", "-P", "-@", "-b", "-K", "-Q" and the overlap-exemption options: the
// placement commands, declarations and segment records they make, and
// their errors.
#include <string>
#include <vector>

#include "linker/driver/output_requests.h"
#include "linker/driver/placement_options.h"
#include "linker/driver/segment_relation_options.h"
#include "linker/input/name_trees.h"
#include "linker/placement/placement_command.h"
#include "tests/linker_placement_options/option_run.h"

namespace {

using placement_options_test::kFatalLine;
using placement_options_test::OptionRunTest;

using PlacementTest = OptionRunTest;

// The lookup inserts a missing name, so a check on a misspelt name sees a fresh node instead of
// failing to find one.
linker::segment_name_node* node(const std::string& name, bool absolute = false) {
  return linker::find_or_insert_segment_name(absolute, name).node;
}

// Follows next_segment, so the result shows the order of the names in the option as well as the
// names.
std::vector<std::string> segment_names(const linker::placement_command& command) {
  std::vector<std::string> names;
  for (auto* s = command.segments; s != nullptr; s = s->next_segment) names.push_back(s->name_node->name);
  return names;
}

int command_count() {
  int count = 0;
  for (auto* c = linker::placement_commands(); c != nullptr; c = c->next) ++count;
  return count;
}

TEST_F(PlacementTest, SequentialCommandWithTwoSegments) {
  auto result = run({"-Z(CODE)RCODE,CODE=0-7FFF"});
  // Status -1 means that the handlers returned; the captured output is streamed so that an
  // unexpected linker message shows up in the test log.
  ASSERT_EQ(result.status, -1) << result.output;
  ASSERT_EQ(command_count(), 1);
  const linker::placement_command& c = *linker::placement_commands();
  EXPECT_EQ(c.kind, linker::kPlacementSequential);
  EXPECT_EQ(c.range_direction, linker::kRangesUpward);
  EXPECT_EQ(c.split, linker::kPlacementOff);
  EXPECT_EQ(c.hard_placement, linker::kPlacementOff);
  EXPECT_EQ(c.segment_type, 1);
  EXPECT_EQ(c.option_text, "-Z");
  EXPECT_EQ(c.argument, "(CODE)RCODE,CODE=0-7FFF");
  // run puts two words in front, at positions 0 and 1, so the first option of a test has position
  // 2.
  EXPECT_EQ(c.order_number, 2);
  ASSERT_EQ(c.ranges.size(), 1u);
  EXPECT_EQ(c.ranges[0].first.Signed(), 0);
  EXPECT_EQ(c.ranges[0].last.Signed(), 0x7FFF);
  EXPECT_EQ(segment_names(c), (std::vector<std::string>{"RCODE", "CODE"}));
  // Each name in the option gets a record without a module. It is both the first record in the
  // name's chain and the name's placement declaration, which later options look for.
  for (auto* s = c.segments; s != nullptr; s = s->next_segment) {
    EXPECT_EQ(s->kind, linker::kSegmentPlacement);
    EXPECT_EQ(s->segment_type, 1);
    EXPECT_EQ(s->module, nullptr);
    EXPECT_EQ(s->name_node->first_record, s);
    EXPECT_EQ(s->name_node->placement_declaration, s);
  }
}

TEST_F(PlacementTest, DownwardWithReserve) {
  // The "#" in place of "=" turns the range direction downward, and "+200" is a hexadecimal
  // reserve; the range itself is still stored with its lower address first.
  auto result = run({"-Z(DATA)STACK+200#8000-8FFF"});
  ASSERT_EQ(result.status, -1) << result.output;
  const linker::placement_command& c = *linker::placement_commands();
  EXPECT_EQ(c.range_direction, linker::kRangesDownward);
  EXPECT_EQ(c.segments->reserve, 0x200);
  EXPECT_EQ(c.ranges[0].first.Signed(), 0x8000);
  EXPECT_EQ(c.ranges[0].last.Signed(), 0x8FFF);
}

TEST_F(PlacementTest, HardPlacementByPrefixOrFlagBeforeOrAfter) {
  const std::vector<std::vector<std::string>> cases = {
      {"-Z@(CODE)X=0"}, {"-@", "-Z(CODE)X=0"}, {"-Z(CODE)X=0", "-@"}};
  for (const auto& words : cases) {
    // The framework calls SetUp once per test, so each further run calls it by hand. Otherwise the
    // commands of the previous run would still be listed and the head of the list would be the
    // wrong one.
    SetUp();
    auto result = run(words);
    ASSERT_EQ(result.status, -1) << result.output;
    EXPECT_EQ(linker::placement_commands()->hard_placement, linker::kPlacementOn) << words[0];
  }
  SetUp();
  // "$" switches split on and leaves hard placement off. The head of the list is the "-Z" command
  // here, as that option comes first.
  run({"-Z$(CODE)X=0", "-P(CODE)Y=0-FF"});
  const linker::placement_command& z = *linker::placement_commands();
  EXPECT_EQ(z.hard_placement, linker::kPlacementOff);
  EXPECT_EQ(z.split, linker::kPlacementOn);
  // "-@" is only for "-Z".
  SetUp();
  run({"-@", "-P(CODE)Y=0-FF"});
  EXPECT_EQ(linker::placement_commands()->hard_placement, linker::kPlacementOff);
}

TEST_F(PlacementTest, AlignmentBetweenBars) {
  // The number between the bars is the alignment, and the closing bar is what asks for padding at
  // the end: A has it, B stops at the comma without it, and C has no bars and keeps 0.
  auto result = run({"-Z(CODE)A|3|=0-FFF", "-Z(CODE)B|4,C=1000-1FFF"});
  ASSERT_EQ(result.status, -1) << result.output;
  EXPECT_EQ(node("A")->alignment, 3);
  EXPECT_TRUE(node("A")->pad_at_end);
  EXPECT_EQ(node("B")->alignment, 4);
  EXPECT_FALSE(node("B")->pad_at_end);
  EXPECT_EQ(node("C")->alignment, 0);
}

TEST_F(PlacementTest, AbsoluteNameSuffix) {
  auto result = run({"-Z(CODE)A(ABS),B=0-FF"});
  ASSERT_EQ(result.status, -1) << result.output;
  // The "(ABS)" suffix stays part of the stored name, so such a segment is listed as "A(ABS)" and
  // not as "A".
  EXPECT_EQ(segment_names(*linker::placement_commands()), (std::vector<std::string>{"A(ABS)", "B"}));
}

TEST_F(PlacementTest, SplitInPackedCommandIsReportedAndStillPlaced) {
  // With "-B" the error is printed but the run goes on: no fatal line, status -1, and a packed
  // command that keeps its split setting.
  auto result = run({"-B", "-P(SPLIT-CODE)X=100-1FF"});
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.output,
            "Error[e141]: The SPLIT- keyword in the packed segment placement command "
            "\"-P(SPLIT-CODE)X=100-1FF\" is illegal, SPLIT- is only allowed in sequential "
            "placement commands (-Z).\n");
  ASSERT_EQ(command_count(), 1);
  EXPECT_EQ(linker::placement_commands()->kind, linker::kPlacementPacked);
  EXPECT_EQ(linker::placement_commands()->split, linker::kPlacementOn);
}

TEST_F(PlacementTest, CommandsKeepTheirOptionPositions) {
  auto result = run({"-P(CODE)B=0-FF", "-Z(CODE)A=100-1FF", "-Z(CODE)C"});
  ASSERT_EQ(result.status, -1) << result.output;
  std::vector<int> order;
  for (auto* c = linker::placement_commands(); c != nullptr; c = c->next) order.push_back(c->order_number);
  // Applied in table order: "-Z" rows before the "-P" row.
  EXPECT_EQ(order, (std::vector<int>{3, 4, 2}));
  std::string text, argument;
  EXPECT_FALSE(linker::find_flagged_placement_command(text, argument));
}

TEST_F(PlacementTest, PlacementErrors) {
  // One character more than the longest name accepted; the limit is tested from the other side
  // with 254 characters below.
  const std::string long_name(255, 'N');
  struct Case {
    std::vector<std::string> words;
    std::string output;
  };
  // Every case must end with exit status 3, but only some messages are followed by the fatal line.
  // The output is compared as a whole, so a missing or an extra fatal line fails the case. In the
  // overflow case the product, read as hexadecimal, is 100000000, one more than 32 bits can hold.
  const std::vector<Case> cases = {
      {{"-P(CODE)A|3=0-FF"},
       "Error[e162]: Align specification (|align[|]) is not allowed for segment names here: "
       "-P(CODE)A|3=0-FF\n" + std::string(kFatalLine)},
      {{"-Z(CODE)A=0-FF", "-Z(CODE)A=100-1FF"},
       "Error[e101]: Segment already defined: \"A\" in -Z(CODE)A=100-1FF\n"},
      {{"-QX=Y"},
       "Error[e72]: Segment X must be defined in a segment definition option (-Z, -b or -P)\n" +
           std::string(kFatalLine)},
      {{"-P(CODE)X=100"}, "Error[e103]: Ranges must be closed in -P(CODE)X=100\n"},
      {{"-DBIG=(10000*10000)", "-Z(CODE)X+BIG=0-FF"},
       "Error[e52]: Overflow on value in option -Z(CODE)X+BIG=0-FF\n" + std::string(kFatalLine)},
      {{"-Z(CODE)=0-FF"}, "Error[e99]: Syntax error in segment definition: -Z(CODE)=0-FF\n"},
      {{"-Z(CODE)A)B=0-FF"}, "Error[e99]: Syntax error in segment definition: -Z(CODE)A)B=0-FF\n"},
      {{"-Z(CODE)A=0-FF;"}, "Error[e99]: Syntax error in segment definition: -Z(CODE)A=0-FF;\n"},
      {{"-Z(CODE)" + long_name},
       "Error[e100]: Segment name too long: \"(CODE)" + long_name + "\" in -Z\n"},
      {{"-P(FARCODE)X=0-FF"},
       "Error[e131]: Far segment type illegal in packed placement command: \"-P(FARCODE)X=0-FF\". "
       "Use explicit address intervals instead. For example: [20000-4FFFF]/10000\n" +
           std::string(kFatalLine)},
      {{"-Z(NOSUCH)X=0-FF"}, "Error[e102]: No such segment type: -Z(NOSUCH)X=0-FF\n"},
  };
  for (const Case& c : cases) {
    // A case that stops in the middle leaves its records behind, and "A" and "X" return in several
    // cases, so each one starts from reset state.
    SetUp();
    expect_stop(c.words, c.output);
  }
}

TEST_F(PlacementTest, NameOfMaximumLengthIsAccepted) {
  // The longest name that still passes; the type in parentheses is not counted, as the whole
  // argument is longer than 254.
  const std::string name(254, 'N');
  auto result = run({"-Z(CODE)" + name + "=0-FF"});
  ASSERT_EQ(result.status, -1) << result.output;
  EXPECT_EQ(segment_names(*linker::placement_commands()), std::vector<std::string>{name});
}

TEST_F(PlacementTest, AlignmentAbove31CountsAsZeroUnderForcedDump) {
  auto result = run({"-B", "-Z(CODE)A|32|=0-FF"});
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.output,
            "Error[e165]: A segment definition in -Z(CODE)A|32|=0-FF uses an alignment argument "
            "that is larger than the currently supported maximum (31).\n");
  // The alignment of 32 is one above the maximum and is replaced by 0, but the closing bar still
  // takes effect, so the two settings are independent of each other.
  EXPECT_EQ(node("A")->alignment, 0);
  EXPECT_TRUE(node("A")->pad_at_end);
}

TEST_F(PlacementTest, BankedSegments) {
  // The numbers are start, length, increment and count, in hexadecimal. A comma between names lets
  // the next segment continue the same bank, while a colon starts a new one: B2 continues B1 and
  // B3 does not.
  auto result = run({"-b(CODE)B1,B2:B3=8000,4000,10000,4", "-bB4=0,100,100"});
  ASSERT_EQ(result.status, -1) << result.output;
  const auto& banked = linker::banked_segments();
  ASSERT_EQ(banked.size(), 4u);
  EXPECT_EQ(std::string(banked[0].node->name), "B1");
  EXPECT_EQ(banked[0].bank_kind, linker::kBankPlain);
  const linker::bank_definition* first = linker::find_bank_definition(node("B1"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->start.Signed(), 0x8000);
  EXPECT_EQ(first->length.Signed(), 0x4000);
  EXPECT_EQ(first->increment.Signed(), 0x10000);
  EXPECT_EQ(first->count, 4u);
  // For B1 the looked-up value is the start of the bank; for B2, which continues it, the value is
  // 0x4000, the same number as the bank length.
  EXPECT_EQ(linker::lookup_segment_value(node("B1")).Signed(), 0x8000);
  EXPECT_EQ(linker::lookup_segment_value(node("B2")).Signed(), 0x4000);
  EXPECT_TRUE(linker::find_bank_definition(node("B2"))->continues_bank);
  EXPECT_FALSE(linker::find_bank_definition(node("B3"))->continues_bank);
  // A left-out count is stored as the largest 32-bit number, which stands for no limit given.
  EXPECT_EQ(linker::find_bank_definition(node("B4"))->count, 0xFFFFFFFFu);
  EXPECT_EQ(node("B1")->first_record->bank_kind, linker::kBankPlain);
  EXPECT_TRUE(linker::banking_used());
  EXPECT_FALSE(linker::output_request_settings().address_translation);
}

TEST_F(PlacementTest, BankKindsAndErrors) {
  // "#" and "@" select the two translated kinds, and using them turns address translation on; the
  // plain banks of the previous test leave it off.
  auto result = run({"-b#(CODE)B1=0,100,100", "-b@B2=0,100,100"});
  ASSERT_EQ(result.status, -1) << result.output;
  EXPECT_EQ(linker::banked_segments()[0].bank_kind, linker::kBankTranslated);
  EXPECT_EQ(linker::banked_segments()[1].bank_kind, linker::kBankTranslatedAt);
  EXPECT_TRUE(linker::output_request_settings().address_translation);
  // The three arguments lack the values, lack the increment, and have a stray character after the
  // count.
  for (const char* argument : {"B1", "B1=0,100", "B1=0,100,100,4x"}) {
    SetUp();
    expect_stop({std::string("-b") + argument},
                std::string("Error[e99]: Syntax error in segment definition: -b") + argument + "\n");
  }
}

TEST_F(PlacementTest, DuplicatesGoToTheNamedSegments) {
  // "*" as count is stored as 0xFFFFFFFF, and the increment may be negative: "-10" becomes -0x10.
  auto result = run({"-Z(CODE)x,y=0-FF", "-Kx=-10,*", "-Ky=20,3"});
  ASSERT_EQ(result.status, -1) << result.output;
  auto* x = static_cast<linker::duplicate_record*>(node("x")->duplicate_data);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->count, 0xFFFFFFFFu);
  EXPECT_EQ(x->increment.Signed(), -0x10);
  // The name and its first segment record share one duplicate record, so a change through either
  // is seen by both.
  EXPECT_EQ(linker::segment_side_or_none(*node("x")->first_record).duplicate_data, x);
  auto* y = static_cast<linker::duplicate_record*>(node("y")->duplicate_data);
  EXPECT_EQ(y->count, 3u);
  EXPECT_EQ(y->increment.Signed(), 0x20);
  EXPECT_TRUE(linker::duplicates_used());
}

TEST_F(PlacementTest, DuplicateErrors) {
  expect_stop({"-Kx=10,2"},
              "Error[e72]: Segment x must be defined in a segment definition option (-Z, -b or -P)\n" +
                  std::string(kFatalLine));
  // These fail for a missing "=", a missing count and a character left over after the count.
  for (const char* argument : {"x", "x=10", "x=10,2z"}) {
    SetUp();
    expect_stop({"-Z(CODE)x=0-FF", std::string("-K") + argument},
                std::string("Error[e106]: Syntax error or bad argument in -K") + argument + "\n" +
                    kFatalLine);
  }
}

TEST_F(PlacementTest, CopyInitPairs) {
  auto result = run({"-Z(DATA)D,I=0-FF", "-QD=I"});
  ASSERT_EQ(result.status, -1) << result.output;
  ASSERT_EQ(linker::copy_init_pairs().size(), 1u);
  EXPECT_EQ(linker::copy_init_pairs()[0].initialized, node("D"));
  EXPECT_EQ(linker::copy_init_pairs()[0].initializer, node("I"));
  // The pair is found by its initializer, the name on the right of "=".
  EXPECT_EQ(linker::find_copy_init_pair(node("I")), &linker::copy_init_pairs()[0]);

  SetUp();
  expect_stop({"-Z(DATA)D,I,J=0-FF", "-QD=I", "-QJ=I"},
              "Error[e128]: Segments cannot be mentioned more than once in a copy init command: "
              "\"-QJ=I\"\n");
  SetUp();
  expect_stop({"-Z(DATA)D,I=0-FF", "-QD,I"},
              "Error[e106]: Syntax error or bad argument in -QD,I\n" + std::string(kFatalLine));
}

TEST_F(PlacementTest, OverlapExemptions) {
  // Applied in table order: the overlay row before the overlap row.
  auto result = run({"-Z(CODE)A,B,C=0-FF", "--disable_overlap_check=A B", "--disable_overlay_check=C,A"});
  ASSERT_EQ(result.status, -1) << result.output;
  // The exemption holds in both directions but does not carry over: A is paired with B and with C,
  // yet B and C may still not overlap.
  EXPECT_TRUE(linker::may_overlap(node("A"), node("B")));
  EXPECT_TRUE(linker::may_overlap(node("B"), node("A")));
  EXPECT_FALSE(linker::may_overlap(node("B"), node("C")));
  ASSERT_NE(linker::overlap_exemptions(node("A")), nullptr);
  EXPECT_EQ(*linker::overlap_exemptions(node("A")),
            (std::vector<linker::segment_name_node*>{node("C"), node("B")}));

  SetUp();
  // B is not defined either, but the empty name between the commas is reached first and decides
  // the message.
  expect_stop({"-Z(CODE)A=0-FF", "--disable_overlap_check=A,,B"},
              "Error[e106]: Syntax error or bad argument in --disable_overlap_check=A,,B Empty "
              "segment name encountered\n" + std::string(kFatalLine));
  SetUp();
  expect_stop({"-Z(CODE)A=0-FF", "--disable_overlap_check=A,Q"},
              "Error[e106]: Syntax error or bad argument in --disable_overlap_check=A,Q The segment "
              "'Q' is not defined in a segment placement command\n" + std::string(kFatalLine));
}

}  // namespace
