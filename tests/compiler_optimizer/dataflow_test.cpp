// The value-numbering model of a block: shared usage records, event
// numbers moved by stores and aliases, constants by their images.
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/value_class.h"
#include "model_fixture.h"

namespace optimizer::testing {
namespace {

class OptimizerDataflow : public ModelTest {
 protected:
  void build() {
    letters("bc");
    build_blocks_X06(enter());
  }
};

struct SumCase {
  const char* name;
  bool store_between;
  bool call_between;
  int common;
};

TEST_F(OptimizerDataflow, TwoEqualSumsShareOneRecordUntilAnOperandChanges) {
  const SumCase cases[] = {
      {"nothing between", false, false, 1},
      {"store to a between", true, false, 0},
  };
  for (const SumCase& c : cases) {
    SetUp();
    Am* a = object();
    Am* b = object();
    Am* x = object();
    Am* y = object();
    line(1);
    CvmRecord* first = add(load(a), load(b));
    discard(store(x, first));
    if (c.store_between) discard(store(a, constant(5)));
    CvmRecord* second = add(load(a), load(b));
    discard(store(y, second));
    end();
    build();
    ASSERT_NE(usage_of(first), nullptr) << c.name;
    EXPECT_EQ(usage_of(first), usage_of(second)) << c.name;
    EXPECT_EQ(usage_of(first)->count, 2) << c.name;
    EXPECT_EQ(usage_of(first)->common_count, c.common) << c.name;
  }
}

TEST_F(OptimizerDataflow, ACallThroughAPointerChangesAStaticWhoseAddressEscaped) {
  for (bool with_call : {false, true}) {
    SetUp();
    Am* s = object();
    Am* x = object();
    Am* y = object();
    Am* p = object();
    line(1);
    CvmRecord* first = add(unary(kLoad, address(s, kStaticAddress, 0x8000)), constant(1));
    discard(store(x, first));
    if (with_call) discard(call(load(p)));
    CvmRecord* second = add(unary(kLoad, address(s, kStaticAddress, 0x8000)), constant(1));
    discard(store(y, second));
    end();
    build();
    ASSERT_NE(usage_of(first), nullptr) << dump_model();
    EXPECT_EQ(usage_of(first), usage_of(second));
    EXPECT_EQ(usage_of(first)->common_count, with_call ? 0 : 1) << "call " << with_call;
  }
}

// A value read through a pointer is changed by a direct store to an object
// the pointer may reach (an address-taken local or a static) and by a
// store through another pointer: t = *q << 1; CHANGE; u = *q << 1.
TEST_F(OptimizerDataflow, AStoreToWhatAPointerMayReachChangesWhatIsReadThroughIt) {
  enum Change { kNothing, kTakenLocal, kStatic, kThroughPointer, kPlainLocal };
  struct Case {
    const char* name;
    Change change;
    int common;
  };
  const Case cases[] = {
      {"nothing between", kNothing, 1},
      {"store to an address-taken local", kTakenLocal, 0},
      {"store to a static", kStatic, 0},
      {"store through another pointer", kThroughPointer, 0},
      {"store to a plain local", kPlainLocal, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    Am* q = object(16);
    Am* r = object(16);
    Am* x = object();
    Am* g = object();
    Am* a = object();
    Am* t = object();
    Am* u = object();
    auto through_q = [&] { return binary(kShiftLeft, unary(kLoad, unary(kLoad, address(q), 16)), constant(1)); };
    line(1);
    CvmRecord* first = through_q();
    discard(store(t, first));
    switch (c.change) {
      case kNothing: break;
      case kTakenLocal: discard(binary(kStore, address(x, kFrameAddress, 0x8000), load(a))); break;
      case kStatic: discard(binary(kStore, address(g, kStaticAddress), load(a))); break;
      case kThroughPointer: discard(binary(kStore, unary(kLoad, address(r), 16), load(a))); break;
      case kPlainLocal: discard(store(x, load(a))); break;
    }
    CvmRecord* second = through_q();
    discard(store(u, second));
    end();
    build();
    ASSERT_EQ(usage_of(first), usage_of(second)) << c.name;
    EXPECT_EQ(usage_of(first)->common_count, c.common) << c.name << "\n" << dump_model();
  }
}

TEST_F(OptimizerDataflow, FloatConstantsCompareByTheirImage) {
  Am* x = object();
  line(1);
  CvmRecord* minus_zero = float_constant(-0.0);
  CvmRecord* zero = float_constant(0.0);
  CvmRecord* zero_again = float_constant(0.0);
  CvmRecord* two = float_constant(2.0);
  for (CvmRecord* c : {minus_zero, zero, zero_again, two}) discard(binary(kStore, address(x), c, 9));
  end();
  build();
  EXPECT_NE(usage_of(minus_zero), usage_of(zero));
  EXPECT_EQ(usage_of(zero), usage_of(zero_again));
  EXPECT_NE(usage_of(zero), usage_of(two));
}

TEST_F(OptimizerDataflow, LoadsOfOneFrameVariableShareTheAddressRecord) {
  Am* a = object();
  Am* x = object();
  line(1);
  CvmRecord* one = load(a);
  CvmRecord* two = load(a);
  // A product: a sum of one value with itself would become a shift.
  discard(store(x, binary(kMultiply, one, two)));
  end();
  build();
  EXPECT_EQ(usage_of(left_of(one)), usage_of(left_of(two)));
  EXPECT_EQ(usage_of(left_of(one))->count, 2);
  // The two loads compute one value: the product's operands are one record.
  EXPECT_EQ(usage_of(one), usage_of(two));
  EXPECT_EQ(usage_of(one)->common_count, 1);
}

TEST_F(OptimizerDataflow, AStoreInsideOneArmOfAQmarkLeavesASideBranchMark) {
  Am* c = object();
  Am* a = object();
  Am* x = object();
  line(1);
  CvmRecord* arm = store(a, constant(1));
  CvmRecord* other = constant(2);
  arm->next = other;
  other->prev = arm;
  CvmRecord* q = binary(kQmark, load(c), arm);
  discard(store(x, q));
  end();
  build();
  const UsageRecord* target = usage_of(left_of(arm));
  ASSERT_NE(target, nullptr);
  bool side_mark = false;
  for (const ClistEntry* e = target->cvm_list; e != nullptr; e = e->next) side_mark |= e->kind == kSideStoreMark;
  EXPECT_TRUE(side_mark);
}

TEST_F(OptimizerDataflow, ValueClassesFollowTheOpTable) {
  struct Case {
    std::int32_t op;
    unsigned class_word;
  };
  const Case cases[] = {{kConstant, 1}, {kFrameAddress, 2}, {kStore, 3}, {kBitStore, 0x53},  {kPreIncrement, 4},
                        {-220, 0x54},   {kAdd, 0x15},       {kSubtract, 0x25}, {kCall, 0x35}, {kLoad, 0x45},
                        {kBitLoad, 0x55}, {kDiscard, 0},    {kLabel, 0}};
  for (const Case& c : cases) EXPECT_EQ(get_cvm_type_X05(record(c.op)), c.class_word) << c.op;
  for (std::int32_t op : {std::int32_t{kReturn}, std::int32_t{kFunctionEnd}, -239, -100, -4})
    EXPECT_THROW(get_cvm_type_X05(record(op)), InternalError) << op;
}

TEST_F(OptimizerDataflow, TheModelIsTheSameInTwoRuns) {
  auto run_once = [this] {
    SetUp();
    Am* a = object();
    Am* b = object();
    Am* x = object();
    line(1);
    discard(store(x, add(load(a), load(b))));
    discard(store(a, add(load(b), constant(7))));
    discard(store(x, add(load(a), load(b))));
    end();
    build();
    return dump_model();
  };
  const std::string first = run_once();
  EXPECT_EQ(first, run_once());
  EXPECT_NE(first.find("expr class 0x15 op -149"), std::string::npos) << first;
}

TEST_F(OptimizerDataflow, ARenumberedStoreMovesEveryEntryItCaused) {
  Am* a = object();
  Am* x = object();
  line(1);
  CvmRecord* position = put(record(kStatementPosition));
  discard(store(x, load(a)));
  CvmRecord* s = store(a, constant(5));
  CvmRecord* statement = discard(s);
  end();
  build();
  Block* block = model().blocks->next;
  change_stat_no(block, s, 0x250);
  // The store's own entry, its mark in the target's list, its defs entry.
  EXPECT_EQ(find_real_entry(usage_of(s), s)->stat_no, 0x250u);
  int marks = 0;
  for (const ClistEntry* e = usage_of(left_of(s))->cvm_list; e != nullptr; e = e->next)
    if (e->cvm == s) {
      EXPECT_EQ(e->stat_no, 0x250u);
      ++marks;
    }
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(block->defs_last->cvm, s);
  EXPECT_EQ(block->defs_last->stat_no, 0x250u);
  EXPECT_EQ(block->defs->stat_no, 0x100u);
  // The records before a statement: its line, its position record.
  EXPECT_EQ(get_previous_info_X05(block, left_of(s), kStatementPosition, 0), position);
  EXPECT_EQ(get_previous_info_X05(block, left_of(s), kStatementPosition, 1), nullptr);
  EXPECT_EQ(get_previous_info_X05(block, statement, kLineMarker, 0)->op, kLineMarker);
  EXPECT_THROW(get_previous_info_X05(block, s, kLabel, 0), InternalError);
}

TEST_F(OptimizerDataflow, AStatementInsertedIntoARecordedBlockTakesItsPlaceAndEvents) {
  Am* a = object();
  Am* b = object();
  Am* x = object();
  Am* y = object();
  Am* z = object();
  line(1);
  CvmRecord* first_sum = add(load(a), load(b));
  CvmRecord* s1 = discard(store(x, first_sum));
  discard(store(a, constant(5)));
  CvmRecord* last_sum = add(load(a), load(b));
  discard(store(y, last_sum));
  end();
  build();
  Block* block = model().blocks->next;
  // z = a + b between the first statement and the store to a.
  CvmRecord* sum = add(load(a), load(b));
  CvmRecord* inserted = unary(kDiscard, store(z, sum));
  inserted->next = s1->next;
  inserted->prev = s1;
  s1->next->prev = inserted;
  s1->next = inserted;
  ScanRecord scan{block, 0x180, 0, inserted, nullptr, 0, kInsert};
  scan_cvm_X04(&scan, inserted);
  UsageRecord* u = usage_of(sum);
  ASSERT_EQ(u, usage_of(first_sum)) << dump_model();
  EXPECT_EQ(u->count, 3);
  std::vector<std::uint32_t> numbers;
  for (const ClistEntry* e = u->cvm_list; e != nullptr; e = e->next)
    if (e->kind == kRealEntry) numbers.push_back(e->stat_no);
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{0x100, 0x180, 0x300})) << dump_model();
  const ClistEntry* mine = find_real_entry(u, sum);
  // Before the store to a it computes what the first sum computes; the
  // last sum still differs.
  EXPECT_EQ(mine->event2, find_real_entry(u, first_sum)->event2) << dump_model();
  EXPECT_NE(mine->event2, find_real_entry(u, last_sum)->event2) << dump_model();
  // The new store's defs entry sits between the others by number.
  std::vector<std::uint32_t> defs;
  for (const ClistEntry* d = block->defs; d != nullptr; d = d->next) defs.push_back(d->stat_no);
  EXPECT_EQ(defs, (std::vector<std::uint32_t>{0x100, 0x180, 0x200, 0x300}));
}

// The model without its common counts, which only the end of a block scan
// sets.
std::string events_only(const std::string& dump) {
  std::string out;
  for (std::size_t at = 0; at < dump.size();) {
    std::size_t end = dump.find('\n', at);
    std::string line = dump.substr(at, end - at);
    if (std::size_t c = line.find(" common "); c != std::string::npos) line.erase(c, line.find(':', c) - c);
    out += line + "\n";
    at = end + 1;
  }
  return out;
}

TEST_F(OptimizerDataflow, ARemovedStatementLeavesTheModelOfTheOthers) {
  // x = a + b; a = b; y = a + b; *p = a; with the second statement taken
  // out against the same block recorded without it.
  auto run = [this](bool with_store, bool remove) {
    SetUp();
    Am* a = object();
    Am* b = object();
    Am* x = object();
    Am* y = object();
    Am* p = object(16);
    // Statics, so that the store through the pointer may change them.
    auto ld = [this](Am* m) { return load(m, kStaticAddress); };
    auto st = [this](Am* m, CvmRecord* v) { return binary(kStore, address(m, kStaticAddress), v); };
    line(1);
    discard(st(x, add(ld(a), ld(b))));
    CvmRecord* middle = with_store ? discard(st(a, ld(b))) : discard(constant(9));
    discard(st(y, add(ld(a), ld(b))));
    discard(binary(kStore, load(p), ld(a)));
    end();
    build();
    Block* block = model().blocks->next;
    if (remove) {
      ScanRecord scan{block, 0x200, 0, middle, nullptr, 0, kInitial};
      EXPECT_EQ(remove_cvm_info_X04(&scan, left_of(middle), middle, 2), middle);
    }
    std::string text = events_only(dump_model());
    // The placeholder statement's constant is not part of the comparison.
    if (!with_store) {
      const std::size_t c = text.find("  const class 0x01 op -178 count 1: 1@200:0/0\n");
      if (c != std::string::npos) text.erase(c, text.find('\n', c) + 1 - c);
    }
    return text;
  };
  const std::string removed = run(true, true);
  const std::string without = run(false, false);
  EXPECT_EQ(removed, without);
  EXPECT_NE(run(true, false), without);
  // The pointer store's alias events are still there.
  EXPECT_NE(removed.find(" 6@400:"), std::string::npos) << removed;
  ScanRecord scan{model().blocks->next, 0x100, 0, nullptr, nullptr, 0, kInitial};
  EXPECT_THROW(remove_cvm_info_X04(&scan, model().blocks->next->last_cvm, nullptr, 3), InternalError);
}


TEST_F(OptimizerDataflow, AStatementTakenOutAndRecordedAgainGivesTheModelOfAFreshScan) {
  // y = *p + c; with values of their own (the load through p joins the
  // alias list): out, every record of them goes; in again, they are found
  // and listed anew, as the scan of the whole block makes them.
  auto run = [this](bool again) {
    SetUp();
    Am* a = object();
    Am* c = object();
    Am* x = object();
    Am* y = object();
    Am* p = object(16);
    line(1);
    discard(store(x, load(a)));
    CvmRecord* middle = discard(store(y, add(unary(kLoad, unary(kLoad, address(p), 16)), load(c))));
    discard(store(a, load(x)));
    end();
    build();
    if (again) {
      Block* block = model().blocks->next;
      ScanRecord out{block, 0x200, 0, middle, nullptr, 0, kInitial};
      EXPECT_EQ(remove_cvm_info_X04(&out, left_of(middle), middle, 2), middle);
      EXPECT_EQ(block->aliases, nullptr);
      ScanRecord in{block, 0x200, 0, middle, nullptr, 0, kInsert};
      scan_cvm_X04(&in, middle);
    }
    return events_only(dump_model());
  };
  const std::string fresh = run(false);
  const std::string again = run(true);
  EXPECT_NE(model().blocks->next->aliases, nullptr);
  EXPECT_EQ(again, fresh);
}

}  // namespace
}  // namespace optimizer::testing
