// Switch statements: the case list's bounds, the table sizes and the
// constants of test chains, whose extreme cases fold at compile time.
#include <climits>
#include <deque>
#include <utility>
#include <vector>

#include "builders.h"
#include "routine_fixture.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/switch_statement.h"

namespace {

using namespace codegen;
using codegen_test::RoutineRun;

// A case list of these values, ascending, with the default entry last;
// each entry has a label of its own ("C<value>", the default "DEF").
struct CaseList {
  // The vector gets its final size at once, because the next links and head() point into it and
  // growing it would leave them dangling. A copied list would still link into the source, so lists
  // are passed by reference. An empty value list leaves just the default entry.
  explicit CaseList(const std::vector<int32_t>& values) : entries(values.size() + 1) {
    for (size_t i = 0; i < values.size(); ++i) {
      entries[i].value = values[i];
      entries[i].label = harness::new_local_label("C" + std::to_string(values[i]));
    }
    entries.back().label = harness::new_local_label("DEF");
    // The last entry is not linked onward, so the default ends the list.
    for (size_t i = 0; i + 1 < entries.size(); ++i) entries[i].next = &entries[i + 1];
  }
  // The case code: each label followed by a return.
  void place_labels(FlowGraph* graph) {
    // The default's label is placed too, since a table can refer to it for holes as well as for
    // values out of range.
    for (CaseEntry& e : entries) {
      insert_label_P61(graph, e.label);
      emit_instr_P50(op::RET, nullptr, nullptr);
    }
  }
  CaseEntry* head() { return &entries.front(); }
  std::vector<CaseEntry> entries;
};

using codegen_test::asked_for;
using codegen_test::value_in_group;
constexpr int32_t kValue = codegen_test::kValueOp;

class CodegenSwitch : public RoutineRun {
 protected:
  void SetUp() override {
    RoutineRun::SetUp();
    // From here on, executing a switch evaluates its operand through value_in_group, which records
    // the requested registers in asked_for and hands out the first of them.
    set_cvm_routine(kValue, value_in_group);
  }
  Cvm* value(int16_t parst) {
    Cvm* v = list.tree(kValue);
    v->parst = parst;
    return v;
  }
  // The node keeps only a pointer to the case list, so the list must outlive the execution. In
  // these tests op -138 builds a table indexed by value and -139 one that stores the values.
  Cvm* table_switch(int32_t op, int16_t parst, CaseList& cases) {
    Cvm* c = list.tree(op, value(parst));
    c->parst = parst;
    set_cvm_pointer(c, cases.head());
    return c;
  }
  // Walks the circular node list of the current graph until it is back at the head. The result is
  // null if no switch was generated, so tests assert on it before reading the sizes.
  const SwitchNodeInfo* switch_node() {
    for (FlowNode* n = graph->head.next; n != &graph->head; n = n->next)
      if (n->kind == SWITCH_NODE) return static_cast<const SwitchNodeInfo*>(n->payload);
    return nullptr;
  }
  harness::CvmList list;
};

TEST_F(CodegenSwitch, BoundsAndTableSizes) {
  CaseList chars({1, 2, 5});
  const CaseBounds b = case_list_bounds_P13(chars.head());
  EXPECT_EQ(b.first, 1);
  EXPECT_EQ(b.last, 5);
  EXPECT_EQ(b.count, 3u);
  // The end is the default entry, not the last value, and the default is not part of the count.
  EXPECT_EQ(b.end, &chars.entries.back());
  // Holes count as well: 1 to 5 needs five entries although only three values are listed.
  EXPECT_EQ(dense_entry_count(b.first, b.last), 5);
  // Kind 1 takes 1 + 2 + 2 + 5 * 2 = 15 bytes. Kind 2 with 32-bit values takes 2 + 3 * 4 + 2 + 3 *
  // 2 = 22.
  EXPECT_EQ(switch_table_bytes(1, 8, 5), 15u);  // first, count, default and five labels
  EXPECT_EQ(switch_table_bytes(2, 32, 3), 22u);  // count, three values, default, three labels
  EXPECT_EQ(switch_table_bytes(1, 16, 40), 86u);
  CaseList none({});
  EXPECT_EQ(case_list_bounds_P13(none.head()).count, 0u);
  // The range of a long switch is counted without overflow.
  EXPECT_EQ(dense_entry_count(INT32_MIN, INT32_MAX), int64_t{1} << 32);
  // These two ranges hold 65025 and 65024 entries, so they fix the limit from both sides;
  // TooLargeTable shows that the limit itself is already refused.
  EXPECT_EQ(dense_entry_count(-5, 65019), kSwitchTableLimit);
  EXPECT_EQ(dense_entry_count(0, 65023), kSwitchTableLimit - 1);
}

struct ChainCase {
  const char* what;
  int32_t op, value;
  int bits;
  bool flipped, never;
  uint32_t k;
};

TEST_F(CodegenSwitch, ChainConstants) {
  // A greater-than test becomes at-least with the constant plus one, so > 5 gives 6, and where no
  // larger value exists it never holds. For signed types the top bit is flipped so that an
  // unsigned compare orders them: long > -2 becomes >= -1, and 0xFFFFFFFF flips to 0x7FFFFFFF.
  // Less-than keeps its constant, 5 giving 0x8005.
  const std::vector<ChainCase> cases = {
      {"uchar > 255 never holds", -140, 255, 8, false, true, 0},
      {"schar > 127 never holds", -140, 127, 8, true, true, 0},
      {"uint < 0 never holds", -141, 0, 16, false, true, 0},
      {"int < -32768 never holds", -141, -32768, 16, true, true, 0},
      {"ulong > 0xFFFFFFFF never holds", -140, -1, 32, false, true, 0},
      {"long > LONG_MAX never holds", -140, INT32_MAX, 32, true, true, 0},
      {"ulong > 5 compares with 6", -140, 5, 32, false, false, 6},
      {"long > -2 compares with the flipped -1", -140, -2, 32, true, false, 0x7FFFFFFF},
      {"int < 5 compares with 0x8005", -141, 5, 16, true, false, 0x8005},
      {"uchar == -1 is 255", -142, -1, 8, false, false, 0xFF},
      {"int != 3 in a signed chain", -143, 3, 16, true, false, 0x8003},
      {"char < -127 is not the smallest", -141, -127, 8, true, false, 1},
  };
  for (const ChainCase& c : cases) {
    const ChainTest t = chain_test_constant(c.op, c.value, c.bits, c.flipped);
    EXPECT_EQ(t.never, c.never) << c.what;
    // In a row that never holds, k is only a filler and is not compared.
    if (!c.never) {
      EXPECT_EQ(t.k, c.k) << c.what;
    }
  }
}

TEST_F(CodegenSwitch, DenseCharTable) {
  CaseList cases({1, 2, 5});
  EXPECT_EQ(execute_cvm_P20(table_switch(-138, 2, cases), {nullptr, 0, 4, 0, nullptr}), nullptr);
  EXPECT_EQ(asked_for, bit(R_E));
  EXPECT_EQ(reg_priority_of_P32(R_HL), 0u);
  ASSERT_NE(switch_node(), nullptr);
  EXPECT_EQ(switch_node()->switch_kind, 1);
  EXPECT_EQ(switch_node()->bytes, 15u);
  cases.place_labels(graph);
  // First value, entry count, the default, then a label per value 1 to 5.
  const std::string text = code();
  // The text is cut just after the first case label; the 4 covers "C1:" and its newline. Values 3
  // and 4 are not listed, so their slots hold DEF.
  EXPECT_EQ(text.substr(0, text.find("C1:") + 4),
            "CALL\t?C_S_SWITCH_L06\nDEFB\t1\nDEFW\t5\nDEFW\tDEF\nDEFW\tC1\nDEFW\tC2\nDEFW\tDEF\nDEFW\tDEF\n"
            "DEFW\tC5\nC1:\n");
}

TEST_F(CodegenSwitch, ValueTables) {
  struct Case {
    int16_t parst;
    LocMask value_regs;
    const char* routine;
    uint32_t bytes;
  };
  // With three cases the size is 2 + 3 * width + 2 + 3 * 2, where width is the value's size in
  // bytes: 13, 16 and 22.
  const std::vector<Case> cases = {
      {1, bit(R_E), "CALL\t?C_V_SWITCH_L06\n", 13},
      {4, bit(R_DE), "CALL\t?S_V_SWITCH_L06\n", 16},
      {6, bit(R_BCDE), "CALL\t?L_V_SWITCH_L06\n", 22},
  };
  for (const Case& c : cases) {
    begin_function();
    // begin_function does not clear the recorded lines, and code() returns all of them, so text
    // from the previous row would otherwise come first.
    harness::recorder().lines.clear();
    CaseList values({-1, 0, 100});
    execute_cvm_P20(table_switch(-139, c.parst, values), {nullptr, 0, 4, 0, nullptr});
    EXPECT_EQ(asked_for, c.value_regs) << c.parst;
    ASSERT_NE(switch_node(), nullptr);
    EXPECT_EQ(switch_node()->switch_kind, 2);
    EXPECT_EQ(switch_node()->bytes, c.bytes) << c.parst;
    values.place_labels(graph);
    EXPECT_EQ(code().substr(0, std::string(c.routine).size()), c.routine);
  }
  begin_function();
  CaseList bad({1});
  EXPECT_EQ(failure([&] { execute_cvm_P20(table_switch(-139, 7, bad), {nullptr, 0, 4, 0, nullptr}); }),
            "gen_CVM_v_switch_P13: bad parst 7");
}

TEST_F(CodegenSwitch, TooLargeTable) {
  CaseList wide({-5, 65019});
  EXPECT_THROW(execute_cvm_P20(table_switch(-138, 6, wide), {nullptr, 0, 4, 0, nullptr}), harness::FatalAbort);
  // Checked before the second oversized switch runs, as the recorder must hold exactly one message
  // here.
  EXPECT_EQ(harness::recorder().error_texts, (std::vector<std::string>{"Too large switch table"}));
  // The exception leaves the function half generated, so each further attempt starts on a fresh
  // graph.
  begin_function();
  // This range has 2^32 entries, a count that would wrap to 0 in 32 bits and slip under the limit.
  CaseList widest({INT32_MIN, INT32_MAX});
  EXPECT_THROW(execute_cvm_P20(table_switch(-138, 6, widest), {nullptr, 0, 4, 0, nullptr}), harness::FatalAbort);
  begin_function();
  CaseList fits({0, 65023});
  execute_cvm_P20(table_switch(-138, 4, fits), {nullptr, 0, 4, 0, nullptr});
  ASSERT_NE(switch_node(), nullptr);
  // The first value takes 2 bytes, the 65024 labels 2 each, and the entry count and default the
  // last 4.
  EXPECT_EQ(switch_node()->bytes, 2u + 2 * 65024 + 4);
}

TEST_F(CodegenSwitch, RegisterVariableInDERestarts) {
  for (int r : {R_DE, R_E}) {
    begin_function();
    // Has to follow begin_function, which resets the allocation state and with it this mask.
    codegen_state().alloc.regvar_mask = bit(r);
    CaseList cases({1, 2});
    try {
      execute_cvm_P20(table_switch(-138, 2, cases), {nullptr, 0, 4, 0, nullptr});
      // Without this line a switch that raised no restart would pass unnoticed.
      ADD_FAILURE() << "no restart";
    } catch (const CodegenRestart& restart) {
      // The same register number is expected whether the variable occupies all of DE or only E.
      EXPECT_EQ(restart.reg, 2);
    }
  }
}

// A test chain: each test's node links it with its neighbours and the
// chain's shared record; only the first test has the switch value.
class Chain {
 public:
  Chain(harness::CvmList& list, Cvm* value) : list_(list), value_(value) {}
  Cvm* test(int32_t op, int32_t k, const void* target) {
    // The node's address is stored in the Cvm, so the nodes live in a deque, whose push_back
    // leaves existing elements in place; a vector could move them.
    nodes_.push_back(CaseTestNode{nullptr, tests_.empty() ? nullptr : tests_.back(), target, &shared_});
    Cvm* c = list_.tree(op, tests_.empty() ? value_ : nullptr);
    c->parst = value_->parst;
    c->aux = k;
    set_cvm_pointer(c, &nodes_.back());
    // The forward link can be filled in only now, when the following test exists.
    if (!tests_.empty()) static_cast<CaseTestNode*>(cvm_pointer(tests_.back()))->next_test = c;
    tests_.push_back(c);
    return c;
  }
  // Tests run in chain order, because only the first one carries the switch value and the later
  // ones reuse what it loaded.
  void run() {
    for (Cvm* c : tests_) EXPECT_EQ(execute_cvm_P20(c, {nullptr, 0, 4, 0, nullptr}), nullptr);
  }

