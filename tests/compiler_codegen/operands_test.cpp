// Vopers with their lists and operand records, and the variable records
// that give memory operands their byte identities.
#include "codegen_fixture.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/target_option.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

// Follows vopers, operand records and variable records from allocation to reuse. A voper is live
// (state 1), hidden (2) or free (0), and only live ones are met when the list is walked. Variable
// records hang on the current graph and hold one VariableByte per byte of an object, which
// assign_variable_bits_P04 then numbers for the data flow sets. Misuse of a record is expected to
// end in an internal error whose exact text is compared.
class CodegenVopers : public CodegenRun {};

TEST_F(CodegenVopers, ListsAndStates) {
  EXPECT_EQ(find_next_voper_P30(nullptr), nullptr);
  Voper* a = new_voper_rec_P30();
  Voper* b = new_voper_rec_P30();
  EXPECT_EQ(a->parst, -1);
  // Passing null starts the walk, and passing a live voper gives the next older one, so the voper
  // handed in must still be on the list.
  EXPECT_EQ(find_next_voper_P30(nullptr), b);  // the newest first
  EXPECT_EQ(find_next_voper_P30(b), a);
  EXPECT_EQ(find_next_voper_P30(a), nullptr);
  hide_voper_rec_P30(b);
  EXPECT_EQ(voper_rec_state_P30(b), 2);
  EXPECT_EQ(find_next_voper_P30(nullptr), a);
  // While hidden, b can neither serve as a point to walk on from nor be hidden a second time.
  EXPECT_EQ(failure([&] { find_next_voper_P30(b); }), "find_next_voper_P30: Voper not allocated 0");
  EXPECT_EQ(failure([&] { hide_voper_rec_P30(b); }), "hide_voper_rec_P30: Voper not allocated 0");
  // A hidden voper is released without touching the live list.
  release_voper_rec_P30(b);
  EXPECT_EQ(voper_rec_state_P30(b), 0);
  EXPECT_EQ(find_next_voper_P30(nullptr), a);
  EXPECT_EQ(find_next_voper_P30(a), nullptr);
  // A second release has to fail, otherwise the same record could enter the free list twice and be
  // handed out to two owners.
  EXPECT_EQ(failure([&] { release_voper_rec_P30(b); }), "release_voper_rec_P30: Voper not allocated 0");
  EXPECT_EQ(failure([&] { unhide_voper_rec_P30(a); }), "unhide_voper_rec_P30: Voper not hidden 0");
  EXPECT_EQ(new_voper_rec_P30(), b);  // taken back from the free list
  a->refs = 3;
  // Clearing resets the fields but leaves the voper allocated: refs drops from 3 to 0 while the
  // state stays 1.
  clear_voper_rec_P30(a);
  EXPECT_EQ(a->refs, 0);
  EXPECT_EQ(voper_rec_state_P30(a), 1);
  EXPECT_EQ(failure([] { clear_voper_rec_P30(nullptr); }), "clear_voper_rec_P30: Voper is NULL 0");
}

TEST_F(CodegenVopers, VoperOfVariableIsTheNewest) {
  int am = 0;
  Voper* older = new_voper_rec_P30();
  Voper* newer = new_voper_rec_P30();
  new_voper_rec_P30();  // a temporary without home
  for (Voper* v : {older, newer}) {
    // The search compares only the address in the home record's expr, so a plain int can stand for
    // the variable.
    v->home[0] = new_asm_rec_P30();
    v->home[0]->expr = &am;
  }
  EXPECT_EQ(find_voper_of_var_P30(&am), newer);
  int other = 0;
  EXPECT_EQ(find_voper_of_var_P30(&other), nullptr);
}

