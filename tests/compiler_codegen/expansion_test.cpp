// Instruction expansion beyond what the harness's encode cases show: the
// record left as it was, the record store's shared records, record and
// operand comparison, offset adjustment and the switch tables.
#include <vector>

#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/variables.h"
#include "compiler/encoder/operands.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

// Feeds hand-built instruction records to the expansion functions and checks the emitted text, the
// state of the record afterwards and the results of the comparison functions. Two helpers build a
// record and an indirect operand. Tests expand a record directly, or place records in a graph and
// walk its ring to read them back. A derived fixture links case lists and turns a generated switch
// table into one string. Pass flags, the current graph and the variable-byte switch live outside
// the records, so a test sets them before the calls that depend on them.
class CodegenExpansion : public CodegenRun {
 protected:
  // The count is 2 whatever the opcode, so a form that ends with one operand must have been
  // reduced by the expansion itself.
  instr_rec record(int16_t opcode, asm_rec a, asm_rec b) { return {opcode, 2, {a, b}}; }
  asm_rec indexed(int16_t reg, int32_t d, const void* var_byte = nullptr) {
    asm_rec o = no_operand();
    o.kind = AK_INDIRECT;
    o.reg = reg;
    o.value = d;
    o.var_byte = var_byte;
    return o;
  }
};

// The pair load becomes two byte loads, low half first: E from 5, then D from 5 + 1 = 6. The
// raised displacement must not stay in the record, or a second expansion would read one byte too
// high.
TEST_F(CodegenExpansion, IndexedPairLoadLeavesTheRecordAsItWas) {
  VariableRec word{};
  // Word and bytes point at one another, so word is declared first and gets its bytes pointer
  // afterwards.
  VariableByte bytes[2] = {{&word, 0, 0, -1, 0}, {&word, 1, 1, -1, 0}};
  word.bytes = bytes;
  word.size = 2;
  instr_rec r = record(op::LD, kOpDE, indexed(R_IX, 5, &bytes[0]));
  gen_instruction_P51(r, nullptr, nullptr);
  EXPECT_EQ(output(), "DD 5E 05|\tLD\tE,(IX+5)\nDD 56 06|\tLD\tD,(IX+6)\n");
  EXPECT_EQ(r.op[1].value, 5);
  EXPECT_EQ(r.op[1].var_byte, &bytes[0]);
}

// Unlike the pair load, this one changes the caller's record: the A operand is dropped, C moves to
// the first place and the count falls from 2 to 1.
TEST_F(CodegenExpansion, AccumulatorFormIsRewrittenInPlace) {
  instr_rec r = record(op::XOR, kOpA, kOpC);
  gen_instruction_P51(r, nullptr, nullptr);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.op[0].reg, R_C);
  EXPECT_EQ(output(), "A9|\tXOR\tC\n");
}

TEST_F(CodegenExpansion, SharedRecordsOnlyInModuleEndCollection) {
  // Before the flag is set, two requests give separate records and XOR A,A keeps both its
  // operands.
  instr_rec* a = make_instr_rec_P51(op::XOR, &kOpA, &kOpA);
  EXPECT_NE(a, make_instr_rec_P51(op::XOR, &kOpA, nullptr));
  EXPECT_EQ(a->count, 2);
  graph_settings_P60().pass_flags |= PF_MODULE_END;
  instr_rec* shared = make_instr_rec_P51(op::XOR, &kOpA, &kOpA);
  EXPECT_EQ(shared, make_instr_rec_P51(op::XOR, &kOpA, nullptr));
  EXPECT_EQ(shared->count, 1);
  // The mark sits in the first operand's flags2, even for RET, which was made without operands.
  EXPECT_TRUE(shared->op[0].flags2 & 0x20);
  instr_rec* ret = make_instr_rec_P51(op::RET, nullptr, nullptr);
  EXPECT_EQ(ret, make_instr_rec_P51(op::RET, nullptr, nullptr));
  EXPECT_EQ(ret->op[0].flags2, 0x20u);
  // Only the named register is shared: INC B, RET Z and XOR B are not.
  EXPECT_NE(make_instr_rec_P51(op::INC, &kOpB, nullptr), make_instr_rec_P51(op::INC, &kOpB, nullptr));
  EXPECT_NE(make_instr_rec_P51(op::RET, &kOpZ, nullptr), make_instr_rec_P51(op::RET, &kOpZ, nullptr));
  // A shared record never goes to the free list; a copy is a record of its own.
  free_instr_rec_P51(shared);
  EXPECT_NE(new_instr_rec_P51(), shared);
  instr_rec* copy = copy_instr_rec_P51(shared);
  EXPECT_NE(copy, shared);
  EXPECT_FALSE(is_shared_instr(copy));
  // Emitted code shares them too, in every graph of the module.
  codegen_state().current_graph = new_graph_P61();
  FlowNode* first = emit_instr_P50(op::INC, &kOpHL, nullptr);
  codegen_state().current_graph = new_graph_P61();
  FlowNode* second = emit_instr_P50(op::INC, &kOpHL, nullptr);
  EXPECT_EQ(code_info(first)->instr, code_info(second)->instr);
}

