/*
 * Generates code for switch statements in two ways. A table switch loads the value where a library
 * routine expects it, calls the routine and places a table node behind the call. A test chain
 * compares the value with one constant per test and jumps. The chain's first test evaluates the
 * value and records its registers in a CaseChainState; later tests find that record by the chain's
 * identity and reuse the registers, so the first test must come first and no test may change them.
 */
#include "compiler/codegen/switch_statement.h"

#include <array>
#include <cstddef>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/logical_compare.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

// The pair and both its halves, so that a register variable in any of them is noticed.
constexpr LocMask kDEFamily = bit(R_DE) | bit(R_D) | bit(R_E);

// By the size of the switch value: where the table routines want it and
// which routine searches each kind of table.
struct TableForm {
  // Size of the switch value, which also sets the width of the values in the table.
  int bits;
  ConstGroup group;
  // dense_routine serves kind 1, with an entry for each value from first to last; value_routine
  // serves kind 2, with an entry for each case.
  int dense_routine, value_routine;
};
constexpr std::array<TableForm, 3> kTableForms = {{
    {8, grp_E, 80, 83},     // ?C_S_SWITCH_L06, ?C_V_SWITCH_L06
    {16, grp_DE, 81, 84},   // ?S_..., value in DE
    {32, grp_P18, 82, 85},  // ?L_..., value in BC:DE
}};

const TableForm& table_form(int16_t parst, const char* function) {
  switch (parst) {
    case 1: case 2: return kTableForms[0];
    case 3: case 4: return kTableForms[1];
    case 5: case 6: case 8: return kTableForms[2];
    default: internal_error_P20(function, "bad parst", parst, 0);
  }
}

Voper* table_dispatch(Cvm* cvm, int kind, const char* function) {
  // The routines take their value in DE: a register variable there must go.
  if (codegen_state().alloc.regvar_mask & kDEFamily) restart_P20(kRestartDE);
  // The node's pointer is the case list here; in a test chain it is a CaseTestNode.
  auto* cases = static_cast<CaseEntry*>(cvm_pointer(cvm));
  const CaseBounds b = case_list_bounds_P13(cases);
  const TableForm& form = table_form(static_cast<int16_t>(cvm->parst), function);
  Pref p;
  init_pref_P20(&p, const_group(form.group), 1, static_cast<int16_t>(cvm->parst));
  p.flags = 1;
  Voper* value = execute_cvm_P20(cvm_left(cvm), p);
  // HL is claimed after the value is in place and held until the table node is in the graph.
  RegRef* hl = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  call_library_P03(kind == 1 ? form.dense_routine : form.value_routine, 0, -1, nullptr, 0);
  // Counted in 64 bits: cases from the smallest to the largest 32-bit value give 4294967296
  // entries, which 32 bits cannot hold. The limit is therefore tested before the count is narrowed
  // for the table.
  const int64_t entries = kind == 1 ? dense_entry_count(b.first, b.last) : b.count;
  if (entries >= kSwitchTableLimit) {
    front_end().report_error_text(154, "Too large switch table");
    front_end().fatal_abort();
  }
  // The table record is handed to the new graph node and must outlive this function.
  auto* t = static_cast<SwitchTable*>(get_memory_P61(sizeof(SwitchTable)));
  *t = SwitchTable{b.first, b.last, b.end, static_cast<int16_t>(form.bits), static_cast<int16_t>(cvm->parst),
                   static_cast<uint32_t>(entries)};
  new_switch_node_P61(codegen_state().current_graph, cases, kind, t,
                      switch_table_bytes(kind, form.bits, static_cast<uint32_t>(entries)));
  release_reg_P20(&hl);
  release_voper_P20(value);
  return nullptr;
}

// --- test chains ------------------------------------------------------------------------

CaseChainState& chain_state(const void* chain, bool first) {
  // A first test may find a record already there for its chain; start_chain then overwrites all of
  // its fields but the key.
  auto& chains = codegen_state().case_chains;
  for (CaseChainState& c : chains)
    if (c.chain == chain) return c;
  // A later test has no value of its own to evaluate, so it cannot go on without the record.
  if (!first) internal_error_P20("gen_CVM_case_P13", "no chain", 0, 0);
  chains.push_back(CaseChainState{chain, R_NONE, R_NONE, 0, false});
  return chains.back();
}

// Type 8 counts as signed here and is 32 bits wide in chain_bits.
bool is_signed_parst(int16_t parst) { return parst == 1 || parst == 3 || parst == 5 || parst == 8; }

int chain_bits(int16_t parst) {
  switch (parst) {
    case 1: case 2: return 8;
    case 3: case 4: return 16;
    case 5: case 6: case 8: return 32;
    default: internal_error_P20("gen_CVM_case_P13", "bad parst", parst, 0);
  }
}

