// The statement records after the offset passes: kinds, offsets, sizes,
// label values and data bytes, through the passes' test seam.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assembler/block_stack.h"
#include "assembler/memory.h"
#include "assembler/passes.h"
#include "assembler/run.h"
#include "assembler/scanner.h"
#include "assembler/statement_parts.h"
#include "assembler/storage.h"
#include "passes_harness.h"
#include "test_host.h"

namespace {

using assembler::LabelSnapshot;
using passes_test::assemble;
using Bytes = std::vector<std::uint8_t>;

// Offsets are end offsets: the offset just after the statement.
TEST(Segments, EachSegmentCountsItsOwnOffsets) {
  // Going back to SA resumes its count: L1, NOP and L2 took one byte each, so L3 is 3. The first
  // NOP lies in the absolute segment.
  auto run = assemble(" NOP /  RSEG SA / L1 NOP /  NOP / L2 NOP /  RSEG DAT / D1 DEFS 4 /  RSEG SA / L3 NOP /  ASEG / L4 NOP /  END");
  ASSERT_EQ(run.status, 0) << run.console;
  ASSERT_EQ(run.modules.size(), 1u);
  LabelSnapshot l;
  struct Case {
    const char* name;
    std::int32_t value;
    std::int32_t state;
  };
  // Labels of relocatable segments are relative (state 2), of ASEG absolute.
  for (const Case& c : {Case{"L1", 0, 2}, Case{"L2", 2, 2}, Case{"D1", 0, 2}, Case{"L3", 3, 2}, Case{"L4", 0, 1}}) {
    ASSERT_TRUE(run.label(c.name, &l)) << c.name;
    EXPECT_EQ(l.value, c.value) << c.name;
    EXPECT_EQ(l.state, c.state) << c.name;
  }
  const auto& sizes = run.modules[0].segment_sizes;
  // Indexes follow first use. SA is selected twice but keeps index 2, and its four one-byte NOPs
  // give size 4.
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_EQ(sizes[1], 1);  // ASEG without an operand starts again at 0
  EXPECT_EQ(sizes[2], 4);  // SA
  EXPECT_EQ(sizes[3], 4);  // DAT
  ASSERT_NE(run.statement(" RSEG SA"), nullptr);
  EXPECT_EQ(run.statement(" RSEG SA")->kind, 11);
}

TEST(Segments, OrgMovesTheLocationAndItsLabelTakesTheValue) {
  // LO takes the operand, not the offset 1 reached before it. LN then sits at 100H, the plain NOP
  // at 101H and LE at 102H.
  auto run = assemble(" NOP / LO ORG 100H / LN NOP /  NOP / LE NOP /  END");
  ASSERT_EQ(run.status, 0) << run.console;
  LabelSnapshot l;
  ASSERT_TRUE(run.label("LO", &l));
  EXPECT_EQ(l.value, 0x100);
  ASSERT_TRUE(run.label("LE", &l));
  EXPECT_EQ(l.value, 0x102);
  // Statements are matched by the text of one source line, so a text that still holds the
  // separator finds nothing.
  EXPECT_EQ(run.statement(" NOP / LO ORG 100H") == nullptr, true);
  ASSERT_NE(run.statement("LO ORG 100H"), nullptr);
  EXPECT_EQ(run.statement("LO ORG 100H")->kind, 4);
}

TEST(Segments, RegisterNamesAndBadSegmentTypesAreRefused) {
  struct Case {
    const char* source;
    const char* message;
  };
  // A is a register name and so no segment name. The last two cases need two statements to fail:
  // the first one is accepted and the second contradicts it, in segment kind or in alignment.
  for (const Case& c : {Case{" RSEG A /  END", "Segment name expected"},
                        Case{" RSEG SA:CODE:NOROOT /  END", "Invalid syntax"},
                        Case{" RSEG SA:FOO /  END", "Segment type expected"},
                        Case{" RSEG SA /  STACK SA /  END", "Duplicate segment definitions"},
                        Case{" RSEG SA(2) /  RSEG SA(3) /  END", "Alignment already set"}}) {
    auto run = assemble(c.source);
    EXPECT_EQ(run.status, 2) << c.source;
    // Exactly one hit: the refused statement must not set off the same message again.
    EXPECT_EQ(run.count(c.message), 1) << c.source << "\n" << run.console;
  }
  // The counterpart to the NOROOT case above: ROOT in the same place is accepted.
  auto run = assemble(" RSEG SA:CODE:ROOT / X NOP /  END");
  EXPECT_EQ(run.status, 0) << run.console;
}

TEST(Segments, TheTwentyFirstSegmentKeepsNumbersDense) {
  std::string source;
  // Each segment holds a single one-byte NOP, so a wrong or skipped number shows up as a size
  // other than 1.
  for (int i = 0; i < 25; ++i) source += " RSEG S" + std::to_string(i) + " /  NOP / ";
  source += " END";
  auto run = assemble(source);
  ASSERT_EQ(run.status, 0) << run.console;
  // 25 named segments follow indexes 0 and 1, which gives 27 entries, with the named ones starting
  // at 2.
  ASSERT_EQ(run.modules[0].segment_sizes.size(), 27u);
  for (std::size_t i = 2; i < 27; ++i) EXPECT_EQ(run.modules[0].segment_sizes[i], 1) << i;
}

TEST(Chains, ForwardJumpsSettleAndLabelsFollow) {
  // JP settles at three bytes although LF is not yet known when it is read. With the 10 bytes of
  // DEFS that puts LF at 13 and LG one further; state 1 marks both as absolute.
  auto run = assemble(" JP LF /  DEFS 10 / LF NOP / LG NOP /  END");
  ASSERT_EQ(run.status, 0) << run.console;
  LabelSnapshot l;
  ASSERT_TRUE(run.label("LF", &l));
  EXPECT_EQ(l.value, 13);
  EXPECT_EQ(l.state, 1);
  ASSERT_TRUE(run.label("LG", &l));
  EXPECT_EQ(l.value, 14);
}

// One source, the text of the statement to look up in it, and what its record must hold. Size and
// bytes are separate because reserved room has a size but no bytes. The data item tests use the
// same type.
struct PaddingCase {
  const char* source;
  const char* statement;
  std::int32_t size;
  Bytes bytes;
};

TEST(Alignment, GapsAndFillBytes) {
  // The ALIGN operand is a power of two: ALIGN 2 after 5 bytes goes on to 8 and fills 3, and after
  // 8 bytes it fills none. ALIGNRAM 3 after one byte also goes on to 8, but its 7 bytes are just
  // reserved, as with DEFS, so the byte list stays empty. A second operand replaces the zero fill.
  const PaddingCase cases[] = {
      {" DEFB 1,2,3,4,5 /  ALIGN 2 /  END", " ALIGN 2", 3, {0, 0, 0}},
      {" DEFB 1,2,3,4,5,6,7,8 /  ALIGN 2 /  END", " ALIGN 2", 0, {}},
      {" DEFB 1 /  EVEN /  END", " EVEN", 1, {0}},
      {" DEFB 1,2 /  EVEN /  END", " EVEN", 0, {}},
      {" DEFB 1,2 /  ODD /  END", " ODD", 1, {0}},
      {" DEFB 1 /  ODD /  END", " ODD", 0, {}},
      {" DEFB 1 /  ALIGN 1,0FFH /  END", " ALIGN 1,0FFH", 1, {0xFF}},
      {" DEFB 1 /  EVEN 0FFH /  END", " EVEN 0FFH", 1, {0xFF}},
      {" DEFB 1 /  ALIGNRAM 3 /  END", " ALIGNRAM 3", 7, {}},
      {" DEFS 10 /  END", " DEFS 10", 10, {}},
  };
  for (const PaddingCase& c : cases) {
    auto run = assemble(c.source);
    ASSERT_EQ(run.status, 0) << c.source << "\n" << run.console;
    const auto* s = run.statement(c.statement);
    ASSERT_NE(s, nullptr) << c.source;
    EXPECT_EQ(s->size, c.size) << c.source;
    EXPECT_EQ(s->bytes, c.bytes) << c.source;
  }
}

TEST(Alignment, RangeAndSyntaxErrors) {
  auto run = assemble(" ALIGN 9 /  END");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.count("Limit exceeded: 'Error: Alignment expression out of range [0-8]', value is: 9 (decimal)"), 1)
      << run.console;
  // The limit of 8 holds for ALIGN; ALIGNRAM takes the same 9 without an error.
  EXPECT_EQ(assemble(" ALIGNRAM 9 /  END").status, 0);
  // The fill value must be set off by a comma.
  run = assemble(" ALIGN 1 0FFH /  END");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.count("Invalid syntax"), 1) << run.console;
  // An external name has no value within this module, so it cannot say how much room to reserve.
  run = assemble(" EXTERN XT /  DEFS XT /  END");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.count("Expression must be absolute"), 1) << run.console;
}