TEST_F(CodegenExpansion, SameInstructions) {
  const asm_rec f = label_op_P50(harness::symbol("f"));
  instr_rec call_a = {op::CALL, 1, {f, no_operand()}}, call_b = call_a;
  EXPECT_EQ(is_same_instr_P51(nullptr, nullptr, nullptr, nullptr, &call_a, &call_b), 1);
  // A difference in extra alone makes two otherwise equal calls differ.
  call_b.op[0].extra = 3;
  EXPECT_EQ(is_same_instr_P51(nullptr, nullptr, nullptr, nullptr, &call_a, &call_b), 0);
  const asm_rec one = const_op_P50(1, 8);
  instr_rec def = {op::DEFINE, 1, {one, no_operand()}};
  // A DEFINE is not even the same as itself, so emitted data is never taken for a repeated
  // instruction.
  EXPECT_EQ(is_same_instr_P51(nullptr, nullptr, nullptr, nullptr, &def, &def), 0);
  // (IX+d) compares its displacement, (HL) does not; a constant ignores expr.
  EXPECT_EQ(is_op_P51(indexed(R_IX, 1), indexed(R_IX, 2)), 0);
  EXPECT_EQ(is_op_P51(indexed(R_HL, 1), indexed(R_HL, 2)), 1);
  asm_rec c1 = const_op_P50(7, 8), c2 = c1;
  c2.expr = nullptr;
  EXPECT_EQ(is_op_P51(c1, c2), 1);
  // Two ints serve merely as distinct addresses, because var_byte is compared as a pointer.
  int vb1 = 0, vb2 = 0;
  EXPECT_EQ(is_op_P51(indexed(R_IY, 0, &vb1), indexed(R_IY, 0, &vb2)), 0);
  set_ignore_var_bytes(true);
  EXPECT_EQ(is_op_P51(indexed(R_IY, 0, &vb1), indexed(R_IY, 0, &vb2)), 1);
  // The switch is not an argument of is_op_P51, so it has to be put back for later comparisons.
  set_ignore_var_bytes(false);
  asm_rec odd = no_operand();
  odd.kind = 9;
  EXPECT_EQ(failure([&] { is_op_P51(odd, odd); }), "is_op_P51: invalid EA 9");
}

// The size of 16 comes from HL, as (IX+4) names no width. The four records then show which
// operands move: the 0x8 operand goes 4 + 10 = 14, the SP offset 2 - 2 = 0, the 0x10 constant 6 +
// 10 = 16 when loaded into HL, and the same constant stays 6 when loaded into DE.
TEST_F(CodegenExpansion, DataSizeAndOffsets) {
  instr_rec ld = record(op::LD, indexed(R_IX, 4), kOpHL);
  EXPECT_EQ(instr_data_size_P51(&ld), 16);
  instr_rec push = {op::PUSH, 1, {kOpAF, no_operand()}};
  EXPECT_EQ(failure([&] { instr_data_size_P51(&push); }), "sizeof_reg_P20: illegal reg 30");
  FlowGraph* g = new_graph_P61();
  asm_rec frame = indexed(R_IX, 4);
  frame.flags2 = 0x8;
  asm_rec sp = const_op_P50(2, kSizeSpOffset);
  asm_rec offset = const_op_P50(6, 16);
  offset.flags2 = 0x10;
  new_code_node_P61(g, make_instr_rec_P51(op::LD, &kOpA, &frame));
  new_code_node_P61(g, make_instr_rec_P51(op::LD, &kOpHL, &sp));
  new_code_node_P61(g, make_instr_rec_P51(op::LD, &kOpHL, &offset));
  new_code_node_P61(g, make_instr_rec_P51(op::LD, &kOpDE, &offset));
  adjust_frame_offsets_P51(g, 10);
  adjust_sp_offsets_P51(&g->head, &g->head, -2);
  std::vector<int32_t> values;
  for (FlowNode* n = g->head.next; n != &g->head; n = n->next) values.push_back(code_info(n)->instr->op[1].value);
  EXPECT_EQ(values, (std::vector<int32_t>{14, 0, 16, 6}));
}

