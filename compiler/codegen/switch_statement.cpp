#include "compiler/codegen/switch_statement.h"

#include "compiler/codegen/flow_graph.h"

namespace codegen {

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

int64_t dense_entry_count(int32_t first, int32_t last) { return int64_t{last} - int64_t{first} + 1; }

uint32_t switch_table_bytes(int kind, int size_bits, uint32_t entries) {
  const uint32_t value_bytes = static_cast<uint32_t>(size_bits / 8);
  return kind == 1 ? value_bytes + 2 * entries + 4 : (value_bytes + 2) * entries + 4;
}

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

}  // namespace codegen
