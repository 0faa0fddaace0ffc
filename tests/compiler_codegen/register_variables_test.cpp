// Register variables: the variables that the distribution gives a register
// live there for the whole function. Loads, stores, compound assignments
// and increments use the register; a register parameter is moved there
// and loses its push; the registers used are saved by the function.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/function_entry.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/target_option.h"
#include "function_builder.h"

namespace {

using namespace codegen;
using codegen_test::code_text;
using codegen_test::CodegenRun;
using codegen_test::TestFunction;

// What the optimizer's distribution leaves for the code generator, for
// the variables and registers a test names: every address load of a
// chosen variable is marked with its register, and the list holds a copy
// of one load per variable (a parameter marked as such). A register that
// the code generator does not offer (taken, or its class off after a
// restart) is not handed out.
struct Choice {
  harness::FakeAm* am;
  int16_t reg;
};

struct Distribution {
  TestFunction* function = nullptr;
  std::vector<Choice> choices;
  std::vector<std::unique_ptr<Cvm>> entries;
  std::vector<std::unique_ptr<AddressRecord>> entry_records;
  std::vector<int16_t> given;  // per attempt, the registers handed out
  int32_t saving = -8;         // the cost in each list entry
  int32_t reg_count = 1;       // of each list entry
  bool listed = true;          // the chosen variables are in the list
  bool offered_only = true;    // only registers the code generator offers
  bool layout_kept = false;    // the frame size found is the next entry's
  int32_t all_in_frame = -1;   // the frame size with every local in it
  // What the entry described of its register parameters, per distribution.
  std::vector<std::pair<uint32_t, std::vector<int16_t>>> parameters;
};

Distribution* distribution = nullptr;

int32_t distribute(Cvm*, bool, bool) {
  Distribution& d = *distribution;
  RegvarHooks& h = harness::recorder().regvar;
  for (auto& r : d.function->records) {
    r->kind &= ~uint32_t{compiler::kAddressInRegister | compiler::kAddressParameter};
    r->reg_count = 0;
    r->reg_number = 0;
  }
  d.entries.clear();
  d.entry_records.clear();
  d.given.clear();
  d.parameters.clear();
  for (int k = 0; k < h.reg_param_count; ++k)
    d.parameters.emplace_back(h.reg_param_desc[k].register_kind,
                              std::vector<int16_t>(h.reg_param_desc[k].costs, h.reg_param_desc[k].costs + 7));
  Cvm* head = nullptr;
  Cvm** tail = &head;
  for (const Choice& c : d.choices) {
    RegDesc* desc = find_reg_P32(c.reg);
    const bool parameter = c.am->object.value < kLocalBase;
    // A parameter may keep the register it arrives in.
    bool arrives_there = false;
    for (int k = 0; parameter && k < h.reg_param_count; ++k)
      arrives_there |= h.reg_param_desc[k].am == reinterpret_cast<compiler::Am*>(c.am) &&
                       h.reg_param_desc[k].register_kind == bit(c.reg);
    if (d.offered_only && ((!arrives_there && !h.is_reg_free(desc)) || h.reg_class_mask(desc) == 0)) continue;
    const uint32_t marks = compiler::kAddressInRegister | (parameter ? compiler::kAddressParameter : 0u);
    for (auto& r : d.function->records) {
      if (r->am != reinterpret_cast<compiler::Am*>(c.am)) continue;
      r->kind |= marks;
      r->reg_count = 1;
      r->reg_number = c.reg;
    }
    d.entry_records.push_back(std::make_unique<AddressRecord>());
    AddressRecord& record = *d.entry_records.back();
    record.am = reinterpret_cast<compiler::Am*>(c.am);
    record.load_count = 1;
    record.kind = marks;
    record.reg_count = d.reg_count;
    record.reg_number = c.reg;
    d.entries.push_back(std::make_unique<Cvm>());
    Cvm* e = d.entries.back().get();
    e->op = -182;
    e->parst = 16;
    e->aux = d.saving;
    set_cvm_pointer(e, &record);
    if (d.listed) {
      *tail = e;
      tail = &e->next;
    }
    d.given.push_back(c.reg);
  }
  h.regvar_list = head;
  // Every local in a register leaves no frame.
  bool frame_left = false;
  for (const FunctionVariable& v : d.function->vars) {
    if (v.offset < kLocalBase) continue;
    bool chosen = false;
    for (const Choice& c : d.choices)
      for (int16_t r : d.given) chosen |= c.am == v.am && c.reg == r;
    frame_left |= !chosen;
  }
  // As the optimizer's layout does, the size found may stay the
  // function's frame size, which the next start of the function reads.
  if (d.all_in_frame < 0) d.all_in_frame = d.function->facts.frame_size;
  const int32_t size = frame_left ? d.all_in_frame : 0;
  if (d.layout_kept) d.function->facts.frame_size = size;
  return size;
}

class CodegenRegisterVariables : public CodegenRun {
 protected:
  void TearDown() override { distribution = nullptr; }
  // processor 1: the HD64180.
  void options(int level, bool speed, const char* letters = "", int processor = 0) {
    begin_codegen_run();
    harness::reset_fake_front_end();
    harness::recorder().words.opt_level = level;
    harness::recorder().words.optimize_for_speed = speed ? 1 : 0;
    harness::recorder().words.processor_option = processor;
    if (*letters) {
      ASSERT_EQ(target_option_P00(letters), 0);
    }
    init_target_P00();
    harness::recorder().distribute_registers = distribute;
  }
  std::string compile(TestFunction& f, std::vector<Choice> choices) {
    d.function = &f;
    d.choices = std::move(choices);
    distribution = &d;
    gen_function_code_P00(f.cvms.first(), f.cvms.last());
    if (harness::recorder().global.post_opt) harness::recorder().global.post_opt();
    return code_text();
  }
  std::string failure_of(TestFunction& f, std::vector<Choice> choices) {
    try {
      compile(f, std::move(choices));
    } catch (const harness::InternalError& e) {
      return e.function + ": " + e.diagnostic + " " + std::to_string(e.p0) + " " + std::to_string(e.p1);
    }
    return "no error";
  }
  Cvm* label(harness::FakeAm* l, TestFunction& f) {
    Cvm* c = f.cvms.add(kCvmLabel);
    c->left = l;
    return c;
  }
  Cvm* jump_if_not_zero(TestFunction& f, Cvm* condition, harness::FakeAm* target) {
    Cvm* j = f.statement(-137, condition);
    set_cvm_pointer(j, target);
    ++target->ref_count;
    return j;
  }
  Cvm* incdec(TestFunction& f, int32_t op, harness::FakeAm* v, int16_t parst, int32_t step = 1) {
    Cvm* c = f.cvms.tree(op, f.address(-182, v));
    c->parst = parst;
    c->aux = step;
    return c;
  }
  Distribution d;
};

// int f(void) { int i = 10, s = 0; do s += i; while (--i); return s; }
void sum_loop(TestFunction& f, harness::FakeAm** i, harness::FakeAm** s, int16_t parst = 3) {
  *i = f.local(parst, parst == 1 ? 1 : 2);
  *s = f.local(parst, parst == 1 ? 1 : 2);
  f.enter();
  f.statement(-194, f.address(-182, *i), f.constant(parst, 10), parst);
  f.statement(-194, f.address(-182, *s), f.constant(parst, 0), parst);
  harness::FakeAm* top = harness::new_local_label("again");
  Cvm* l = f.cvms.add(kCvmLabel);
  l->left = top;
  f.statement(-155, f.address(-182, *s), f.read(-182, *i, parst), parst);
  Cvm* down = f.cvms.tree(-198, f.address(-182, *i));
  down->parst = parst;
  down->aux = 1;
  Cvm* j = f.statement(-137, down);
  set_cvm_pointer(j, top);
  ++top->ref_count;
  f.returns(f.read(-182, *s, parst), parst);
  f.finish();
}

// int f(int a) { int s = 0; do s += a; while (--a); return s; }
void parameter_loop(TestFunction& f, harness::FakeAm** a, harness::FakeAm** s) {
  *a = f.param(3);
  *s = f.local(3, 2);
  f.enter();
  f.statement(-194, f.address(-182, *s), f.constant(3, 0), 3);
  harness::FakeAm* top = harness::new_local_label("again");
  Cvm* l = f.cvms.add(kCvmLabel);
  l->left = top;
  f.statement(-155, f.address(-182, *s), f.read(-182, *a, 3), 3);
  Cvm* down = f.cvms.tree(-198, f.address(-182, *a));
  down->parst = 3;
  down->aux = 1;
  Cvm* j = f.statement(-137, down);
  set_cvm_pointer(j, top);
  ++top->ref_count;
  f.returns(f.read(-182, *s, 3), 3);
  f.finish();
}

// int f(void) { int i = 5; work(7); return i + 1; }
void call_between(TestFunction& f, FunctionFacts& g, harness::FakeAm** i) {
  *i = f.local(3, 2);
  f.enter();
  f.statement(-194, f.address(-182, *i), f.constant(3, 5), 3);
  g = {};
  g.name = "work";
  g.attr = 0x210;
  g.flags = 0x2;
  Cvm* arg = f.cvms.tree(-186, f.constant(3, 7));
  arg->parst = 3;
  Cvm* call = f.cvms.tree(-134, f.address(-179, harness::symbol("work"), 24), f.cvms.arguments({arg}));
  set_cvm_pointer(call, &g);
  f.statement(-190, call);
  Cvm* sum = f.cvms.tree(-149, f.read(-182, *i, 3), f.constant(3, 1));
  sum->parst = 3;
  f.returns(sum, 3);
  f.finish();
}

// int f(int a, int b) { int s = 0; do s += b; while (--a); return s; }
void two_parameters(TestFunction& f, harness::FakeAm** a, harness::FakeAm** b, harness::FakeAm** s) {
  *a = f.param(3);
  *b = f.param(3);
  *s = f.local(3, 2);
  f.enter();
  f.statement(-194, f.address(-182, *s), f.constant(3, 0), 3);
  harness::FakeAm* top = harness::new_local_label("again");
  Cvm* l = f.cvms.add(kCvmLabel);
  l->left = top;
  f.statement(-155, f.address(-182, *s), f.read(-182, *b, 3), 3);
  Cvm* down = f.cvms.tree(-198, f.address(-182, *a));
  down->parst = 3;
  down->aux = 1;
  Cvm* j = f.statement(-137, down);
  set_cvm_pointer(j, top);
  ++top->ref_count;
  f.returns(f.read(-182, *s, 3), 3);
  f.finish();
}

TEST_F(CodegenRegisterVariables, LoopVariablesLiveInTheirRegisters) {
  struct Case {
    int level;
    const char* letters;
    int16_t parst, i_reg, s_reg;
    const char* code;
  };
  for (const Case& c : {
           Case{6, "", 3, R_DE, R_IY,
                "\tPUSH\tBC\n\tPUSH\tDE\n\tPUSH\tIY\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tLD\tDE,10\n\tLD\tIY,0\n\tLD\tC,E\n\tLD\tB,D\n\tADD\tIY,BC\n\tDEC\tDE\n\tLD\tA,E\n\tOR\tD\n\tJR\tNZ,again\n\tPUSH\tIY\n\tPOP\tHL\n\tLD\tSP,IX\n\tPOP\tIX\n\tPOP\tIY\n\tPOP\tDE\n\tPOP\tBC\n\tRET\n"},
           Case{9, "", 3, R_DE, R_IY,
                "\tPUSH\tBC\n\tPUSH\tDE\n\tPUSH\tIY\n\tLD\tDE,10\n\tLD\tIY,0\n\tLD\tC,E\n\tLD\tB,D\n\tADD\tIY,BC\n\tDEC\tDE\n\tLD\tA,E\n\tOR\tD\n\tJR\tNZ,again\n\tPUSH\tIY\n\tPOP\tHL\n\tPOP\tIY\n\tPOP\tDE\n\tPOP\tBC\n\tRET\n"},
           Case{6, "", 1, R_D, R_E,
                "\tPUSH\tDE\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tLD\tD,10\n\tLD\tE,0\n\tLD\tA,D\n\tADD\tA,E\n\tLD\tE,A\n\tDEC\tD\n\tINC\tD\n\tDEC\tD\n\tJR\tNZ,again\n\tLD\tA,E\n\tLD\tSP,IX\n\tPOP\tIX\n\tPOP\tDE\n\tRET\n"},
           Case{6, "u", 1, R_IYL, R_E,
                "\tPUSH\tDE\n\tPUSH\tIY\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tLD\tIYL,10\n\tLD\tE,0\n\tLD\tA,IYL\n\tADD\tA,E\n\tLD\tE,A\n\tDEC\tIYL\n\tINC\tIYL\n\tDEC\tIYL\n\tJR\tNZ,again\n\tLD\tA,E\n\tLD\tSP,IX\n\tPOP\tIX\n\tPOP\tIY\n\tPOP\tDE\n\tRET\n"},
           Case{6, "a", 3, R_DE_ALT, R_BC_ALT,
                "\tPUSH\tBC\n\tEXX\n\tPUSH\tBC\n\tPUSH\tDE\n\tEXX\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tEXX\n\tLD\tDE,10\n\tEXX\n\tEXX\n\tLD\tBC,0\n\tEXX\n\tEXX\n\tPUSH\tDE\n\tEXX\n\tPOP\tBC\n\tPUSH\tBC\n\tEXX\n\tPOP\tHL\n\tADD\tHL,BC\n\tLD\tC,L\n\tLD\tB,H\n\tEXX\n\tEXX\n\tDEC\tDE\n\tPUSH\tDE\n\tEXX\n\tPOP\tHL\n\tLD\tA,L\n\tOR\tH\n\tJR\tNZ,again\n\tEXX\n\tPUSH\tBC\n\tEXX\n\tPOP\tHL\n\tLD\tSP,IX\n\tPOP\tIX\n\tEXX\n\tPOP\tDE\n\tPOP\tBC\n\tEXX\n\tPOP\tBC\n\tRET\n"},
           Case{6, "a", 1, R_D_ALT, R_E,
                "\tPUSH\tDE\n\tEXX\n\tPUSH\tDE\n\tEXX\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tEXX\n\tLD\tD,10\n\tEXX\n\tLD\tE,0\n\tEXX\n\tLD\tA,D\n\tEXX\n\tADD\tA,E\n\tLD\tE,A\n\tEXX\n\tDEC\tD\n\tLD\tA,D\n\tEXX\n\tOR\tA\n\tJR\tNZ,again\n\tLD\tA,E\n\tLD\tSP,IX\n\tPOP\tIX\n\tEXX\n\tPOP\tDE\n\tEXX\n\tPOP\tDE\n\tRET\n"},
       }) {
    options(c.level, true, c.letters);
    TestFunction f(c.parst);
    harness::FakeAm *i, *s;
    sum_loop(f, &i, &s, c.parst);
    ASSERT_EQ(failure_of(f, {{i, c.i_reg}, {s, c.s_reg}}), "no error") << c.code;
    EXPECT_EQ(code_text(), c.code);
    EXPECT_EQ(codegen_state().alloc.regvar_mask, bit(c.i_reg) | bit(c.s_reg)) << c.code;
    // The debugger finds both in their registers.
    const std::vector<std::string> places = {"l0 3 " + std::to_string(lokar_register_code(c.i_reg)),
                                             "l1 3 " + std::to_string(lokar_register_code(c.s_reg))};
    EXPECT_EQ(harness::recorder().variable_locations, places) << c.code;
  }
  EXPECT_EQ(lokar_register_code(R_DE), 0x0304);
  EXPECT_EQ(lokar_register_code(R_IYL), 38);
  EXPECT_EQ(lokar_register_code(R_DE_ALT), 0x0F10);
}

TEST_F(CodegenRegisterVariables, RegisterParameters) {
  struct Case {
    bool speed;
    int16_t a_reg;
    const char* code;
  };
  for (const Case& c : {Case{true, R_DE,
                "\tPUSH\tBC\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tPUSH\tAF\n\tXOR\tA\n\tLD\t(IX-2),A\n\tLD\t(IX-1),A\n\tLD\tC,E\n\tLD\tB,D\n\tLD\tA,(IX-2)\n\tADD\tA,C\n\tLD\t(IX-2),A\n\tLD\tA,(IX-1)\n\tADC\tA,B\n\tLD\t(IX-1),A\n\tDEC\tDE\n\tLD\tA,E\n\tOR\tD\n\tJR\tNZ,again\n\tLD\tL,(IX-2)\n\tLD\tH,(IX-1)\n\tLD\tSP,IX\n\tPOP\tIX\n\tPOP\tBC\n\tRET\n"}, Case{true, R_IY,
                "\tPUSH\tBC\n\tPUSH\tIY\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tPUSH\tAF\n\tPUSH\tDE\n\tPOP\tIY\n\tXOR\tA\n\tLD\t(IX-2),A\n\tLD\t(IX-1),A\n\tPUSH\tIY\n\tPOP\tBC\n\tLD\tA,(IX-2)\n\tADD\tA,C\n\tLD\t(IX-2),A\n\tLD\tA,(IX-1)\n\tADC\tA,B\n\tLD\t(IX-1),A\n\tDEC\tIY\n\tPUSH\tIY\n\tPOP\tHL\n\tLD\tA,L\n\tOR\tH\n\tJR\tNZ,again\n\tLD\tL,(IX-2)\n\tLD\tH,(IX-1)\n\tLD\tSP,IX\n\tPOP\tIX\n\tPOP\tIY\n\tPOP\tBC\n\tRET\n"}, Case{false, R_DE,
                "\tCALL\t?ENT_AUTO_DIRECT_L09\n\tDEFW\t-2\n\tLD\tL,(IX+2)\n\tLD\tH,(IX+3)\n\tLD\tE,L\n\tLD\tD,H\n\tXOR\tA\n\tLD\t(IX-2),A\n\tLD\t(IX-1),A\n\tLD\tC,E\n\tLD\tB,D\n\tLD\tA,(IX-2)\n\tADD\tA,C\n\tLD\t(IX-2),A\n\tLD\tA,(IX-1)\n\tADC\tA,B\n\tLD\t(IX-1),A\n\tDEC\tDE\n\tLD\tA,E\n\tOR\tD\n\tJR\tNZ,again\n\tLD\tL,(IX-2)\n\tLD\tH,(IX-1)\n\tJP\t?LEAVE_DIRECT_L09\n"}, Case{false, R_IY,
                "\tCALL\t?ENT_AUTO_DIRECT_L09\n\tDEFW\t-2\n\tPUSH\tIY\n\tLD\tL,(IX+2)\n\tLD\tH,(IX+3)\n\tPUSH\tHL\n\tPOP\tIY\n\tXOR\tA\n\tLD\t(IX-2),A\n\tLD\t(IX-1),A\n\tPUSH\tIY\n\tPOP\tBC\n\tLD\tA,(IX-2)\n\tADD\tA,C\n\tLD\t(IX-2),A\n\tLD\tA,(IX-1)\n\tADC\tA,B\n\tLD\t(IX-1),A\n\tDEC\tIY\n\tPUSH\tIY\n\tPOP\tHL\n\tLD\tA,L\n\tOR\tH\n\tJR\tNZ,again\n\tLD\tL,(IX-2)\n\tLD\tH,(IX-1)\n\tPOP\tIY\n\tJP\t?LEAVE_DIRECT_L09\n"}}) {
    options(6, c.speed);
    TestFunction f(3);
    harness::FakeAm *a, *s;
    parameter_loop(f, &a, &s);
    ASSERT_EQ(failure_of(f, {{a, c.a_reg}, {s, R_IX}}), "no error") << c.code;
    EXPECT_EQ(code_text(), c.code);
  }
}

// The distribution starts a register parameter from the costs of its
// size: a word in DE or BC may go to DE at no cost or to IX/IY, a byte in
// E or C to D/E at no cost or to an index half; 99 bars the classes of the
// other size.
TEST_F(CodegenRegisterVariables, RegisterParametersStartFromTheCostsOfTheirSize) {
  const std::vector<int16_t> word = {99, 0, 99, 3, 99, 4, 4}, byte = {0, 99, 2, 99, 4, 99, 99};
  struct Case {
    int16_t first, second;
    uint32_t first_reg, second_reg;
  };
  for (const Case& c : {Case{3, 3, bit(R_DE), bit(R_BC)}, Case{1, 1, bit(R_E), bit(R_C)}, Case{1, 3, bit(R_E), bit(R_BC)},
                        Case{16, 2, bit(R_DE), bit(R_C)}}) {
    options(9, true);
    TestFunction f(3);
    harness::FakeAm* a = f.param(c.first);
    f.param(c.second);
    f.enter();
    f.returns(f.constant(3, 0), 3);
    f.finish();
    ASSERT_EQ(failure_of(f, {}), "no error");
    ASSERT_EQ(d.parameters.size(), 2u) << c.first << " " << c.second;
    EXPECT_EQ(d.parameters[0].first, c.first_reg) << c.first;
    EXPECT_EQ(d.parameters[0].second, c.first_reg == bit(R_DE) ? word : byte) << c.first;
    EXPECT_EQ(d.parameters[1].first, c.second_reg) << c.second;
    EXPECT_EQ(d.parameters[1].second, c.second_reg == bit(R_BC) ? word : byte) << c.second;
    (void)a;
  }
}

TEST_F(CodegenRegisterVariables, CallsBetweenUses) {
  struct Case {
    int16_t reg;
    int32_t saving;
    int attempts;
    const char* code;
  };
  for (const Case& c : {Case{R_DE, -8, 1,
                "\tPUSH\tDE\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tLD\tDE,5\n\tPUSH\tDE\n\tLD\tDE,7\n\tCALL\twork\n\tPOP\tDE\n\tLD\tL,E\n\tLD\tH,D\n\tINC\tHL\n\tLD\tSP,IX\n\tPOP\tIX\n\tPOP\tDE\n\tRET\n"}, Case{R_DE, 0, 2,
                "\tPUSH\tDE\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tPUSH\tAF\n\tLD\t(IX-2),5\n\tLD\t(IX-1),0\n\tLD\tDE,7\n\tCALL\twork\n\tLD\tL,(IX-2)\n\tLD\tH,(IX-1)\n\tINC\tHL\n\tLD\tSP,IX\n\tPOP\tIX\n\tPOP\tDE\n\tRET\n"}, Case{R_IY, 0, 1,
                "\tPUSH\tDE\n\tPUSH\tIY\n\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tLD\tIY,5\n\tLD\tDE,7\n\tCALL\twork\n\tPUSH\tIY\n\tPOP\tHL\n\tINC\tHL\n\tLD\tSP,IX\n\tPOP\tIX\n\tPOP\tIY\n\tPOP\tDE\n\tRET\n"}}) {
    options(6, true);
    TestFunction f(3);
    FunctionFacts g;
    harness::FakeAm* i;
    call_between(f, g, &i);
    d.saving = c.saving;
    ASSERT_EQ(failure_of(f, {{i, c.reg}}), "no error") << c.code;
    EXPECT_EQ(code_text(), c.code);
    EXPECT_EQ(harness::recorder().distribution_calls, c.attempts) << c.code;
  }
}

// What the code generator cannot take from the distribution ends the
// compile with its report, never with wrong code.
TEST_F(CodegenRegisterVariables, ListsItCannotUse) {
  struct Case {
    int16_t reg;
    int32_t reg_count;
    bool listed;
    const char* failure;
  };
  for (const Case& c : {Case{R_DE, 2, true, "create_reg_var_vopers - P03: bad # of registers 2 0"},
                        Case{R_DE, 1, false, "gen_CVM_load_rel_addr_P04: no register variable 2 0"},
                        Case{R_HL, 1, true, "create_reg_var_vopers - P03: got bad voper back 0 3"}}) {
    options(6, true);
    TestFunction f(3);
    harness::FakeAm *i, *s;
    sum_loop(f, &i, &s);
    d.reg_count = c.reg_count;
    d.listed = c.listed;
    d.offered_only = false;
    EXPECT_EQ(failure_of(f, {{i, c.reg}}), c.failure);
  }
}

}  // namespace

