// Constant folding over a recorded block. Its candidates come from the
// block's constant usages: every occurrence of a constant whose parent is
// an operation of two constants, or an operation or assignment that the
// value 0 or 1 makes redundant. A round makes the rewrites the records
// allow, at most one per statement, and records the block again.
#include "compiler/optimizer/constant_folding.h"

#include <unordered_set>
#include <vector>

#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

constexpr int kStrangeExpression = 46;
// Bounds both loops of constant_folding_X10, at most 8 turns with at most 8 folding rounds each,
// so rewrites that undo one another cannot run forever.
constexpr int kMaxRounds = 8;
constexpr std::size_t kRememberedLines = 1000;

constexpr std::int32_t kDivide = -152;
constexpr std::int32_t kRemainder = -153;
constexpr std::int32_t kAnd = -164;
constexpr std::int32_t kOr = -165;
constexpr std::int32_t kXor = -166;
constexpr std::int32_t kAddAssign = -155;
constexpr std::int32_t kSubtractAssign = -156;
constexpr std::int32_t kMultiplyAssign = -157;
constexpr std::int32_t kDivideAssign = -158;
constexpr std::int32_t kRemainderAssign = -159;
constexpr std::int32_t kShiftRightAssign = -162;
constexpr std::int32_t kShiftLeftAssign = -163;
constexpr std::int32_t kAndAssign = -167;
constexpr std::int32_t kOrAssign = -168;
constexpr std::int32_t kXorAssign = -169;

std::unordered_set<std::int32_t>& remembered_lines() {
  static std::unordered_set<std::int32_t> lines;
  return lines;
}

bool integer_parst(int parst) { return parst >= 1 && parst <= 6; }

bool integer_constant(const CvmRecord* r) {
  return r != nullptr && r->op == kConstant && r->next == nullptr && integer_parst(r->parst);
}

std::int32_t value_of(const CvmRecord* k) { return widen_const_X10(static_cast<std::int32_t>(k->value), k->parst); }

std::int32_t line_of(Block* block, CvmRecord* r) {
  const CvmRecord* marker = get_previous_info_X05(block, r, kLineMarker, 0);
  return marker != nullptr ? marker_line(marker) : 0;
}

// Both operands and the result must share one type, since fold_integer_X10 gets a single parst for
// all three. A shift count may be of another integer type, as the left operand alone decides the
// result's type.
bool foldable(const CvmRecord* p) {
  switch (p->op) {
    case kAdd: case kSubtract: case kMultiply: case kDivide: case kRemainder:
    case kAnd: case kOr: case kXor: case kShiftLeft: case kShiftRight:
      return integer_constant(left_of(p)) && integer_constant(right_of(p)) && integer_parst(p->parst) &&
             (p->op == kShiftLeft || p->op == kShiftRight || left_of(p)->parst == right_of(p)->parst) &&
             left_of(p)->parst == p->parst;
    case kNegate: case kComplement:
      return integer_constant(left_of(p)) && p->right == nullptr && left_of(p)->parst == p->parst &&
             integer_parst(p->parst);
    default:
      return false;
  }
}

// An operation of constants becomes its value.
void fold(Block* block, CvmRecord* p) {
  bool by_zero = false;
  const std::int32_t b = p->right != nullptr ? value_of(right_of(p)) : 0;
  const std::int32_t v = fold_integer_X10(p->op, p->parst, value_of(left_of(p)), b, &by_zero);
  if (by_zero) warn_once_X10(kStrangeExpression, line_of(block, p));
  // The 32-bit result is cut back to the type before it is stored: 100 + 100 in type 1 is 200,
  // kept as -56.
  make_constant_X02(p, p->parst, truncate_const_X10(v, p->parst));
}

