// The cost model: class masks and per-class costs of one use of a
// register-variable candidate, through the optimizer's hook.
#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/cost_model.h"
#include "compiler/codegen/target_option.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

class CodegenCost : public CodegenRun {
 protected:
  // A use of a variable of parst `var_parst` as the left operand of `op`;
  // with `followed` the result of `op` is read through (an address).
  RegvarUse use(int32_t op, int16_t var_parst, int16_t op_parst, Cvm* right = nullptr, int32_t value = 0) {
    harness::FakeAm* am = harness::symbol("v" + std::to_string(var_parst));
    am->object.parst = var_parst;
    am->object.byte_size = var_parst == 5 || var_parst == 6 ? 4 : var_parst <= 2 ? 1 : 2;
    am->object.kind = 1;
    address = {};
    address.load_count = 3;
    address.word = 3;
    address.am = reinterpret_cast<compiler::Am*>(am);
    Cvm* load = cvms.tree(-179);
    set_cvm_pointer(load, &address);
    Cvm* parent = cvms.tree(op, load, right, value);
    parent->parst = op_parst;
    statement = cvms.tree(-190, followed ? cvms.tree(-193, parent) : parent);
    RegvarUse u = {load, 0xFFFF, {}};
    for (int16_t& c : u.cost) c = 77;
    harness::recorder().regvar.update_cost(&u);
    return u;
  }
  Cvm* constant(int32_t v) {
    Cvm* c = cvms.tree(-178);
    c->value = v;
    return c;
  }
  void letters(const char* l) {
    begin_codegen_run();
    harness::reset_fake_front_end();
    ASSERT_EQ(target_option_P00(l), 0);
    init_target_P00();
  }
  harness::CvmList cvms;
  AddressRecord address = {};
  Cvm* statement = nullptr;
  bool followed = false;
};

TEST_F(CodegenCost, NoClassForLongsLabelsAndOtherOperands) {
  EXPECT_EQ(use(-193, 5, 3).class_mask, 0u);  // a 32-bit variable
  EXPECT_EQ(use(-193, 6, 1).class_mask, 0u);
  EXPECT_EQ(use(-160, 3, 3).class_mask, 0u);  // an op without a cost rule
  RegvarUse u = use(-155, 3, 3);
  EXPECT_EQ(u.class_mask, 106u & ~32u & ~64u);
  // The cost positions a row sets, and the rest left alone.
  EXPECT_EQ(u.cost[1], -7);
  EXPECT_EQ(u.cost[3], -7);
}

TEST_F(CodegenCost, LoadThroughAPointer) {
  followed = true;
  RegvarUse u = use(-193, 3, 1, nullptr, 0);
  EXPECT_EQ(u.class_mask, 2u | 8u);  // DE and IX/IY: the pointer counts as 16 bits
  EXPECT_EQ(u.cost[1], -5);
  EXPECT_EQ(u.cost[3], -5);
  EXPECT_EQ(u.cost[0], 77);
  EXPECT_EQ(use(-193, 3, 1, nullptr, -2).cost[3], -7);
  EXPECT_EQ(use(-193, 3, 1, nullptr, 110).cost[3], -9);
  // Outside the displacement range: the general row, by the loaded size.
  RegvarUse far = use(-193, 3, 3, nullptr, 111);
  EXPECT_EQ(far.class_mask, 2u | 8u);
  EXPECT_EQ(far.cost[1], -4);
}

// A word read as a value, not followed: no (IX+0) form, so IX/IY saves less
// than DE (PUSH IX; POP HL against EX DE,HL).
TEST_F(CodegenCost, ValueReadIsAPlainLoad) {
  RegvarUse value = use(-193, 3, 3, nullptr, 0);
  EXPECT_EQ(value.class_mask, 2u | 8u);
  EXPECT_EQ(value.cost[1], -4);
  EXPECT_EQ(value.cost[3], -3);
  followed = true;
  EXPECT_EQ(use(-193, 3, 3, nullptr, 0).cost[3], -5);
}

