// Register descriptors and allocation, spilling with numbered PUSH/POP, and
// the binding of vopers to registers, over a function's graph.
#include <vector>

#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/target_option.h"
#include "compiler/codegen/voper.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

class CodegenFunction : public CodegenRun {
 protected:
  void SetUp() override {
    CodegenRun::SetUp();
    begin_function();
  }
  // A new function; what an earlier one left is dropped as a restart would.
  void begin_function() {
    free_spill_stack_P21();
    release_all_reg_refs_P20();
    free_all_vopers_P30();
    codegen_state().alloc = {};
    start_function_P00();
    graph = new_graph_P61();
    codegen_state().current_graph = graph;
  }
  void with_letters(const char* letters) {
    begin_codegen_run();
    harness::reset_fake_front_end();
    ASSERT_EQ(target_option_P00(letters), 0);
    init_target_P00();
    begin_function();
  }
  // The function's code as assembler text, one instruction per line.
  std::string code() {
    graph_done_P60(graph);
    generate_code_P61(graph);
    std::string s;
    for (const auto& l : harness::recorder().lines) s += l.text.substr(1) + "\n";
    return s;
  }
  uint32_t priority(int r) { return reg_priority_of_P32(r); }
  // A register variable of the function in register r: its voper with the
  // register's lock.
  Voper* register_variable(int16_t r) {
    Voper* v = new_temp_voper_P20();
    v->refs = 0;
    v->uses_left = 5;
    v->variable = harness::symbol("rv");
    v->home[0] = new_asm_rec_P30();
    v->home[0]->kind = AK_REG;
    v->home[0]->reg = r;
    v->home[0]->expr = v->variable;
    get_this_reg_P32(find_reg_P32(r), kRegvarLevel, &v->home_ref);
    point_home(v);
    codegen_state().alloc.regvar_mask |= bit(r);
    return v;
  }
  FlowGraph* graph = nullptr;
};

using CodegenRegisterDescs = CodegenFunction;

TEST_F(CodegenRegisterDescs, PrioritiesFollowTheFamily) {
  RegRef* l = nullptr;
  get_this_reg_P32(find_reg_P32(R_L), kLockedLevel, &l);
  EXPECT_EQ(priority(R_HL), kLockedLevel);
  EXPECT_EQ(priority(R_H), 0u);
  RegRef* de = nullptr;
  get_this_reg_P32(find_reg_P32(R_DE), kTempLevel + 3, &de);
  EXPECT_EQ(priority(R_D), kTempLevel + 3);
  EXPECT_EQ(priority(R_E), kTempLevel + 3);
  // A lower reference on top of a higher one leaves the higher in charge.
  RegRef* e = clone_reg_P32(de, kCachedLevel);
  release_reg_P32(de);
  EXPECT_EQ(priority(R_DE), kCachedLevel);
  EXPECT_EQ(release_reg_P32(e), 0u);
  EXPECT_EQ(priority(R_D), 0u);
  EXPECT_EQ(release_reg_P32(l), 0u);
  EXPECT_EQ(priority(R_HL), 0u);
  EXPECT_EQ(failure([&] { release_reg_P32(l); }), "release_reg_P32: Null register reference 0");
  EXPECT_EQ(failure([&] { find_reg_P32(R_BCHL); }), "find_reg_P32: No such register 16");
  RegRef* slot = nullptr;
  EXPECT_EQ(failure([&] { get_this_reg_P32(find_reg_P32(R_A), 0, &slot); }),
            "get_this_reg_P32: Atempting to set \"free\" priority 0");
  EXPECT_EQ(failure([&] { get_related_reg_P32(find_reg_P32(R_A), 1, &slot); }),
            "get_related_reg_P32: No related register allocated 15");
  get_this_reg_P32(find_reg_P32(R_A), 1, &slot);
  EXPECT_EQ(failure([] { leave_register_P32(); }), "leave_register_P32: Register not deallocated 15");
}