// True when the assignment must stay as it is: dropping or replacing it could change the accesses
// to a volatile object or lose a side effect in the target's address. A missing target is treated
// the same way.
bool volatile_target(const CvmRecord* a) {
  CvmRecord* target = left_of(a);
  return target == nullptr || (a->flags & compiler::kRecordVolatile) != 0 || find_side_effect(target) != nullptr ||
         is_volatile_address_load(target) || is_volatile_pointer_value(target);
}

// The assignment does nothing but give its target's value: a statement of
// its own goes, inside an expression a load of the target takes its place.
bool remove_asg_op_X10(Block* block, CvmRecord* a) {
  CvmRecord* parent = operand_parent(a);
  if (parent != nullptr && parent->op == kDiscard && parent->left == a && is_statement_top(parent)) {
    // A block is delimited by its first and last statements, so its only statement is kept; false
    // tells the round that nothing changed.
    if (parent == block->first_cvm && parent == block->last_cvm) return false;
    // The block's ends move off the statement before it is deleted, because its next and prev are
    // read here.
    if (parent == block->first_cvm) block->first_cvm = parent->next;
    if (parent == block->last_cvm) block->last_cvm = parent->prev;
    delete_statement(parent);
    return true;
  }
  CvmRecord* load = make_unary_X02(kLoad, a->parst, a, left_of(a));
  load->aux = 0;
  load->value = 0;
  return true;
}

// x op= k for a constant k of 0 or 1. Gives whether the tree changed.
bool simplify_assignment(Block* block, CvmRecord* a) {
  CvmRecord* k = right_of(a);
  // The assignment carries a second type number in its value field; a float in either place rules
  // out the integer identities below.
  if (!integer_constant(k) || is_float_parst(a->parst) || is_float_parst(static_cast<int>(a->value))) return false;
  const std::int32_t v = value_of(k);
  if (v != 0 && v != 1) return false;
  if (volatile_target(a)) return false;
  const std::int32_t line = line_of(block, k);
  if (v == 0) {
    switch (a->op) {
      case kAddAssign: case kSubtractAssign: case kShiftRightAssign: case kShiftLeftAssign: case kOrAssign:
      case kXorAssign:
        return remove_asg_op_X10(block, a);
      case kDivideAssign: case kRemainderAssign:
        // A division or remainder by 0 is only reported and stays in the code. Later rounds meet
        // it again, and the remembered line keeps the warning from repeating.
        warn_once_X10(kStrangeExpression, line);
        return false;
      case kMultiplyAssign: case kAndAssign:
        // x *= 0 stores 0.
        a->op = kStore;
        a->aux = 0;
        a->value = 0;
        cast_constant_X02(k, a->parst);
        return true;
      default:
        return false;
    }
  }
  switch (a->op) {
    case kRemainderAssign:
      // x %= 1 stores 0.
      warn_once_X10(kStrangeExpression, line);
      a->op = kStore;
      a->aux = 0;
      a->value = 0;
      make_constant_X02(k, a->parst, 0);
      return true;
    case kDivideAssign:
    case kMultiplyAssign:
      // x /= 1 and x *= 1 leave x alone. With 1, shifts and bit operations may change x, so they
      // fall to the default.
      return remove_asg_op_X10(block, a);
    case kAddAssign:
    case kSubtractAssign: {
      // x += 1 is ++x in the front end's form: an increment of 1, the
      // address's parst.
      a->op = a->op == kAddAssign ? kPreIncrement : kPreDecrement;
      a->right = nullptr;
      k->prev = nullptr;
      free_tree(k);
      a->aux = 1;
      a->value = left_of(a)->parst;
      return true;
    }
    default:
      return false;
  }
}

bool is_assignment(std::int32_t op) {
  switch (op) {
    case kAddAssign: case kSubtractAssign: case kMultiplyAssign: case kDivideAssign: case kRemainderAssign:
    case kShiftRightAssign: case kShiftLeftAssign: case kAndAssign: case kOrAssign: case kXorAssign:
      return true;
    default:
      return false;
  }
}

