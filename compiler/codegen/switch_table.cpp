// The tables of the switch run-time routines, written as data items when
// the flow graph emits a switch node: a dense table indexed by the value,
// or a table of values searched in unsigned order with their labels.
#include <algorithm>
#include <utility>
#include <vector>

#include "compiler/codegen/expansion.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/front_end_output.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

void emit_item(const asm_rec& item) {
  instr_rec* r = make_instr_rec_P51(op::DEFINE, &item, nullptr);
  gen_instruction_P51(*r, nullptr, nullptr);
  free_instr_rec_P51(r);
}

// The switch node keeps the labels of the case list in its order, the
// default last, each as the branch passes may have replaced it: the label
// of entry i is target i, found without a search.
void emit_label(uint32_t index, FlowNode* switch_node) {
  const auto* s = static_cast<const SwitchNodeInfo*>(switch_node->payload);
  if (index >= s->count) internal_error_M30("gen_switch_table_P51", "no such case", static_cast<int32_t>(index), 0);
  asm_rec label = label_op_P50(s->targets[index]);
  // In the banked model a label's address is 24 bits: the table holds its
  // low word, where the routine jumps in the bank it runs in.
  if (front_end().words->memory_model == 1) label.flags2 |= FLAG2_LWRD;
  emit_item(label);
}

uint32_t default_index(FlowNode* switch_node) { return static_cast<const SwitchNodeInfo*>(switch_node->payload)->count - 1; }

int dense_value_size(int16_t parst) {
  switch (parst) {
    case 1: case 2: return 8;
    case 3: case 4: return 16;
    case 5: case 6: case 8: return 32;
    default: internal_error_M30("gen_CVM_s_switch_P13", "bad parst", parst, 0);
  }
}

void dense_table(const SwitchTable& t, FlowNode* node, const CaseEntry* cases) {
  emit_define(dense_value_size(t.parst), t.first);
  emit_define(16, static_cast<int32_t>(t.entries));
  const uint32_t fallback = default_index(node);
  emit_label(fallback, node);
  uint32_t written = 0;
  uint32_t index = 0;
  int64_t value = t.first;
  for (const CaseEntry* e = cases; e && e != t.default_entry; e = e->next, ++index) {
    for (; value < e->value; ++value, ++written) emit_label(fallback, node);
    emit_label(index, node);
    ++value;
    ++written;
  }
  if (written != t.entries)
    internal_error_M30("gen_switch_table_P51", "s-switch table size mismatch", static_cast<int32_t>(written),
                       static_cast<int32_t>(t.entries));
}

// The switch routine compares unsigned: with negative and non-negative
// cases the non-negative ones come first.
void value_table(const SwitchTable& t, FlowNode* node, const CaseEntry* cases) {
  std::vector<std::pair<const CaseEntry*, uint32_t>> order;
  uint32_t index = 0;
  for (const CaseEntry* e = cases; e && e != t.default_entry; e = e->next) order.emplace_back(e, index++);
  if (!order.empty() && order.front().first->value < 0 && order.back().first->value >= 0) {
    size_t split = 0;
    while (order[split].first->value < 0) ++split;
    std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(split), order.end());
  }
  emit_define(16, static_cast<int32_t>(t.entries));
  for (const auto& e : order) emit_define(t.size, e.first->value);
  emit_label(default_index(node), node);
  for (auto it = order.rbegin(); it != order.rend(); ++it) emit_label(it->second, node);
}

}  // namespace

void emit_define(int size, int32_t value) {
  switch (size) {
    case 8: return emit_item(const_op_P50(value & 0xFF, 8));
    case 16: return emit_item(const_op_P50(value & 0xFFFF, 16));
    case 32: return emit_item(const_op_P50(value, 32));
    default: internal_error_M30("emit_define - P51", "bad size", size, 0);
  }
}

void gen_switch_table_P51(int kind, uint32_t, FlowNode* switch_node, void* table, void* cases) {
  const SwitchTable& t = *static_cast<const SwitchTable*>(table);
  const auto* list = static_cast<const CaseEntry*>(cases);
  switch (kind) {
    case 1: return dense_table(t, switch_node, list);
    case 2: return value_table(t, switch_node, list);
    default: internal_error_M30("gen_switch_table_P51", "bad type", kind, 0);
  }
}

}  // namespace codegen
