/*
 * Turns the straight chain of a function's blocks into a tree of control nodes by recursive
 * descent. A shared cursor stands on the last block taken; scan_control examines the next one and
 * either ties it to the node or hands over to the routine for an if, a loop, a do loop or a
 * switch, which calls scan_control again for its parts. Label records must already hold their
 * block in info, since do loops are recognised through it. restore_return_label stands apart and
 * works on the record list, using the model's return node.
 */
#include "compiler/optimizer/control_scan.h"

#include "compiler/frontend/statements.h"
#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"

namespace optimizer {
namespace {

// A kind given during the scan itself: scan_control puts it on a label found to head a do loop,
// and the jump closing the loop is then known by its target's kind.
constexpr int kDoHeadLabel = 24;
// Each flag says that the block about to be scanned is a loop head already being handled. Without
// it scan_control would meet the same head label again and recurse without end.
constexpr int kNotDoHead = 1, kNotForHead = 2, kNotWhileHead = 4;

// The block before the next one to scan.
Block*& cursor() {
  static Block* c = nullptr;
  return c;
}

Block* peek() { return cursor() != nullptr ? cursor()->next : nullptr; }

void consume(CtrlNode* node) {
  Block* b = peek();
  if (b == nullptr) internal_error("scan_control - X06", "NULL pointer");
  cursor() = b;
  b->ctrl = node;
  node->block = b;
}

Am* head_label(const Block* b) {
  return b != nullptr && is_real_label(b->first_cvm) ? label_of(b->first_cvm) : nullptr;
}
int head_kind(const Block* b) {
  const Am* l = head_label(b);
  return l != nullptr ? label_kind(l) : 0;
}

// The first label of a chain of blocks that hold only a label.
const Am* chain_head(const Block* b) {
  // Walks on while a block is nothing but a label, and stops at a do-exit label or at the first
  // block that holds more. A block without a label gives null.
  for (; b != nullptr; b = b->next) {
    const Am* l = head_label(b);
    if (l == nullptr) return nullptr;
    if (label_kind(l) == compiler::kDoExitLabel) return l;
    if (b->first_cvm != b->last_cvm) return l;
  }
  return nullptr;
}

bool chain_begins_with_do_break(const Block* b) {
  const Am* l = chain_head(b);
  return l != nullptr && label_kind(l) == compiler::kDoExitLabel;
}

// A do-loop head: one of its references is a jump followed by a label
// whose chain begins with the loop's break label.
bool is_do_head(Am* label) {
  for (const ReferenceLink* r = references_of(label_cvm(label)); r != nullptr; r = r->next) {
    const CvmRecord* j = r->record;
    if (!is_jump_op(j->op) || j->next == nullptr || !is_real_label(j->next)) continue;
    const Block* b = reinterpret_cast<const Block*>(j->next->info);
    if (b != nullptr && chain_begins_with_do_break(b)) return true;
  }
  return false;
}

CtrlNode* child_of(CtrlNode* parent) {
  CtrlNode* c = new_node();
  append_child(parent, c);
  return c;
}

int target_kind(const CvmRecord* jump) { return label_kind(jump_target(jump)); }

void scan_children_until(CtrlNode* part, bool (*stop)(const Block*)) {
  while (peek() != nullptr && !stop(peek())) {
    if (peek()->last_cvm->op == kFunctionEnd) break;
    scan_control(child_of(part), 0);
  }
}

bool at_if_end(const Block* b) {
  const int k = head_kind(b);
  if (k != compiler::kThenLabel && k != compiler::kElseLabel) return false;
  // A do loop inside the part starts with a label of the same kinds.
  return !is_do_head(head_label(b));
}
bool at_else_end(const Block* b) { return head_kind(b) == compiler::kEndIfLabel; }

// For if (a && b) x; the blocks testing a and b become condition children and x goes into a part.
// The last conditional jump read decides the node's kind; a conditional break, a conditional
// continue or a do loop's condition gets no parts.
void scan_if(CtrlNode* node) {
  CtrlNode* cond = child_of(node);
  cond->kind = kCondition;
  consume(cond);
  const CvmRecord* jump = cond->block->last_cvm;
  auto kind_of = [](int k) -> std::int16_t {
    switch (k) {
      case 9: case 11: case 13: return kConditionalBreak;
      case 10: case 12: case 14: return kConditionalContinue;
      case kDoHeadLabel: return kDoCondition;
      default: return kIf;
    }
  };
  node->kind = kind_of(target_kind(jump));
  // Further conditions of && and || chains.
  while (peek() != nullptr && (peek()->flags & kHasLineMarker) == 0 &&
         (is_conditional_jump(peek()->last_cvm->op) || (head_kind(peek()) >= 15 && head_kind(peek()) <= 18))) {
    CtrlNode* more = child_of(node);
    consume(more);
    if (is_conditional_jump(more->block->last_cvm->op)) {
      more->kind = kCondition;
      jump = more->block->last_cvm;
      node->kind = kind_of(target_kind(jump));
    } else {
      more->kind = kPlain;
    }
  }
  if (node->kind != kIf) return;
  if (peek() == nullptr) internal_error("scan_if - X06", "NULL pointer");
  if (head_label(peek()) == jump_target(jump)) return;
  if (head_kind(peek()) == 19) return;
  CtrlNode* part = child_of(node);
  // A jump taken on false skips the code for true, so the code that follows directly is the true
  // part; otherwise it is the false part.
  part->kind = jump->op == kJumpFalse ? kTruePart : kFalsePart;
  scan_control(child_of(part), 0);
  scan_children_until(part, at_if_end);
  // An else part exists only if the first part ends by jumping over it to the end-if label. The
  // block may be null, because a nested if or loop node holds no block of its own.
  const CtrlNode* last = part->last_child;
  if (last != nullptr && last->block != nullptr && last->block->last_cvm->op == kJump &&
      target_kind(last->block->last_cvm) == compiler::kEndIfLabel) {
    CtrlNode* other = child_of(node);
    other->kind = part->kind == kTruePart ? kFalsePart : kTruePart;
    // The else part starts after the then label.
    if (peek() != nullptr && at_if_end(peek())) scan_control(child_of(other), 0);
    scan_children_until(other, at_else_end);
  }
}

void scan_loop(CtrlNode* node, int head_kind_word, int flag) {
  node->kind = kLoop;
  const Am* head = head_label(peek());
  // The loop ends at the first block on this level that jumps back to the head unconditionally.
  // Blocks inside nested parts are taken by scan_control and are not tested here.
  auto is_back = [head](const Block* b) { return b->last_cvm->op == kJump && jump_target(b->last_cvm) == head; };
  if (!is_back(peek())) scan_control(child_of(node), flag);
  (void)head_kind_word;
  while (peek() != nullptr && !is_back(peek())) {
    if (peek()->last_cvm->op == kFunctionEnd) internal_error("scan_while_loop - X06", "NULL pointer");
    scan_control(child_of(node), 0);
  }
  if (peek() == nullptr) internal_error("scan_while_loop - X06", "NULL pointer");
  CtrlNode* back = child_of(node);
  back->kind = kLoopBack;
  consume(back);
}

void scan_do_loop(CtrlNode* node) {
  node->kind = kDoLoop;
  scan_control(child_of(node), kNotDoHead);
  // The closing jump is recognised only because scan_control has already changed the head label's
  // kind. The condition of a nested do loop belongs to the nested node, so it does not end this
  // one.
  while (node->last_child->kind != kDoCondition) {
    if (peek() == nullptr || peek()->last_cvm->op == kFunctionEnd) internal_error("scan_do_loop - X06", "No break label found!");
    scan_control(child_of(node), 0);
  }
}

bool at_case_end(const Block* b) {
  const int k = head_kind(b);
  return k == compiler::kCaseLabel || k == compiler::kDefaultLabel || k == compiler::kSwitchExitLabel;
}

void add_case_block(CtrlNode* sw, Block* b) {
  LinkRecord* l = new_link();
  // The link's usage field carries a block here, so a reader of case_blocks has to cast it back.
  l->usage = reinterpret_cast<UsageRecord*>(b);
  l->next = nullptr;
  LinkRecord** at = &sw->case_blocks;
  while (*at != nullptr) at = &(*at)->next;
  *at = l;
  b->ctrl = sw;
}

void scan_switch(CtrlNode* node) {
  node->kind = kSwitch;
  consume(node);
  while (peek() != nullptr && head_kind(peek()) != compiler::kSwitchExitLabel) {
    if (peek()->last_cvm->op == kFunctionEnd) break;
    if (is_case_entry(peek()->last_cvm->op) && peek()->last_cvm->left == nullptr) {
      // The cursor is moved by hand because consume would overwrite the block that the switch node
      // already owns.
      cursor() = peek();
      add_case_block(node, cursor());
      continue;
    }
    CtrlNode* part = child_of(node);
    part->kind = kCasePart;
    // The block after a switch inside the part starts with that switch's
    // own exit label: the part goes on there.
    bool after_switch = scan_control(child_of(part), 0) == 1;
    while (peek() != nullptr && (after_switch || !at_case_end(peek()))) {
      if (peek()->last_cvm->op == kFunctionEnd) break;
      after_switch = scan_control(child_of(part), 0) == 1;
    }
  }
}

}  // namespace

// Gives 1 only after a switch, which tells scan_switch that the next block may begin with an inner
// switch's exit label. Head labels are tested before the last record, because the block heading a
// loop may also end in a conditional jump.
int scan_control(CtrlNode* node, int flags) {
  Block* b = peek();
  if (b == nullptr) internal_error("scan_control - X06", "NULL pointer");
  Am* h = head_label(b);
  const int hk = h != nullptr ? label_kind(h) : 0;
  if (h != nullptr && (hk == compiler::kThenLabel || hk == compiler::kElseLabel || hk == kDoHeadLabel) &&
      (flags & kNotDoHead) == 0 && (hk == kDoHeadLabel || is_do_head(h))) {
    set_label_kind(h, kDoHeadLabel);
    scan_do_loop(node);
    return 0;
  }
  if (hk == compiler::kWhileContinueLabel && (flags & kNotWhileHead) == 0) {
    scan_loop(node, hk, kNotWhileHead);
    return 0;
  }
  if (hk == compiler::kForTopLabel && (flags & kNotForHead) == 0) {
    scan_loop(node, hk, kNotForHead);
    return 0;
  }
  const CvmRecord* last = b->last_cvm;
  if (is_switch_op(last->op) || (is_case_entry(last->op) && last->left != nullptr)) {
    scan_switch(node);
    return 1;
  }
  if (is_case_entry(last->op)) {
    // A case entry can stand inside an if or a loop within the switch, so it is entered at the
    // nearest enclosing switch. The node itself is still unused afterwards and goes to whatever
    // block follows.
    CtrlNode* sw = node->parent;
    while (sw != nullptr && sw->kind != kSwitch) sw = sw->parent;
    if (sw == nullptr) internal_error("wild_case - X06", "Can't find parent");
    while (peek() != nullptr && is_case_entry(peek()->last_cvm->op) && peek()->last_cvm->left == nullptr) {
      cursor() = peek();
      add_case_block(sw, cursor());
    }
    return scan_control(node, flags);
  }
  if (last->op == kJump) {
    consume(node);
    switch (target_kind(last)) {
      case 7: case 9: case 11: case 13: node->kind = kBreak; break;
      case 10: case 12: case 14: node->kind = kContinue; break;
      case kDoHeadLabel: node->kind = kDoCondition; break;
      default: node->kind = kGoto; break;
    }
    return 0;
  }
  if (last->op == kReturn) {
    consume(node);
    node->kind = kReturnNode;
    return 0;
  }
  if (last->op == kFunctionEnd) {
    consume(node);
    node->kind = kFunctionEndNode;
    model().function_end = node;
    return 0;
  }
  if (is_conditional_jump(last->op)) {
    scan_if(node);
    return 0;
  }
  consume(node);
  node->kind = kPlain;
  return 0;
}

CtrlNode* scan_control_tree(Block* head) {
  CtrlNode* root = new_node();
  root->kind = kRoot;
  // The head block itself is not scanned: the first node gets the block after it. Top-level nodes
  // follow the root through next and prev and are not appended as its children.
  cursor() = head;
  CtrlNode* prev = root;
  while (peek() != nullptr) {
    CtrlNode* n = new_node();
    n->prev = prev;
    prev->next = n;
    scan_control(n, 0);
    prev = n;
  }
  cursor() = nullptr;
  return root;
}

void restore_return_label(CvmRecord* enter, CvmRecord* last) {
  CtrlNode* rn = model().return_node;
  if (rn == nullptr) return;
  CvmRecord* label = rn->block->first_cvm;
  const CvmRecord* ret = nullptr;
  for (CvmRecord* c = last; c != nullptr && c != enter; c = c->prev)
    if (c->op == kReturn) {
      ret = c;
      break;
    }
  const auto* d = ret != nullptr ? value_as<compiler::FunctionDescriptor>(ret) : nullptr;
  const int returns = d != nullptr ? d->return_count : 0;
  // The label is linked in just ahead of the last return only if it is needed: more than one
  // return is counted, or references to it remain. Its info is cleared in either case.
  if (returns > 1 || label_refs(label_of(label)) > 0) {
    if (ret == nullptr) internal_error("restore_return_label - X06", "No return!");
    link_statement_after(label, ret->prev);
  }
  label->info = 0;
}

}  // namespace optimizer
