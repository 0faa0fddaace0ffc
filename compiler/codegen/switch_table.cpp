// The tables of the switch run-time routines, written as data items when
// the flow graph emits a switch node: a dense table indexed by the value,
// or a table of values searched in unsigned order with their labels.
#include <algorithm>
#include <vector>

#include "compiler/codegen/expansion.h"
#include "compiler/codegen/flow_graph.h"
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

void emit_label(const CaseEntry* entry, FlowNode* switch_node) {
  emit_item(label_op_P50(switch_label_P61(entry->label, switch_node)));
}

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
  emit_label(t.default_entry, node);
  uint32_t written = 0;
  int64_t value = t.first;
  for (const CaseEntry* e = cases; e && e != t.default_entry; e = e->next) {
    for (; value < e->value; ++value, ++written) emit_label(t.default_entry, node);
    emit_label(e, node);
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
  std::vector<const CaseEntry*> order;
  for (const CaseEntry* e = cases; e && e != t.default_entry; e = e->next) order.push_back(e);
  if (!order.empty() && order.front()->value < 0 && order.back()->value >= 0) {
    size_t split = 0;
    while (order[split]->value < 0) ++split;
    std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(split), order.end());
  }
  emit_define(16, static_cast<int32_t>(t.entries));
  for (const CaseEntry* e : order) emit_define(t.size, e->value);
  emit_label(t.default_entry, node);
  for (auto it = order.rbegin(); it != order.rend(); ++it) emit_label(*it, node);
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