namespace {

// The value that `i op= right` (or the increment, negation, complement)
// leaves in i and gives as its value, for a char, an unsigned char or an
// int register variable that starts as `start`.
struct Change {
  int32_t op;
  int32_t right;
};

int32_t truncated(int32_t v, int16_t parst) {
  if (parst == 1) return static_cast<int8_t>(v);
  if (parst == 2) return static_cast<uint8_t>(v);
  return static_cast<int16_t>(v);
}

void expected_change(const Change& c, int16_t parst, int32_t start, int32_t* value, int32_t* after) {
  const int32_t i = truncated(start, parst);
  const int32_t r = c.right;
  int32_t n = i;
  switch (c.op) {
    case -155: n = i + r; break;
    case -156: n = i - r; break;
    case -157: n = i * r; break;
    case -158: n = i / r; break;
    case -159: n = i % r; break;
    case -167: n = i & r; break;
    case -168: n = i | r; break;
    case -169: n = i ^ r; break;
    case -162: n = i >> r; break;
    case -163: n = i << r; break;
    case -211: n = -i; break;
    case -212: n = ~i; break;
    case -195: case -197: n = i + 1; break;
    case -196: case -198: n = i - 1; break;
    default: break;
  }
  *after = truncated(n, parst);
  *value = c.op == -195 || c.op == -196 ? i : *after;
}

// The function just compiled as module rv<n> with its entry f<n>, for the
// script that runs it: the first line says what it must return (HL or A)
// and which registers the caller loads first.
void write_module(const char* dir, int n, bool word, int32_t result, const std::string& arguments) {
  char head[300];
  std::snprintf(head, sizeof head,
                "; expect %s %0*X%s\n        NAME    rv%d\n        PUBLIC  f%d\n        RSEG    CODE\nf%d:\n",
                word ? "HL" : "A", word ? 4 : 2, static_cast<unsigned>(result) & (word ? 0xFFFFu : 0xFFu),
                arguments.c_str(), n, n, n);
  std::string text = head;
  for (const auto& l : harness::recorder().lines) {
    const std::string line = harness::format_line(l);
    const size_t bar = line.find('|');
    text += (bar == std::string::npos ? line : line.substr(bar + 1)) + "\n";
  }
  text += "        END\n";
  const std::string path = std::string(dir) + "/case" + std::to_string(n) + ".s01";
  std::FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr) << path;
  std::fputs(text.c_str(), out);
  std::fclose(out);
}

