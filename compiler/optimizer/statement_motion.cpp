// Statements moving within a recorded block (letter m): the statement
// numbers of the block's records stay strictly increasing along its
// statement list, a moved statement's records are taken out with the old
// number and recorded again with the new one, and a statement's own line
// markers go with it. A new number lies midway between its neighbours';
// when a gap is used up the block is numbered afresh, once, with the
// scan's spacing, so that moving stays linear overall.
#include "compiler/optimizer/statement_motion.h"

#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

constexpr std::int64_t kNone = -1;
constexpr std::uint32_t kSpacing = 0x100;
constexpr std::uint32_t kHighest = 0xffffffffu - 2 * kSpacing;

// The block's records from first to last: `next` stops at the end.
CvmRecord* next_in_block(const Block* block, const CvmRecord* r) {
  return r == block->last_cvm ? nullptr : r->next;
}
CvmRecord* prev_in_block(const Block* block, const CvmRecord* r) {
  return r == block->first_cvm ? nullptr : r->prev;
}

// The number of the statement's first recorded CVM in scan order; 0 when
// none of its CVMs is recorded (a jump without operand).
std::uint32_t statement_number(CvmRecord* top) {
  ScanRecord q{nullptr, 0, 0, nullptr, nullptr, 0, kStatNoQuery};
  scan_cvm_X04(&q, top);
  return q.result != 0 ? q.stat_no : 0;
}

// The nearest numbered statement of the block after (direction 0) or
// before (1) the statement; a statement without records has no number
// in the lists, so it does not bound one.
CvmRecord* numbered_neighbour(const Block* block, CvmRecord* top, int direction, std::uint32_t* number) {
  for (CvmRecord* c = direction == 0 ? next_in_block(block, top) : prev_in_block(block, top); c != nullptr;
       c = direction == 0 ? next_in_block(block, c) : prev_in_block(block, c)) {
    if (!is_statement_top(c)) continue;
    *number = statement_number(c);
    if (*number != 0) return c;
  }
  *number = 0;
  return nullptr;
}

void renumber_statement(Block* block, CvmRecord* top, std::uint32_t old_number, std::uint32_t number) {
  ScanRecord s{block, old_number, number, top, nullptr, 0, kRenumber};
  scan_cvm_X04(&s, top);
}

// Every numbered statement of the block takes the scan's spacing again.
void renumber_block(Block* block) {
  std::uint32_t number = kSpacing;
  for (CvmRecord* c = block->first_cvm; c != nullptr; c = next_in_block(block, c)) {
    if (!is_statement_top(c)) continue;
    const std::uint32_t old_number = statement_number(c);
    if (old_number == 0) continue;
    renumber_statement(block, c, old_number, number);
    number += kSpacing;
  }
}

void check_direction(const char* name, int direction) {
  if (direction != 0 && direction != 1) internal_error(name, "Wrong direction", direction);
}

// Markers, statement positions and step marks: what may stand between
// two statements and describes the one after it.
bool is_statement_info(const CvmRecord* r) {
  return r->op == kLineMarker || r->op == kStatementPosition || r->op == kStepMark || r->op == kStepMark3;
}

// The first of the info records directly before the statement (the
// statement itself when there are none).
CvmRecord* info_start(const Block* block, CvmRecord* top) {
  CvmRecord* first = top;
  for (CvmRecord* c = prev_in_block(block, top); c != nullptr && is_statement_info(c); c = prev_in_block(block, c))
    first = c;
  return first;
}

bool has_line_marker(const Block* block, CvmRecord* first, const CvmRecord* top) {
  for (CvmRecord* c = first; c != top && c != nullptr; c = next_in_block(block, c))
    if (c->op == kLineMarker) return true;
  return false;
}

// Takes the records first..last out of the block's list.
void unlink_range(Block* block, CvmRecord* first, CvmRecord* last) {
  CvmRecord* before = first->prev;
  CvmRecord* after = last->next;
  const bool was_first = block->first_cvm == first;
  const bool was_last = block->last_cvm == last;
  if (before != nullptr) before->next = after;
  if (after != nullptr) after->prev = before;
  if (was_first) block->first_cvm = after;
  if (was_last) block->last_cvm = before;
  first->prev = nullptr;
  last->next = nullptr;
}

void link_range_before(Block* block, CvmRecord* first, CvmRecord* last, CvmRecord* at) {
  CvmRecord* before = at->prev;
  first->prev = before;
  last->next = at;
  if (before != nullptr) before->next = first;
  at->prev = last;
  if (block->first_cvm == at) block->first_cvm = first;
}

void link_range_after(Block* block, CvmRecord* first, CvmRecord* last, CvmRecord* at) {
  CvmRecord* after = at->next;
  first->prev = at;
  last->next = after;
  if (after != nullptr) after->prev = last;
  at->next = first;
  if (block->last_cvm == at) block->last_cvm = last;
}

}  // namespace

std::uint32_t get_stat_X09(CvmRecord* cvm) {
  const std::uint32_t n = statement_number(get_top_cvm_X05(cvm));
  if (n == 0) internal_error("get_stat_X09", "No stat number", cvm->op);
  return n;
}

std::uint32_t check_nabo_stat(Block* block, CvmRecord* cvm, CvmRecord** out, int direction) {
  check_direction("check_nabo_stat", direction);
  std::uint32_t n = 0;
  *out = numbered_neighbour(block, get_top_cvm_X05(cvm), direction, &n);
  return n;
}