TEST(DataItems, BytesOfEachItemKind) {
  // A double-quoted string carries a closing zero and a single-quoted one does not, so DEFB gives
  // 4 and 3 bytes. DEFW fills up to whole words: 'ABC' grows from 3 to 4 bytes, while "ABC" with
  // its zero is 4 already. Numbers are stored low byte first, 1.5 being 3FC00000H as a 4-byte
  // float. 300 is 12CH and keeps just its low byte 2CH, without an error.
  const PaddingCase cases[] = {
      {" DEFB \"ABC\" /  END", " DEFB \"ABC\"", 4, {0x41, 0x42, 0x43, 0x00}},
      {" DEFB 'ABC' /  END", " DEFB 'ABC'", 3, {0x41, 0x42, 0x43}},
      {" DEFW 'ABC' /  END", " DEFW 'ABC'", 4, {0x41, 0x42, 0x43, 0x00}},
      {" DEFW \"ABC\" /  END", " DEFW \"ABC\"", 4, {0x41, 0x42, 0x43, 0x00}},
      {" DEFD 1.5 /  END", " DEFD 1.5", 4, {0x00, 0x00, 0xC0, 0x3F}},
      {" DEFD -1.5 /  END", " DEFD -1.5", 4, {0x00, 0x00, 0xC0, 0xBF}},
      {" DEFW 1234H,-2 /  END", " DEFW 1234H,-2", 4, {0x34, 0x12, 0xFE, 0xFF}},
      {" DEFB 1,'A',-1 /  END", " DEFB 1,'A',-1", 3, {0x01, 0x41, 0xFF}},
      {" DEFB '' /  END", " DEFB ''", 0, {}},
      {" DEFA 10203H /  END", " DEFA 10203H", 3, {0x03, 0x02, 0x01}},
      {" DEFB 300 /  END", " DEFB 300", 1, {0x2C}},
  };
  for (const PaddingCase& c : cases) {
    auto run = assemble(c.source);
    ASSERT_EQ(run.status, 0) << c.source << "\n" << run.console;
    const auto* s = run.statement(c.statement);
    ASSERT_NE(s, nullptr) << c.source;
    EXPECT_EQ(s->kind, 7) << c.source;
    EXPECT_EQ(s->size, c.size) << c.source;
    EXPECT_EQ(s->bytes, c.bytes) << c.source;
  }
}

