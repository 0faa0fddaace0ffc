/*
 * Strips expression statements down to the parts that must still run. The pass walks the record
 * list and hands each kDiscard statement to clean_statement, where split frees pure operators,
 * searches their operands in turn and collects the rest. The first collected part goes back under
 * the statement and further ones get statements of their own behind it. A statement with none is
 * deleted, in some cases with a warning. The separate line lookup walks backwards and gives up at
 * the function entry.
 */
#include "compiler/optimizer/statement_cleanups.h"

#include <vector>

#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

constexpr int kDummyStatement = 39;

bool is_pure(std::int32_t op) {
  return op == kPointerAdd || op == kPointerSubtract || op == kFrameAddress || op == kStaticAddress ||
         (op >= -176 && op <= -171) || op == kConvert || (op >= -166 && op <= -164) || op == kShiftLeft ||
         op == kShiftRight || op == -154 || (op >= -153 && op <= -147) || op == -231 || op == kConstant;
}

// A load through this address reads memory that may change by itself.
bool is_constant_address(const CvmRecord* address) {
  // Pointer arithmetic is followed down its left operands, so (p + 4) + i is judged by p alone.
  const CvmRecord* a = address;
  while (a != nullptr && (a->op == kPointerAdd || a->op == kPointerSubtract)) a = left_of(a);
  if (a == nullptr) return false;
  if (a->op == kConstant) return true;
  return (a->op == kStaticAddress || a->op == kFrameAddress) && is_volatile_address_load(a);
}

bool is_plain_address(const CvmRecord* a) {
  return (a->op == kFrameAddress || a->op == kStaticAddress) && !is_volatile_address_load(a);
}

void detach(CvmRecord* r) {
  r->prev = nullptr;
  r->next = nullptr;
}

// Splits an expression whose value is not used into the parts that must
// still run, in evaluation order; the rest is freed.
void split(CvmRecord* r, std::vector<CvmRecord*>& kept) {
  if (r == nullptr) return;
  if (r->op == kLoad || r->op == kBitLoad) {
    CvmRecord* address = left_of(r);
    if (address != nullptr && (is_constant_address(address) || compiler::is_volatile_load(r))) {
      // The read must still happen, but its value is unused, so no bit field needs extracting.
      if (r->op == kBitLoad) r->op = kLoad;
      kept.push_back(r);
      return;
    }
    if (address != nullptr && !is_plain_address(address)) {
      // The address is cut off first, so that freeing the load leaves it intact for its own split.
      r->left = nullptr;
      detach(address);
      split(address, kept);
    }
    free_tree(r);
    return;
  }
  if (is_pure(r->op)) {
    CvmRecord* a = left_of(r);
    CvmRecord* b = right_of(r);
    const bool chain = r->op == -231;
    r->left = r->right = nullptr;
    // Evaluation order: the right operand first, as the code generator runs it.
    if (b != nullptr) {
      detach(b);
      split(b, kept);
    }
    while (a != nullptr) {
      // The link is read before detach clears it; only op -231 has its left operands walked as a
      // list.
      CvmRecord* next = chain ? a->next : nullptr;
      detach(a);
      split(a, kept);
      a = next;
    }
    free_tree(r);
    return;
  }
  // The old value is not used, so the form that need not keep it will do.
  if (r->op == kPostIncrement) r->op = kPreIncrement;
  else if (r->op == kPostDecrement) r->op = kPreDecrement;
  kept.push_back(r);
}

const CvmRecord* next_real(const CvmRecord* r) {
  for (r = r->next; r != nullptr; r = r->next)
    if (r->op == kLineMarker || r->op == kLabel || (is_operator(r) && !is_passive(r))) return r;
  return nullptr;
}

std::int32_t line_before(const CvmRecord* r) {
  for (const CvmRecord* c = r; c != nullptr && c->op != kFunctionEnter; c = c->prev)
    if (c->op == kLineMarker) return marker_line(c);
  return 0;
}

// Gives the last statement it handled.
CvmRecord* clean_statement(CvmRecord* s, std::int32_t line) {
  CvmRecord* expression = left_of(s);
  // Worked out before split, which may free the expression; the warning is decided later.
  const bool constant_zero = expression != nullptr && expression->op == kConstant && expression->value == 0 &&
                             !is_float_parst(expression->parst);
  std::vector<CvmRecord*> kept;
  s->left = nullptr;
  if (expression != nullptr) {
    detach(expression);
    split(expression, kept);
  }
  CvmRecord* current = s;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // A kPointerAdd with two operands that must run gives kept = {right, left}: right stays under
    // s, left goes under a new kDiscard linked after it, so the evaluation order holds.
    if (i > 0) {
      CvmRecord* more = services().new_cvm();
      *more = CvmRecord{};
      more->op = kDiscard;
      more->parst = kept[i]->parst;
      link_statement_after(more, current);
      current = more;
    }
    current->left = kept[i];
    kept[i]->prev = current;
    kept[i]->next = nullptr;
    current->parst = kept[i]->parst;
  }
  if (!kept.empty()) return current;
  // Nothing is left: the statement goes.
  CvmRecord* before = s->prev;
  // Looked up while s is still linked, since the search starts from its next pointer.
  const CvmRecord* after = next_real(s);
  const bool alone = before != nullptr && before->op == kLineMarker && after != nullptr &&
                     (is_jump_op(after->op) || after->op == kLineMarker || after->op == kReturn || after->op == kLabel);
  delete_statement(s);
  if (alone) {
    if (before->prev != nullptr && before->prev->op == kStatementPosition) delete_statement(before->prev);
    if (!constant_zero) warning_at(kDummyStatement, line);
  }
  return before;
}

}  // namespace

const CvmRecord* set_line_of(const CvmRecord* record) {
  for (const CvmRecord* c = record; c != nullptr; c = c->prev) {
    if (c->op == kFunctionEnter) return nullptr;
    if (c->op == kLineMarker) {
      services().set_current_line(c);
      return c;
    }
  }
  return nullptr;
}

void remove_dummy_statements_X03(CvmRecord* first) {
  std::int32_t line = 0;
  for (CvmRecord* c = first; c != nullptr && c->op != kFunctionEnd && c->op != -128;) {
    if (c->op == kLineMarker) line = marker_line(c);
    if (c->op != kDiscard) {
      c = c->next;
      continue;
    }
    CvmRecord* last = clean_statement(c, line);
    // Going on behind the returned record skips statements just added; after a deletion it resumes
    // at the record that followed the deleted one.
    c = last != nullptr ? last->next : nullptr;
  }
}

void remove_dummy_statement(CvmRecord* statement) { clean_statement(statement, line_before(statement)); }

}  // namespace optimizer