// Sites are gathered first and rewritten afterwards, because a rewrite may free records that the
// usage lists still point to. After a result of 1 the block must be recorded again before another
// round.
int folding_round(Block* block) {
  if (block->const_usages == nullptr) return 0;
  // The constants' parents, in the usage tree's order; one rewrite per
  // statement, since a rewrite may free the others' records.
  struct Site {
    CvmRecord* constant;
    CvmRecord* parent;
    // Looked up before any rewrite, while the parent still exists; afterwards it serves only as a
    // key and is not dereferenced.
    CvmRecord* top;
  };
  std::vector<Site> sites;
  for (UsageRecord* u : *block->const_usages)
    for (ClistEntry* e = next_real_entry(u->cvm_list); e != nullptr; e = next_real_entry(e->next)) {
      CvmRecord* k = e->cvm;
      CvmRecord* p = operand_parent(k);
      if (p != nullptr && (p->left == k || p->right == k)) sites.push_back({k, p, get_top_cvm_X05(p)});
    }
  int changed = 0;
  std::unordered_set<const CvmRecord*> rewritten;
  for (const Site& s : sites) {
    CvmRecord* p = s.parent;
    CvmRecord* top = s.top;
    // 2 + 3 gives two sites with the same parent. The first folds the sum, and the second is
    // skipped here before that parent is read.
    if (rewritten.count(top) != 0) continue;
    bool done = false;
    if (p->op == kComplement && foldable(p)) {
      done = eat_not_X10(block, s.constant);
    } else if (foldable(p)) {
      fold(block, p);
      done = true;
    } else if (is_assignment(p->op) && p->right != nullptr && right_of(p) != nullptr) {
      done = simplify_assignment(block, p);
    } else if (p->op == kConvert) {
      done = p->left == s.constant && eat_cast_X10(block, s.constant);
    } else if (is_float_parst(p->parst) && (p->op == kAdd || p->op == kSubtract || p->op == kMultiply ||
                                            p->op == kDivide || p->op == kNegate)) {
      done = fold_float_X10(block, p);
    } else {
      done = clean_untidy_code_X10(s.constant);
    }
    if (done) {
      rewritten.insert(top);
      changed = 1;
    }
  }
  return changed;
}

}  // namespace

bool eat_not_X10(Block* block, CvmRecord* k) {
  if (k->op != kConstant) internal_error("eat_not_X10", "cvm should be load_const", k->op);
  CvmRecord* p = operand_parent(k);
  if (p == nullptr || p->op != kComplement || p->left != k) return false;
  if (is_float_parst(k->parst)) internal_error("eat_not_X10", "Parser type cannot be FLOAT", k->parst);
  if (!foldable(p)) return false;
  fold(block, p);
  return true;
}

// Flipping the sign bit and subtracting it again extends the sign: 0xFB in type 1 gives 0x7B -
// 0x80 = -5. Types 2 and 4 pass as stored, so their constants have to be held already truncated.
std::int32_t widen_const_X10(std::int32_t value, int parst) {
  const auto u = static_cast<std::uint32_t>(value);
  switch (parst) {
    case 1: return static_cast<std::int32_t>((u & 0xff) ^ 0x80) - 0x80;
    case 3: return static_cast<std::int32_t>((u & 0xffff) ^ 0x8000) - 0x8000;
    case 14: return (u & 1) != 0 ? -1 : 0;
    default: return value;
  }
}

// Gives the value as the type holds it after wrapping: 300 in type 2 becomes 44, 200 in type 1
// becomes -56. Types 5 and 6 fill the whole word and pass unchanged.
std::int32_t truncate_const_X10(std::int32_t value, int parst) {
  const auto u = static_cast<std::uint32_t>(value);
  switch (parst) {
    case 1: return widen_const_X10(value, 1);
    case 2: return static_cast<std::int32_t>(u & 0xff);
    case 3: return widen_const_X10(value, 3);
    case 4: return static_cast<std::int32_t>(u & 0xffff);
    case 14: return (u & 1) != 0 ? -1 : 0;
    case 15: return static_cast<std::int32_t>(u & 1);
    default: return value;
  }
}