class CodegenSwitchTable : public CodegenExpansion {
 protected:
  // A case list over the values, the default last, each case's label named
  // after its value.
  std::vector<CaseEntry> cases(const std::vector<int32_t>& values) {
    // The list gets its full size at once because entries hold addresses of their neighbours;
    // growing it later would break the links. Returning the vector keeps its buffer, but a copy
    // would still link into the old one.
    std::vector<CaseEntry> list(values.size() + 1);
    for (size_t i = 0; i < values.size(); ++i)
      list[i] = {&list[i + 1], harness::symbol("C" + std::to_string(values[i])), nullptr, values[i]};
    list.back() = {nullptr, harness::symbol("DEF"), nullptr, 0};
    return list;
  }
  std::string table(int kind, std::vector<CaseEntry>& list, SwitchTable t) {
    // The table is passed by value, so the default is filled in here and callers write nullptr in
    // its place.
    t.default_entry = &list.back();
    FlowGraph* g = new_graph_P61();
    FlowNode* node = new_switch_node_P61(g, list.data(), kind, &t, 0);
    gen_switch_table_P51(kind, 0, node, &t, list.data());
    std::string s;
    // Drops the leading tab of a line. Recorded lines are not cleared, so a second successful call
    // in one test would return the first table too.
    for (const auto& l : harness::recorder().lines) s += l.text.substr(1) + ";";
    return s;
  }
};

// As 16-bit words -1 is 65535, giving the order 0, 5, 65535. The labels follow in reverse,
// starting with the default.
TEST_F(CodegenSwitchTable, ValueTableInUnsignedOrder) {
  auto list = cases({-1, 0, 5});
  EXPECT_EQ(table(2, list, {-1, 5, nullptr, 16, 0, 3}),
            "DEFW\t3;DEFW\t0;DEFW\t5;DEFW\t65535;DEFW\tDEF;DEFW\tC-1;DEFW\tC5;DEFW\tC0;");
}

// As bytes -7 is 249 and -2 is 254, which is already ascending, so the values stay put and the
// labels are still reversed.
TEST_F(CodegenSwitchTable, ValueTableAllNegativeKeepsItsOrder) {
  auto list = cases({-7, -2});
  EXPECT_EQ(table(2, list, {-7, -2, nullptr, 8, 0, 2}), "DEFW\t2;DEFB\t249;DEFB\t254;DEFW\tDEF;DEFW\tC-2;DEFW\tC-7;");
}

// Values 1 to 5 need 5 slots after the lowest value, the size and the default; slots 3 and 4 have
// no case and name DEF.
TEST_F(CodegenSwitchTable, DenseTableFillsGapsWithTheDefault) {
  auto list = cases({1, 2, 5});
  EXPECT_EQ(table(1, list, {1, 0, nullptr, 8, 1, 5}),
            "DEFB\t1;DEFW\t5;DEFW\tDEF;DEFW\tC1;DEFW\tC2;DEFW\tDEF;DEFW\tDEF;DEFW\tC5;");
  // The span 1 to 5 gives 5 entries, which disagrees with the stated 4.
  EXPECT_EQ(failure([&] { table(1, list, {1, 0, nullptr, 8, 1, 4}); }),
            "gen_switch_table_P51: s-switch table size mismatch 5");
  EXPECT_EQ(failure([&] { table(1, list, {1, 0, nullptr, 8, 7, 5}); }), "gen_CVM_s_switch_P13: bad parst 7");
  EXPECT_EQ(failure([&] { table(3, list, {1, 0, nullptr, 8, 1, 5}); }), "gen_switch_table_P51: bad type 3");
  EXPECT_EQ(failure([&] { emit_define(24, 0); }), "emit_define - P51: bad size 24");
}

}  // namespace