// A word variable in DE changed in its register: += through HL by
// exchanges, -= of a constant as an addition through HL, -= of a computed
// value by SBC after exchanges (j lives in IY, g is a global).
TEST_F(CodegenRegisterVariables, WordInDeChangesInPlace) {
  struct Case {
    int32_t op;
    bool computed;
    const char* code;
  };
  for (const Case& c : {Case{-155, false, "\tLD\tHL,3\n\tEX\tDE,HL\n\tADD\tHL,DE\n\tEX\tDE,HL\n"},
                        Case{-156, false, "\tLD\tHL,65533\n\tADD\tHL,DE\n\tEX\tDE,HL\n"},
                        Case{-155, true, "\tEX\tDE,HL\n\tADD\tHL,BC\n\tEX\tDE,HL\n"},
                        Case{-156, true, "\tAND\tA\n\tEX\tDE,HL\n\tSBC\tHL,DE\n\tEX\tDE,HL\n"}}) {
    options(6, true);
    TestFunction f(3);
    harness::FakeAm* i = f.local(3, 2);
    harness::FakeAm* j = f.local(3, 2);
    f.enter();
    f.statement(-194, f.address(-182, i), f.read(-179, f.global("g", 3, 2), 3), 3);
    f.statement(-194, f.address(-182, j), f.read(-179, f.global("g", 3, 2), 3), 3);
    Cvm* value = c.computed ? f.read(-182, j, 3) : f.constant(3, 3);
    Cvm* change = f.cvms.tree(c.op, f.address(-182, i), value);
    change->parst = 3;
    f.statement(-190, change);
    f.returns(f.read(-182, i, 3), 3);
    f.finish();
    ASSERT_EQ(failure_of(f, {{i, R_DE}, {j, R_IY}}), "no error") << c.op;
    EXPECT_NE(code_text().find(c.code), std::string::npos) << c.op << " " << c.computed << "\n" << code_text();
  }
}

