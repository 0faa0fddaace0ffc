// The driver: dispatch, restarts, the choice between two variants, set-up.
#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_table.h"
#include "compiler/codegen/super_asm.h"
#include "compiler/codegen/target_option.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"
#include "compiler/codegen/flow_graph.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

// The tests put their own routines into these two slots. The driver then reaches them through its
// ordinary dispatch, so what is checked is the driver and not real code generation.
constexpr int32_t kOpEmit = -209;   // a test routine in the slot of gen_CVM_nop_P03
constexpr int32_t kOpLeave = -146;  // closes the graph like the function exit

// CVM routines are plain function pointers with no context argument, so the tests and their
// routines share state through these globals. SetUp puts them back before each test; a test that
// runs several cases resets them itself.
int attempts = 0;
int restart_register = 2;

// Emits LD A,n with n the attempt number; the first attempt restarts on
// restart_register.
Voper* restarting_routine(Cvm*, const Pref&) {
  // Counting before the emit puts the attempt number into the operand. Output of LD A,2 without LD
  // A,1 therefore shows that the first graph was dropped.
  ++attempts;
  const asm_rec n = const_op_P50(attempts, 8);
  emit_instr_P50(op::LD, &kOpA, &n);
  // Thrown after the emit, so the abandoned attempt has already left an instruction that the
  // driver must discard.
  if (attempts == 1) throw CodegenRestart{restart_register};
  return nullptr;
}

// Variant 0: LD A,1 (2 bytes); variant 1: LD B,2 (2 bytes) or, when
// `shorter`, NOP (1 byte).
bool shorter = false;
// The driver picks the variant through generation_variant. Sizes are 2 against 2 bytes by default,
// a tie, and 2 against 1 when `shorter` is set.
Voper* variant_routine(Cvm*, const Pref&) {
  codegen_state().fp_reg = R_IX;
  if (codegen_state().generation_variant == 0) {
    const asm_rec n = const_op_P50(1, 8);
    emit_instr_P50(op::LD, &kOpA, &n);
  } else if (shorter) {
    emit_instr_P50(op::NOP, nullptr, nullptr);
  } else {
    const asm_rec n = const_op_P50(2, 8);
    emit_instr_P50(op::LD, &kOpB, &n);
  }
  return nullptr;
}

// The graph is closed first and optimized second, the order CodegenPostPasses follows as well.
// Tests that compare emitted text need this CVM last in their list.
Voper* leave_routine(Cvm*, const Pref&) {
  graph_done_P60(codegen_state().current_graph);
  post_optimize_graph_P50(codegen_state().current_graph);
  return nullptr;
}

// The register comes from the CVM's value, so a test selects it with the second argument of
// cvms.add.
Voper* restart_with(Cvm* c, const Pref&) { throw CodegenRestart{static_cast<int>(c->value)}; }
// The address of an int serves only as a non-null result. It must not be read as a Voper.
Voper* returns_voper(Cvm*, const Pref&) { return reinterpret_cast<Voper*>(&attempts); }

class CodegenDriver : public CodegenRun {
 protected:
  // Tests that call start() again install their routines after it, kOpLeave included, instead of
  // relying on what was set here.
  void SetUp() override {
    CodegenRun::SetUp();
    attempts = 0;
    restart_register = 2;
    shorter = false;
    set_cvm_routine(kOpLeave, leave_routine);
  }
};

// Attempt 1 emits LD A,1 and throws register 2; attempt 2 emits LD A,2 and returns. Register 2
// takes away only the DE register variables, so the IY switch stays at 1.
TEST_F(CodegenDriver, RestartKeepsOnlyTheSecondAttempt) {
  set_cvm_routine(kOpEmit, restarting_routine);
  harness::CvmList cvms;
  cvms.add(kOpEmit);
  cvms.add(kOpLeave);
  gen_function_code_P00(cvms.first(), cvms.last());
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(codegen_state().de_regvars_allowed, 0);
  EXPECT_EQ(codegen_state().iy_regvars_allowed, 1);
  EXPECT_EQ(output(), "3E 02|\tLD\tA,2\n");
}