TEST_F(CodegenRegisterDescs, OptimizerServices) {
  const RegvarHooks& h = harness::recorder().regvar;
  RegDesc* d = nullptr;
  EXPECT_EQ(h.get_reg(&d, 8), R_IX);  // from the highest number down
  EXPECT_EQ(h.is_reg_free(d), 0);
  EXPECT_EQ(h.get_reg(&d, 8), R_IY);
  EXPECT_EQ(h.get_reg(&d, 8), 0);
  EXPECT_EQ(d, nullptr);
  RegDesc* de = find_reg_P32(R_DE);
  EXPECT_EQ(h.reg_class_mask(de), 2u);
  RegDesc* part = de;
  EXPECT_EQ(h.find_free_part_reg(&part, 1), R_D);
  RegDesc* e = de;
  EXPECT_EQ(h.get_part_reg(&e, 0, 2), R_E);
  EXPECT_EQ(h.get_parent_reg(&e, 2, 1), R_DE);
  RegDesc* ixl = find_reg_P32(R_IXL);
  EXPECT_EQ(h.get_parent_reg(&ixl, 2, 1), 0);  // IX is not of class 2
  // Without "-uu" and "-ua" the index halves and the alternate set serve no class.
  EXPECT_EQ(h.get_reg(&d, 4 | 16 | 32 | 64), 0);
  EXPECT_EQ(h.take_reg(find_reg_P32(R_B)), R_B);
  h.release_xmodule_reg(find_reg_P32(R_B));
  EXPECT_EQ(h.is_reg_free(find_reg_P32(R_B)), 1);
  ASSERT_NE(h.class_costs, nullptr);
  EXPECT_EQ(h.class_costs[3].class_mask, 8u);
  EXPECT_EQ(h.class_costs[3].cost_b, 12);
}

TEST_F(CodegenRegisterDescs, AlternateClassesWithTheLetter) {
  with_letters("au");
  const RegvarHooks& h = harness::recorder().regvar;
  RegDesc* d = nullptr;
  EXPECT_EQ(h.get_reg(&d, 16), R_E_ALT);
  EXPECT_EQ(h.get_reg(&d, 32), R_BC_ALT);
  EXPECT_EQ(h.get_reg(&d, 64), 0);  // E' makes DE' busy
  EXPECT_EQ(h.get_reg(&d, 16), R_D_ALT);
  EXPECT_EQ(h.get_reg(&d, 4), R_IXL);
}

using CodegenAllocation = CodegenFunction;

TEST_F(CodegenAllocation, BestFreeRegister) {
  // Equal priorities: the lower number; a lower priority wins over it.
  EXPECT_EQ(find_best_free_reg_P20(bit(R_DE) | bit(R_BC), kTempLevel, nullptr), R_BC);
  RegRef* bc = nullptr;
  get_this_reg_P32(find_reg_P32(R_BC), kCachedLevel + 2, &bc);
  uint32_t p = 0;
  EXPECT_EQ(find_best_free_reg_P20(bit(R_DE) | bit(R_BC), kTempLevel, &p), R_DE);
  EXPECT_EQ(p, 0u);
  EXPECT_EQ(find_best_free_reg_P20(bit(R_BC), kTempLevel, nullptr), R_BC);  // a cached value gives way
  EXPECT_EQ(find_best_free_reg_P20(bit(R_BC), 0, nullptr), R_NONE);
  EXPECT_EQ(find_best_free_reg_P20(bit(BIT_DIRECT), kTempLevel, nullptr), R_NONE);
  // An indirect place asked for gives its code.
  EXPECT_EQ(find_free_reg_P20(bit(BIT_IND_HL), kTempLevel, true), BIT_IND_HL);
  EXPECT_EQ(find_free_reg_P20(bit(BIT_IND_HL), kTempLevel, false), R_NONE);
  release_reg_P20(&bc);
  EXPECT_EQ(bc, nullptr);
}

