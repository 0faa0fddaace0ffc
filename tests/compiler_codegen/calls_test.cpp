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

#include "function_builder.h"
#include "compiler/codegen/flow_graph.h"

namespace {

using codegen_test::code_text;
using codegen_test::TestFunction;

class CodegenCallSites : public codegen_test::CodegenRun {
 protected:
  // A callee declared with a prototype, returning that parst.
  FunctionFacts* callee(const char* name, int16_t result, uint32_t flags = 0x2) {
    facts.push_back(std::make_unique<FunctionFacts>());
    FunctionFacts* f = facts.back().get();
    f->name = name;
    f->attr = 0x210;
    f->flags = flags;
    f->result_parst = result;
    return f;
  }
  Cvm* argument(TestFunction& t, int16_t parst, int64_t value) {
    Cvm* a = t.cvms.tree(-186, t.constant(parst, value));
    a->parst = parst;
    return a;
  }
  Cvm* call(TestFunction& t, FunctionFacts* f, Cvm* target, const std::vector<Cvm*>& args) {
    Cvm* c = t.cvms.tree(-134, target, args.empty() ? nullptr : t.cvms.arguments(args));
    c->parst = f->result_parst;
    set_cvm_pointer(c, f);
    return c;
  }
  Cvm* direct(TestFunction& t, const char* name) { return t.address(-179, harness::symbol(name), 24); }
  std::string compile(TestFunction& t) {
    try {
      gen_function_code_P00(t.cvms.first(), t.cvms.last());
    } catch (const harness::InternalError& e) {
      return e.report();
    }
    return code_text();
  }
  std::vector<std::unique_ptr<FunctionFacts>> facts;
};

// The lines in order, each found after the one before.
::testing::AssertionResult in_order(const std::string& code, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& l : lines) {
    const size_t found = code.find(l + "\n", at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << "no \"" << l << "\" after " << at << " in\n" << code;
    at = found + l.size();
  }
  return ::testing::AssertionSuccess();
}

TEST_F(CodegenCallSites, RegisterArguments) {
  TestFunction g(3);
  g.enter();
  FunctionFacts* f = callee("f", 3);
  g.returns(call(g, f, direct(g, "f"), {argument(g, 3, 1), argument(g, 3, 2)}), 3);
  g.finish();
  // The second argument (evaluated first, the list runs last first) in BC.
  EXPECT_TRUE(in_order(compile(g), {"\tLD\tBC,2", "\tLD\tDE,1", "\tCALL\tf", "\tRET"}));
}

// The call's target operand carries the type code and the call's marks.
TEST_F(CodegenCallSites, TargetOperand) {
  TestFunction g(3);
  FunctionFacts* f = callee("f", 3);
  Cvm* s = g.cvms.tree(-187, g.address(-179, harness::symbol("s")));
  Cvm* c = call(g, f, direct(g, "f"), {s});
  s->aux = 4;
  s->value = 16;
  start_function_P00();
  FlowGraph* graph = new_graph_P61();
  codegen_state().current_graph = graph;
  release_voper_P20(execute_cvm_P20(c, {const_group(grp_HL), 0, 1, 3, nullptr}));
  const instr_rec* target = nullptr;
  for (FlowNode* n = graph->head.next; n != &graph->head; n = n->next)
    if (n->kind == CODE_NODE && static_cast<CodeNodeInfo*>(n->payload)->instr->opcode == op::CALL)
      target = static_cast<CodeNodeInfo*>(n->payload)->instr;
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->op[0].kind, AK_DIRECT);
  EXPECT_EQ(target->op[0].extra, 0x1000);  // an int result; a struct first argument puts nothing in registers
  EXPECT_EQ(target->op[0].flags2 & 0x480, 0x80u);  // arguments pushed, not banked
}

TEST_F(CodegenCallSites, ThroughAPointer) {
  TestFunction h(3);
  h.enter();
  harness::FakeAm* fp = h.global("fp", 16, 2);
  h.returns(call(h, callee(nullptr, 3), h.read(-179, fp, 16), {}), 3);
  h.finish();
  EXPECT_TRUE(in_order(compile(h), {"\tLD\tHL,(fp)", "\tCALL\t?CALL_IND_L09"}));
}

TEST_F(CodegenCallSites, VoidCallStatement) {
  TestFunction w;
  w.enter();
  w.statement(-190, call(w, callee("k", 0), direct(w, "k"), {}));
  w.finish();
  EXPECT_EQ(compile(w), "\tCALL\tk\n\tRET\n");
}

TEST_F(CodegenCallSites, StructArgumentCopiedToTheStack) {
  TestFunction t(3);
  t.enter();
  harness::FakeAm* s = t.global("s", 34, 6);
  Cvm* arg = t.cvms.tree(-187, t.address(-179, s));
  arg->parst = 34;
  arg->aux = 6;
  arg->value = 16;  // the address's parst
  t.returns(call(t, callee("f", 3), direct(t, "f"), {arg}), 3);
  t.finish();
  EXPECT_TRUE(in_order(compile(t), {"\tLD\tDE,s", "\tLD\tHL,-6", "\tADD\tHL,SP", "\tLD\tSP,HL", "\tEX\tDE,HL",
                                    "\tLD\tBC,6", "\tLDIR", "\tCALL\tf", "\tPOP\tAF", "\tPOP\tAF", "\tPOP\tAF"}));
}

TEST_F(CodegenCallSites, UserErrors) {
  TestFunction q(3);
  q.enter();
  Cvm* format = q.address(-179, harness::symbol("msg"));
  Cvm* arg = q.cvms.tree(-186, format);
  arg->parst = 16;
  q.statement(-190, call(q, callee("printf", 3, 0), direct(q, "printf"), {arg}));
  q.returns(q.constant(3, 0), 3);
  q.finish();
  // Reported, and the call is compiled all the same.
  EXPECT_TRUE(in_order(compile(q), {"\tLD\tDE,msg", "\tCALL\tprintf"}));
  EXPECT_EQ(harness::recorder().error_texts,
            (std::vector<std::string>{"You must #include <stdio.h> if you call printf/scanf"}));
  start(3);
  TestFunction p(3);
  p.enter();
  harness::FakeAm* fp = p.global("fp", 16, 2);
  p.returns(call(p, callee(nullptr, 3, 0x2 | 0x200000), p.read(-179, fp, 16), {}), 3);
  p.finish();
  EXPECT_THROW(gen_function_code_P00(p.cvms.first(), p.cvms.last()), harness::FatalAbort);
  EXPECT_EQ(harness::recorder().error_texts.back(), "Cannot call version 3 functions via function pointer");
}

}  // namespace
