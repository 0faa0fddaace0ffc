// Function calls: the registers a call overwrites, the copies of objects a
// call may change, and the removal of the stacked arguments.
#include <string>
#include <vector>

#include "builders.h"
#include "routine_fixture.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calls.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/encoder/operands.h"

namespace {

using namespace codegen;
using codegen_test::RoutineRun;

class CodegenCalls : public RoutineRun {
 protected:
  // A copy of a variable cached in register r; its home is the object in
  // memory (kind 3 for a static, (IX+d) for an automatic), or r itself for
  // a register variable.
  Voper* cached(const char* name, int16_t r, uint16_t home_kind, bool address_taken = false) {
    harness::FakeAm* am = harness::symbol(name);
    am->object.address_taken = address_taken;
    Voper* v = nullptr;
    if (home_kind == AK_REG) {
      v = new_temp_voper_P20();
      v->parst = 3;
      v->home[0] = new_asm_rec_P30();
      *v->home[0] = reg_op_P50(r);
      get_this_reg_P32(find_reg_P32(r), kRegvarLevel, &v->home_ref);
      point_home(v);
    } else {
      RegRef* ref = nullptr;
      get_reg_P20(r, &ref, nullptr);
      v = make_reg_voper_P20(ref, nullptr, 3);
      v->home[0] = new_asm_rec_P30();
      v->home[0]->kind = home_kind;
      v->home[0]->reg = home_kind == AK_INDIRECT ? R_IX : R_NONE;
    }
    v->variable = am;
    v->home[0]->expr = am;
    v->refs = 0;
    v->uses_left = 3;
    if (home_kind != AK_REG) set_register_priority_P20(v, kCachedLevel + 3);
    return v;
  }
};

TEST_F(CodegenCalls, RegistersACallOverwrites) {
  const LocMask hl = bit(R_HL), a = bit(R_A), bc = bit(R_BC), de = bit(R_DE);
  struct Case {
    int code;
    LocMask regs;
  };
  const std::vector<Case> cases = {
      {0x0000, hl | a},            // void f(void): HL and A always
      {0x1037, hl | a | de | bc},  // int f(int, int)
      {0x2026, hl | a | de | bc},  // char f(char, char)
      {0x4050, hl | a | bc | de},  // long f(long)
      {0x3000, hl | a},            // a banked char result in L
      {0x8000, hl | a | bc | de},  // version 3: a long result in BC:DE
      {0x7000, hl | a | bc},
      {0x00A0, hl | a | de},       // version 3: a long argument in DE:HL
      {0x0079, hl | a | bc},       // the third place (bits 8-11) is never flushed
  };
  for (const Case& c : cases) EXPECT_EQ(destroyed_regs_fcn_call(c.code), c.regs) << std::hex << c.code;
  EXPECT_EQ(failure([] { destroyed_regs_fcn_call(0x9000); }), "flush_destroyed_regs_fcn_call: bad parm descr 9");
  EXPECT_EQ(failure([] { destroyed_regs_fcn_call(0x000B); }), "flush_destroyed_regs_fcn_call: bad parm descr 11");
}

TEST_F(CodegenCalls, FlushingSendsCopiesHome) {
  Voper* in_bc = cached("x", R_BC, AK_DIRECT);
  Voper* in_de = cached("y", R_DE, AK_DIRECT);
  flush_destroyed_regs_fcn_call(0x1007);  // int f(?, int): BC is a parameter register
  EXPECT_EQ(in_bc->loc[0]->kind, AK_DIRECT);
  EXPECT_EQ(reg_priority_of_P32(R_BC), 0u);
  EXPECT_EQ(in_de->loc[0]->kind, AK_REG);  // DE survives the call
}

// A call may change a global or an object whose address was taken: their
// copies in callee-saved registers would be stale after it.
TEST_F(CodegenCalls, CopiesOfObjectsACallMayChange) {
  Voper* global = cached("g", R_BC, AK_DIRECT);
  Voper* local = cached("l", R_DE, AK_INDIRECT);
  Voper* pointed_at = cached("t", R_HL, AK_INDIRECT, true);
  Voper* regvar = cached("r", R_IY, AK_REG);
  uncache_call_visible_vopers();
  EXPECT_EQ(global->loc[0]->kind, AK_DIRECT);
  EXPECT_EQ(reg_priority_of_P32(R_BC), 0u);
  EXPECT_EQ(pointed_at->loc[0]->kind, AK_INDIRECT);
  EXPECT_EQ(pointed_at->loc[0]->reg, R_IX);
  EXPECT_EQ(local->loc[0]->kind, AK_REG);
  EXPECT_EQ(local->loc[0]->reg, R_DE);
  EXPECT_EQ(regvar->loc[0]->reg, R_IY);
}

TEST_F(CodegenCalls, RemovingStackedArguments) {
  struct Case {
    int32_t bytes;
    int16_t result;
    int clean_up;
    const char* code;
    bool used_de;
  };
  const std::vector<Case> cases = {
      {12, R_HL, 30, "EX\tDE,HL\nLD\tHL,12\nADD\tHL,SP\nLD\tSP,HL\nEX\tDE,HL\n", true},
      {2, R_HL, 30, "POP\tAF\n", false},
      {3, R_A, 0, "POP\tHL\nINC\tSP\n", false},
      {4, R_NO_REG, 0, "POP\tHL\nPOP\tHL\n", false},
      {12, R_A, 0, "LD\tHL,12\nADD\tHL,SP\nLD\tSP,HL\n", false},
      {0, R_L, 30, "", false},
  };
  for (const Case& c : cases) {
    begin_function();
    harness::recorder().lines.clear();
    codegen_state().cleanup_used_de = c.clean_up == 0;  // a call with its result elsewhere clears it
    adjust_stack_depth_P21(c.bytes);
    EXPECT_EQ(remove_call_arguments(c.bytes, c.result, false), c.clean_up) << c.bytes;
    EXPECT_EQ(stack_depth_P21(), 0) << c.bytes;
    EXPECT_EQ(code(), c.code) << c.bytes;
    if (c.bytes) {
      EXPECT_EQ(codegen_state().cleanup_used_de, c.used_de) << c.bytes;
    }
  }
  EXPECT_EQ(remove_call_arguments(0, R_BC, true), 0);  // a version-3 result in BC
  EXPECT_EQ(failure([] { remove_call_arguments(2, R_BC, false); }), "gen_CVM_call_ind_P03: bad return reg 1");
  EXPECT_EQ(failure([] { remove_call_arguments(2, R_E, true); }), "version3_compability_call - P03: bad return reg 6");
}

// A stand-in operand: it records the pref it gets and yields a value in HL
// unless no value is wanted.
std::vector<std::string> probed;
Voper* probe(Cvm* cvm, const Pref& pref) {
  probed.push_back(std::to_string(cvm->parst) + "/" + std::to_string(pref.usage));
  if (pref.usage == 4) return nullptr;
  RegRef* hl = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  return make_reg_voper_P20(hl, nullptr, 3);
}
constexpr int32_t kProbe = -235;

TEST_F(CodegenCalls, CommaYieldsItsLastOperand) {
  probed.clear();
  set_cvm_routine(kProbe, probe);
  harness::CvmList list;
  Cvm* a = list.tree(kProbe);
  a->parst = 1;
  Cvm* b = list.tree(kProbe);
  b->parst = 5;
  a->next = b;
  Cvm* last = list.tree(kProbe);
  last->parst = 3;
  Cvm* comma = list.tree(-234, last, a);
  Pref want = {const_group(grp_HL), 0, 1, 3, nullptr};
  Voper* v = execute_cvm_P20(comma, want);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->loc[0]->reg, R_HL);
  EXPECT_EQ(probed, (std::vector<std::string>{"1/4", "5/4", "3/1"}));
  release_voper_P20(v);
}

TEST_F(CodegenCalls, ExpressionStatement) {
  probed.clear();
  set_cvm_routine(kProbe, probe);
  harness::CvmList list;
  Cvm* value = list.tree(kProbe);
  value->parst = 3;
  Cvm* stmt = list.tree(-190, value);
  Voper* regvar = cached("r", R_IY, AK_REG);
  regvar->flags |= VF_ASSIGNED;
  // The value is released at once: nothing stays locked in HL.
  EXPECT_EQ(execute_cvm_P20(stmt, {nullptr, 0, 1, 3, nullptr}), nullptr);
  EXPECT_EQ(reg_priority_of_P32(R_HL), 0u);
  EXPECT_EQ(regvar->flags & VF_ASSIGNED, 0);
  // After arguments were removed through DE, no copy stays cached in HL.
  Voper* copy = cached("x", R_HL, AK_DIRECT);
  codegen_state().cleanup_used_de = true;
  EXPECT_EQ(execute_cvm_P20(list.tree(-190, list.tree(kProbe)), {nullptr, 0, 4, 0, nullptr}), nullptr);
  EXPECT_FALSE(codegen_state().cleanup_used_de);
  EXPECT_EQ(copy->loc[0]->kind, AK_DIRECT);
}

}  // namespace