TEST_F(CodegenAllocation, PairsAndGroups) {
  EXPECT_EQ(find_free_reg_P20(bit(R_BCHL) | bit(R_DEHL) | bit(R_BCDE), kTempLevel, false), R_BCHL);
  RegRef* lo = nullptr;
  RegRef* hi = nullptr;
  EXPECT_EQ(get_reg_P20(R_BCHL, &lo, &hi), R_BCHL);
  EXPECT_EQ(lo->regno, R_HL);
  EXPECT_EQ(hi->regno, R_BC);
  EXPECT_EQ(failure([&] { get_reg_P20(R_DE, &lo, nullptr); }), "get_reg_P20: already locked 2");
  EXPECT_EQ(failure([] { find_free_reg_P20(bit(R_BCHL), kTempLevel, false); }), "find_free_reg_P20: reg32 not found 65536");
  EXPECT_EQ(failure([] { find_free_reg_P20(bit(R_DEHL) | bit(R_BCDE), kTempLevel, false); }),
            "find_free_reg_P20: reg32 not found 393216");
  int16_t second = 0;
  EXPECT_EQ(find_regs_from_group_P20(nullptr, const_group(grp_pushed), &second), BIT_PUSHED);
  EXPECT_EQ(find_regs_from_group_P20(nullptr, const_group(grp_r16), &second), R_DE);
  EXPECT_EQ(second, R_NONE);
  release_reg_P20(&lo);
  release_reg_P20(&hi);
  EXPECT_EQ(find_regs_from_group_P20(nullptr, const_group(grp_P17), &second), R_HL);
  EXPECT_EQ(second, R_DE);
  RegGroup only_a = {};
  only_a.alt[0] = bit(R_A);
  only_a.count = 1;
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  EXPECT_EQ(failure([&] { find_regs_from_group_P20(nullptr, &only_a, &second); }),
            "find_regs_from_group_P20: no register 32768");
  release_reg_P20(&a);
  // The used registers collect parents.
  RegRef* c = nullptr;
  get_reg_P20(R_C, &c, nullptr);
  EXPECT_TRUE(codegen_state().alloc.used_regs & bit(R_BC));
  release_reg_P20(&c);
}

TEST_F(CodegenAllocation, RequiredRegistersOfTwoPrefs) {
  Pref p1 = {const_group(grp_P16), 0, 1, 5, nullptr}, p2 = {nullptr, 0, 1, 3, nullptr};
  int16_t r1 = 0, r2 = 0;
  get_required_regs_P20(&p1, &p2, &r1, &r2);
  EXPECT_EQ(r1, R_HL);
  EXPECT_EQ(r2, R_BC);
  Pref e = {const_group(grp_E), 0, 1, 1, nullptr}, a = {const_group(grp_A), 0, 1, 1, nullptr};
  get_required_regs_P20(&e, &e, &r1, &r2);
  EXPECT_EQ(r1, R_E);
  EXPECT_EQ(r2, R_NONE);
  EXPECT_EQ(failure([&] { get_required_regs_P20(&p1, &e, &r1, &r2); }).substr(0, 44),
            "get_required_regs_P20: too many required reg");
  EXPECT_EQ(failure([&] { load_required_reg_P20(&e, &a); }), "load_required_reg_P20: no common reg 64");
  // Excluding the operands' own registers.
  Voper* hl = new_temp_voper_P20();
  hl->loc[0]->kind = AK_REG;
  hl->loc[0]->reg = R_HL;
  RegRef* ref = nullptr;
  EXPECT_EQ(get_reg_exclude_voper_P20(bit(R_HL) | bit(R_DE), nullptr, hl, nullptr, &ref, nullptr), R_DE);
  release_reg_P20(&ref);
  // Preferred: what the group names, without locked registers.
  Pref r16 = {const_group(grp_r16), 0, 1, 3, nullptr};
  EXPECT_EQ(preferred_regs_P20(bit(R_HL) | bit(R_A), &r16, false), bit(R_HL));
  get_reg_P20(R_L, &ref, nullptr);  // HL is now locked through L
  EXPECT_EQ(preferred_regs_P20(bit(R_HL) | bit(R_BC), &r16, false), bit(R_BC));
  EXPECT_EQ(preferred_regs_P20(bit(R_HL), &r16, false), 0u);
  EXPECT_EQ(preferred_regs_P20(bit(R_HL), &r16, true), bit(R_HL));
  release_reg_P20(&ref);
}