TEST(DataItems, FloatsOnlyInFourAndEightByteElements) {
  // These directives have elements of three, one and two bytes, none of which can hold a float.
  for (const char* source : {" DEFA 1.5 /  END", " DEFB 1.5 /  END", " DEFW 2.5 /  END"}) {
    auto run = assemble(source);
    EXPECT_EQ(run.status, 2) << source;
    EXPECT_EQ(run.count("Error[0]: Invalid syntax"), 1) << source << "\n" << run.console;
  }
}

TEST(DataItems, ForwardLabelsInDataAreSettled) {
  // The two words take 4 bytes, so LX is 4 and the second item 5. Both are unknown when the line
  // is read and must be filled in later.
  auto run = assemble(" DEFW LX,LX+1 / LX NOP /  END");
  ASSERT_EQ(run.status, 0) << run.console;
  const auto* s = run.statement(" DEFW LX,LX+1");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bytes, (Bytes{0x04, 0x00, 0x05, 0x00}));
}

TEST(Conditional, BranchesAssembleOnlyTheTakenPart) {
  struct Case {
    const char* source;
    bool nop;
    bool halt;
  };
  // In the third case the inner .IF 1 stands in skipped text and must not switch assembly on, and
  // its .ENDIF must not close the outer block. In the last one .ELSE has to be noticed while
  // skipping even though a label precedes it.
  for (const Case& c : {Case{" .IF 1 /  NOP /  .ELSE /  HALT /  .ENDIF /  END", true, false},
                        Case{" .IF 0 /  NOP /  .ELSE /  HALT /  .ENDIF /  END", false, true},
                        Case{" .IF 0 /  .IF 1 /  NOP /  .ENDIF /  .ELSE /  HALT /  .ENDIF /  END", false, true},
                        Case{" .IF 1 /  .IF 0 /  NOP /  .ENDIF /  HALT /  .ENDIF /  END", false, true},
                        Case{" .IF 0 /  NOP / LBL .ELSE /  HALT /  .ENDIF /  END", false, true}}) {
    auto run = assemble(c.source);
    ASSERT_EQ(run.status, 0) << c.source << "\n" << run.console;
    const auto* nop = run.statement(" NOP");
    const auto* halt = run.statement(" HALT");
    // Kind 2 is an assembled instruction. A skipped one may be absent or be recorded with another
    // kind, and both count as not taken.
    EXPECT_EQ(nop != nullptr && nop->kind == 2, c.nop) << c.source;
    EXPECT_EQ(halt != nullptr && halt->kind == 2, c.halt) << c.source;
    // One branch of one byte, so the absolute segment must end at 1 whichever side was taken.
    EXPECT_EQ(run.modules[0].segment_sizes[1], 1) << c.source;
  }
}