// A register holds the whole variable: a byte variable never gets a word
// class (nor a word variable a byte class), whatever size its use has.
TEST_F(CodegenCost, ClassesFollowTheVariablesSize) {
  letters("au");
  struct Case {
    int32_t op;
    int16_t var_parst, op_parst;
    int32_t value;
    uint32_t mask;
  };
  for (const Case& c : {Case{-193, 2, 2, 16, 21u}, Case{-193, 1, 1, 0, 21u}, Case{-193, 2, 2, 111, 21u},
                        Case{-193, 3, 1, 111, 0u}, Case{-193, 2, 3, 16, 0u}, Case{-194, 2, 3, 0, 0u},
                        Case{-194, 3, 1, 0, 0u}, Case{-155, 1, 3, 0, 0u}, Case{-197, 2, 3, 1, 0u},
                        Case{-193, 16, 16, 16, 106u}, Case{-194, 2, 2, 0, 21u}}) {
    EXPECT_EQ(use(c.op, c.var_parst, c.op_parst, nullptr, c.value).class_mask, c.mask)
        << c.op << " " << c.var_parst << " " << c.op_parst << " " << c.value;
  }
}

TEST_F(CodegenCost, AlternateAndIndexHalfClassesFollowTheLetters) {
  const int32_t ops[] = {-212, -211, -194, -193, -169, -159, -157, -156, -155, -198, -197, -196, -195, -163, -162};
  for (int32_t op : ops)
    for (int16_t parst : {1, 3}) EXPECT_EQ(use(op, parst, parst).class_mask & (4u | 16u | 32u | 64u), 0u) << op;
  letters("au");
  EXPECT_EQ(use(-212, 1, 1).class_mask, 21u);
  RegvarUse w = use(-212, 3, 3);
  EXPECT_EQ(w.class_mask, 106u);
  EXPECT_EQ(w.cost[3], -4);  // IX/IY with undocumented instructions
  EXPECT_EQ(w.cost[5], -6);
}

TEST_F(CodegenCost, RowsByOperand) {
  // A compound AND with a single-bit constant costs the index registers.
  EXPECT_EQ(use(-169, 1, 1, constant(0x10)).cost[0], -1);
  EXPECT_EQ(use(-169, 1, 1, constant(0xEF)).cost[0], -1);
  EXPECT_EQ(use(-169, 1, 1, constant(0x11)).cost[0], -4);
  EXPECT_EQ(use(-169, 3, 3, constant(0x100)).cost[3], 5);
  EXPECT_EQ(use(-156, 3, 3, constant(3)).cost[3], -6);
  EXPECT_EQ(use(-156, 3, 3, cvms.tree(-179)).cost[3], 0);
  // Shifts by constant counts.
  EXPECT_EQ(use(-163, 3, 3, constant(8)).cost[1], -6);
  EXPECT_EQ(use(-163, 3, 3, constant(5)).cost[3], -2);
  EXPECT_EQ(use(-163, 3, 3, constant(20)).cost[1], -3);
  EXPECT_EQ(use(-162, 4, 4, constant(8)).cost[1], -6);
  EXPECT_EQ(use(-162, 3, 3, constant(8)).cost[1], -4);
}

TEST_F(CodegenCost, IncrementsAndDecrements) {
  // As statements: by step, increment / decrement.
  RegvarUse inc = use(-197, 3, 3, nullptr, 1);
  EXPECT_EQ(inc.cost[1], -7);
  EXPECT_EQ(use(-198, 3, 3, nullptr, 1).cost[1], -12);
  RegvarUse by2 = use(-195, 3, 3, nullptr, 2);
  EXPECT_EQ(by2.class_mask, 2u | 8u);
  EXPECT_EQ(by2.cost[1], -11);
  EXPECT_EQ(by2.cost[0], 77);
  // A byte variable steps by 1 whatever the CVM says.
  EXPECT_EQ(use(-196, 1, 1, nullptr, 2).cost[0], -2);
  // Its value used by an outer costed operation: byte classes unusable.
  RegvarUse used = use(-197, 3, 3, nullptr, 1);
  statement->op = -155;
  harness::recorder().regvar.update_cost(&used);
  EXPECT_EQ(used.cost[0], 999);
  EXPECT_EQ(used.cost[1], -10);
}

}  // namespace