TEST_F(CodegenAllocation, RegisterVariablePushedAsideForOneExpression) {
  Voper* rv = register_variable(R_DE);
  codegen_state().alloc.de_regvar_profit = 6;
  RegRef* hl = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  start_cvm_expression_P20();
  emit_instr_P50(op::NOP, nullptr, nullptr);
  // BC:HL is busy: BC:DE needs DE, which the register variable gives up.
  EXPECT_EQ(find_free_reg_P20(bit(R_BCHL) | bit(R_BCDE), kTempLevel, false), R_BCDE);
  EXPECT_TRUE(rv->flags & VF_PUSHED_ASIDE);
  EXPECT_FALSE(codegen_state().alloc.regvar_mask & bit(R_DE));
  end_cvm_expression_P20();
  EXPECT_EQ(codegen_state().alloc.de_regvar_profit, 4);
  EXPECT_FALSE(rv->flags & VF_PUSHED_ASIDE);
  EXPECT_TRUE(codegen_state().alloc.regvar_mask & bit(R_DE));
  EXPECT_EQ(priority(R_DE), kRegvarLevel);
  release_reg_P20(&hl);
  EXPECT_EQ(code(), "PUSH\tDE\nNOP\nPOP\tDE\n");
}

TEST_F(CodegenAllocation, RestartsForRegisterVariables) {
  auto restart_code = [](auto f) {
    try {
      f();
    } catch (const CodegenRestart& r) {
      return r.reg;
    }
    return -1;
  };
  Voper* rv = register_variable(R_DE);
  codegen_state().alloc.de_regvar_profit = 2;
  start_cvm_expression_P20();
  push_aside_regvars_P20(R_E);
  // The profit is used up: the function is generated again without DE.
  EXPECT_EQ(restart_code([] { end_cvm_expression_P20(); }), kRestartDE);
  begin_function();
  rv = register_variable(R_DE);
  codegen_state().alloc.de_regvar_profit = 10;
  start_cvm_expression_P20();
  push_aside_regvars_P20(R_DE);
  rv->flags |= VF_ASSIGNED;  // assigned while pushed aside
  EXPECT_EQ(restart_code([] { end_cvm_expression_P20(); }), R_DE);
  begin_function();
  rv = register_variable(R_DE);
  rv->refs = 1;  // still wanted: cannot give way
  EXPECT_EQ(restart_code([] { push_aside_regvars_P20(R_D); }), R_DE);
  begin_function();
  register_variable(R_DE);
  start_cvm_expression_P20();
  push_aside_regvars_P20(R_DE);
  EXPECT_EQ(restart_code([] { end_cvm_expression_at_jump_P20(); }), kRestartDE);
}

TEST_F(CodegenAllocation, RestartCleanUpReleasesEverything) {
  // A whole function attempt abandoned midway: every voper, reference and
  // spill record it took goes back.
  RegRef* hl = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  Voper* t = make_reg_voper_P20(hl, nullptr, 3);
  log_spill_voper_P21(t);
  register_variable(R_IY);
  begin_codegen_run();
  harness::reset_fake_front_end();
  init_target_P00();
  begin_function();
  EXPECT_EQ(find_next_voper_P30(nullptr), nullptr);
  EXPECT_EQ(priority(R_HL), 0u);
  EXPECT_EQ(stack_depth_P21(), 0);
}

using CodegenSpill = CodegenFunction;