TEST_F(CodegenVopers, OperandRecords) {
  asm_rec* a = new_asm_rec_P30();
  EXPECT_EQ(a->kind, AK_NONE);
  EXPECT_EQ(a->reg, R_NONE);
  a->kind = AK_REG;
  // With a null destination the copy allocates its own record, which the caller then has to free.
  asm_rec* copy = copy_asm_rec_P30(nullptr, a);
  EXPECT_EQ(copy->kind, AK_REG);
  free_asm_rec_P30(copy);
  // The freed record comes back at the next allocation, so a pointer kept after free_asm_rec_P30
  // would alias a new operand.
  EXPECT_EQ(new_asm_rec_P30(), copy);
  EXPECT_EQ(failure([&] { copy_asm_rec_P30(a, nullptr); }), "copy_asm_rec_P30: source is NULL 0");
  EXPECT_EQ(failure([] { clear_asm_rec_P30(nullptr); }), "clear_asm_rec_P30: Assembler record is NULL 0");
  asm_rec* slots[2] = {a, nullptr};
  // A slot that already has a record keeps it and gets it cleared, and a null slot receives a new
  // one. Here a goes from AK_REG back to AK_NONE at the same address.
  new_asm_recs_P30(slots, 2);
  EXPECT_EQ(slots[0], a);
  EXPECT_EQ(a->kind, AK_NONE);
  ASSERT_NE(slots[1], nullptr);
  free_asm_recs_P30(slots, 2);
  EXPECT_EQ(slots[0], nullptr);
}

// Gives each test an empty current graph, to which the variable records made by the test belong.
class CodegenVariables : public CodegenRun {
 protected:
  void SetUp() override {
    CodegenRun::SetUp();
    codegen_state().current_graph = new_graph_P61();
  }
  // Sets up a front end object under the given name. The default value of 0 makes it a static,
  // while a value such as 100000006 makes it a frame object at offset 6.
  harness::FakeAm* object(const std::string& name, int16_t parst, uint32_t bytes, int32_t value = 0) {
    harness::FakeAm* am = harness::symbol(name);
    am->kind = 1;
    am->object.parst = parst;
    am->object.byte_size = bytes;
    am->object.kind = 1;
    am->object.value = value;
    return am;
  }
};

TEST_F(CodegenVariables, LargestTrackedObject) {
  // 8000 bytes is the last size that gets a record. One byte more, or a parst of 0 whatever the
  // size, yields null, so callers must be ready for an object without a record.
  EXPECT_NE(new_variable_rec_P04(object("a", 34, 8000), false), nullptr);
  EXPECT_EQ(new_variable_rec_P04(object("b", 34, 8001), false), nullptr);
  EXPECT_EQ(new_variable_rec_P04(object("untyped", 0, 2), false), nullptr);
}

TEST_F(CodegenVariables, RecordsAndBytes) {
  harness::FakeAm* am = object("auto", 5, 4, 100000006);
  VariableRec* r = new_variable_rec_P04(am, false);
  ASSERT_NE(r, nullptr);
  // Asking again for the same object returns the existing record and makes no duplicate.
  EXPECT_EQ(new_variable_rec_P04(am, false), r);
  EXPECT_EQ(r->size, 4);
  EXPECT_EQ(r->base, 6);
  EXPECT_EQ(r->flags, VR_TRACKABLE | VR_FRAME_BASE);
  VariableByte* first = find_variable_byte_P04(am, 0);
  // A byte's number is the record's base plus its index, here 6 + 0.
  EXPECT_EQ(first->number, 6);
  EXPECT_TRUE(first->flags & VB_REFERENCED);
  EXPECT_EQ(get_variable_byte_P04(first, 3)->index, 3);
  // Stepping past the last byte gives null, and stepping from the end marker stays on it. Only
  // find_variable_byte_P04 treats an offset equal to the size as an error.
  EXPECT_EQ(get_variable_byte_P04(first, 4), nullptr);
  EXPECT_EQ(get_variable_byte_P04(&r->end_marker, 2), &r->end_marker);
  EXPECT_EQ(failure([&] { find_variable_byte_P04(am, 4); }), "find_variable_byte_P04: bad offset 4");
  // A static gets base 4711; a struct is an aggregate and marks its am.
  harness::FakeAm* s = object("s", 34, 3);
  VariableRec* st = new_variable_rec_P04(s, false);
  EXPECT_EQ(st->base, kFramePseudoNumber);
  EXPECT_EQ(st->flags, VR_TRACKABLE | VR_AGGREGATE);
  EXPECT_TRUE(s->object.flags & 0x8000);
}

