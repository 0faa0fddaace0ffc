// Function frames: the calling convention's places and displacements, the
// prologue and epilogue of each frame kind, interrupt and monitor
// functions, and the register saving.
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/target_option.h"
#include "function_builder.h"

namespace {

using namespace codegen;
using codegen_test::code_text;
using codegen_test::CodegenRun;
using codegen_test::TestFunction;

// Compiles small functions made with TestFunction and checks the frame code around their bodies,
// the registers saved and the places given to parameters. Most tests run the driver and compare
// text. Others stop after the entry statement and read the current function's registers or
// displacements, which stay available after generation. Generator state and recorded output are
// shared between compiles, so a test resets them with start or options before building another
// function.
class CodegenFrames : public CodegenRun {
 protected:
  // The resets come first, so the option words set after them survive, and the letters are read
  // before the target is initialised. A failed ASSERT leaves this helper before init_target_P00,
  // but the calling test carries on.
  void options(int level, bool speed, const char* letters = "") {
    begin_codegen_run();
    harness::reset_fake_front_end();
    harness::recorder().words.opt_level = level;
    harness::recorder().words.optimize_for_speed = speed ? 1 : 0;
    if (*letters) {
      ASSERT_EQ(target_option_P00(letters), 0);
    }
    init_target_P00();
  }
  // Returns instruction text without code bytes and without labelled lines. The function must
  // already be finished, since the last CVM is taken as the end.
  std::string compile(TestFunction& f) {
    gen_function_code_P00(f.cvms.first(), f.cvms.last());
    return code_text();
  }
  // int p(int a) { return a; }
  void identity(TestFunction& f) {
    harness::FakeAm* a = f.param(3);
    f.enter();
    f.returns(f.read(-182, a, 3), 3);
    f.finish();
  }
  // Tells the two ways a compile can stop apart: an internal error gives its report, a fatal user
  // error the last recorded text. An error that does not abort still yields "no error" here.
  std::string user_error(TestFunction& f) {
    try {
      compile(f);
    } catch (const harness::InternalError& e) {
      return e.report();
    } catch (const harness::FatalAbort&) {
      const auto& texts = harness::recorder().error_texts;
      return texts.empty() ? "fatal without text" : texts.back();
    }
    return "no error";
  }
};

// An int comes back in HL, a char in A and a long in BC:HL. For 0x12345678 the high word 0x1234 is
// 4660 in BC and the low word 0x5678 is 22136 in HL.
TEST_F(CodegenFrames, ConstantReturns) {
  struct Case {
    int16_t parst;
    int64_t value;
    const char* lines;
  };
  for (const Case& c : {Case{3, 0, "21 00 00|\tLD\tHL,0\nC9|\tRET\n"}, Case{1, 0, "AF|\tXOR\tA\nC9|\tRET\n"},
                        Case{5, 0x12345678, "01 34 12|\tLD\tBC,4660\n21 78 56|\tLD\tHL,22136\nC9|\tRET\n"}}) {
    start(3);
    TestFunction f(c.parst);
    f.enter();
    f.returns(f.constant(c.parst, c.value), c.parst);
    f.finish();
    // Calls the driver directly because the code bytes are compared as well, which compile would
    // strip.
    gen_function_code_P00(f.cvms.first(), f.cvms.last());
    EXPECT_EQ(output(), c.lines) << c.parst;
  }
  start(3);
  TestFunction v;
  v.enter();
  v.finish();
  EXPECT_EQ(compile(v), "\tRET\n");
}

TEST_F(CodegenFrames, EntryRoutineFrameOfAParameter) {
  TestFunction f(3);
  identity(f);
  const std::string code = compile(f);
  EXPECT_EQ(code.substr(0, code.find('\n')), "\tCALL\t?ENT_PARM_DIRECT_L09");
  // Searching from size - 2 skips the final newline, so the match is the one before the last line.
  EXPECT_EQ(code.substr(code.rfind('\n', code.size() - 2) + 1), "\tJP\t?LEAVE_DIRECT_L09\n");
}

TEST_F(CodegenFrames, RstFormsOfTheEntryRoutines) {
  options(3, false, "r");
  TestFunction f(3);
  identity(f);
  compile(f);
  const auto& lines = harness::recorder().lines;
  ASSERT_GE(lines.size(), 2u);
  // A labelled first line is the function name, so the entry instruction is then the second line.
  EXPECT_EQ(harness::format_line(lines[lines.size() > 0 && !lines[0].label.empty() ? 1 : 0]), "CF|\tRST\t8H");
  EXPECT_EQ(harness::format_line(lines.back()), "E7|\tRST\t20H");
}

// PUSH DE right after IX is set stores the parameter at IX-2, so that push is part of the expected
// opening. The body in between is left open.
TEST_F(CodegenFrames, InlineFrameForSpeed) {
  options(3, true);
  TestFunction f(3);
  identity(f);
  const std::string code = compile(f);
  const std::string begin = "\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tPUSH\tDE\n";
  const std::string end = "\tLD\tSP,IX\n\tPOP\tIX\n\tRET\n";
  EXPECT_EQ(code.substr(0, begin.size()), begin) << code;
  // Guards the subtraction below, which would wrap around if the code were shorter than the
  // expected ending.
  ASSERT_GE(code.size(), end.size());
  EXPECT_EQ(code.substr(code.size() - end.size()), end) << code;
}

// BC is pushed before DE, putting them at IX-2 and IX-4. The 4 bytes of locals are two PUSH AF of
// two bytes each, and LD SP,IX releases everything at once.
TEST_F(CodegenFrames, SpeedFrameWithTwoParametersAndLocals) {
  options(3, true);
  TestFunction f(0);
  f.param(3);
  f.param(3);
  f.local(3, 4);
  f.enter();
  f.finish();
  EXPECT_EQ(compile(f),
            "\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tPUSH\tBC\n\tPUSH\tDE\n\tPUSH\tAF\n\tPUSH\tAF\n"
            "\tLD\tSP,IX\n\tPOP\tIX\n\tRET\n");
}

// The 10 bytes of locals are passed as a negative word placed directly after the CALL.
TEST_F(CodegenFrames, SizeFrameWithLocalsNamesItsSize) {
  TestFunction f(0);
  f.local(3, 10);
  f.enter();
  f.finish();
  EXPECT_EQ(compile(f), "\tCALL\t?ENT_AUTO_DIRECT_L09\n\tDEFW\t-10\n\tJP\t?LEAVE_DIRECT_L09\n");
}

TEST_F(CodegenFrames, UserErrorsEndTheCompile) {
  TestFunction v3(3);
  v3.facts.flags = FI_VERSION_3;
  v3.enter();
  v3.finish();
  EXPECT_EQ(user_error(v3), "Cannot create version 3 functions");
  start(3);
  TestFunction rnb(3);
  rnb.facts.flags = FI_REALLY_NON_BANKED;
  rnb.enter();
  rnb.finish();
  EXPECT_EQ(user_error(rnb), "__really_non_banked functions must be static");
  start(3);
  TestFunction big(0);
  // 63489 is 0xF801, one byte above the largest frame accepted, 0xF800, which is tried further
  // down.
  big.local(3, 63489);
  big.enter();
  big.finish();
  EXPECT_EQ(user_error(big), "Too large stack frame");
  start(3);
  TestFunction largest(0);
  largest.local(3, 0xF800);
  largest.enter();
  largest.finish();
  EXPECT_EQ(user_error(largest), "no error");
}

TEST_F(CodegenFrames, InterruptWithAlternateSet) {
  TestFunction f(0);
  f.facts.flags = FI_INTERRUPT | FI_USING;
  f.facts.using_value = IM_ALTERNATE_SET;
  f.enter();
  f.finish();
  // The exchanges undo themselves, so the exit repeats the entry pair before EI and RETI.
  EXPECT_EQ(compile(f), "\tEX\tAF,AF'\n\tEXX\n\tEX\tAF,AF'\n\tEXX\n\tEI\n\tRETI\n");
  start(3);
  TestFunction nmi(0);
  nmi.facts.flags = FI_INTERRUPT | FI_USING;
  nmi.facts.using_value = IM_NMI;
  nmi.enter();
  nmi.finish();
  // Without ALTERNATE_SET the interrupt saves AF.
  EXPECT_EQ(compile(nmi), "\tPUSH\tAF\n\tPOP\tAF\n\tRETN\n");
}

// This error is recorded without ending the compile, so the text is read from the recorder;
// user_error would report "no error".
TEST_F(CodegenFrames, AlternateSetConflictsWithUa) {
  options(3, false, "a");
  TestFunction f(0);
  f.facts.flags = FI_INTERRUPT | FI_USING;
  f.facts.using_value = IM_ALTERNATE_SET;
  f.enter();
  f.finish();
  compile(f);
  ASSERT_EQ(harness::recorder().error_texts.size(), 1u);
  EXPECT_EQ(harness::recorder().error_texts[0], "Cannot have both '-ua' and ALTERNATE_SET interrupts");
}

// The store of a long constant to a static long goes through BC:HL, and BC
// is a register the caller expects back.
void store_to_static(TestFunction& f) {
  harness::FakeAm* x = f.global("x", 5, 4);
  f.enter();
  // 0x10002 splits into 1 for BC and 2 for HL; the low word goes to x and the high word to x+2.
  f.statement(-194, f.address(-179, x), f.constant(5, 0x10002), 5);
  f.finish();
}

TEST_F(CodegenFrames, UsedCalleeSavedRegistersAreSavedExceptInACTask) {
  TestFunction f(0);
  store_to_static(f);
  EXPECT_EQ(compile(f), "\tPUSH\tBC\n\tLD\tBC,1\n\tLD\tHL,2\n\tLD\t(x),HL\n\tLD\t(x+2),BC\n\tPOP\tBC\n\tRET\n");
  start(3);
  TestFunction task(0);
  // With this flag both the PUSH and the POP of BC disappear, while the store itself is unchanged.
  task.facts.flags = FI_C_TASK;
  store_to_static(task);
  EXPECT_EQ(compile(task), "\tLD\tBC,1\n\tLD\tHL,2\n\tLD\t(x),HL\n\tLD\t(x+2),BC\n\tRET\n");
}

// The frameless variant keeps the result in HL across the release of the
// locals by parking it in DE: DE is then saved like any register used.
TEST_F(CodegenFrames, ScratchRegistersOfFrameSequencesAreSaved) {
  TestFunction f(3);
  f.local(3, 10);
  f.enter();
  f.returns(f.constant(3, 7), 3);
  f.finish();
  // Generation is called past the driver to pick the variant by its last argument, so the graph
  // must be emitted by hand afterwards. PUSH DE precedes the allocation, and adding 10 brings SP
  // back to it for the POP.
  FlowGraph* g = gen_target_code_P00(f.cvms.first(), f.cvms.last(), nullptr, 1);
  generate_code_P61(g);
  EXPECT_EQ(code_text(),
            "\tPUSH\tDE\n\tLD\tHL,-10\n\tADD\tHL,SP\n\tLD\tSP,HL\n\tLD\tHL,7\n\tEX\tDE,HL\n\tLD\tHL,10\n"
            "\tADD\tHL,SP\n\tLD\tSP,HL\n\tEX\tDE,HL\n\tPOP\tDE\n\tRET\n");
  // An interrupt function allocating its locals clobbers HL, which it saves.
  start(3);
  TestFunction i(0);
  i.facts.flags = FI_INTERRUPT;
  i.local(3, 10);
  i.enter();
  i.finish();
  const std::string code = compile(i);
  EXPECT_NE(code.find("\tPUSH\tHL\n"), std::string::npos) << code;
  EXPECT_NE(code.find("\tPOP\tHL\n"), std::string::npos) << code;
}

TEST_F(CodegenFrames, ParameterPlacesOfTheTypeCode) {
  harness::CvmList cvms;
  auto arg = [&](int16_t parst) {
    Cvm* a = cvms.tree(-186);
    a->parst = parst;
    return a;
  };
  struct Case {
    int16_t first, second;
    int place1, place2;
  };
  // Place 0 means no register. After an int in DE a long finds no room, and a long takes DE and
  // BC, leaving none for the int behind it.
  for (const Case& c : {Case{1, 1, 2, 6}, Case{3, 5, 3, 0}, Case{5, 3, 5, 0}, Case{3, 3, 3, 7}, Case{25, 1, 4, 0}}) {
    Cvm* list = cvms.arguments({arg(c.first), arg(c.second)});
    const uint16_t code = fcn_type(list, Callee{3, false, false, false});
    EXPECT_EQ(first_place(code), c.place1) << c.first << "," << c.second;
    EXPECT_EQ(second_place(code), c.place2) << c.first << "," << c.second;
    EXPECT_EQ(result_kind(code), 1);
  }
  Cvm* s = cvms.tree(-187);
  // This first argument keeps the int after it out of registers too, so the whole code is 0.
  s->parst = 0;
  EXPECT_EQ(fcn_type(cvms.arguments({s, arg(3)}), Callee{0, false, false, false}), 0);
  EXPECT_EQ(result_kind(fcn_type(nullptr, Callee{1, false, false, true})), 3);  // a banked char in L
  // The int result still gives kind 1, but the argument gets no register place.
  EXPECT_EQ(fcn_type(cvms.arguments({arg(3)}), Callee{3, true, false, false}), 0x1000);
  // Version 3: (long, char, int) puts the long in DE:HL and the char in C.
  const uint16_t v3 = fcn_type(cvms.arguments({arg(5), arg(1), arg(3)}), Callee{3, false, true, false});
  EXPECT_EQ(result_kind(v3), 7);
  EXPECT_EQ(first_place(v3), 10);
  EXPECT_EQ(second_place(v3), 6);
  EXPECT_EQ(third_place(v3), 0);
}

TEST_F(CodegenFrames, CalleeRegisterParameters) {
  struct Case {
    int16_t first, second;
    LocMask regs;
  };
  for (const Case& c : {Case{1, 1, bit(R_E) | bit(R_C)}, Case{3, 5, bit(R_DE)}, Case{5, 3, bit(R_DE) | bit(R_BC)}}) {
    start(3);
    TestFunction f(0);
    f.param(c.first);
    f.param(c.second);
    f.enter();
    f.finish();
    // Passing the first CVM as both ends handles just the entry statement, which is enough to
    // settle the parameters.
    gen_target_code_P00(f.cvms.first(), f.cvms.first(), nullptr, 0);
    EXPECT_EQ(current_function().parm_regs, c.regs) << c.first << "," << c.second;
    // Two chars take 4 bytes, as each fills a two-byte slot, and so does a leading long. With
    // (int, long) the int alone is in a register, hence 2.
    EXPECT_EQ(current_function().parm_area, c.second == 5 && c.first != 5 ? 2 : 4);
  }
}

TEST_F(CodegenFrames, FrameDisplacementsAndIxReach) {
  // An int at 114 ends at 115 and fits; at 115 it would end at 116 and does not, while a one-byte
  // char still does.
  EXPECT_EQ(is_out_of_IX_range_P03(114, 3, 1), 0);
  EXPECT_EQ(is_out_of_IX_range_P03(115, 3, 1), 1);
  EXPECT_EQ(is_out_of_IX_range_P03(115, 1, 1), 0);
  EXPECT_EQ(is_out_of_IX_range_P03(-128, 1, 1), 0);
  EXPECT_EQ(is_out_of_IX_range_P03(-128, 3, 1), 1);
  EXPECT_EQ(is_out_of_IX_range_P03(0, 3, 0), 1);  // no frame register
  EXPECT_EQ(failure([] { is_out_of_IX_range_P03(0, 40, 1); }), "is_out_of_IX_range_P03: bad parst size 40");
  // Entry-routine frame of f(long a, int b) with 6 bytes of locals: the
  // long at IX+2..IX+5, the int on the stack above the return address.
  TestFunction f(0);
  f.param(5);
  f.param(3);
  f.local(3, 6);
  f.enter();
  f.finish();
  gen_target_code_P00(f.cvms.first(), f.cvms.first(), nullptr, 0);
  // The long fills IX+2 to IX+5 and the return address the next two bytes, so the int, whose
  // offset word is -2 - 4 = -6, lies at 8. The 6 bytes of locals start at IX-6, and the one at
  // offset 4 is at -2.
  EXPECT_EQ(frame_displacement_P03(-2), 2);
  EXPECT_EQ(frame_displacement_P03(-6), 8);
  EXPECT_EQ(frame_displacement_P03(100000000), -6);
  EXPECT_EQ(frame_displacement_P03(100000004), -2);
}

}  // namespace