// The first test evaluates the value into its registers and flips its sign
// bit when the chain has signed relational tests.
void start_chain(Cvm* cvm, const CaseTestNode& node) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  CaseChainState& c = chain_state(node.chain, true);
  c.bits = chain_bits(parst);
  static constexpr ConstGroup kGroups[] = {grp_A, grp_BC_DE, grp_P18};
  Pref p;
  init_pref_P20(&p, const_group(kGroups[c.bits == 8 ? 0 : c.bits == 16 ? 1 : 2]), 1, parst);
  start_cvm_expression_P20();
  Voper* v = execute_cvm_P20(cvm_left(cvm), p);
  c.flipped = false;
  // The whole chain is scanned before any test is emitted, because the flip happens once and the
  // constants of all tests, equality included, must agree with it. A chain with equality tests
  // alone needs no flip.
  if (is_signed_parst(parst))
    for (const Cvm* t = cvm; t && !c.flipped; t = static_cast<const CaseTestNode*>(cvm_pointer(t))->next_test)
      c.flipped = t->op == -140 || t->op == -141;
  // low is the whole value for 8 and 16 bits and the low word for 32 bits, where high is the other
  // word.
  c.low = v->loc[0]->reg;
  c.high = c.bits == 32 ? v->loc[1]->reg : int16_t{R_NONE};
  release_voper_P20(v);
  // Flipping the top bit puts signed values in unsigned order: as bytes, -128 becomes 0x00, -1
  // becomes 0x7F and 1 becomes 0x81. An 8-bit value is already in A; a wider one sends its top
  // byte through A and back.
  if (c.flipped) {
    if (c.bits == 8) {
      emit_instr_P50(op::FLIP_SIGN, nullptr, nullptr);
    } else {
      const asm_rec top = reg_op_P50(high_P50(c.bits == 16 ? c.low : c.high));
      RegRef* a = nullptr;
      get_reg_P20(R_A, &a, nullptr);
      emit_instr_P50(op::LD, &kOpA, &top);
      emit_instr_P50(op::FLIP_SIGN, nullptr, nullptr);
      emit_instr_P50(op::LD, &top, &kOpA);
      release_reg_P20(&a);
    }
  }
  // The value stays in its registers for the jumps that follow.
  end_cvm_expression_at_jump_P20();
}

void load_hl(uint32_t word) {
  const asm_rec k = const_op_P50(static_cast<int32_t>(word & 0xFFFF), 16);
  emit_instr_P50(op::LD, &kOpHL, &k);
}

// HL := word - reg, flags of the difference.
void subtract_from(uint32_t word, int16_t reg) {
  // SBC subtracts the carry as well, so the carry must be cleared first. The value's register is
  // only read and stays intact for the next test.
  load_hl(word);
  emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
  const asm_rec r = reg_op_P50(reg);
  emit_instr_P50(op::SBC, &kOpHL, &r);
}

// True means that the comparison has been generated and just the jump is left to emit; false sends
// the caller to the subtraction.
bool byte_logic_equality(const CaseChainState& c, uint32_t k, int16_t parst) {
  asm_rec low = reg_op_P50(c.low);
  const asm_rec high = c.bits == 32 ? reg_op_P50(c.high) : no_operand();
  return logical_compare_possible_P08(static_cast<int32_t>(k), parst) &&
         logical_compare_P08(low, high, static_cast<int32_t>(k), parst, nullptr);
}

void test_in_bits(const Cvm* cvm, const CaseChainState& c, uint32_t k, const void* target) {
  const auto parst = static_cast<int16_t>(cvm->parst);
  const bool relational = cvm->op == -140 || cvm->op == -141;
  // The jump condition of each test: -143 !=, -142 ==, -141 <, -140 >.
  int16_t cc = cvm->op == -143 ? CC_NZ : cvm->op == -142 ? CC_Z : cvm->op == -141 ? CC_C : CC_NC;
  // CP sets the carry when A is below k. For "greater than", k was already raised by one, so no
  // carry is the right condition.
  if (c.bits == 8) {
    const asm_rec kk = const_op_P50(static_cast<int32_t>(k & 0xFF), 8);
    emit_instr_P50(op::CP, &kOpA, &kk);
    conditional_jump(cc, target, false);
    return;
  }
  RegRef* hl = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  // LD HL,-k; ADD HL,value sets the carry exactly when value >= k.
  const uint32_t minus_k = 0u - k;
  // For k = 5 HL starts as 0xFFFB: adding 5 carries, adding 4 does not. With k = 0 nothing would
  // ever carry, but chain_test_constant lets no relational test through with k = 0. The conditions
  // are the reverse of those after CP, because here a carry means value >= k.
  if (relational) {
    cc = cvm->op == -141 ? CC_NC : CC_C;
    if (c.bits == 16) {
      load_hl(minus_k);
      const asm_rec r = reg_op_P50(c.low);
      emit_instr_P50(op::ADD, &kOpHL, &r);
    } else {
      load_hl(minus_k);
      const asm_rec lo = reg_op_P50(c.low), hi = reg_op_P50(c.high);
      emit_instr_P50(op::ADD, &kOpHL, &lo);
      // LD leaves the flags alone, so the carry of the low words survives until the ADC.
      load_hl(minus_k >> 16);
      emit_instr_P50(op::ADC, &kOpHL, &hi);
    }
    conditional_jump(cc, target, false);
  } else if (byte_logic_equality(c, k, parst)) {
    conditional_jump(cc, target, false);
  } else if (c.bits == 16) {
    subtract_from(k, c.low);
    conditional_jump(cc, target, false);
  } else if (cvm->op == -143) {
    // The value is unequal as soon as one word differs, so both tests jump to the target.
    subtract_from(k >> 16, c.high);
    conditional_jump(CC_NZ, target, false);
    subtract_from(k, c.low);
    add_label_refs_P11(target, 1);  // the second jump to it
    conditional_jump(CC_NZ, target, false);
  } else {
    // Equality needs both words to match: a differing high word skips the low test through a local
    // label, whose one reference is counted by hand.
    const void* differs = front_end().new_label(0, 0);
    subtract_from(k >> 16, c.high);
    add_label_refs_P11(differs, 1);
    conditional_jump(CC_NZ, differs, false);
    subtract_from(k, c.low);
    conditional_jump(CC_Z, target, false);
    insert_label_P61(codegen_state().current_graph, differs);
  }
  release_reg_P20(&hl);
}

}  // namespace

