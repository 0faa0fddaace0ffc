/*
 * Tracks nested conditional blocks with one state word in the scanner's flags and a stack of the
 * states around it. The directive bodies record their statement first, then change the state
 * through the cond_ functions. A push writes the state word along with the stack, and a pop
 * reloads it from the new top, so the two must change together. Opening and closing a block also
 * moves a separate depth count and an entry on the general block stack.
 */
#include "assembler/conditional.h"

#include <vector>

#include "assembler/avm_records.h"
#include "assembler/block_stack.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/directive_support.h"
#include "assembler/ident_tree.h"
#include "assembler/line_skippers.h"
#include "assembler/scanner.h"

namespace assembler {
namespace {

enum Message : int { kUnbalanced = 57, kElseWithoutIf = 58, kEndifWithoutIf = 59 };

struct ConditionalStack {
  std::vector<int> states;  // the top is the current state
  // Not derived from states.size(): set_conditional_depth_A12 can put it back without touching the
  // states.
  int depth = 0;
};

ConditionalStack cond;

int& state_word() { return scanner_flags().conditional_state; }

void record_directive(IdentNode* label) {
  new_avm_record_A08(0);
  dump_asm_op_A08(kDirective, current_ident(), single_label_list(label));
}

}  // namespace

int conditional_state_A12() { return state_word(); }
int conditional_depth_A12() { return cond.depth; }
void set_conditional_depth_A12(int depth) { cond.depth = depth; }

void push_conditional_A12(int state) {
  cond.states.push_back(state);
  state_word() = state;
}

void pop_conditional_A12() {
  if (cond.states.empty()) {
    user_error_A01(kUnbalanced, nullptr);
    // In this state cond_else_A12 and close_conditional_level_A12 give no message of their own, so
    // one unbalanced end does not cause a series of them.
    state_word() = kAfterUnbalancedEnd;
    return;
  }
  cond.states.pop_back();
  state_word() = cond.states.empty() ? kOutsideConditional : cond.states.back();
}

void cond_if_A12(std::int32_t condition) {
  ++cond.depth;
  push_conditional_A12(condition != 0 ? kTrueIf : kFalseIf);
}

int cond_else_A12() {
  // The mark shares the word with the state: 0x82 must become 2 first, or the switch would end in
  // the internal error.
  state_word() &= ~kHandedBackMark;
  switch (state_word()) {
    case kOutsideConditional:
    case kElseAfterFalse:
    case kSkipToEnd: user_error_A01(kElseWithoutIf, nullptr); break;
    case kAfterUnbalancedEnd: break;
    case kTrueIf:
      // The top is replaced, not nested, so one .ENDIF still closes the block. Both replacement
      // states are among those reported above, which is how a second .ELSE is caught.
      pop_conditional_A12();
      push_conditional_A12(kSkipToEnd);
      break;
    case kFalseIf:
      pop_conditional_A12();
      push_conditional_A12(kElseAfterFalse);
      skip_statement_rest();
      break;
    default: internal_error_AI00("cond_else_A12", "Illegal tag", state_word(), 0); break;
  }
  return 1;
}

void close_conditional_level_A12() {
  const bool open = cond.depth > 0;
  if (open) --cond.depth;
  state_word() &= ~kHandedBackMark;
  // Without an open block only the ENDIF message is given, not a second
  // one from the block stack.
  if (open) pop_block_A10(kConditionalBlock);
  switch (state_word()) {
    case kOutsideConditional: user_error_A01(kEndifWithoutIf, nullptr); break;
    case kAfterUnbalancedEnd: break;
    case kTrueIf:
    case kElseAfterFalse:
    case kFalseIf:
    case kSkipToEnd: pop_conditional_A12(); break;
    default: internal_error_AI00("cond_endif_A12", "Illegal tag", state_word(), 0); break;
  }
}

int cond_endif_A12() {
  close_conditional_level_A12();
  skip_statement_rest();
  return 1;
}

void reset_conditional_state_A10() {
  cond = ConditionalStack{};
  state_word() = kOutsideConditional;
}

void if_directive_A10(IdentNode* label) {
  record_directive(label);
  StatementRecord* r = current_statement_A08();
  // The block is opened before the condition is read, so the .ENDIF finds something to close
  // whatever the operand yields.
  push_block_A10(kConditionalBlock, r != nullptr ? &r->line : nullptr, 1);
  const std::int32_t value = constant_operand_A10(1);
  cond_if_A12(value);
  skip_statement_rest();
}

void else_directive_A10(IdentNode* label) {
  record_directive(label);
  cond_else_A12();
  if (!token_is_end_of_line()) skip_statement_rest();
}

void endif_directive_A10(IdentNode* label) {
  record_directive(label);
  cond_endif_A12();
}

// Gives 0 for anything that is not a conditional keyword: a null node, a node without an attached
// block, or a number outside 1 to 3.
int conditional_class_of(const IdentNode* node) {
  if (node == nullptr || node->am == nullptr) return 0;
  const int kind = node->am->number;
  return kind >= 1 && kind <= 3 ? kind : 0;
}

}  // namespace assembler
