// Statements moving within a recorded block: numbers midway between the
// neighbours', a fresh numbering once a gap is used up, the records of a
// moved statement with its new number, and the line markers that go with
// a statement that is the last of its line.
#include <unordered_set>

#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/statement_motion.h"
#include "compiler/optimizer/value_class.h"
#include "model_fixture.h"

namespace optimizer::testing {
namespace {

class OptimizerMotion : public ModelTest {
 protected:
  void build(const char* flags = "bcm") {
    letters(flags);
    build_blocks_X06(enter());
  }
  Block* block() { return model().blocks->next; }

  // The statements of the block in list order.
  std::vector<CvmRecord*> statements() {
    std::vector<CvmRecord*> tops;
    for (CvmRecord* c = block()->first_cvm;; c = c->next) {
      if (is_statement_top(c)) tops.push_back(c);
      if (c == block()->last_cvm) break;
    }
    return tops;
  }

  // Every recorded CVM of each statement carries one number, and the
  // numbers increase along the list; gives them.
  std::vector<std::uint32_t> checked_numbers() {
    std::vector<std::uint32_t> numbers;
    for (CvmRecord* top : statements()) {
      const std::uint32_t n = get_stat_X09(top);
      std::vector<CvmRecord*> todo{left_of(top)};
      while (!todo.empty()) {
        CvmRecord* r = todo.back();
        todo.pop_back();
        if (r == nullptr) continue;
        if (usage_of(r) != nullptr) {
          const ClistEntry* e = find_real_entry(usage_of(r), r);
          EXPECT_NE(e, nullptr) << r->op;
          if (e != nullptr) {
            EXPECT_EQ(e->stat_no, n) << r->op;
          }
        }
        todo.push_back(left_of(r));
        todo.push_back(right_of(r));
      }
      if (!numbers.empty()) {
        EXPECT_LT(numbers.back(), n);
      }
      numbers.push_back(n);
    }
    std::uint32_t previous = 0;
    for (const ClistEntry* d = block()->defs; d != nullptr; d = d->next) {
      EXPECT_LE(previous, d->stat_no);
      previous = d->stat_no;
    }
    return numbers;
  }