// The last list entry is not a case but ends the list and is returned in end. Values 3, 4, 7 and
// the closing entry give first 3, last 7 and count 3. First and last are taken by position, so a
// dense table needs the list in ascending order.
CaseBounds case_list_bounds_P13(CaseEntry* list) {
  CaseBounds b;
  CaseEntry* e = list;
  if (e && e->next) b.first = e->value;
  for (; e && e->next; e = e->next) {
    b.last = e->value;
    ++b.count;
  }
  b.end = e;
  return b;
}

// Includes the gaps: first 3 and last 7 give 5 entries, however many cases there are.
int64_t dense_entry_count(int32_t first, int32_t last) { return int64_t{last} - int64_t{first} + 1; }

// With 5 byte-sized entries, kind 1 takes 1 + 10 + 4 = 15 bytes and kind 2 takes 3 * 5 + 4 = 19.
uint32_t switch_table_bytes(int kind, int size_bits, uint32_t entries) {
  const uint32_t value_bytes = static_cast<uint32_t>(size_bits / 8);
  return kind == 1 ? value_bytes + 2 * entries + 4 : (value_bytes + 2) * entries + 4;
}

// Converts a case constant to the scale of the value in its registers and turns "greater than"
// into "at least k + 1". For a flipped byte, > 5 becomes 0x85 and then 0x86. Both > 127 and < -128
// are reported as never true.
ChainTest chain_test_constant(int32_t op, int32_t value, int size_bits, bool flipped) {
  const uint64_t mask = size_bits == 32 ? 0xFFFFFFFFu : (uint64_t{1} << size_bits) - 1;
  uint64_t k = static_cast<uint32_t>(value) & mask;
  if (flipped) k ^= uint64_t{1} << (size_bits - 1);
  // Now both sides are on one unsigned scale: "greater than the largest"
  // and "less than the smallest" never hold, and k + 1 must not wrap.
  if (op == -140) {
    if (k == mask) return {true, 0};
    ++k;
  }
  if (op == -141 && k == 0) return {true, 0};
  return {false, static_cast<uint32_t>(k)};
}

Voper* gen_CVM_s_switch_P13(Cvm* cvm, const Pref&) { return table_dispatch(cvm, 1, "gen_CVM_s_switch_P13"); }
Voper* gen_CVM_v_switch_P13(Cvm* cvm, const Pref&) { return table_dispatch(cvm, 2, "gen_CVM_v_switch_P13"); }

Voper* gen_CVM_case_P13(Cvm* cvm, const Pref&) {
  // test_in_bits chooses its condition by elimination, so other operators must be stopped here.
  if (cvm->op < -143 || cvm->op > -140) internal_error_P20("gen_CVM_case_P13", "bad cvm type", cvm->op, 0);
  const auto& node = *static_cast<const CaseTestNode*>(cvm_pointer(cvm));
  // Only a chain's first test carries the value as its left operand. The record is looked up after
  // start_chain has filled it in.
  if (cvm_left(cvm)) start_chain(cvm, node);
  CaseChainState& c = chain_state(node.chain, false);
  const ChainTest t = chain_test_constant(cvm->op, static_cast<int32_t>(cvm->aux), c.bits, c.flipped);
  // The target's reference count already includes one jump for this test, so a test that can never
  // hold must give it back.
  if (t.never)
    add_label_refs_P11(node.target, -1);  // the jump is not emitted
  else
    test_in_bits(cvm, c, t.k, node.target);
  return nullptr;
}

}  // namespace codegen