TEST(Conditional, UnbalancedDirectives) {
  struct Case {
    const char* source;
    int status;
    const char* message;
  };
  // In the fifth case .ENDIF begins in the first column, since one blank alone follows the slash.
  // It does not close the skipped block, and the run ends with status 3 instead of 2. The last two
  // cases show that a condition needs a value known on the spot: neither a later label nor a
  // relocatable one will do.
  for (const Case& c : {Case{" .ELSE /  END", 2, "ELSE without IF"},
                        Case{" .ENDIF /  END", 2, "ENDIF without IF"},
                        Case{" .IF 0 /  .ELSE /  .ELSE /  .ENDIF /  END", 2, "ELSE without IF"},
                        Case{" .IF 1 /  NOP /  END", 2, "Unbalanced conditional assembly directives"},
                        Case{" .IF 0 /  NOP / .ENDIF /  END", 3, "Unbalanced conditional assembly directives"},
                        Case{" .IF LX /  .ENDIF / LX NOP /  END", 2, "Expression can not be forward"},
                        Case{" RSEG SA / LR NOP /  .IF LR /  .ENDIF /  END", 2, "Expression can not be forward"}}) {
    auto run = assemble(c.source);
    EXPECT_EQ(run.status, c.status) << c.source;
    EXPECT_EQ(run.count(c.message), 1) << c.source << "\n" << run.console;
  }
  // An absolute label defined earlier is allowed. LA is 0, so the +1 is what makes the condition
  // true and lets HALT through.
  auto run = assemble(" ASEG / LA NOP /  .IF LA+1 /  HALT /  .ENDIF /  END");
  EXPECT_EQ(run.status, 0) << run.console;
  ASSERT_NE(run.statement(" HALT"), nullptr);
}

TEST(Equates, ValuesAndRedefinitions) {
  // The second EQU is refused and the first value stays in force.
  auto run = assemble("VA EQU 5 / VA EQU 6 /  END");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.count("Duplicate label:'VA'"), 1) << run.console;
  LabelSnapshot l;
  // This asks the assembler for what the latest run left behind, not the Run, so it has to come
  // before the next call of assemble.
  ASSERT_TRUE(assembler::label_value_of("VA", &l));
  EXPECT_EQ(l.value, 5);

  // DEFL may change its own name: VB goes from 5 to 6, and VC, coming after that, is 6*2.
  run = assemble("VB DEFL 5 / VB DEFL VB+1 / VC EQU VB*2 /  END");
  ASSERT_EQ(run.status, 0) << run.console;
  ASSERT_TRUE(assembler::label_value_of("VB", &l));
  EXPECT_EQ(l.value, 6);
  ASSERT_TRUE(assembler::label_value_of("VC", &l));
  EXPECT_EQ(l.value, 12);

  // VE uses VF before it is defined and still ends as 3+10. The equals sign and ASSIGN are
  // accepted as defining words too.
  run = assemble("VD = 3 / VE ASSIGN VD+VF / VF EQU 10 /  END");
  ASSERT_EQ(run.status, 0) << run.console;
  ASSERT_TRUE(assembler::label_value_of("VE", &l));
  EXPECT_EQ(l.value, 13);
}