  std::vector<std::int32_t> lines_and_values() {
    std::vector<std::int32_t> out;
    for (CvmRecord* c = block()->first_cvm;; c = c->next) {
      if (c->op == kLineMarker) out.push_back(-c->parst);
      else if (is_statement_top(c)) out.push_back(static_cast<std::int32_t>(right_of(left_of(c))->value));
      if (c == block()->last_cvm) break;
    }
    return out;
  }
};

TEST_F(OptimizerMotion, NumbersHalveTheGapAndTheBlockIsNumberedAfreshWhenItIsUsedUp) {
  Am* a = object();
  std::vector<Am*> v;
  line(1);
  for (int k = 0; k < 4; ++k) {
    v.push_back(object());
    discard(store(v.back(), add(load(a), constant(k))));
  }
  end();
  build();
  EXPECT_EQ(checked_numbers(), (std::vector<std::uint32_t>{0x100, 0x200, 0x300, 0x400}));
  // After the last statement: 256 more; before the first: half its number.
  std::vector<CvmRecord*> s = statements();
  EXPECT_EQ(new_statement_number_X09(block(), s[3], 0), 0x500);
  EXPECT_EQ(new_statement_number_X09(block(), s[0], 1), 0x80);
  EXPECT_EQ(new_statement_number_X09(block(), s[1], 1), 0x180);
  // The last statement moves in front of the second again and again: each
  // takes the middle of the gap, until a fresh numbering makes room.
  for (int round = 0; round < 12; ++round) {
    s = statements();
    const std::uint32_t n = move_statement_X09(block(), s[3], s[1], 1, 0);
    ASSERT_NE(n, 0u) << round;
    const std::vector<std::uint32_t> numbers = checked_numbers();
    EXPECT_EQ(numbers[1], n);
    if (round == 0) {
      EXPECT_EQ(n, 0x180u);
    }
  }
  EXPECT_EQ(statements().size(), 4u);
  // A statement already next to the target does not move.
  s = statements();
  EXPECT_EQ(move_statement_X09(block(), s[0], s[1], 1, 0), 0u);
  EXPECT_EQ(move_statement_X09(block(), s[2], s[2], 0, 0), 0u);
  EXPECT_THROW(move_statement_X09(block(), s[0], s[2], 2, 0), InternalError);
  EXPECT_THROW(move_statement_X09(block(), s[0], s[2], 0, 3), InternalError);
}

TEST_F(OptimizerMotion, AStatementTakesItsMarkersOnlyFromTheEndOfItsLineToABreakBetweenLines) {
  Am* x = object();
  line(1);
  discard(store(x, constant(10)));
  line(2);
  discard(store(x, constant(20)));
  discard(store(x, constant(21)));
  line(3);
  discard(store(x, constant(30)));
  line(4);
  discard(store(x, constant(40)));
  end();
  build();
  ASSERT_EQ(lines_and_values(), (std::vector<std::int32_t>{-1, 10, -2, 20, 21, -3, 30, -4, 40}));
  std::vector<CvmRecord*> s = statements();
  // Alone on line 1, moved to the start of line 3: its marker goes too.
  ASSERT_NE(move_statement_X09(block(), s[0], s[3], 1, 0), 0u);
  EXPECT_EQ(lines_and_values(), (std::vector<std::int32_t>{-2, 20, 21, -1, 10, -3, 30, -4, 40}));
  // The first of line 2 leaves the marker to the second.
  ASSERT_NE(move_statement_X09(block(), s[1], s[4], 1, 0), 0u);
  EXPECT_EQ(lines_and_values(), (std::vector<std::int32_t>{-2, 21, -1, 10, -3, 30, 20, -4, 40}));
  // Into the middle of a line: the marker stays for the statement after it.
  ASSERT_NE(move_statement_X09(block(), s[0], s[1], 1, 0), 0u);
  EXPECT_EQ(lines_and_values(), (std::vector<std::int32_t>{-2, 21, -1, -3, 30, 10, 20, -4, 40}));
  checked_numbers();
  // A removed statement leaves its markers.
  EXPECT_EQ(remove_statement(block(), s[3], 0), 1);
  EXPECT_EQ(lines_and_values(), (std::vector<std::int32_t>{-2, 21, -1, -3, 10, 20, -4, 40}));
  checked_numbers();
}

TEST_F(OptimizerMotion, NothingMovesWithoutLetterM) {
  Am* x = object();
  line(1);
  discard(store(x, constant(1)));
  discard(store(x, constant(2)));
  end();
  build("bc");
  std::vector<CvmRecord*> s = statements();
  EXPECT_EQ(move_statement_X09(block(), s[0], s[1], 0, 0), 0u);
  EXPECT_EQ(remove_statement(block(), s[0], 0), 0);
  EXPECT_EQ(move_lokar_info(block(), s[0], s[1], 0), nullptr);
  EXPECT_EQ(lines_and_values(), (std::vector<std::int32_t>{-1, 1, 2}));
  EXPECT_THROW(remove_statement(block(), s[0], 2), InternalError);
}

// The frame object each statement's root store writes, in list order.
std::vector<const Am*> stored_objects(Block* b) {
  std::vector<const Am*> out;
  for (CvmRecord* c = b->first_cvm;; c = c->next) {
    if (is_statement_top(c)) out.push_back(address_of(left_of(left_of(c)))->am);
    if (c == b->last_cvm) break;
  }
  return out;
}

// A store moves with its statement, or leaves the expression it stands
// in (its value takes its place) to become a statement of its own next to
// the target; mode 2 deletes it. A store that its expression evaluates
// only on some paths, or whose value has an effect, stays.
TEST_F(OptimizerMotion, StoresMoveWithTheirStatementOrLeaveTheirExpression) {
  Am* a = object();
  Am* x = object();
  Am* y = object();
  Am* z = object();
  line(1);
  CvmRecord* nested = store(x, add(load(a), constant(1)));
  discard(store(y, add(nested, constant(2))));
  discard(store(z, constant(3)));
  CvmRecord* in_arm = store(x, constant(4));
  discard(store(y, qmark(load(a), in_arm, constant(5))));
  CvmRecord* dead = store(x, constant(6));
  discard(store(z, add(dead, constant(7))));
  end();
  build();
  std::vector<CvmRecord*> s = statements();
  std::unordered_set<const CvmRecord*> work;
  EXPECT_FALSE(code_is_uncertain(nested));
  EXPECT_TRUE(code_is_uncertain(in_arm));
  EXPECT_FALSE(code_is_uncertain(left_of(in_arm->prev)));  // the ?:'s condition
  // y = (x = a + 1) + 2 gives y = (a + 1) + 2 and x = a + 1 after z = 3.
  ASSERT_EQ(move_store(block(), nested, &work, s[1], 0), 1);
  EXPECT_EQ(stored_objects(block()), (std::vector<const Am*>{y, z, x, y, z}));
  EXPECT_EQ(work.size(), 1u);
  const CvmRecord* y_value = right_of(left_of(s[0]));
  EXPECT_EQ(y_value->op, kAdd);
  EXPECT_EQ(left_of(y_value)->op, kAdd);
  EXPECT_EQ(left_of(left_of(y_value))->op, kLoad);
  // Inside an arm of the ?: the store stays.
  EXPECT_EQ(move_store(block(), in_arm, &work, s[0], 1), 0);
  // Mode 2: z = (x = 6) + 7 gives z = 6 + 7.
  ASSERT_EQ(move_store(block(), dead, &work, dead, 2), 1);
  EXPECT_EQ(right_of(left_of(s[3]))->op, kAdd);
  EXPECT_EQ(left_of(right_of(left_of(s[3])))->op, kConstant);
  // A root store moves with its statement, and goes with it.
  ASSERT_EQ(move_store(block(), left_of(s[1]), &work, s[3], 0), 1);
  EXPECT_EQ(stored_objects(block()), (std::vector<const Am*>{y, x, y, z, z}));
  work.insert(s[1]);
  ASSERT_EQ(move_store(block(), left_of(s[1]), &work, s[1], 2), 1);
  EXPECT_EQ(stored_objects(block()), (std::vector<const Am*>{y, x, y, z}));
  EXPECT_EQ(work.count(s[1]), 0u);
  EXPECT_THROW(move_store(block(), left_of(left_of(s[0])), &work, s[0], 0), InternalError);
  EXPECT_THROW(move_store(block(), left_of(s[0]), &work, s[0], 3), InternalError);
}

}  // namespace
}  // namespace optimizer::testing