TEST_F(CodegenSpill, PushAndPopNames) {
  int32_t n1 = 0, n2 = 0;
  push_reg_P21(R_A, &n1);
  push_reg_P21(R_E, &n2);
  EXPECT_EQ(n1, 1);
  EXPECT_EQ(n2, 2);
  EXPECT_EQ(stack_depth_P21(), 4);
  FlowNode* pop = pop_reg_P21(R_E, &n2);
  EXPECT_EQ(code_info(pop)->instr->op[0].value, 2);
  pop_reg_P21(R_A, &n1);
  const int32_t ahead = 3;
  EXPECT_EQ(failure([&] { pop_reg_P21(R_HL, &ahead); }), "pop_reg_P21: illegal push idenitifier 3");
  EXPECT_EQ(failure([] { push_reg_name_P21(R_BCDE); }), "push_reg_name - P21: double reg 18");
  EXPECT_EQ(failure([] { push_reg_name_P21(R_SP); }), "reg_to_push_P21: illegal reg 27");
  EXPECT_EQ(stack_depth_P21(), 0);
  EXPECT_EQ(code(), "PUSH\tAF\nPUSH\tDE\nPOP\tDE\nPOP\tAF\n");
}

TEST_F(CodegenSpill, PopBytesAfterCalls) {
  struct Case {
    int32_t bytes;
    int reg;
    const char* code;
  };
  const Case cases[] = {
      {12, R_BC, "EX\tDE,HL\nLD\tHL,12\nADD\tHL,SP\nLD\tSP,HL\nEX\tDE,HL\n"},
      {12, R_HL, "LD\tHL,12\nADD\tHL,SP\nLD\tSP,HL\n"},
      {5, R_BC, "POP\tBC\nPOP\tBC\nINC\tSP\n"},
      {2, R_AF, "POP\tAF\n"},
      {0, R_BC, ""},
  };
  for (const Case& c : cases) {
    harness::recorder().lines.clear();
    begin_function();
    adjust_stack_depth_P21(c.bytes);
    pop_bytes_P21(c.bytes, c.reg);
    EXPECT_EQ(stack_depth_P21(), 0) << c.bytes;
    EXPECT_EQ(code(), c.code) << c.bytes << " " << c.reg;
    EXPECT_EQ(priority(R_DE), 0u);
  }
}

TEST_F(CodegenSpill, LoggedOperandSpilledOnlyWhenTaken) {
  RegRef* r = nullptr;
  get_reg_P20(R_BC, &r, nullptr);
  Voper* v = make_reg_voper_P20(r, nullptr, 3);
  set_register_priority_P20(v, kTempLevel);
  // Never taken: nothing is pushed.
  log_spill_voper_P21(v);
  emit_instr_P50(op::NOP, nullptr, nullptr);
  Voper* same = v;
  EXPECT_FALSE(logout_spill_voper_P21(&same));
  EXPECT_EQ(same, v);
  // Taken while logged: a numbered PUSH at the logging point, a POP later.
  log_spill_voper_P21(v);
  emit_instr_P50(op::NOP, nullptr, nullptr);
  RegRef* taker = nullptr;
  get_reg_P20(R_C, &taker, nullptr);
  emit_instr_P50(op::LD, &kOpC, &kOpA);
  release_reg_P20(&taker);
  Voper* back = v;
  ASSERT_TRUE(logout_spill_voper_P21(&back));
  ASSERT_NE(back, v);
  EXPECT_EQ(back->loc[0]->kind, AK_PUSHED_BIT | AK_REG);
  push_spilled_parts_P21(back);
  spill_done_P21();
  EXPECT_EQ(failure([] { spill_done_P21(); }), "spill_done_P21: not now 0");
  const int32_t number = back->loc[0]->value;
  EXPECT_EQ(number, 1);
  pop_reg_P21(R_BC, &number);
  EXPECT_EQ(code(), "NOP\nPUSH\tBC\nNOP\nLD\tC,A\nPOP\tBC\n");
  leave_P21();
  Voper* other = new_temp_voper_P20();
  EXPECT_EQ(failure([&] { logout_spill_voper_P21(&other); }), "logout_spill_voper_P21: incorrect spill stack 0");
  log_spill_voper_P21(other);
  EXPECT_EQ(failure([] { leave_P21(); }), "leave_P21: forgotten tree patch 1");
}