std::int64_t change_statement_no(Block* block, CvmRecord* statement, std::uint32_t old_number, int direction) {
  check_direction("change_statement_no", direction);
  std::uint32_t bound = 0;
  CvmRecord* neighbour = numbered_neighbour(block, statement, direction, &bound);
  if (neighbour == nullptr) bound = direction == 0 ? old_number + 2 * kSpacing : 0;
  const std::uint32_t gap = direction == 0 ? bound - old_number : old_number - bound;
  if (gap <= 1 || (direction == 0 && old_number > kHighest)) {
    renumber_block(block);
    return statement_number(statement);
  }
  const std::uint32_t number = direction == 0 ? old_number + gap / 2 : old_number - gap / 2;
  renumber_statement(block, statement, old_number, number);
  return number;
}

std::int64_t new_statement_number_X09(Block* block, CvmRecord* target, int direction) {
  check_direction("new_statement_number_X09", direction);
  CvmRecord* top = get_top_cvm_X05(target);
  std::uint32_t t = statement_number(top);
  if (t == 0) return kNone;
  std::uint32_t n = 0;
  CvmRecord* neighbour = numbered_neighbour(block, top, direction, &n);
  if (direction == 0) {
    if (neighbour == nullptr) {
      if (t > kHighest) {
        renumber_block(block);
        t = statement_number(top);
      }
      return static_cast<std::int64_t>(t) + kSpacing;
    }
    if (n - t <= 1) {
      if (change_statement_no(block, neighbour, n, 0) == kNone) return kNone;
      t = statement_number(top);
      n = statement_number(neighbour);
    }
    return t + (n - t) / 2;
  }
  if (neighbour == nullptr) {
    if (t <= 1) {
      if (change_statement_no(block, top, t, 0) == kNone) return kNone;
      t = statement_number(top);
    }
    return t - t / 2;
  }
  if (t - n <= 1) {
    if (change_statement_no(block, neighbour, n, 1) == kNone) return kNone;
    t = statement_number(top);
    n = statement_number(neighbour);
  }
  return t - (t - n) / 2;
}

CvmRecord* move_lokar_info(Block* block, CvmRecord* statement, CvmRecord* target, int mode) {
  if (mode != 0 && mode != 1 && mode != 2) internal_error("move_lokar_info (X09)", "Wrong flag", mode);
  if (!has_letter('m')) return nullptr;
  CvmRecord* first = info_start(block, statement);
  // A marker describes the statements up to the next one: the markers go
  // only from the last statement of a line to a place between two lines,
  // so that no other statement changes its line. A deleted statement's
  // markers stay, for the listing's source lines.
  CvmRecord* after = statement->next;
  if (first == statement || mode == 2 || after == nullptr || after->op != kLineMarker) return target;
  CvmRecord* at = get_top_cvm_X05(target);
  if (mode == 1 ? !has_line_marker(block, info_start(block, at), at) : at->next == nullptr || at->next->op != kLineMarker)
    return target;
  CvmRecord* last = statement->prev;
  unlink_range(block, first, last);
  if (mode == 1) link_range_before(block, first, last, info_start(block, at));
  else link_range_after(block, first, last, at);
  return mode == 1 ? target : last;
}

void insert_statement(Block* block, CvmRecord* statement, CvmRecord* target, int direction) {
  check_direction("insert_statement", direction);
  CvmRecord* at = get_top_cvm_X05(target);
  if (direction == 1) link_range_before(block, statement, statement, info_start(block, at));
  else link_range_after(block, statement, statement, at);
}

void relink_statement(Block* block, CvmRecord* statement, CvmRecord* target, int direction) {
  check_direction("relink_statement", direction);
  CvmRecord* at = get_top_cvm_X05(target);
  // Before the target: in front of its markers, after the moved ones.
  CvmRecord* spot = info_start(block, at);
  CvmRecord* place = move_lokar_info(block, statement, at, direction == 1 ? 1 : 0);
  if (place == nullptr) place = at;
  unlink_range(block, statement, statement);
  if (direction == 1) link_range_before(block, statement, statement, spot);
  else link_range_after(block, statement, statement, place);
}

std::uint32_t move_statement_X09(Block* block, CvmRecord* statement, CvmRecord* target, int direction, int mode) {
  if (!has_letter('m')) return 0;
  check_direction("move_statement_X09", direction);
  if (mode != 0 && mode != 1) internal_error("move_statement_X09", "Illegal flag", mode);
  CvmRecord* at = get_top_cvm_X05(target);
  if (mode == 0) {
    std::uint32_t n = 0;
    if (statement == at || numbered_neighbour(block, at, direction, &n) == statement) return 0;
    if (statement_number(statement) == 0) return 0;
  }
  const std::int64_t number = new_statement_number_X09(block, at, direction);
  if (number <= 0) return 0;
  if (mode == 0) {
    ScanRecord out{block, statement_number(statement), 0, statement, nullptr, 0, kInitial};
    remove_cvm_info_X04(&out, statement, statement, 2);
    relink_statement(block, statement, at, direction);
  } else {
    insert_statement(block, statement, at, direction);
  }
  ScanRecord in{block, static_cast<std::uint32_t>(number), 0, statement, nullptr, 0, kInsert};
  scan_cvm_X04(&in, statement);
  return static_cast<std::uint32_t>(number);
}

int remove_statement(Block* block, CvmRecord* statement, int mode) {
  if (mode != 0 && mode != 1) internal_error("remove_statement (X09)", "Illegal flag", mode);
  if (!has_letter('m')) return 0;
  if (statement == block->first_cvm && statement == block->last_cvm) return 0;
  move_lokar_info(block, statement, statement, 2);
  if (mode == 0) {
    ScanRecord out{block, statement_number(statement), 0, statement, nullptr, 0, kInitial};
    remove_cvm_info_X04(&out, statement, statement, 2);
  }
  unlink_range(block, statement, statement);
  free_tree(statement);
  return 1;
}

}  // namespace optimizer