std::uint32_t max_value_of_parst_X10(int parst) {
  switch (parst) {
    case 1: return 127;
    case 2: return 255;
    case 3: return 32767;
    case 4: return 65535;
    case 5: return 2147483647u;
    case 6: return 4294967295u;
    case 15: return 1;
    default: return 0;
  }
}

std::int32_t fold_integer_X10(std::int32_t op, int parst, std::int32_t a, std::int32_t b, bool* by_zero) {
  // Host arithmetic on unsigned words: wraps, never traps.
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  // Only type 6 needs unsigned division and shifts: truncated values of types 2 and 4 are never
  // negative as 32-bit words, so the signed operations give the same results.
  const bool is_unsigned = parst == 6;
  *by_zero = false;
  std::uint32_t r = 0;
  switch (op) {
    case kXor: r = ua ^ ub; break;
    case kOr: r = ua | ub; break;
    case kAnd: r = ua & ub; break;
    // The count is masked because shifting a 32-bit word by 32 or more is undefined in C++; a
    // count of 33 shifts by 1.
    case kShiftLeft: r = ua << (ub & 31); break;
    case kShiftRight:
      // An arithmetic shift built from logical ones: -8 >> 1 goes through ~(-8) = 7, 7 >> 1 = 3
      // and ~3 = -4.
      r = is_unsigned ? ua >> (ub & 31)
                      : static_cast<std::uint32_t>(a < 0 ? ~(~ua >> (ub & 31)) : ua >> (ub & 31));
      break;
    case kDivide:
    case kRemainder:
      if (b == 0) {
        *by_zero = true;
        return static_cast<std::int32_t>(max_value_of_parst_X10(parst));
      }
      if (is_unsigned) {
        r = op == kDivide ? ua / ub : ua % ub;
      } else if (a == INT32_MIN && b == -1) {
        // The true quotient 2147483648 does not fit a signed word and the host division would be
        // undefined, so this case is answered without dividing.
        r = op == kDivide ? ua : 0;
      } else {
        r = static_cast<std::uint32_t>(op == kDivide ? a / b : a % b);
      }
      break;
    case kMultiply: r = ua * ub; break;
    case kSubtract: r = ua - ub; break;
    case kAdd: r = ua + ub; break;
    case kComplement: r = ~ua; break;
    case kNegate: r = 0u - ua; break;
    default: internal_error("calculate_close_const_X10", "Wrong operation type for LONG", op);
  }
  return static_cast<std::int32_t>(r);
}

void warn_once_X10(int number, std::int32_t line) {
  if (number == kStrangeExpression) {
    auto& lines = remembered_lines();
    if (lines.count(line) != 0) return;
    // Once 1000 lines are held the set stops growing, and a line that is not in it is reported at
    // every call.
    if (lines.size() < kRememberedLines) lines.insert(line);
  }
  warning_at(number, line);
}

void reset_warning_memory() { remembered_lines().clear(); }

int constant_folding_X10(Block* block) {
  // With letter r, reassociation and folding take turns while either
  // changes something: a join can make an operation of two constants, a
  // fold a chain with two constants.
  int any = 0;
  for (int turn = 0; turn < kMaxRounds; ++turn) {
    int changed = reassociate_X10(block);
    for (int i = 0; i < kMaxRounds && folding_round(block) != 0; ++i) {
      // The usage records still describe the tree before the rewrites, so they are rebuilt for the
      // next round. In (2 + 3) * 4 the first round makes 5, and only the new records show 5 * 4 as
      // foldable to 20.
      clear_block_model(block);
      scan_block(block);
      changed = 1;
    }
    any |= changed;
    if (changed == 0 || !has_letter('r')) break;
  }
  return any;
}

}  // namespace optimizer