// A value computed in HL and stored into a variable in IX or IY is a
// register move the clean-up passes follow: HL still holds it afterwards,
// so it is not read back from the index register, and a move nobody reads
// goes.
TEST_F(CodegenRegisterVariables, AValueStoredInAnIndexRegisterStaysWhereItWas) {
  for (int16_t reg : {R_IX, R_IY}) {
    options(9, true);
    TestFunction f(3);
    harness::FakeAm* i = f.local(3, 2);
    f.enter();
    Cvm* sum = f.cvms.tree(-149, f.read(-179, f.global("g", 3, 2), 3), f.read(-179, f.global("h", 3, 2), 3));
    sum->parst = 3;
    f.statement(-194, f.address(-182, i), sum, 3);
    f.statement(-194, f.address(-179, f.global("k", 3, 2)), f.read(-182, i, 3), 3);
    f.returns(f.read(-182, i, 3), 3);
    f.finish();
    ASSERT_EQ(failure_of(f, {{i, reg}}), "no error") << reg;
    // The index register is saved and restored, and nothing else: the
    // move into it is dead, as HL gives both values.
    const std::string code = code_text(), pop = reg == R_IX ? "POP\tIX\n" : "POP\tIY\n";
    EXPECT_EQ(code.find(pop), code.rfind(pop)) << code;
    EXPECT_EQ(code.find("PUSH\tHL"), std::string::npos) << code;
  }
}