TEST(Symbols, DeclarationsAndTheirConflicts) {
  struct Case {
    const char* source;
    int status;
    const char* message;
  };
  // In the second case X is really defined, so the message can come just from the two
  // declarations. PUBLIC takes no type after the name, while EXTERN does, as the run below shows.
  for (const Case& c : {Case{" LOCAL LX /  END", 2, "LOCALs not allowed in this context, ('LX')"},
                        Case{" PUBLIC X /  EXTERN X / X NOP /  END", 2, "Can't be both PUBLIC and EXTERN"},
                        Case{" EXTERN XT /  ORG XT /  END", 2, "EXTERN not allowed"},
                        Case{" PUBLIC X:CODE / X NOP /  END", 2, "',' expected"},
                        Case{"X DEFL 1 /  PUBLIC X /  END", 2, "Illegal operation on non-constant label"}}) {
    auto run = assemble(c.source);
    EXPECT_EQ(run.status, c.status) << c.source;
    EXPECT_EQ(run.count(c.message), 1) << c.source << "\n" << run.console;
  }
  // Declaring EX twice, once with a type and once without, is no conflict.
  auto run = assemble(" PUBLIC PX,PY /  EXTERN EX:CODE /  EXTERN EX / PX NOP / PY NOP /  JP EX /  END");
  ASSERT_EQ(run.status, 0) << run.console;
  int declarations = 0;
  for (const auto& s : run.modules[0].statements)
    if (s.kind == 6) {
      ++declarations;
      // Declarations are kind 6 and belong to segment 0, not to segment 1, where the instructions
      // of this source go.
      EXPECT_EQ(s.segment, 0);
    }
  EXPECT_EQ(declarations, 3);
}

TEST(Modules, EachModuleIsResolvedOnItsOwn) {
  // MA leaves its location at 2. LB must be 0 all the same, as the second module counts from the
  // start again.
  auto run = assemble(" NAME MA / LA NOP /  NOP /  ENDMOD /  MODULE MB / LB NOP /  NOP /  END");
  ASSERT_EQ(run.status, 0) << run.console;
  ASSERT_EQ(run.modules.size(), 2u);
  EXPECT_EQ(run.modules[0].name, "MA");
  EXPECT_EQ(run.modules[1].name, "MB");
  LabelSnapshot l;
  ASSERT_TRUE(run.label("LB", &l, 1));
  EXPECT_EQ(l.value, 0);

  // Labels end with their module, so LA is unknown in MB.
  run = assemble(" NAME MA / LA NOP /  NOP /  ENDMOD /  NAME MB /  JP LA /  END");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.count("Undefined symbol:'LA'"), 1) << run.console;

  // A name given by DEFINE outlives ENDMOD and can still be used in the next module.
  run = assemble(" NAME MA / DA DEFINE 5 /  NOP /  NOP /  ENDMOD /  NAME MB /  LD A,DA /  END");
  EXPECT_EQ(run.status, 0) << run.console;
}

TEST(Modules, EmptyModulesAreSkippedWithAWarning) {
  // Status 1 goes with a warning alone; elsewhere in these tests errors give 2 and a run that is
  // broken off gives 3.
  auto run = assemble(" MODULE X /  END");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.count("Empty module 'X', module skipped"), 1) << run.console;
  // The warning is tied to the module's own contents: X is named, while Y with its two NOPs is
  // not.
  run = assemble(" MODULE X /  ENDMOD /  NAME Y /  NOP /  NOP /  END");
  EXPECT_EQ(run.count("Empty module 'X', module skipped"), 1) << run.console;
  EXPECT_EQ(run.count("Empty module 'Y'"), 0) << run.console;
  // Without END the file runs out inside the program, and that gives status 3.
  run = assemble(" NOP");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.count("Unexpected end of file encountered"), 1) << run.console;
  run = assemble(" ENDMOD /  END");
  EXPECT_EQ(run.count("END before start of module"), 1) << run.console;
}

