// The entry and leave routines build and remove the frame the compiler's
// size-optimised functions address through IX; calls through pointers and
// banked calls reach their target with every register intact; the
// monitor leave routines give back the interrupt state of the entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract_check.h"

namespace c_runtime {
namespace {

constexpr unsigned kResultHL = 0xABCD, kResultA = 0x5A, kResultBC = 0x1357;

// A function the case calls: its body between the call and the case's own
// dump, jumped over on the way back.
Checked function_case(int k, const std::string& contract, const std::vector<std::string>& body,
                      const std::vector<std::string>& externs, const std::string& call = "CALL    fn_@K") {
  Checked c;
  c.contract = contract;
  c.c.in = markers(k);
  c.c.call = call;
  c.c.externs = externs;
  c.c.after_call = {"        JP      over_@K", "fn_@K:"};
  c.c.after_call.insert(c.c.after_call.end(), body.begin(), body.end());
  c.c.after_call.push_back("over_@K:");
  return c;
}

const std::vector<std::string> kInsideDump = {"        CALL    dump", "        DEFW    8000H+@K*256+1"};

// The saved IX, DE and BC of the frame, copied to 0C100H.
std::vector<std::string> copy_frame() {
  std::vector<std::string> lines;
  for (int d = 0; d < 6; ++d) {
    lines.push_back("        LD      A,(IX+" + std::to_string(d) + ")");
    lines.push_back("        LD      (0C10" + std::to_string(d) + "H),A");
  }
  return lines;
}

std::vector<std::string> results(bool with_bc) {
  std::vector<std::string> lines = {"        LD      HL,0ABCDH", "        LD      A,5AH"};
  if (with_bc) lines.push_back("        LD      BC,1357H");
  return lines;
}

std::vector<std::uint8_t> frame_bytes(const Regs& in) {
  return {static_cast<std::uint8_t>(in.ix), static_cast<std::uint8_t>(in.ix >> 8), static_cast<std::uint8_t>(in.de),
          static_cast<std::uint8_t>(in.de >> 8), static_cast<std::uint8_t>(in.bc), static_cast<std::uint8_t>(in.bc >> 8)};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Checked> frame_cases() {
  std::vector<Checked> cases;
  int k = 0;
  // Entry by CALL and by RST, with and without locals; the frame below IX
  // holds IX, DE and BC; the leave routines restore them and keep HL and A
  // (and BC for the 32-bit form).
  struct Entry {
    const char* contract;
    std::vector<std::string> enter;
    unsigned locals;
  };
  const Entry entries[] = {
      {"?ENT_PARM_DIRECT_L09", {"        CALL    ?ENT_PARM_DIRECT_L09"}, 0},
      {"?ENT_PARM_L09", {"        RST     08H"}, 0},
      {"?ENT_AUTO_DIRECT_L09", {"        CALL    ?ENT_AUTO_DIRECT_L09", "        DEFW    -6"}, 6},
      {"?ENT_AUTO_L09", {"        RST     10H", "        DEFW    -301"}, 301},
  };
  struct Leave {
    std::vector<std::string> leave;
    bool wide;
  };
  const Leave leaves[] = {{{"        JP      ?LEAVE_DIRECT_L09"}, false},
                          {{"        RST     20H"}, false},
                          {{"        JP      ?LEAVE_32_L09"}, true}};
  for (const Entry& e : entries)
    for (const Leave& l : leaves) {
      Checked c = function_case(++k, e.contract, e.enter + kInsideDump + copy_frame() + results(l.wide) + l.leave,
                                {"?ENT_PARM_DIRECT_L09", "?ENT_AUTO_DIRECT_L09", "?LEAVE_DIRECT_L09", "?LEAVE_32_L09"});
      c.e.values = {{"SP_BELOW", 8 + e.locals}, {"IX_BELOW", 8}};
      c.c.memory = {{0xC100, 6}};
      c.e.memory = {frame_bytes(c.c.in)};
      LaterDump after{1, l.wide ? "HL A BC CY SZ" : "HL A CY SZ", {}};
      after.e.values = {{"HL", kResultHL}, {"A", kResultA}};
      if (l.wide) after.e.values.push_back({"BC", kResultBC});
      c.later.push_back(after);
      cases.push_back(c);
    }
  // A call through a pointer reaches HL with every register as loaded.
  {
    Checked c = function_case(++k, "?CALL_IND_L09", kInsideDump + std::vector<std::string>{"        RET"},
                              {"?CALL_IND_L09"}, "LD      HL,fn_@K\n        CALL    ?CALL_IND_L09");
    // HL holds the function's address, not the marker.
    c.check_first = false;
    c.later.push_back({0, "HL", {{{"SP_BELOW", 2}}, {}}});
    cases.push_back(c);
  }
  return cases;
}

// Monitor functions: LD A,I / PUSH AF / DI after their frame; the leave
// routine gives back the interrupt state (checked through LD A,I after the
// return) and keeps every register the function left.
std::vector<Checked> monitor_cases() {
  std::vector<Checked> cases;
  int k = 0;
  const std::vector<std::string> save = {"        LD      A,I", "        PUSH    AF", "        DI"};
  struct Form {
    const char* routine;
    std::vector<std::string> frame;
    bool restores_frame;  // BC, DE and IX as before the call
    bool wide;
  };
  const Form forms[] = {
      {"?MONITOR_LEAVE_L09", {}, false, false},
      {"?MONITOR_LEAVE_PA_L09", {}, false, false},
      {"?MONITOR_LEAVE_IX_L09", {"        PUSH    IX", "        LD      IX,0", "        ADD     IX,SP", "        PUSH    AF"},
       true, false},
      {"?MONITOR_LEAVE_IX_PA_L09", {"        PUSH    IX", "        LD      IX,0", "        ADD     IX,SP"}, true, false},
      {"?MONITOR_LEAVE_POP_L09", {"        CALL    ?ENT_PARM_DIRECT_L09"}, true, false},
      {"?MONITOR_LEAVE_32_L09", {"        CALL    ?ENT_PARM_DIRECT_L09"}, true, true},
  };
  for (const Form& f : forms)
    for (bool enabled : {true, false}) {
      std::vector<std::string> body = f.frame + save;
      if (!f.restores_frame) body.push_back("        LD      DE,2468H");
      body = body + results(f.wide) + std::vector<std::string>{std::string("        JP      ") + f.routine};
      Checked c = function_case(++k, f.routine, body, {f.routine, "?ENT_PARM_DIRECT_L09"});
      c.c.before = {enabled ? "        EI" : "        DI"};
      c.c.after_dump = {"        LD      A,I", "        PUSH    AF", "        POP     HL", "        LD      (0C100H),HL",
                        "        DI"};
      c.c.memory = {{0xC100, 1}};
      LaterDump after{0, f.wide ? "HL A BC DE CY SZ" : "HL A DE CY SZ", {}};
      after.e.values = {{"HL", kResultHL}, {"A", kResultA}};
      if (f.wide) after.e.values.push_back({"BC", kResultBC});
      if (f.restores_frame) after.e.values.push_back({"DE", c.c.in.de});
      // The case's own dump, after the return, is checked with the mask of
      // the whole call; the memory holds F of LD A,I after it.
      c.later.push_back(after);
      cases.push_back(c);
    }
  return cases;
}

class FrameRoutines : public ::testing::TestWithParam<int> {};

TEST_P(FrameRoutines, EntryAndLeaveBuildAndRemoveTheFrame) { run_and_check(frame_cases(), kVariants[GetParam()]); }

TEST_P(FrameRoutines, MonitorLeavesRestoreTheInterruptState) {
  const Variant& v = kVariants[GetParam()];
  std::vector<Checked> cases = monitor_cases();
  std::vector<Case> plain(1);
  plain[0].call = "NOP";
  for (const Checked& c : cases) plain.push_back(c.c);
  std::string log;
  const std::vector<Result> results = run_cases(plain, v, log);
  ASSERT_TRUE(results[0].ran) << log;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Result& r = results[k + 1];
    ASSERT_TRUE(r.ran) << cases[k].contract;
    ASSERT_EQ(r.memory.size(), 1u) << cases[k].contract;
    const bool enabled = (k % 2) == 0;
    EXPECT_EQ((r.memory[0][0] & 0x04) != 0, enabled) << cases[k].contract << (enabled ? " after EI" : " after DI");
    const LaterDump& l = cases[k].later[0];
    const RoutineContract contract{0, cases[k].contract.c_str(), "", l.changes};
    EXPECT_EQ(check_result(contract, cases[k].c, r, l.e, results[0].sp), "") << v.library << " " << cases[k].contract;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, FrameRoutines, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = kVariants[info.param].library;
                           return name.substr(0, name.find('.'));
                         });

// The disassembler steps over the frame size behind ?ENT_AUTO_L09 and its
// direct form.
TEST(FrameRoutines, SimulatorKnowsTheFrameWordBehindTheEntry) {
  EXPECT_EQ(simulator_inline_code("?ENT_AUTO_L09"), 2);
  EXPECT_EQ(simulator_inline_code("?ENT_AUTO_DIRECT_L09"), 2);
}

}  // namespace
}  // namespace c_runtime