TEST_F(CodegenSpill, LongInTwoPairsPushedHighFirstAndRestored) {
  RegRef* de = nullptr;
  RegRef* bc = nullptr;
  get_reg_P20(R_BCDE, &de, &bc);
  Voper* v = make_reg_voper_P20(de, bc, 5);
  set_register_priority_P20(v, kTempLevel);
  log_spill_voper_P21(v);
  emit_instr_P50(op::NOP, nullptr, nullptr);
  RegRef* taker = nullptr;
  RegRef* taker_high = nullptr;
  get_reg_P20(R_BCDE, &taker, &taker_high);  // both pairs wanted: both parts spilled
  release_reg_P20(&taker);
  release_reg_P20(&taker_high);
  Voper* back = v;
  ASSERT_TRUE(logout_spill_voper_P21(&back));
  push_spilled_parts_P21(back);
  spill_done_P21();
  restore_spilled_voper_stack_P21(back, nullptr, nullptr, nullptr);
  EXPECT_EQ(back->loc[0]->kind, AK_REG);
  EXPECT_EQ(back->loc[1]->kind, AK_REG);
  EXPECT_EQ(priority(R_DE), kLockedLevel);
  // The pairing numbers: PUSH BC is 1, PUSH DE 2; the POPs name them.
  std::vector<int32_t> numbers;
  for (FlowNode* n = graph->head.next; n != &graph->head; n = n->next)
    if (code_info(n)->instr->opcode == op::PUSH || code_info(n)->instr->opcode == op::POP)
      numbers.push_back(code_info(n)->instr->op[0].value);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 2, 1}));
  EXPECT_EQ(code(), "PUSH\tBC\nPUSH\tDE\nNOP\nPOP\tDE\nPOP\tBC\n");
}

using CodegenBinding = CodegenFunction;

TEST_F(CodegenBinding, ReleasingTheLastReference) {
  // A variable's value with uses to come stays cached in its register.
  RegRef* r = nullptr;
  get_reg_P20(R_HL, &r, nullptr);
  Voper* v = make_reg_voper_P20(r, nullptr, 3);
  v->home[0] = new_asm_rec_P30();
  v->home[0]->kind = AK_DIRECT;
  v->uses_left = 4;
  release_voper_P20(v);
  EXPECT_EQ(priority(R_HL), kCachedLevel + 3);
  EXPECT_EQ(v->loc[0]->kind, AK_REG);
  // With no uses left it goes home and frees the register.
  v->refs = 1;
  v->uses_left = 1;
  release_voper_P20(v);
  EXPECT_EQ(priority(R_HL), 0u);
  EXPECT_EQ(v->loc[0]->kind, AK_DIRECT);
  EXPECT_EQ(voper_rec_state_P30(v), 1);
  EXPECT_EQ(failure([&] { release_voper_P20(v); }), "release_voper_P20: count 0 0");
  // A temporary is freed with its register.
  r = nullptr;
  get_reg_P20(R_A, &r, nullptr);
  Voper* t = make_reg_voper_P20(r, nullptr, 1);
  release_voper_P20(t);
  EXPECT_EQ(voper_rec_state_P30(t), 0);
  EXPECT_EQ(priority(R_A), 0u);
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  EXPECT_EQ(failure([&] { make_reg_voper_P20(a, nullptr, 3); }), "make_reg_voper_P20: size mismatch 8");
}

TEST_F(CodegenBinding, EndOfFunction) {
  Voper* v = new_temp_voper_P20();
  EXPECT_EQ(failure([] { leave_operand_P20(); }), "leave_operand_P20: voper list not empty 1");
  v->refs = 0;
  v->uses_left = 0;
  register_variable(R_IX)->uses_left = 0;
  leave_operand_P20();
  EXPECT_EQ(find_next_voper_P30(nullptr), nullptr);
  EXPECT_EQ(priority(R_IX), 0u);
  leave_register_P32();
}

// A variable's voper cached in register r with `uses` uses to come; with
// `share`, a copy that holds the same register as another voper.
Voper* cached_variable(const char* name, int16_t r, int refs, int uses, RegRef* share = nullptr) {
  RegRef* ref = share ? clone_reg_ref_P20(share) : nullptr;
  if (!ref) get_reg_P20(r, &ref, nullptr);
  Voper* v = make_reg_voper_P20(ref, nullptr, sizeof_reg_P20(r) == 8 ? 1 : 3);
  v->variable = harness::symbol(name);
  v->home[0] = new_asm_rec_P30();
  v->home[0]->kind = AK_DIRECT;
  v->home[0]->expr = v->variable;
  v->refs = static_cast<int16_t>(refs);
  v->uses_left = uses;
  set_register_priority_P20(v, kCachedLevel + static_cast<uint32_t>(uses));
  return v;
}