// Shifts of a register variable in its own register: the in-line forms
// by count and register, the loop and the register's routine for a count
// that is not known (j, a byte in B'... or a frame variable). With
// REGVAR_RUN_DIR set, each is written for the script that runs them.
TEST_F(CodegenRegisterVariables, ShiftsInPlace) {
  struct Case {
    int16_t reg;
    int16_t parst;
    const char* letters;
    int32_t op;
    int32_t count;  // -1: the count is the variable j (3)
    const char* code;
  };
  const Case cases[] = {
      {R_IY, 3, "", -163, 3, "\tADD\tIY,IY\n\tADD\tIY,IY\n\tADD\tIY,IY\n"},
      {R_IY, 3, "u", -163, 9, "\tLD\tIYH,IYL\n\tLD\tIYL,0\n\tADD\tIY,IY\n"},
      {R_IY, 4, "u", -162, 8, "\tLD\tIYL,IYH\n\tLD\tIYH,0\n"},
      {R_IY, 3, "", -162, 5, "?SS_RSHASG_IY_L12"},
      {R_IY, 3, "", -163, -1, "\tDJNZ\t"},
      {R_DE, 3, "", -163, 3, "\tEX\tDE,HL\n\tADD\tHL,HL\n\tADD\tHL,HL\n\tADD\tHL,HL\n\tEX\tDE,HL\n"},
      {R_DE, 3, "", -163, 12, "\tLD\tA,E\n\tADD\tA,A\n\tADD\tA,A\n\tADD\tA,A\n\tADD\tA,A\n\tLD\tD,A\n\tLD\tE,0\n"},
      {R_DE, 3, "", -163, 14, "\tRRCA\n\tRRCA\n\tAND\t192\n\tLD\tD,A\n"},
      {R_DE, 4, "", -162, 8, "\tLD\tE,D\n\tLD\tD,0\n"},
      {R_DE, 3, "", -162, 3, "?SS_RSH_L02"},
      {R_E, 1, "", -163, 1, "\tSLA\tE\n"},
      {R_E, 1, "", -162, 3, "\tSRA\tE\n\tSRA\tE\n\tSRA\tE\n"},
      {R_D, 2, "", -163, 5, "\tLD\tA,D\n\tADD\tA,A\n"},
      {R_D, 2, "", -162, -1, "\tSRL\tD\n\tDJNZ\t"},
      {R_IYL, 1, "u", -162, 2, "\tLD\tA,IYL\n\tSRA\tA\n\tSRA\tA\n\tLD\tIYL,A\n"},
      {R_DE_ALT, 3, "a", -163, 10, "\tEXX\n\tLD\tA,E\n\tADD\tA,A\n\tADD\tA,A\n\tLD\tD,A\n\tLD\tE,0\n\tEXX\n"},
      {R_DE_ALT, 3, "a", -162, 4, "?SS_RSHASG_DE_prim_L12"},
      {R_BC_ALT, 4, "a", -162, 8, "\tEXX\n\tLD\tC,B\n\tLD\tB,0\n\tEXX\n"},
      {R_BC_ALT, 3, "a", -163, 1, "\tEXX\n\tSLA\tC\n\tRL\tB\n\tEXX\n"},
      {R_E_ALT, 1, "a", -163, -1, "\tDEC\tA\n"},
  };
  const char* dir = std::getenv("REGVAR_RUN_DIR");
  int n = 1000;
  for (const Case& c : cases) {
    options(6, true, c.letters);
    TestFunction f(c.parst);
    const uint32_t bytes = c.parst >= 3 ? 2 : 1;
    harness::FakeAm* i = f.local(c.parst, bytes);
    harness::FakeAm* j = f.local(2, 1);
    f.enter();
    f.statement(-194, f.address(-182, i), f.read(-179, f.global("g", c.parst, 2), c.parst), c.parst);
    f.statement(-194, f.address(-182, j), f.constant(2, 3), 2);
    Cvm* count = c.count < 0 ? f.read(-182, j, 2) : f.constant(2, c.count);
    Cvm* shift = f.cvms.tree(c.op, f.address(-182, i), count);
    shift->parst = c.parst;
    f.statement(-190, shift);
    f.returns(f.read(-182, i, c.parst), c.parst);
    f.finish();
    std::vector<Choice> choices = {{i, c.reg}};
    if (c.count < 0) choices.push_back({j, c.reg == R_E_ALT ? R_D_ALT : R_E});
    if (c.reg == R_E) choices.back() = {i, R_E};
    ASSERT_EQ(failure_of(f, choices), "no error") << c.reg << " " << c.op << " " << c.count;
    EXPECT_NE(code_text().find(c.code), std::string::npos) << c.reg << " " << c.op << " " << c.count << "\n"
                                                          << code_text();
    if (dir) {
      int32_t value = 0, after = 0;
      expected_change({c.op, c.count < 0 ? 3 : c.count}, c.parst, 1234, &value, &after);
      write_module(dir, n++, bytes == 2, after, "");
    }
  }
}