TEST(Resolve, UndefinedSymbolsAreReportedOnceAndTakeOne) {
  // Three uses bring one message. The name then counts as 1, which the DEFB byte makes visible.
  auto run = assemble(" LD A,FOO /  LD B,FOO /  DEFB FOO /  END");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.count("Undefined symbol:'FOO'"), 1) << run.console;
  const auto* s = run.statement(" DEFB FOO");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bytes, (Bytes{0x01}));
}

// A name written directly behind a string is read ahead with the string;
// it is used there, never defined, so its later uses are undefined symbols.
TEST(Resolve, NameBehindAStringIsNeverALabel) {
  // The messages are the full console lines expected, in the order they appear.
  struct Case {
    const char* first_line;
    std::vector<std::string> messages;
  };
  const std::string bad_instruction = "\"t.s01\",1  Error[40]: Bad instruction";
  const std::string bad_label = "\"t.s01\",1  Error[41]: Bad label";
  const std::string undefined_at_1 = "\"t.s01\",1  Error[50]: Undefined symbol:'BB'";
  const std::string undefined_at_2 = "\"t.s01\",2  Error[50]: Undefined symbol:'BB'";
  const Case cases[] = {
      {"A\"\"BB: NOP", {bad_instruction, undefined_at_1}},
      {"A\"x\"BB: NOP", {bad_instruction, undefined_at_1}},
      {"A\"\"BB:", {bad_instruction, undefined_at_1}},
      {"A\"\"BB NOP", {bad_instruction, undefined_at_1}},
      {"A: 'xy'BB: NOP", {bad_instruction, undefined_at_1}},
      {" A\"\"BB: NOP", {bad_instruction, undefined_at_2}},
      {"A''BB: NOP", {bad_instruction, undefined_at_2}},
      {"\"x\"BB: NOP", {bad_label, bad_instruction, undefined_at_1}},
      {"\"\"BB NOP", {bad_label, bad_instruction, undefined_at_1}},
  };
  for (const Case& c : cases) {
    auto run = assemble(std::string(c.first_line) + " /  JP BB /  END");
    EXPECT_EQ(run.status, 2) << c.first_line << "\n" << run.console;
    std::vector<std::string> messages;
    // Gathers each console stretch from the file name up to the line's end. Comparing the whole
    // list also catches messages that are extra or out of order.
    for (std::size_t at = run.console.find("\"t.s01\","); at != std::string::npos;
         at = run.console.find("\"t.s01\",", at + 1))
      messages.push_back(run.console.substr(at, run.console.find('\n', at) - at));
    EXPECT_EQ(messages, c.messages) << c.first_line << "\n" << run.console;
  }
}

TEST(Resolve, TooLongSegmentStopsTheRun) {
  // The first NOP fills the last address, FFFFFFH, and moves the location to 1000000H, past the
  // limit in the message.
  auto run = assemble(" ORG 0FFFFFFH /  NOP / LX NOP /  END");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.count("Segment too long (max is ffffff)"), 1) << run.console;
}

TEST(Aseg, OverlappingOrgBlocksAreReportedOnce) {
  // The first block covers 10H to 13H, and the two NOPs land on 12H and 13H, both inside it.
  auto run = assemble(" ORG 10H /  DEFS 4 /  ORG 12H /  NOP /  NOP /  END");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.count("Different parts of ASEG have overlapping code"), 2) << run.console;
  // Blocks that merely touch are fine: one starts at 14H just behind the first, the other ends at
  // 0FH just before it.
  run = assemble(" ORG 10H /  DEFS 4 /  ORG 14H /  NOP /  ORG 0 /  DEFS 10H /  END");
  EXPECT_EQ(run.status, 0) << run.console;
  // One byte more than above: 11H bytes from 0 reach 10H and hit the first block.
  run = assemble(" ORG 10H /  DEFS 4 /  ORG 0 /  DEFS 11H /  END");
  EXPECT_EQ(run.count("Different parts of ASEG have overlapping code"), 1) << run.console;
}

