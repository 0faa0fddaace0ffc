// The jump CVMs: plain jumps, jumps on a condition's truth with the
// conditions known at compile time, and jump lists.
#include <string>
#include <vector>

#include "builders.h"
#include "function_builder.h"
#include "routine_fixture.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/jumps.h"
#include "compiler/codegen/library_calls.h"

namespace {

using namespace codegen;
using codegen_test::RoutineRun;

// A stand-in comparison: its condition is the CVM's second number; with a
// label in its datum it asks for that label behind the jump.
constexpr int32_t kCondition = -235;
// One entry per call of condition(), in call order; SetUp empties the list for each test.
std::vector<uint32_t> condition_flags;
// Emits nothing and reports its result only through test_condition. The label request goes back to
// the caller through the pref itself, hence the const_cast, which requires that the caller's Pref
// is not a const object.
Voper* condition(Cvm* cvm, const Pref& pref) {
  // Recorded before kPrefJumpInside may be added, so the list shows the flags as the caller passed
  // them.
  condition_flags.push_back(pref.flags);
  if (const void* behind = cvm_pointer(cvm)) {
    auto& p = const_cast<Pref&>(pref);
    p.extra = const_cast<void*>(behind);
    p.flags |= kPrefJumpInside;
  }
  Voper* v = new_temp_voper_P20();
  v->test_condition = static_cast<int16_t>(cvm->aux);
  return v;
}

class CodegenJumps : public RoutineRun {
 protected:
  void SetUp() override {
    RoutineRun::SetUp();
    set_cvm_routine(kCondition, condition);
    condition_flags.clear();
    target = harness::new_local_label("L");
  }
  Cvm* jump(int32_t op, int16_t cc, const void* behind = nullptr) {
    Cvm* c = list.tree(kCondition);
    c->aux = cc;
    set_cvm_pointer(c, behind);
    Cvm* j = list.tree(op, c);
    set_cvm_pointer(j, target);
    return j;
  }
  std::string run(Cvm* c) {
    // A jump yields no value, hence the null voper. The target label and a RET are then placed
    // directly behind it, so each listing that run() returns ends with "L:" and "RET", even when
    // no jump was emitted.
    EXPECT_EQ(execute_cvm_P20(c, kNoValue), nullptr);
    insert_label_P61(graph, target);
    emit_instr_P50(op::RET, nullptr, nullptr);
    return code();
  }
  static constexpr Pref kNoValue = {nullptr, 0, 4, 0, nullptr};
  harness::CvmList list;
  harness::FakeAm* target = nullptr;
};

TEST_F(CodegenJumps, OnACondition) {
  struct Case {
    int32_t op;
    int16_t cc;
    const char* code;
    int refs;  // of the target afterwards
  };
  // For -136 the condition is inverted: C becomes NC and M becomes P. CC_UNSET is treated as "not
  // zero". PE and P have no JR form and stay JP. With CC_ALWAYS and CC_NEVER the outcome is known,
  // so the jump is either unconditional or dropped, and a dropped jump takes its reference from
  // the target, 1 to 0.
  const std::vector<Case> cases = {
      {-137, CC_C, "JR\tC,L\n", 1},    {-136, CC_C, "JR\tNC,L\n", 1},   {-137, CC_UNSET, "JR\tNZ,L\n", 1},
      {-137, CC_PE, "JP\tPE,L\n", 1},  {-136, CC_M, "JP\tP,L\n", 1},    {-137, CC_ALWAYS, "JR\tL\n", 1},
      {-136, CC_NEVER, "JR\tL\n", 1},  {-137, CC_NEVER, "", 0},         {-136, CC_ALWAYS, "", 0},
  };
  for (const Case& c : cases) {
    begin_function();
    harness::recorder().lines.clear();
    // Each case needs its own target, because the previous case may have lowered the count, and an
    // empty line list, so that only its own code is compared.
    target = harness::new_local_label("L");
    EXPECT_EQ(run(jump(c.op, c.cc)), std::string(c.code) + "L:\nRET\n") << c.op << " " << c.cc;
    EXPECT_EQ(target->ref_count, c.refs) << c.op << " " << c.cc;
  }
  // The condition pref says which way the jump goes.
  EXPECT_EQ(condition_flags.front() & kPrefJumpIfFalse, 0u);
  // Entry 0 comes from the first case, a -137 jump, and entry 1 from the second, a -136 jump that
  // asks for the jump when the condition is false.
  EXPECT_EQ(condition_flags[1] & kPrefJumpIfFalse, kPrefJumpIfFalse);
}

TEST_F(CodegenJumps, ReferenceChangesAreTakenBackForARestart) {
  // The jumps that are not emitted took references from their labels, and
  // a long equality gave its target one more; an abandoned attempt gives
  // every change back.
  harness::FakeAm* other = harness::new_local_label("M");
  execute_cvm_P20(jump(-137, CC_NEVER), kNoValue);
  execute_cvm_P20(jump(-136, CC_ALWAYS), kNoValue);
  add_label_refs_P11(other, 1);
  // The label starts with a count of 1, and each of the two dropped jumps takes one away: 1-1-1 =
  // -1. The count may go below zero until the undo.
  EXPECT_EQ(target->ref_count, -1);
  EXPECT_EQ(other->ref_count, 2);
  undo_label_refs_P11();
  EXPECT_EQ(target->ref_count, 1);
  EXPECT_EQ(other->ref_count, 1);
  undo_label_refs_P11();  // the log is empty now
  EXPECT_EQ(target->ref_count, 1);
}

TEST_F(CodegenJumps, LabelLeftBehindTheJump) {
  // The condition routine passes this label back in its pref. It must come out directly behind the
  // jump, ahead of anything emitted later, which is why E: stands before L:.
  harness::FakeAm* early = harness::new_local_label("E");
  EXPECT_EQ(run(jump(-137, CC_Z, early)), "JR\tZ,L\nE:\nL:\nRET\n");
}

TEST_F(CodegenJumps, PlainJumpAndItsUsage) {
  Cvm* j = list.tree(-135);
  set_cvm_pointer(j, target);
  // A jump produces no value, so only usage 4 is accepted; the number in the message is the
  // refused usage.
  EXPECT_EQ(failure([&] { execute_cvm_P20(j, {nullptr, 0, 1, 0, nullptr}); }), "gen_CVM_jump_P11: can't use this 1");
  EXPECT_EQ(failure([&] { execute_cvm_P20(jump(-136, CC_Z), {nullptr, 0, 2, 0, nullptr}); }),
            "gen_CVM_jump_true_false_P11: can't use this 2");
  // The same node is used again after its refusal. The listing has one jump, so the refused calls
  // left no code behind.
  EXPECT_EQ(run(j), "JR\tL\nL:\nRET\n");
}

TEST_F(CodegenJumps, JumpList) {
  harness::FakeAm* used = harness::new_local_label("U");
  harness::FakeAm* unused = harness::new_local_label("N");
  // With no references left the label is not emitted: N is missing from the expected text, while U
  // stays.
  unused->ref_count = 0;
  Cvm* first = jump(-137, CC_C);
  Cvm* label_used = list.tree(kCvmLabel);
  label_used->left = used;
  Cvm* label_unused = list.tree(kCvmLabel);
  label_unused->left = unused;
  Cvm* second = jump(-136, CC_Z);
  first->next = label_used;
  label_used->next = label_unused;
  label_unused->next = second;
  Cvm* tail = list.tree(-135);
  set_cvm_pointer(tail, target);
  // The chain starting at first is worked through in order, and the plain jump in tail comes out
  // after it.
  Cvm* jump_list = list.tree(-232, tail, first);
  EXPECT_EQ(run(jump_list), "JR\tC,L\nU:\nJR\tNZ,L\nJR\tL\nL:\nRET\n");
}

using codegen_test::TestFunction;

// Here the expression passes through the whole function generator, not through execute_cvm_P20
// alone. The condition is inverted to reach the second value, so CC_Z gives JR NZ. With CC_NEVER
// the jump becomes unconditional, yet the first value's code is still emitted.
TEST_F(CodegenJumps, ConditionalExpression) {
  struct Case {
    int16_t parst;
    int16_t cc;
    const char* code;
  };
  const std::vector<Case> cases = {
      // The first value, a jump to the end, the second value, both in A.
      {1, CC_Z, "\tJR\tNZ,?L3\n\tLD\tA,1\n\tJR\t?L4\n?L3:\n\tLD\tA,2\n?L4:\n\tRET\n"},
      {3, CC_C, "\tJR\tNC,?L3\n\tLD\tHL,1\n\tJR\t?L4\n?L3:\n\tLD\tHL,2\n?L4:\n\tRET\n"},
      // The condition never holds: always the second value.
      {3, CC_NEVER, "\tJR\t?L3\n\tLD\tHL,1\n\tJR\t?L4\n?L3:\n\tLD\tHL,2\n?L4:\n\tRET\n"},
  };
  for (const Case& c : cases) {
    start(3);
    set_cvm_routine(kCondition, condition);
    TestFunction f(c.parst);
    f.enter();
    // Numbering from 2 makes the three labels ?L2, ?L3 and ?L4. The first has no references and
    // does not appear; the second marks the second value, and the third the end, which gets its
    // reference from the jump behind the first value.
    harness::recorder().next_label_number = 2;
    harness::FakeAm* l1 = harness::new_local_label("");
    harness::FakeAm* l2 = harness::new_local_label("");
    harness::FakeAm* l3 = harness::new_local_label("");
    l1->ref_count = 0;
    l3->ref_count = 0;
    Cvm* cond = f.cvms.tree(kCondition);
    cond->aux = c.cc;
    Cvm* values[5] = {f.constant(c.parst, 1), f.constant(c.parst, 2), f.cvms.tree(kCvmLabel), f.cvms.tree(kCvmLabel),
                      f.cvms.tree(kCvmLabel)};
    values[2]->left = l1;
    values[3]->left = l2;
    values[4]->left = l3;
    // The list under the expression has a fixed order: first value, second value, then the three
    // labels.
    for (int i = 0; i < 4; ++i) values[i]->next = values[i + 1];
    Cvm* q = f.cvms.tree(-229, cond, values[0]);
    q->parst = c.parst;
    f.returns(q, c.parst);
    f.finish();
    try {
      gen_function_code_P00(f.cvms.first(), f.cvms.last());
    } catch (const harness::InternalError& e) {
      // The error becomes a test failure and the loop goes on, so the remaining cases still run.
      ADD_FAILURE() << e.report();
    }
    std::string text;
    for (const auto& l : harness::recorder().lines) text += l.label.empty() ? l.text + "\n" : l.label + ":\n";
    EXPECT_EQ(text, c.code) << c.parst << " " << c.cc;
  }
}

}  // namespace