// A byte register variable multiplied on the HD64180: MLT on the pair of
// the other operand, the variable in its other half (j in D or E, or a
// frame byte loaded into B..E), the product's low byte back; at level 9
// too, where the passes keep it. A variable of the alternate set: j
// crosses in A, the variable's own pair multiplies inside EXX, its other
// half (j itself in D', E) waits in L; at level 9 the passes drop the
// wait of a half that holds nothing.
TEST_F(CodegenRegisterVariables, ByteProductsByMltOnTheHd64180) {
  struct Case {
    int16_t i_reg, j_reg;  // R_NO_REG: j in the frame
    int level;
    const char* code = nullptr;  // the product's code, when given
  };
  for (const Case& c :
       {Case{R_E, R_D, 6}, Case{R_D, R_E, 6}, Case{R_E, R_NO_REG, 6}, Case{R_E, R_D, 9}, Case{R_D, R_NO_REG, 9},
        Case{R_E_ALT, R_D_ALT, 6, "\tLD\tL,D\n\tLD\tD,A\n\tMLT\tDE\n\tLD\tD,L\n\tEXX\n"},
        Case{R_D_ALT, R_E, 6, "\tEXX\n\tLD\tL,E\n\tLD\tE,A\n\tMLT\tDE\n\tLD\tD,E\n\tLD\tE,L\n\tEXX\n"},
        Case{R_C_ALT, R_NO_REG, 9, "\tMLT\tBC\n"}}) {
    options(c.level, true, c.i_reg >= R_BC_ALT ? "a" : "", 1);
    TestFunction f(2);
    harness::FakeAm* i = f.local(2, 1);
    harness::FakeAm* j = f.local(2, 1);
    f.enter();
    f.statement(-194, f.address(-182, i), f.read(-179, f.global("g", 2, 1), 2), 2);
    f.statement(-194, f.address(-182, j), f.read(-179, f.global("h", 2, 1), 2), 2);
    Cvm* change = f.cvms.tree(-157, f.address(-182, i), f.read(-182, j, 2));
    change->parst = 2;
    f.statement(-190, change);
    f.returns(f.read(-182, i, 2), 2);
    f.finish();
    std::vector<Choice> choices = {{i, c.i_reg}};
    if (c.j_reg != R_NO_REG) choices.push_back({j, c.j_reg});
    ASSERT_EQ(failure_of(f, choices), "no error") << c.i_reg << " " << c.j_reg;
    const std::string code = code_text();
    EXPECT_NE(code.find(c.code ? c.code : "\tMLT\t"), std::string::npos) << c.i_reg << " " << c.j_reg << "\n"
                                                                            << code;
    // DE is saved at the entry only: the variable is not pushed aside.
    if (c.i_reg < R_BC_ALT) {
      EXPECT_EQ(code.find("\tPUSH\tDE\n"), code.rfind("\tPUSH\tDE\n")) << code;
    }
  }
}

// A word in BC' or DE' changed in line inside EXX when its value is not
// used: the operand (j in DE, or a constant) crosses on the stack into the
// alternate HL, or its bytes go through A.
TEST_F(CodegenRegisterVariables, AlternatePairsChangeInLine) {
  struct Case {
    int16_t reg;
    int32_t op;
    bool computed;
    const char* code;
  };
  for (const Case& c : {Case{R_DE_ALT, -155, true, "\tEXX\n\tPOP\tHL\n\tADD\tHL,DE\n\tEX\tDE,HL\n\tEXX\n"},
                        Case{R_BC_ALT, -156, false, "\tEXX\n\tLD\tHL,-3\n\tADD\tHL,BC\n\tLD\tC,L\n\tLD\tB,H\n\tEXX\n"},
                        Case{R_DE_ALT, -156, true,
                             "\tEXX\n\tEX\tDE,HL\n\tPOP\tDE\n\tAND\tA\n\tSBC\tHL,DE\n\tEX\tDE,HL\n\tEXX\n"},
                        Case{R_BC_ALT, -167, false,
                             "\tEXX\n\tLD\tA,3\n\tAND\tC\n\tLD\tC,A\n\tLD\tA,0\n\tAND\tB\n\tLD\tB,A\n\tEXX\n"},
                        Case{R_DE_ALT, -169, true,
                             "\tEXX\n\tPOP\tHL\n\tLD\tA,L\n\tXOR\tE\n\tLD\tE,A\n\tLD\tA,H\n\tXOR\tD\n\tLD\tD,A\n\tEXX\n"}}) {
    options(6, true, "a");
    TestFunction f(3);
    harness::FakeAm* i = f.local(3, 2);
    harness::FakeAm* j = f.local(3, 2);
    f.enter();
    f.statement(-194, f.address(-182, i), f.read(-179, f.global("g", 3, 2), 3), 3);
    f.statement(-194, f.address(-182, j), f.read(-179, f.global("g", 3, 2), 3), 3);
    Cvm* value = c.computed ? f.read(-182, j, 3) : f.constant(3, 3);
    Cvm* change = f.cvms.tree(c.op, f.address(-182, i), value);
    change->parst = 3;
    f.statement(-190, change);
    f.returns(f.read(-182, i, 3), 3);
    f.finish();
    ASSERT_EQ(failure_of(f, {{i, c.reg}, {j, R_DE}}), "no error") << c.op;
    EXPECT_NE(code_text().find(c.code), std::string::npos) << c.reg << " " << c.op << "\n" << code_text();
  }
}