TEST_F(CodegenDriver, EachFamilySwitchesOnlyItsOwnRegisterVariablesOff) {
  struct Case {
    int reg;
    int de, iy;
  };
  // Each row gives the register thrown and the two switches expected afterwards. Register 9
  // expects DE allowed again right after 6 has switched it off, so no row may inherit the switches
  // of the one before.
  for (const Case& c : {Case{5, 0, 1}, Case{6, 0, 1}, Case{9, 1, 0}, Case{11, 1, 0}, Case{12, 1, 0}}) {
    start(3);
    set_cvm_routine(kOpEmit, restarting_routine);
    attempts = 0;
    restart_register = c.reg;
    harness::CvmList cvms;
    cvms.add(kOpEmit);
    gen_target_code_P00(cvms.first(), cvms.last(), nullptr, 0);
    EXPECT_EQ(attempts, 2) << c.reg;
    EXPECT_EQ(codegen_state().de_regvars_allowed, c.de) << c.reg;
    EXPECT_EQ(codegen_state().iy_regvars_allowed, c.iy) << c.reg;
    EXPECT_EQ(codegen_state().current_graph->node_count, 2) << c.reg;  // its CVM node and one LD
  }
}

// The first attempt leaves everything a routine can take behind: a DE
// register variable still wanted, a logged temporary with a spilled part,
// a lock and an open expression; then a request for BC:DE with BC:HL busy
// restarts. The second attempt must start from nothing.
Voper* busy_routine(Cvm*, const Pref&) {
  ++attempts;
  // These checks run inside the driver's second attempt, before anything new is allocated, so
  // whatever they find was left by the first. Each matches something taken below: the listed
  // vopers, the register locks and the pushed BC.
  if (attempts > 1) {
    EXPECT_EQ(find_next_voper_P30(nullptr), nullptr);
    for (int r : {R_HL, R_BC, R_DE, R_A}) EXPECT_EQ(reg_priority_of_P32(r), 0u) << r;
    EXPECT_EQ(stack_depth_P21(), 0);
    return nullptr;
  }
  // The home operand is filled in and its register claimed before point_home is called on the
  // voper.
  Voper* rv = new_temp_voper_P20();
  rv->home[0] = new_asm_rec_P30();
  rv->home[0]->kind = AK_REG;
  rv->home[0]->reg = R_DE;
  get_this_reg_P32(find_reg_P32(R_DE), kRegvarLevel, &rv->home_ref);
  point_home(rv);
  codegen_state().alloc.regvar_mask |= bit(R_DE);
  start_cvm_expression_P20();
  RegRef* hl = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  Voper* t = make_reg_voper_P20(hl, nullptr, 3);
  log_spill_voper_P21(t);
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  int32_t n = 0;
  push_reg_P21(R_BC, &n);
  find_free_reg_P20(bit(R_BCHL) | bit(R_BCDE), kTempLevel, false);  // DE is wanted: restart
  // Reached only if the request returns normally instead of leaving by the restart exception.
  ADD_FAILURE() << "no restart";
  return nullptr;
}

TEST_F(CodegenDriver, RestartReleasesWhatTheAttemptTook) {
  set_cvm_routine(kOpEmit, busy_routine);
  harness::CvmList cvms;
  cvms.add(kOpEmit);
  gen_target_code_P00(cvms.first(), cvms.last(), nullptr, 0);
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(codegen_state().de_regvars_allowed, 0);
}

TEST_F(CodegenDriver, OnlyRegisterFamiliesRestart) {
  set_cvm_routine(kOpEmit, restart_with);
  harness::CvmList cvms;
  // Register 3 belongs to neither the DE nor the IY family, so the driver reports it as an
  // internal error instead of trying again.
  cvms.add(kOpEmit, 3);
  EXPECT_EQ(failure([&] { gen_function_code_P00(cvms.first(), cvms.last()); }),
            "gen_target_code_P00: bad longjmp reg 3");
}

TEST_F(CodegenDriver, TieOfTwoVariantsKeepsTheFirst) {
  start(8);
  // The loads stay: nothing reads A, and liveness would delete them.
  graph_settings_P60().pass_flags &= ~(PF_LIVE_DEAD | PF_REG_INFO);
  set_cvm_routine(kOpLeave, leave_routine);
  set_cvm_routine(kOpEmit, variant_routine);
  harness::CvmList cvms;
  cvms.add(kOpEmit);
  cvms.add(kOpLeave);
  gen_function_code_P00(cvms.first(), cvms.last());
  EXPECT_EQ(output(), "3E 01|\tLD\tA,1\n");
}

TEST_F(CodegenDriver, StrictlySmallerSecondVariantWins) {
  start(8);
  // The loads stay: nothing reads A, and liveness would delete them.
  graph_settings_P60().pass_flags &= ~(PF_LIVE_DEAD | PF_REG_INFO);
  set_cvm_routine(kOpLeave, leave_routine);
  set_cvm_routine(kOpEmit, variant_routine);
  shorter = true;
  harness::CvmList cvms;
  cvms.add(kOpEmit);
  cvms.add(kOpLeave);
  gen_function_code_P00(cvms.first(), cvms.last());
  EXPECT_EQ(output(), "00|\tNOP\n");
}

