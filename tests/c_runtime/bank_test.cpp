// Banked calls: ?BANK_CALL_DIRECT_L08 switches to the bank in A and
// reaches HL with every register intact and the caller's bank on top of
// the return address; the banked leave routines switch it back and keep
// the function's results. The large-model libraries have no banks: the
// call is a jump and the leave routines are the ordinary ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract_check.h"

namespace c_runtime {
namespace {

bool banked(const Variant& v) { return std::string(v.library).find("b.") != std::string::npos; }

// The bank now in force, as the library keeps it, stored at `address`.
std::vector<std::string> store_bank(const Variant& v, const char* address) {
  if (!banked(v)) return {"        XOR     A", std::string("        LD      (") + address + "),A"};
  if (v.hd64180) return {"        IN0     A,(39H)", std::string("        LD      (") + address + "),A"};
  return {"        LD      A,(?BANK_CUR_L08)", std::string("        LD      (") + address + "),A"};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Checked> bank_cases(const Variant& v) {
  std::vector<Checked> cases;
  int k = 0;
  const std::vector<std::string> results = {"        LD      HL,0ABCDH", "        LD      A,5AH", "        LD      BC,1357H"};
  const std::vector<std::string> inside = {"        CALL    dump", "        DEFW    8000H+@K*256+1"};
  const std::vector<std::string> save = {"        LD      A,I", "        PUSH    AF", "        DI"};
  struct Form {
    const char* leave;
    std::vector<std::string> frame;
    bool restores;  // BC, DE and IX as at the call
    bool wide;      // BC is what the function left
    bool monitor;
  };
  const Form forms[] = {
      {"?BANK_FAST_LEAVE_L08", {}, false, true, false},
      {"?BANK_LEAVE_DIRECT_L08", {"        CALL    ?ENT_PARM_DIRECT_L09"}, true, false, false},
      {"?BANK_LEAVE_32_L08", {"        CALL    ?ENT_PARM_DIRECT_L09"}, true, true, false},
      {"?MONITOR_BANK_LEAVE_L09", {}, false, true, true},
      {"?MONITOR_BANK_LEAVE_POP_L09", {"        CALL    ?ENT_PARM_DIRECT_L09"}, true, false, true},
      {"?MONITOR_BANK_LEAVE_32_L09", {"        CALL    ?ENT_PARM_DIRECT_L09"}, true, true, true},
      {"?MONITOR_BANK_LEAVE_IX_L09", {"        PUSH    IX", "        LD      IX,0", "        ADD     IX,SP"}, true,
       true, true},
  };
  const unsigned word = banked(v) ? 4 : 2;
  // Every leave form after the direct call; the restart form (RST 28H) and
  // the form for "-ua" with the fast leave and the restart leave (RST 18H).
  struct Call {
    const char* call;
    const char* routine;
  };
  const Call direct{"CALL    ?BANK_CALL_DIRECT_L08", "?BANK_CALL_DIRECT_L08"};
  std::vector<std::pair<Call, Form>> runs;
  for (const Form& f : forms) runs.push_back({direct, f});
  runs.push_back({{"RST     28H", "?BANK_CALL_DIRECT_L08"}, forms[0]});
  runs.push_back({{"CALL    ?BANK_CALL_DIRECT_EXAF_L08", "?BANK_CALL_DIRECT_EXAF_L08"}, forms[0]});
  runs.push_back({direct, {"?BANK_LEAVE_L08", {"        CALL    ?ENT_PARM_DIRECT_L09"}, true, false, false}});
  for (const auto& [call, f] : runs) {
    Checked c;
    c.contract = call.routine;
    c.c.in = markers(++k);
    c.c.call = std::string("LD      HL,fn_@K\n        LD      A,2\n        ") + call.call;
    c.c.externs = {call.routine, "?ENT_PARM_DIRECT_L09", f.leave};
    if (banked(v) && !v.hd64180) c.c.externs.push_back("?BANK_CUR_L08");
    c.c.after_call = std::vector<std::string>{"        JP      over_@K", "fn_@K:"} + inside + store_bank(v, "0C100H") +
                     f.frame + (f.monitor ? save : std::vector<std::string>{}) + results +
                     std::vector<std::string>{std::string(f.leave) == "?BANK_LEAVE_L08"
                                                  ? std::string("        RST     18H")
                                                  : std::string("        JP      ") + f.leave,
                                              "over_@K:"};
    c.c.after_dump = store_bank(v, "0C101H");
    c.c.memory = {{0xC100, 2}};
    // Inside: every register as loaded but HL (the target) and A (the
    // bank); the bank switched in; the caller's bank word on the stack.
    c.check_first = false;
    c.later.push_back({0, "HL A", {{{"SP_BELOW", word}, {"A", 2}}, {}}});
    LaterDump after{1, f.wide ? "HL A BC CY SZ" : "HL A CY SZ", {}};
    after.e.values = {{"HL", 0xABCD}, {"A", 0x5A}};
    if (f.wide) after.e.values.push_back({"BC", 0x1357});
    if (!f.restores && !f.wide) after.changes = "HL A CY SZ";
    c.later.push_back(after);
    const std::uint8_t inside_bank = banked(v) ? 2 : 0;
    c.e.memory = {{inside_bank, 0}};
    cases.push_back(c);
  }
  return cases;
}

class BankRoutines : public ::testing::TestWithParam<int> {};

TEST_P(BankRoutines, BankedCallsSwitchTheBankAndLeavesRestoreIt) {
  const Variant& v = kVariants[GetParam()];
  const std::vector<Checked> cases = bank_cases(v);
  run_and_check(cases, v);
  // The memory of the first dump: the bank inside and after the return.
  std::vector<Case> plain(1);
  plain[0].call = "NOP";
  for (const Checked& c : cases) plain.push_back(c.c);
  std::string log;
  const std::vector<Result> results = run_cases(plain, v, log);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    ASSERT_EQ(results[k + 1].memory.size(), 1u) << log;
    EXPECT_EQ(results[k + 1].memory[0], cases[k].e.memory[0]) << v.library << " " << cases[k].c.externs[2];
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, BankRoutines, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = kVariants[info.param].library;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace c_runtime