// Every change of a register variable in every kind of register, its value
// used and not: no internal error. With REGVAR_RUN_DIR set, each function
// is written there as a module with the value it must return, for the
// script that runs them in the simulator.
TEST_F(CodegenRegisterVariables, EveryChangeInEveryRegister) {
  const Change changes[] = {{-155, 3}, {-156, 3}, {-157, 3}, {-158, 3}, {-159, 3}, {-167, 0xF0},
                            {-168, 3}, {-169, 7}, {-162, 2}, {-163, 2}, {-211, 0}, {-212, 0},
                            {-195, 1}, {-196, 1}, {-197, 1}, {-198, 1}};
  struct Place {
    int16_t reg;
    int16_t parst;
    const char* letters;
    int16_t other;  // the register of j
  };
  const Place places[] = {{R_DE, 3, "", R_IY},         {R_IY, 3, "", R_DE},          {R_E, 1, "", R_D},
                          {R_D, 2, "", R_E},           {R_IYL, 1, "u", R_E},         {R_DE_ALT, 3, "a", R_DE},
                          {R_BC_ALT, 3, "a", R_DE_ALT}, {R_E_ALT, 1, "a", R_D_ALT}};
  const char* dir = std::getenv("REGVAR_RUN_DIR");
  int n = 0;
  for (const Place& r : places)
    for (const Change& o : changes)
      for (int used = 0; used < 2; ++used, ++n) {
        options(6, true, r.letters);
        TestFunction f(r.parst);
        const uint32_t bytes = r.parst == 3 ? 2 : 1;
        harness::FakeAm* i = f.local(r.parst, bytes);
        harness::FakeAm* j = f.local(r.parst, bytes);
        f.enter();
        f.statement(-194, f.address(-182, i), f.read(-179, f.global("g", r.parst, 2), r.parst), r.parst);
        f.statement(-194, f.address(-182, j), f.constant(r.parst, 7), r.parst);
        Cvm* c = nullptr;
        if (o.op <= -195) {
          c = f.cvms.tree(o.op, f.address(-182, i));
          c->aux = 1;
        } else if (o.op == -211 || o.op == -212) {
          c = f.cvms.tree(o.op, f.address(-182, i));
        } else {
          c = f.cvms.tree(o.op, f.address(-182, i), o.op == -169                   ? f.read(-182, j, r.parst)
                             : o.op == -162 || o.op == -163 ? f.constant(2, o.right)  // a count is a byte
                                                            : f.constant(r.parst, o.right));
        }
        c->parst = r.parst;
        if (used) {
          f.returns(c, r.parst);
        } else {
          f.statement(-190, c);
          f.returns(f.read(-182, i, r.parst), r.parst);
        }
        f.finish();
        ASSERT_EQ(failure_of(f, {{i, r.reg}, {j, r.other}}), "no error") << r.reg << " " << o.op << " " << used;
        if (!dir) continue;
        int32_t value = 0, after = 0;
        expected_change(o, r.parst, 1234, &value, &after);
        const int32_t result = used ? value : after;
        write_module(dir, n, bytes == 2, result, "");
      }
}

}  // namespace