TEST_F(CodegenVariables, UntrackedObjectsGetNoBits) {
  harness::FakeAm* v = object("v", 3, 2);
  v->object.is_volatile = true;
  harness::FakeAm* port = object("port", 2, 1);
  port->object.is_sfr = true;
  // Volatile objects and SFRs do get a record, only without VR_TRACKABLE, so the flag has to be
  // tested as well as the pointer.
  EXPECT_EQ(new_variable_rec_P04(v, false)->flags & VR_TRACKABLE, 0);
  EXPECT_EQ(new_variable_rec_P04(port, false)->flags & VR_TRACKABLE, 0);
  assign_variable_bits_P04(codegen_state().current_graph);
  EXPECT_EQ(find_variable_byte_P04(v, 0)->bit, -1);
}

TEST_F(CodegenVariables, BitsFromTwentySevenAndScalarsFirst) {
  FlowGraph* g = codegen_state().current_graph;
  harness::FakeAm* big = object("big", 34, 30);  // made first, given bits after the scalars
  harness::FakeAm* l = object("l", 5, 4);
  harness::FakeAm* c = object("c", 1, 1);
  harness::FakeAm* w = object("w", 3, 2);
  for (harness::FakeAm* am : {big, l, c, w}) new_variable_rec_P04(am, false);
  // Bits run from 27 to 63. The scalars take w 27-28, c 29 and l 30-33, and the 30 bytes of big
  // fill 34-63.
  assign_variable_bits_P04(g);
  // The newest record is first in the list: w, c, l, then big.
  EXPECT_EQ(find_variable_byte_P04(w, 0)->bit, 27);
  EXPECT_EQ(find_variable_byte_P04(c, 0)->bit, 29);
  EXPECT_EQ(find_variable_byte_P04(l, 3)->bit, 33);
  EXPECT_EQ(find_variable_byte_P04(big, 0)->bit, 34);
  EXPECT_EQ(find_variable_byte_P04(big, 29)->bit, 63);
  // 37 bytes take every bit; the 38th, the 39th... get -1.
  harness::FakeAm* more = object("more", 34, 2);
  new_variable_rec_P04(more, false);
  assign_variable_bits_P04(g);
  EXPECT_EQ(find_variable_byte_P04(more, 0)->bit, -1);
  // var_slots leads back from a bit to its byte, and w still owns slot 27 after the second
  // assignment.
  EXPECT_EQ(g->var_slots[27], find_variable_byte_P04(w, 0));
}

TEST_F(CodegenVariables, PseudoVariablesOncePerRun) {
  start_function_P00();
  VariableByte* frame = frame_pseudo_byte();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->owner->object.pseudo_number, kFramePseudoNumber);
  EXPECT_EQ(frame->flags, VB_FRAME_PSEUDO);
  EXPECT_EQ(register_pseudo_byte(2)->owner->object.pseudo_number, 2);
  EXPECT_EQ(register_pseudo_byte(3), nullptr);
  // A second function in the same run must find the same pseudo bytes, so pointers to them hold
  // across functions.
  start_function_P00();
  EXPECT_EQ(frame_pseudo_byte(), frame);
  // With the alternate set two more; a new run makes them afresh.
  begin_codegen_run();
  harness::reset_fake_front_end();
  ASSERT_EQ(target_option_P00("a"), 0);
  init_target_P00();
  start_function_P00();
  EXPECT_NE(register_pseudo_byte(4), nullptr);
}

TEST_F(CodegenVariables, FreedRecordsAreReused) {
  FlowGraph* g = codegen_state().current_graph;
  VariableRec* r = new_variable_rec_P04(object("x", 34, 20), false);
  // Discarding the graph frees its records. The name x is then unknown to the new graph, and the
  // 20-byte record is handed out again for the 12-byte y.
  discard_graph_P61(g);
  codegen_state().current_graph = new_graph_P61();
  EXPECT_EQ(find_variable_rec_P04(harness::symbol("x")), nullptr);
  EXPECT_EQ(new_variable_rec_P04(object("y", 34, 12), false), r);
}

}  // namespace