TEST(Units, PaddingStringsAndByteStrings) {
  struct Pad {
    std::int32_t exponent, offset, padding;
  };
  // The exponent gives the boundary: 2 means multiples of 4, so offset 5 needs 3, and 0 never
  // needs any. Exponent -1 asks for an odd offset, so 4 needs 1 and 5 none. With 8 the boundary is
  // 256, hence 255 from offset 1.
  for (const Pad& p : {Pad{2, 5, 3}, Pad{2, 8, 0}, Pad{0, 7, 0}, Pad{-1, 4, 1}, Pad{-1, 5, 0}, Pad{8, 1, 255}})
    EXPECT_EQ(assembler::alignment_padding(p.exponent, p.offset), p.padding) << p.exponent << "," << p.offset;

  // The calls below bypass assemble, so the host and the run state have to be set up by hand
  // first.
  assembler_test::install_test_host();
  assembler::reset_run_A01();
  char abc[] = "ABC";
  // Both records count the closing zero in their length of 4; the last field tells double quotes
  // (1) from single ones (0).
  assembler::StringRecord dq{abc, 4, 1}, sq{abc, 4, 0};
  // The lengths returned are one above the data bytes: 4 bytes for the double-quoted string, 3 for
  // the single-quoted one, and 4 once that is filled up to words.
  EXPECT_EQ(assembler::pad_string_A09(&dq, 1, 0)->length, 5);
  EXPECT_EQ(assembler::pad_string_A09(&sq, 1, 0)->length, 4);
  EXPECT_EQ(assembler::pad_string_A09(&sq, 2, 0)->length, 5);
  EXPECT_EQ(assembler::pad_string_A09(&dq, 4, 2)->length, 3);

  // Digits as the scanner stores them: '0' plus the digit's value.
  std::strcpy(assembler::scanner().token_text, "12:");
  // The colon is '0' plus 10, so the digits are 1, 2 and A. They are packed from the left, giving
  // 12H and A0H, and zeros fill the rest.
  assembler::HexBytes* h = assembler::hex_string_record_A05(3, 4);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->length, 5);
  EXPECT_EQ(Bytes(h->bytes, h->bytes + 5), (Bytes{0x12, 0xA0, 0, 0, 0}));
  std::strcpy(assembler::scanner().token_text, "123456789");
  // Four bytes hold eight digits, so the ninth is refused with a null result.
  EXPECT_EQ(assembler::hex_string_record_A05(9, 4), nullptr);
  EXPECT_NE(assembler_test::test_host().console.find("Too many digits"), std::string::npos);
}

// The library assembles many times in one process: nothing of a run may
// point into the blocks of the one before.
TEST(Runs, EachRunStartsFromNothingOfTheLast) {
  // DEFS gets its size from L1, defined on a later line. L2 is therefore 3 bytes of JP plus 2, and
  // anything left over from an earlier run could upset that sum.
  const char* source = " JP L2 /  DEFS L1 / L2 NOP / L1 EQU 2 /  END";
  for (int i = 0; i < 3; ++i) {
    auto run = assemble(source);
    ASSERT_EQ(run.status, 0) << run.console;
    LabelSnapshot l;
    ASSERT_TRUE(run.label("L2", &l));
    EXPECT_EQ(l.value, 3 + 2) << "run " << i;
  }
  // A core call straight after a run's reset reports against no statement
  // of the previous run.
  assembler_test::install_test_host();
  assembler::reset_run_A01();
  assembler::reset_block_stack_A10();
  // Popping from an empty stack makes the assembler report an error at a moment when no statement
  // has been read.
  EXPECT_EQ(assembler::pop_block_A10(3), 0);
  EXPECT_NE(assembler_test::test_host().console.find("ENDIF without IF"), std::string::npos);
}

TEST(Units, BlockStackMismatches) {
  assembler_test::install_test_host();
  assembler::reset_run_A01();
  assembler::reset_block_stack_A10();
  EXPECT_EQ(assembler::pop_block_A10(3), 0);
  EXPECT_NE(assembler_test::test_host().console.find("ENDIF without IF"), std::string::npos);
  assembler::push_block_A10(1, nullptr, 1);
  // The block pushed last must come off first, so kind 3 is on top of kind 1.
  assembler::push_block_A10(3, nullptr, 1);
  EXPECT_EQ(assembler::top_block_A10().kind, 3);
  EXPECT_EQ(assembler::pop_block_A10(3), 1);
  // Kind 1 is on top now, so asking for 2 is a mismatch with a message of its own.
  EXPECT_EQ(assembler::pop_block_A10(2), 0);
  EXPECT_NE(assembler_test::test_host().console.find("End of macro expected"), std::string::npos);
  EXPECT_EQ(assembler::pop_block_A10(1), 0);
}

}  // namespace