TEST_F(CodegenBinding, ChangingACachedValue) {
  Voper* v = cached_variable("x", R_HL, 1, 3);
  Voper* copy = cached_variable("y", R_HL, 0, 2, v->loc_ref[0]);
  EXPECT_EQ(can_be_changed_P20(v, v), 1);  // only an unreferenced copy shares HL
  copy->refs = 1;
  EXPECT_EQ(can_be_changed_P20(v, v), 2);
  copy->refs = 0;
  // Made a temporary: the copies go home, the temporary holds HL locked.
  Voper* t = make_vop_temp_P20(v, nullptr, false);
  ASSERT_NE(t, v);
  EXPECT_EQ(t->home[0], nullptr);
  EXPECT_EQ(t->loc[0]->reg, R_HL);
  EXPECT_EQ(copy->loc[0]->kind, AK_DIRECT);
  EXPECT_EQ(v->loc[0]->kind, AK_DIRECT);
  EXPECT_EQ(priority(R_HL), kLockedLevel);
  EXPECT_EQ(priority(R_H), kLockedLevel);
  // A temporary is its own changeable value; memory cannot be changed.
  EXPECT_EQ(make_vop_temp_P20(t, nullptr, false), t);
  EXPECT_EQ(can_be_changed_P20(copy, nullptr), 0);
}

TEST_F(CodegenBinding, UncachingRegisters) {
  Voper* v = cached_variable("x", R_E, 0, 3);
  Voper* w = cached_variable("y", R_B, 0, 3);
  uncache_regs_P20(bit(R_DE));
  EXPECT_EQ(v->loc[0]->kind, AK_DIRECT);
  EXPECT_EQ(w->loc[0]->kind, AK_REG);
  EXPECT_EQ(priority(R_DE), 0u);
  uncache_vopers_P20(nullptr);
  EXPECT_EQ(priority(R_B), 0u);
  Voper* t = new_temp_voper_P20();
  t->loc[0]->kind = AK_REG;
  invalidate_voper_P20(t);
  EXPECT_EQ(t->loc[0]->kind, AK_NONE);
}

TEST_F(CodegenBinding, MemberOfPref) {
  Pref pref = {};
  auto member = [&](Voper* v, ConstGroup g, int16_t usage = 1, uint32_t flags = 0) {
    init_pref_P20(&pref, const_group(g), usage, 3);
    pref.flags = flags;
    return vop_member_of_pref_P20(v, &pref);
  };
  Voper* v = new_temp_voper_P20();
  v->loc[0]->kind = AK_REG;
  v->loc[0]->reg = R_DE;
  EXPECT_EQ(member(v, grp_BC_DE), 1);
  EXPECT_EQ(member(v, grp_HL), 0);
  // A 32-bit value in two registers: the pair's number.
  v->parts = 2;
  v->parst = 5;
  v->loc[1]->kind = AK_REG;
  v->loc[1]->reg = R_BC;
  EXPECT_EQ(member(v, grp_P18), 1);
  EXPECT_EQ(member(v, grp_P16), 0);
  v->loc[1]->kind = AK_DIRECT;
  EXPECT_EQ(failure([&] { member(v, grp_P16); }), "vop_member_of_pref_P20: ea mismatch 1");
  // Pushed parts are the pushed place.
  v->loc[0]->kind = AK_PUSHED_BIT | AK_REG;
  v->loc[1]->kind = AK_PUSHED_BIT | AK_REG;
  EXPECT_EQ(member(v, grp_P18_or_pushed), 1);
  // A frame address within IX range serves an indirect use as (IX+d).
  v->parts = 1;
  v->parst = 3;
  codegen_state().fp_reg = R_IX;
  v->loc[0]->kind = AK_FRAME_ADDR;
  v->loc[0]->reg = R_IX;
  v->loc[0]->value = 114;
  EXPECT_EQ(member(v, grp_iHL_or_idx, 1), 0);
  EXPECT_EQ(member(v, grp_iHL_or_idx, 5), 1);
  EXPECT_EQ(v->loc[0]->kind, AK_INDIRECT);
  EXPECT_EQ(pref.usage, 1);
  v->loc[0]->kind = AK_FRAME_ADDR;
  v->loc[0]->value = 115;  // the 16-bit value's high byte would lie beyond 115
  EXPECT_EQ(member(v, grp_iHL_or_idx, 5), 0);
  // A register variable in its own register, where the group allows it.
  Voper* rv = register_variable(R_IY);
  EXPECT_EQ(member(rv, grp_iHL_rv, 1, 2), 1);
  EXPECT_EQ(member(rv, grp_iHL_rv, 1, 0), 0);
}

