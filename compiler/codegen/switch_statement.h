// Switch statements as the front end hands them over: a dense table or a
// value table searched by a run-time routine, or a chain of single tests
// that keeps the switch value in its registers from test to test.
#pragma once

#include <cstdint>

#include "compiler/codegen/driver.h"

namespace codegen {

struct CaseEntry;

// The datum of a chain test (-140 to -143): the next and previous tests,
// the target label and the chain's shared record; the test's constant is
// the CVM's second number.
struct CaseTestNode {
  Cvm* next_test;
  Cvm* previous_test;
  const void* target;
  const void* chain;
};

struct CaseBounds {
  int32_t first = 0, last = 0;
  uint32_t count = 0;          // case entries, the end entry not counted
  CaseEntry* end = nullptr;    // the default
};
CaseBounds case_list_bounds_P13(CaseEntry* list);

// Entries of a dense table: the whole range, gaps included.
int64_t dense_entry_count(int32_t first, int32_t last);
// A table of this many entries or more is refused.
constexpr int64_t kSwitchTableLimit = 65025;
uint32_t switch_table_bytes(int kind, int size_bits, uint32_t entries);

// The constant a chain test compares with, on the unsigned scale the test
// uses (the sign bit flipped for a signed chain, one more for "greater
// than"), or a test that can never hold.
struct ChainTest {
  bool never;
  uint32_t k;
};
ChainTest chain_test_constant(int32_t op, int32_t value, int size_bits, bool flipped);

Voper* gen_CVM_s_switch_P13(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_v_switch_P13(Cvm* cvm, const Pref& pref);
Voper* gen_CVM_case_P13(Cvm* cvm, const Pref& pref);

}  // namespace codegen