TEST_F(CodegenDriver, OperationWithoutRoutine) {
  harness::CvmList cvms;
  cvms.add(-177);
  EXPECT_EQ(failure([&] { gen_function_code_P00(cvms.first(), cvms.last()); }), "gen_CVM_error_P19: Illegal CVM -177");
  EXPECT_EQ(output(), "");
  // A slot without a routine holds the error routine itself, not null. compound_test.cpp installs
  // object_at in this same slot, so the table has to be back at its defaults if both run in one
  // process.
  EXPECT_EQ(cvm_routine(-236), gen_CVM_error_P19);
}

TEST_F(CodegenDriver, StatementRoutinesReturnNothing) {
  set_cvm_routine(kOpEmit, returns_voper);
  harness::CvmList cvms;
  cvms.add(kOpEmit);
  EXPECT_EQ(failure([&] { gen_target_code_P00(cvms.first(), cvms.last(), nullptr, 0); }),
            "gen_target_code_P00: got a voper back -209");
}

// The marker comes first in the list, yet the first graph node is the label: a line marker only
// updates current_line. With no last CVM given, the walk runs to the end of the list and hands
// back null.
TEST_F(CodegenDriver, LabelsAndLineMarkersOfTheWalk) {
  harness::CvmList cvms;
  LineRecord line = {"t.c", 42};
  set_cvm_pointer(cvms.add(kCvmLineMarker), &line);
  cvms.label(harness::new_local_label("L7"));
  cvms.add(kOpLeave);
  Cvm* end = nullptr;
  FlowGraph* g = gen_target_code_P00(cvms.first(), nullptr, &end, 0);
  EXPECT_EQ(harness::recorder().words.current_line, 42);
  EXPECT_EQ(g->head.next->kind, LABEL_NODE);
  EXPECT_EQ(end, nullptr);
}

TEST_F(CodegenDriver, ModuleSetUp) {
  const FrontEndWords& w = harness::recorder().words;
  EXPECT_EQ(w.default_function_attr, 0x210);
  EXPECT_EQ(w.default_pointer_attr, 0x110);
  EXPECT_EQ(w.promable_option, 1);
  EXPECT_NE(harness::recorder().global.post_opt, nullptr);
  EXPECT_EQ(harness::recorder().hooks.target_option, target_option_P00);
  start(9, 1);
  EXPECT_EQ(harness::recorder().words.target_flags, 0xA);
  EXPECT_EQ(harness::recorder().words.default_function_attr, 0x220);
  EXPECT_EQ(harness::recorder().regvar.target_options, 0x8000);
  EXPECT_EQ(failure([&] { start(3, 2); }), "init_target_P00: Illegal memory model 2");
}

// The result is the number of bytes emitted. A plain handler takes a 2-byte address; with both
// flag words set, one byte of value 195 goes ahead of it, so 1 + 2 = 3. The recorder keeps the
// output of both calls, hence three entries.
TEST_F(CodegenDriver, InterruptVectorEntries) {
  harness::FakeAm* handler = harness::symbol("tick");
  EXPECT_EQ(gen_vector_entry_P00(handler), 2);
  handler->type_attr = 0x40;
  handler->function_flags = 0x10;
  EXPECT_EQ(gen_vector_entry_P00(handler), 3);
  EXPECT_EQ(harness::recorder().cvm_ops,
            (std::vector<std::string>{"-107 2 0 tick", "-110 1 195 ", "-107 2 0 tick"}));
}

TEST_F(CodegenDriver, OpCodesOutsideTheTable) {
  harness::CvmList cvms;
  cvms.add(-120);
  EXPECT_EQ(failure([&] { execute_cvm_P20(cvms.first(), Pref{}); }), "gen_CVM_error_P19: Illegal CVM -120");
  // The CVM is still the illegal -120, but the message is about the group: its count is checked
  // before the operation is dispatched.
  RegGroup big = {};
  big.count = 6;
  Pref p = {};
  p.group = &big;
  EXPECT_EQ(failure([&] { execute_cvm_P20(cvms.first(), p); }), "execute_cvm_P20: too large group count 6");
}

TEST_F(CodegenDriver, TargetOptionLetters) {
  struct Case {
    const char* letters;
    int result;
    uint32_t flags;
  };
  // Result 0 means accepted. The letters a, r and u set 1, 2 and 4, so "aru" gives 7 and a
  // repeated r still gives 2. In "ax" the a has taken effect before x is refused, so its flag
  // stays set.
  for (const Case& c : {Case{"", 1, 0}, Case{"x", 1, 0}, Case{"a", 0, 1}, Case{"aru", 0, 7}, Case{"ax", 1, 1},
                        Case{"rr", 0, 2}}) {
    // Cleared for each row, so the flags compared come from that row's letters alone.
    encoder_state().z80_ext_flags = 0;
    EXPECT_EQ(target_option_P00(c.letters), c.result) << c.letters;
    EXPECT_EQ(encoder_state().z80_ext_flags, c.flags) << c.letters;
  }
}