namespace {

void write_module(const char* dir, int n, bool word, int32_t result, const std::string& arguments);

// Loops, register parameters and calls at the levels and frame kinds that
// change the frame: compiled without an internal error, and with
// REGVAR_RUN_DIR set written for the script that runs them.
TEST_F(CodegenRegisterVariables, LoopsParametersAndCallsRun) {
  const char* dir = std::getenv("REGVAR_RUN_DIR");
  struct Level {
    int level;
    bool speed;
  };
  const Level levels[] = {{6, true}, {6, false}, {9, true}, {9, false}};
  int n = 1000;
  for (const Level& lv : levels) {
    struct Loop {
      int16_t parst, i_reg, s_reg;
      const char* letters;
    };
    for (const Loop& c : {Loop{3, R_DE, R_IY, ""}, Loop{3, R_IY, R_DE, ""}, Loop{1, R_D, R_E, ""},
                          Loop{1, R_IYL, R_E, "u"}, Loop{3, R_DE_ALT, R_BC_ALT, "a"}, Loop{2, R_E_ALT, R_D, "a"}}) {
      options(lv.level, lv.speed, c.letters);
      TestFunction f(c.parst);
      harness::FakeAm *i, *s;
      sum_loop(f, &i, &s, c.parst);
      ASSERT_EQ(failure_of(f, {{i, c.i_reg}, {s, c.s_reg}}), "no error") << n;
      if (dir) write_module(dir, n, c.parst == 3, 55, "");
      ++n;
    }
    for (int16_t a_reg : {R_DE, R_IY, R_NONE})
      for (int16_t s_reg : {R_IY, R_DE, R_NONE}) {
        options(lv.level, lv.speed);
        TestFunction f(3);
        harness::FakeAm *a, *s;
        parameter_loop(f, &a, &s);
        std::vector<Choice> choices;
        if (a_reg != R_NONE) choices.push_back({a, a_reg});
        if (s_reg != R_NONE) choices.push_back({s, s_reg});
        ASSERT_EQ(failure_of(f, choices), "no error") << n;
        if (dir) write_module(dir, n, true, 55, " DE=10");
        ++n;
      }
    for (int16_t a_reg : {R_DE, R_IY, R_NONE})
      for (int16_t b_reg : {R_IY, R_DE, R_NONE}) {
        options(lv.level, lv.speed);
        TestFunction f(3);
        harness::FakeAm *a, *b, *s;
        two_parameters(f, &a, &b, &s);
        std::vector<Choice> choices;
        if (a_reg != R_NONE) choices.push_back({a, a_reg});
        if (b_reg != R_NONE) choices.push_back({b, b_reg});
        ASSERT_EQ(failure_of(f, choices), "no error") << n;
        if (dir) write_module(dir, n, true, 35, " DE=5 BC=7");
        ++n;
      }
    for (int16_t reg : {R_DE, R_IY})
      for (int32_t saving : {-8, 0}) {
        options(lv.level, lv.speed);
        TestFunction f(3);
        FunctionFacts g;
        harness::FakeAm* i;
        call_between(f, g, &i);
        d.saving = saving;
        ASSERT_EQ(failure_of(f, {{i, reg}}), "no error") << n;
        if (dir) write_module(dir, n, true, 6, "");
        ++n;
      }
    // A local in DE leaves no frame, the restart without DE variables
    // needs one again: the function is started with that frame.
    {
      options(lv.level, lv.speed);
      TestFunction f(3);
      FunctionFacts g;
      harness::FakeAm* i;
      call_between(f, g, &i);
      d.saving = 0;
      d.layout_kept = true;
      d.all_in_frame = -1;
      ASSERT_EQ(failure_of(f, {{i, R_DE}}), "no error") << n;
      if (lv.level == 6) {
        EXPECT_EQ(harness::recorder().distribution_calls, 3) << n;
      }
      if (dir) write_module(dir, n, true, 6, "");
      d.layout_kept = false;
      ++n;
    }
    // int f(int a, int b, int c) { int s = c; s += (g + 1); return s + c; }:
    // c arrives on the stack and is kept in a register; s in its register
    // is changed by a computed operand (g is 1234).
    for (int16_t c_reg : {R_IY, R_DE, R_IX})
      for (int16_t s_reg : {R_IY, R_DE, R_IX}) {
        if (c_reg == s_reg) continue;
        options(lv.level, lv.speed);
        TestFunction f(3);
        f.param(3);
        f.param(3);
        harness::FakeAm* c = f.param(3);
        harness::FakeAm* s = f.local(3, 2);
        f.enter();
        f.statement(-194, f.address(-182, s), f.read(-182, c, 3), 3);
        Cvm* computed = f.cvms.tree(-149, f.read(-179, f.global("g", 3, 2), 3), f.constant(3, 1));
        computed->parst = 3;
        f.statement(-155, f.address(-182, s), computed, 3);
        Cvm* sum = f.cvms.tree(-149, f.read(-182, s, 3), f.read(-182, c, 3));
        sum->parst = 3;
        f.returns(sum, 3);
        f.finish();
        ASSERT_EQ(failure_of(f, {{c, c_reg}, {s, s_reg}}), "no error") << n;
        if (dir) write_module(dir, n, true, 40 + 1235 + 40, " SP=40 DE=1 BC=2");
        ++n;
      }
  }
}

// int f(int *p): a pointer parameter kept in a register, read and written
// through: *p; *p = 5, *p + 1; p[1]; *++p; a byte stored through it, then
// *p; a byte read through it, twice; then at displacements (IY+d) or
// (IX+d) in an index register: a byte stored at p+1, then *p; p[1] += 5,
// then p[1]; p[1] + *p; a long read at p+0, its high word (the caller's p
// points at 1234, 99).
Cvm* deref(TestFunction& f, Cvm* address, int16_t parst = 3) {
  Cvm* c = f.cvms.tree(-193, address);
  c->parst = parst;
  return c;
}

// p + d, for a pointer p.
Cvm* at(TestFunction& f, harness::FakeAm* p, int32_t d) {
  Cvm* c = f.cvms.tree(-204, f.read(-182, p, 16), f.constant(3, d));
  c->parst = 16;
  return c;
}

TEST_F(CodegenRegisterVariables, PointersRun) {
  const char* dir = std::getenv("REGVAR_RUN_DIR");
  int n = 2000;
  for (int level : {6, 9})
    for (int16_t reg : {R_IY, R_DE, R_IX})
      for (int form = 0; form < 10; ++form) {
        options(level, true);
        const bool byte_result = form == 5;
        TestFunction f(byte_result ? 2 : 3);
        harness::FakeAm* p = f.param(16);
        f.enter();
        int32_t want = 0;
        switch (form) {
          case 0:
            f.returns(deref(f, f.read(-182, p, 16)), 3);
            want = 1234;
            break;
          case 1: {
            f.statement(-194, f.read(-182, p, 16), f.constant(3, 5), 3);
            Cvm* sum = f.cvms.tree(-149, deref(f, f.read(-182, p, 16)), f.constant(3, 1));
            sum->parst = 3;
            f.returns(sum, 3);
            want = 6;
            break;
          }
          case 2: {
            Cvm* at = f.cvms.tree(-204, f.read(-182, p, 16), f.constant(3, 2));
            at->parst = 16;
            f.returns(deref(f, at), 3);
            want = 99;
            break;
          }
          case 3: {
            Cvm* step = f.cvms.tree(-197, f.address(-182, p));
            step->parst = 16;
            step->aux = 2;
            f.returns(deref(f, step), 3);
            want = 99;
            break;
          }
          case 4:
            f.statement(-194, f.read(-182, p, 16), f.constant(2, 7), 2);
            f.returns(deref(f, f.read(-182, p, 16)), 3);
            want = 0x0407;
            break;
          case 5: {
            Cvm* twice = f.cvms.tree(-149, deref(f, f.read(-182, p, 16), 2), deref(f, f.read(-182, p, 16), 2));
            twice->parst = 2;
            f.returns(twice, 2);
            want = 0xA4;
            break;
          }
          case 6:
            f.statement(-194, at(f, p, 1), f.constant(2, 7), 2);
            f.returns(deref(f, f.read(-182, p, 16)), 3);
            want = 0x07D2;
            break;
          case 7:
            f.statement(-155, at(f, p, 2), f.constant(3, 5), 3);
            f.returns(deref(f, at(f, p, 2)), 3);
            want = 104;
            break;
          case 8: {
            Cvm* sum = f.cvms.tree(-149, deref(f, at(f, p, 2)), deref(f, f.read(-182, p, 16)));
            sum->parst = 3;
            f.returns(sum, 3);
            want = 1333;
            break;
          }
          default: {
            Cvm* high = f.cvms.tree(-160, deref(f, at(f, p, 0), 6), f.constant(2, 16));
            high->parst = 6;
            Cvm* word = f.cvms.tree(-170, high);
            word->aux = 6;
            word->parst = 4;
            f.returns(word, 3);
            want = 99;
            break;
          }
        }
        f.finish();
        ASSERT_EQ(failure_of(f, {{p, reg}}), "no error") << n;
        if (dir) write_module(dir, n, !byte_result, want, " DE=g");
        ++n;
      }
}

}  // namespace