TEST_F(CodegenBinding, GroupWithoutTheVopersPlaces) {
  Voper* v = new_temp_voper_P20();
  v->loc[0]->kind = AK_REG;
  v->loc[0]->reg = R_L;
  RegGroup* g = restricted_group_vop_P20(const_group(grp_r16_iHL_imm_or_idx), v, true);
  EXPECT_EQ(g->alt[0], bit(R_BC) | bit(R_DE) | bit(BIT_IND_HL) | bit(BIT_IMMEDIATE));
  v->loc[0]->kind = AK_IMMEDIATE;
  EXPECT_EQ(failure([&] { restricted_group_vop_P20(const_group(grp_imm), v, true); }),
            "restricted_group_vop_P20: nothing left 0");
  EXPECT_EQ(restricted_group_vop_P20(const_group(grp_imm), v, false)->count, 0);
}

TEST_F(CodegenBinding, StoringANewValue) {
  // A variable's voper takes the new registers; the old holders of them
  // lose their cached copies.
  Voper* x = cached_variable("x", R_DE, 1, 3);
  Voper* y = cached_variable("y", R_HL, 0, 2);
  RegRef* hl = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);  // spills y's cached copy back home
  EXPECT_EQ(y->loc[0]->kind, AK_DIRECT);
  EXPECT_EQ(store_to_voper_P20(x, hl, nullptr, 3), x);
  EXPECT_EQ(x->loc[0]->reg, R_HL);
  EXPECT_TRUE(x->flags & VF_ASSIGNED);
  EXPECT_EQ(priority(R_DE), 0u);
  EXPECT_EQ(priority(R_HL), kLockedLevel);
  // Loading the variable again finds its voper with one more reference.
  harness::CvmList cvms;
  Cvm* load = cvms.tree(-179);
  AddressRecord address = {};
  address.load_count = 7;
  address.word = 4;
  address.am = static_cast<compiler::Am*>(const_cast<void*>(x->variable));
  set_cvm_pointer(load, &address);
  x->uses_left = 0;
  EXPECT_EQ(load_var_voper_P20(x->variable, load), x);
  EXPECT_EQ(x->refs, 2);
  EXPECT_EQ(x->uses_left, 7);
  EXPECT_EQ(is_at_home_P20(x), 0);
  EXPECT_EQ(is_at_home_P20(y), 1);
  // A temporary without a value: the result is a register voper.
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  Voper* t = new_temp_voper_P20();
  Voper* r = store_to_voper_P20(t, a, nullptr, 1);
  EXPECT_EQ(r->loc[0]->reg, R_A);
  EXPECT_EQ(r->refs, 1);  // the temporary's record, taken again for the result
  EXPECT_EQ(same_register_P20(r, r), 1);
  EXPECT_EQ(same_register_P20(r, x), 0);
  RegRef* child = clone_child_P20(hl, R_L);
  EXPECT_EQ(child->regno, R_L);
  EXPECT_EQ(failure([&] { clone_child_P20(hl, R_D); }), "clone_child_P20: mismatch 5");
}

}  // namespace