// Valid indexes run from 1 to 176. Adding or removing a table entry moves the upper bound, and
// these numbers with it.
TEST_F(CodegenDriver, LibraryIndexChecks) {
  EXPECT_STREQ(get_library_info_P50(176).name, "?__daddexp_L11");
  EXPECT_EQ(failure([] { get_library_info_P50(0); }), "get_library_info_P50: index out of range 0");
  EXPECT_EQ(failure([] { get_library_info_P50(177); }), "get_library_info_P50: index out of range 177");
}

// ModuleSetUp sees post_opt filled in after a normal start. Here init_P60 is called directly on a
// freshly reset front end, where the hook is still null, and the 0 in the message is that value.
TEST_F(CodegenDriver, ModuleEndCollectionNeedsItsHook) {
  codegen::begin_codegen_run();
  harness::reset_fake_front_end();
  harness::recorder().words.opt_level = 9;
  graph_settings_P60().pass_flags = 0x2;
  EXPECT_EQ(failure([] { init_P60(); }), "init_P60: global_X00.post_opt not initialized 0");
}

}  // namespace

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

int calls = 0;
int changes_left = 0;
// A pass returns 1 to report that it changed the graph, which is what the driver's sweeping
// depends on.
int always_changes(FlowGraph*) {
  ++calls;
  return 1;
}
int changes_a_few_times(FlowGraph*) {
  ++calls;
  // With changes_left at 3 the calls return 1, 1, 1 and then 0. The counter goes on below zero,
  // and the comparison keeps those later calls quiet too.
  return changes_left-- > 0 ? 1 : 0;
}

class CodegenPostPasses : public CodegenRun {
 protected:
  int sweeps_of(int level, int (*pass)(FlowGraph*), int changes) {
    start(level);
    calls = 0;
    changes_left = changes;
    // The pass is installed after start() and before the graph is optimized, so it is this
    // function that the sweeps call and `calls` counts.
    set_post_pass_P50(0x10, pass);
    FlowGraph* g = new_graph_P61();
    harness::append_lines(g, {"NOP"});
    graph_done_P60(g);
    post_optimize_graph_P50(g);
    EXPECT_TRUE(g->graph_record->flags & GR_REARRANGED);
    return calls;
  }
};

// The count is fixed and does not follow the result: a pass that reports a change on both calls
// still gets no third one, at level 8 or at level 3.
TEST_F(CodegenPostPasses, UpToLevelEightEachPassRunsTwice) {
  EXPECT_EQ(sweeps_of(8, always_changes, 0), 2);
  EXPECT_EQ(sweeps_of(3, changes_a_few_times, 3), 2);
}

TEST_F(CodegenPostPasses, LevelNineSweepsUntilNothingChanges) {
  // Three changing sweeps and a quiet one, then once after the rearrangement.
  EXPECT_EQ(sweeps_of(9, changes_a_few_times, 3), 5);
}

TEST_F(CodegenPostPasses, DeadInstructionRowEndsWithHoistingAtLevelNine) {
  for (int level : {8, 9}) {
    start(level);
    // A branch hook that knows loads leave the flags alone.
    graph_settings_P60().hook_interferes_with_branch = [](FlowGraph*, FlowNode*, FlowNode* other) {
      return code_info(other)->instr->opcode == op::LD ? 0 : 1;
    };
    // Both arms begin with the same LD B,1 and then differ in INC C and DEC C, so the load is the
    // only instruction they share. Moving it above JP Z is allowed because the hook reports 0, no
    // interference, for a load.
    FlowGraph* g = new_graph_P61();
    // B and C are stored at the end, so liveness keeps both arms.
    harness::append_lines(g, {"JP Z,L1", "LD B,1", "INC C", "JP L2", "L1:", "LD B,1", "DEC C", "L2:", "LD A,B",
                              "ADD A,C", "LD (g),A", "RET"});
    graph_done_P60(g);
    post_optimize_graph_P50(g);
    int loads = 0;
    // The node list is circular with head as its sentinel. Labels are nodes too, so the kind is
    // tested before code_info is used.
    for (FlowNode* x = g->head.next; x != &g->head; x = x->next)
      loads += x->kind == CODE_NODE && code_info(x)->instr->opcode == op::LD;
    // The two of the end, and LD B,1 once in each arm or once hoisted.
    EXPECT_EQ(loads, level == 9 ? 3 : 4) << level;
  }
}

}  // namespace