 private:
  harness::CvmList& list_;
  Cvm* value_;
  int shared_ = 0;
  std::deque<CaseTestNode> nodes_;
  std::vector<Cvm*> tests_;
};

struct ChainRun {
  const char* what;
  int16_t parst;
  std::vector<std::pair<int32_t, int32_t>> tests;  // op, constant
  const char* code;
};

TEST_F(CodegenSwitch, TestChains) {
  // Less-than adds the negated constant: int < 5 flips to 32773, and adding 65536 - 32773 = 32763
  // sets carry exactly when the value is at least that, hence NC. For 0xFFFFFF00, XOR inverts E
  // and the ANDs bring in the other bytes, so A is 255 only on a match and INC turns it into 0.
  const std::vector<ChainRun> runs = {
      {"int with a less-than test: the sign flipped once", 3, {{-141, 5}, {-142, 7}},
       "LD\tA,B\nXOR\t128\nLD\tB,A\nLD\tHL,32763\nADD\tHL,BC\nJR\tNC,T\nLD\tHL,32775\nAND\tA\n"
       "SBC\tHL,BC\nJR\tZ,T\n"},
      {"int == 0 by byte logic", 4, {{-142, 0}}, "LD\tA,C\nOR\tB\nJR\tZ,T\n"},
      {"unsigned long > 5", 6, {{-140, 5}},
       "LD\tHL,65530\nADD\tHL,DE\nLD\tHL,65535\nADC\tHL,BC\nJR\tC,T\n"},
      {"char tests", 1, {{-143, 3}, {-142, -1}}, "CP\t3\nJR\tNZ,T\nCP\t255\nJR\tZ,T\n"},
      {"signed char below the smallest and above the largest: no code", 1, {{-141, -128}, {-140, 127}, {-140, 2}},
       "XOR\t128\nCP\t131\nJR\tNC,T\n"},
      {"long != by halves", 5, {{-143, 0x12345678}},
       "LD\tHL,4660\nAND\tA\nSBC\tHL,BC\nJR\tNZ,T\nLD\tHL,22136\nAND\tA\nSBC\tHL,DE\nJR\tNZ,T\n"},
      {"long == by halves", 6, {{-142, 0x12345678}},
       "LD\tHL,4660\nAND\tA\nSBC\tHL,BC\nJR\tNZ,?L2\nLD\tHL,22136\nAND\tA\nSBC\tHL,DE\nJR\tZ,T\n?L2:\n"},
      {"long == 0xFFFFFF00 by byte logic", 6, {{-142, static_cast<int32_t>(0xFFFFFF00)}},
       "LD\tA,255\nXOR\tE\nAND\tD\nAND\tC\nAND\tB\nINC\tA\nJR\tZ,T\n"},
  };
  for (const ChainRun& r : runs) {
    begin_function();
    harness::recorder().lines.clear();
    // Fixes the generated label names, so that ?L2 in the expected text does not depend on earlier
    // rows.
    harness::recorder().next_label_number = 1;
    harness::FakeAm* target = harness::new_local_label("T");
    Chain chain(list, value(r.parst));
    int jumps = 0;
    for (const auto& [op, k] : r.tests) {
      chain.test(op, k, target);
      ++jumps;
    }
    // Set before the chain runs, because generation adjusts the count: a test that never holds
    // gives its reference back, and a compare with two jumps adds one.
    target->ref_count = jumps;
    chain.run();
    insert_label_P61(graph, target);
    emit_instr_P50(op::RET, nullptr, nullptr);
    EXPECT_EQ(code(), std::string(r.code) + "T:\nRET\n") << r.what;
  }
}

TEST_F(CodegenSwitch, ChainReferencesFollowTheJumps) {
  harness::FakeAm* target = harness::new_local_label("T");
  // One reference per test to begin with; the two tests that cannot hold for an unsigned byte drop
  // theirs and leave 1.
  target->ref_count = 3;
  Chain chain(list, value(2));
  chain.test(-140, 255, target);  // never: no jump
  chain.test(-141, 0, target);    // never
  chain.test(-142, 9, target);
  chain.run();
  EXPECT_EQ(target->ref_count, 1);
  begin_function();
  harness::FakeAm* other = harness::new_local_label("U");
  other->ref_count = 1;
  Chain halves(list, value(5));
  halves.test(-143, 0x12345678, other);  // two jumps to it
  halves.run();
  // Long != jumps to the target once for each differing half, so the single reference grows to 2.
  EXPECT_EQ(other->ref_count, 2);
  EXPECT_EQ(failure([&] {
              Cvm* bad = list.tree(-140, value(7));
              bad->parst = 7;
              static CaseTestNode node{nullptr, nullptr, nullptr, nullptr};
              set_cvm_pointer(bad, &node);
              execute_cvm_P20(bad, {nullptr, 0, 4, 0, nullptr});
            }),
            "gen_CVM_case_P13: bad parst 7");
}

}  // namespace
