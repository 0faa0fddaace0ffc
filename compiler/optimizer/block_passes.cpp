// The block passes over the function's blocks: the removal of
// unreachable code (letter E), the jump clean-up (letters J and S) and,
// on each recorded block, its rewrites.
#include <unordered_map>
#include <unordered_set>

#include "compiler/frontend/statements.h"
#include "compiler/optimizer/block_rewrites.h"
#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/control_scan.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/statement_cleanups.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/xrefs.h"

namespace optimizer {
namespace {

// Builds the control tree of one function, then changes the tree, its connections and the CVM list
// together. build_blocks_X06 is the way in: it cuts the blocks, runs the passes that the letters
// choose and at the end records the blocks that are left. The passes share two kinds of link that
// must stay in step: connections between nodes, which say where control can go, and label
// references, which say which records name a label. Both are taken down before a block goes, since
// deleting a block whose first label is still referred to is an internal error. The model's
// dead_code_state carries the warning state from delete_dead to delete_real_CVMs_in_block.
constexpr int kUnreachableCode = 47;
constexpr int kUnreachableReturns = 48;
constexpr int kIfWithSemicolon = 40;

CtrlNode* first_real(CtrlNode* root) { return get_first_real_block_X07(root->next); }

void mark_active_code(CtrlNode* n) {
  // An explicit stack: connection chains can be as long as the function.
  std::vector<CtrlNode*> todo{n};
  while (!todo.empty()) {
    CtrlNode* c = todo.back();
    todo.pop_back();
    // The mark is tested when a node is popped, so a node pushed by several entries is expanded
    // once and a loop in the connections ends.
    if (c->flags & kReached) continue;
    if (c->block == nullptr) internal_error("mark_active_code - X07", "No block");
    c->flags |= kReached;
    for (ConnectionLink* l = c->exits; l != nullptr; l = l->next) todo.push_back(l->node);
  }
}

// The labels a block's last CVM refers to lose the reference.
void drop_references(Block* b) {
  CvmRecord* last = b->last_cvm;
  if (is_jump_op(last->op)) {
    delete_connection_X03(last, jump_target(last));
  } else if (is_case_entry(last->op)) {
    // A case entry and a switch keep their labels in the structure their value points to: the case
    // entry has one target, the switch a list in which an entry may have no label.
    delete_connection_X03(last, value_as<CaseTestNode>(last)->target);
  } else if (is_switch_op(last->op)) {
    for (const compiler::SwitchCaseEntry* e = value_as<compiler::SwitchCaseEntry>(last); e != nullptr; e = e->next)
      if (e->label != nullptr) delete_connection_X03(last, e->label);
  }
}

// Reads the head of each list anew after every deletion instead of stepping through links that are
// being removed.
void disconnect(CtrlNode* n) {
  while (n->entries != nullptr) delete_connection(n->entries->node, n);
  while (n->exits != nullptr) delete_connection(n, n->exits->node);
}

// Takes down the links of the dead nodes before delete_dead removes any of them. Two dead blocks
// that jump to each other would otherwise keep each other's labels referred to, and
// delete_real_CVMs_in_block stops on such a label.
void disconnect_dead_blocks(CtrlNode* root) {
  CtrlNode* first = first_real(root);
  walk_nodes(root->next, [first](CtrlNode* n) {
    // The first real block and the function's end stay connected even when nothing reaches them.
    // kDisconnected keeps a node's references from being dropped a second time.
    if (n->block == nullptr || (n->flags & kDisconnected) || n == first || n->kind == kFunctionEndNode) return;
    // Entries alone do not prove a node live: the head of a dead loop still has the jump back as
    // an entry, but no kReached mark.
    if (n->entries != nullptr && (n->flags & kReached)) return;
    disconnect(n);
    drop_references(n->block);
    for (LinkRecord* l = n->case_blocks; l != nullptr; l = l->next) drop_references(linked_block(l));
    n->flags |= kDisconnected;
  });
}

// Keeps the descriptor's count of returns in step with the returns still in the code. The warning
// comes when the count falls to zero, so of three dead returns in a function with three, only the
// last one removed gives it.
void count_down_return(Block* b) {
  CvmRecord* ret = b->last_cvm;
  if (ret->op != kReturn) return;
  auto* d = value_as<compiler::FunctionDescriptor>(ret);
  if (d == nullptr || d->return_count <= 0) return;
  if (--d->return_count == 0) {
    std::int32_t line = 0;
    // The nearest line marker before the return may lie in an earlier block, so the search follows
    // the CVM list and not the block. The line stays 0 when the function's start comes first.
    for (CvmRecord* c = ret; c != nullptr && c->op != kFunctionEnter; c = c->prev)
      if (c->op == kLineMarker) {
        line = marker_line(c);
        break;
      }
    warning_at(kUnreachableReturns, line);
  }
}

// Removes the nodes that disconnect_dead_blocks left without entries. Children go before their
// node, and `next` is read before anything is unlinked.
void delete_dead(CtrlNode* chain, CtrlNode* first, bool warn47) {
  for (CtrlNode* n = chain; n != nullptr;) {
    if (n->first_child != nullptr) delete_dead(n->first_child, first, warn47);
    CtrlNode* next = n->next;
    if (n->block != nullptr) {
      if (n->entries != nullptr) {
        // State 0 means that no run of dead blocks is open, 1 that a run still owes its warning, 2
        // that it owes none. A live block closes the run, so a later one can warn again.
        if (model().dead_code_state == 2 || model().dead_code_state == 1) model().dead_code_state = 0;
      } else if (n != first && n->kind != kFunctionEndNode) {
        // With warn47, a run of three dead blocks goes from 0 to 1 at the first and to 2 at its
        // first line marker; the others add no warning. Without warn47 the run starts at 2 and
        // stays silent.
        if (model().dead_code_state == 0) model().dead_code_state = warn47 ? 1 : 2;
        if (n->first_child != nullptr) {
          // Children still here are live and must outlast the node. Lifting them changes the
          // chain, so `next` is read again or they could be passed over.
          lift_children(n);
          next = n->next;
        }
        // This has to come before the CVMs are deleted, because it reads the return record and
        // walks back from it.
        if (n->kind == kReturnNode) count_down_return(n->block);
        for (LinkRecord* l = n->case_blocks; l != nullptr;) {
          LinkRecord* ln = l->next;
          delete_real_CVMs_in_block(linked_block(l));
          free_block(linked_block(l));
          free_record(l);
          l = ln;
        }
        n->case_blocks = nullptr;
        delete_real_CVMs_in_block(n->block);
        free_block(n->block);
        n->block = nullptr;
        // A then, else or case part that follows loses its frame too.
        if (next != nullptr && (next->kind == kFalsePart || next->kind == kTruePart || next->kind == kCasePart) &&
            next->block == nullptr) {
          CtrlNode* part = next;
          if (part->first_child != nullptr) lift_children(part);
          next = part->next;
          unlink_node(part);
        }
        unlink_node(n);
      }
    }
    n = next;
  }
}

// Clears away tree nodes that no longer frame anything. Children are tidied first, so a parent
// that loses its last child here is itself seen as empty at the end of the step.
void tidy(CtrlNode* chain) {
  for (CtrlNode* n = chain; n != nullptr;) {
    if (n->first_child != nullptr) tidy(n->first_child);
    CtrlNode* next = n->next;
    // An if without its condition in front, or a case part outside a switch, is no longer the
    // construct its kind names. Its children move up, and the emptied node goes below.
    if ((n->kind == kIf && (n->first_child == nullptr || n->first_child->kind != kCondition)) ||
        (n->kind == kCasePart && (n->parent == nullptr || n->parent->kind != kSwitch))) {
      if (n->first_child != nullptr) {
        lift_children(n);
        next = n->next;
      }
    }
    if (n->block == nullptr && n->first_child == nullptr && n->kind != kRoot) unlink_node(n);
    n = next;
  }
}

// The order matters: marks from an earlier run are cleared before marking, and links are taken
// down before blocks are deleted. Tidying comes last, when it is known which nodes have become
// empty.
void remove_unreachable(CtrlNode* root, bool warn47) {
  clear_reached(root->next);
  mark_active_code(first_real(root));
  disconnect_dead_blocks(root);
  model().dead_code_state = 0;
  delete_dead(root->next, first_real(root), warn47);
  // delete_real_CVMs_in_block warns only in state 1, so -1 keeps it silent outside this pass.
  model().dead_code_state = -1;
  tidy(root->next);
}

// ---- Jump clean-up ----

bool holds_only(const Block* b, bool (*keep)(const CvmRecord*)) {
  // The block must hold at least one record, and last_cvm must be reachable from first_cvm: both
  // ends are tested, and nothing else stops the walk.
  for (const CvmRecord* c = b->first_cvm;; c = c->next) {
    if (!keep(c)) return false;
    if (c == b->last_cvm) return true;
  }
}
bool label_or_passive(const CvmRecord* c) { return c->op == kLabel || is_passive(c); }
bool jump_or_passive(const CvmRecord* c) { return is_jump_op(c->op) || c->op == kLabel || is_passive(c); }

// Takes a copy of the node list, because the passes that use it unlink nodes and merge blocks as
// they go. A node in the copy may have lost its block by the time it is reached, so callers test
// the block again.
std::vector<CtrlNode*> nodes_with_blocks(CtrlNode* root) {
  std::vector<CtrlNode*> v;
  walk_nodes(root->next, [&v](CtrlNode* n) {
    if (n->block != nullptr) v.push_back(n);
  });
  return v;
}

void remove_unreferenced_labels(CtrlNode* root) {
  for (CtrlNode* n : nodes_with_blocks(root)) {
    Block* b = n->block;
    if (b == nullptr || !is_real_label(b->first_cvm)) continue;
    Am* l = label_of(b->first_cvm);
    // A default label stays even with no reference counted.
    if (label_refs(l) > 0 || label_kind(l) == compiler::kDefaultLabel) continue;
    if (holds_only(b, label_or_passive)) {
      // With one entry and one exit, the entry can be connected straight to the exit. A block with
      // more of either keeps its label as its content.
      if (count_links(n->entries) <= 1 && count_links(n->exits) == 1 && n->kind == kPlain) delete_ctrl_block(n, true);
      continue;
    }
    CvmRecord* label = b->first_cvm;
    // holds_only failed, so another record follows the label and the block cannot become empty
    // here. The label's info is cleared before the record is deleted, which cuts its link to the
    // block.
    b->first_cvm = label->next;
    label->info = 0;
    delete_statement(label);
    // Without a referenced label the block is entered only by falling into it, so it need not stay
    // apart from a plain block that runs into it.
    CtrlNode* p = n->prev;
    if (p != nullptr && p->kind == kPlain && p->block != nullptr && p->parent == n->parent && n->entries != nullptr &&
        has_connection(p, n))
      concatenate_blocks(n);
  }
}

// The label a chain of unconditional jumps ends at; a label met twice ends
// the chain where it is, so a ring of gotos keeps its jumps.
// Chains already followed in this pass keep their end, so threading many
// jumps into one long chain stays linear.
using ThreadMemo = std::unordered_map<const Am*, Am*>;

Am* thread_target(Am* start, ThreadMemo& memo) {
  std::unordered_set<const Am*> seen{start};
  std::vector<const Am*> path{start};
  Am* target = start;
  for (;;) {
    // A known end is taken over for the labels walked so far. If L2 is known to end at L5, a walk
    // from L1 that jumps to L2 stops there and notes L5 for L1 as well.
    if (auto known = memo.find(target); known != memo.end() && known->first != start) {
      target = known->second;
      break;
    }
    const CvmRecord* c = label_cvm(target);
    while (c != nullptr && (c->op == kLabel || is_passive(c))) c = c->next;
    // The first record after the labels and passive records decides: anything but an unconditional
    // jump does work of its own, so the chain ends at this label.
    if (c == nullptr || c->op != kJump) break;
    Am* next = jump_target(c);
    if (!seen.insert(next).second) {
      // A ring: its labels end where they are.
      return target;
    }
    target = next;
    path.push_back(target);
  }
  for (const Am* a : path) memo.emplace(a, target);
  return target;
}

// A node whose block lost every record: its entry goes straight on.
void disconnect_and_drop(CtrlNode* n) {
  // The entry is connected to the exit while both can still be read from the node. The caller has
  // checked that there is exactly one exit and at most one entry.
  if (n->entries != nullptr) {
    CtrlNode* source = n->entries->node;
    CtrlNode* target = n->exits->node;
    if (!has_connection(source, target)) set_connection(source, target);
  }
  disconnect(n);
  CtrlNode* parent = n->parent;
  free_block(n->block);
  n->block = nullptr;
  unlink_node(n);
  // Parents that held nothing but this node go too, up to the first that still has a block or a
  // child; the root stays.
  while (parent != nullptr && parent->kind != kRoot && parent->block == nullptr && parent->first_child == nullptr) {
    CtrlNode* up = parent->parent;
    unlink_node(parent);
    parent = up;
  }
}

std::int32_t line_of(const CvmRecord* r) {
  for (const CvmRecord* c = r; c != nullptr && c->op != kFunctionEnter; c = c->prev)
    if (c->op == kLineMarker) return marker_line(c);
  return 0;
}

// A jump to the block that follows anyway goes; a conditional one leaves
// its condition to be evaluated, which usually means an empty if body.
void drop_jump_to_next(CtrlNode* n, CtrlNode* next) {
  Block* b = n->block;
  CvmRecord* jump = b->last_cvm;
  delete_connection_X03(jump, jump_target(jump));
  if (jump->op == kJump) {
    // The whole block may go only if nothing else jumps to it and it does no work; a referenced
    // label at its head would leave other jumps without a target.
    if (holds_only(b, jump_or_passive) && count_links(n->entries) <= 1 && count_links(n->exits) == 1 &&
        !(is_real_label(b->first_cvm) && label_refs(label_of(b->first_cvm)) > 0)) {
      delete_ctrl_block(n, true);
      return;
    }
    if (b->first_cvm == jump) return;  // kept: the block would be empty
    b->last_cvm = jump->prev;
    delete_statement(jump);
    n->kind = kPlain;
    return;
  }
  // Both the jump and the fall-through reached the next block.
  if (count_links(n->exits) > 1) delete_connection(n, next);
  // As a discard the record keeps its operand, the condition, but has no target any more.
  // remove_dummy_statement can then reduce it to what must still be evaluated.
  jump->op = kDiscard;
  jump->value = 0;
  jump->info = 0;
  // The line is looked up by walking back from the jump, so the warning has to come before the
  // statement is taken apart.
  warning_at(kIfWithSemicolon, line_of(jump));
  // The neighbour and the jump's place are noted now, since the jump record may not outlive the
  // next call.
  CvmRecord* before = jump->prev;
  const bool first = b->first_cvm == jump;
  remove_dummy_statement(jump);
  // The block now ends where the statement ended, or before it.
  CvmRecord* last = before;
  // What is left of the condition lies between `before` and the next block's first record. For a
  // condition with a call, `last` ends at the last record left of it; if nothing is left, it stays
  // at `before`.
  if (before != nullptr) {
    for (CvmRecord* c = before->next; c != nullptr && c != next->block->first_cvm; c = c->next) last = c;
  }
  if (first) {
    if (last == before) {
      // Nothing of the block is left.
      b->first_cvm = b->last_cvm = nullptr;
    } else {
      b->first_cvm = before->next;
      b->last_cvm = last;
    }
  } else {
    b->last_cvm = last;
  }
  n->kind = kPlain;
  // A block without records cannot stay in the tree, because the other passes read last_cvm
  // without a test.
  if (b->first_cvm == nullptr && count_links(n->entries) <= 1 && count_links(n->exits) == 1) {
    disconnect_and_drop(n);
  }
}

// A jump to the next block is dealt with first. Only an unconditional jump that goes elsewhere is
// threaded, and only under letter S.
void clean_jumps_to_next(CtrlNode* root) {
  ThreadMemo memo;
  for (CtrlNode* n : nodes_with_blocks(root)) {
    Block* b = n->block;
    if (b == nullptr || !is_jump_op(b->last_cvm->op)) continue;
    CvmRecord* jump = b->last_cvm;
    CtrlNode* target = node_of_label(jump_target(jump));
    CtrlNode* next = next_block_or_null(n);
    if (target != nullptr && target == next) {
      drop_jump_to_next(n, next);
      continue;
    }
    if (jump->op == kJump && has_letter('S')) {
      Am* from = jump_target(jump);
      Am* to = thread_target(from, memo);
      if (to == from) continue;
      CtrlNode* old_node = node_of_label(from);
      CtrlNode* new_node = node_of_label(to);
      retarget(jump, from, to);
      // The connection follows the jump to its new target; otherwise remove_unreachable would
      // judge the blocks by the old path.
      if (old_node != nullptr && new_node != nullptr && has_connection(n, old_node)) {
        delete_connection(n, old_node);
        set_connection(n, new_node);
      }
    }
  }
}

void join_label_runs(CtrlNode* root) {
  for (CtrlNode* n : nodes_with_blocks(root)) {
    Block* b = n->block;
    if (b == nullptr || !is_real_label(b->first_cvm)) continue;
    CvmRecord* last = b->first_cvm;
    while (last != b->last_cvm && is_real_label(last->next)) last = last->next;
    // For L1 L2 L3 at the head of a block, references to L1 and L2 move to L3. Labels without
    // references are passed over, because redirect_jump takes an empty list as an error. No
    // connection changes, since the labels lead to the same place.
    for (CvmRecord* l = b->first_cvm; l != last; l = l->next)
      if (label_refs(label_of(l)) > 0) redirect_jump(label_of(l), label_of(last));
  }
}

// ---- Pattern rewrites ----

// The node's block holds only jumps (and passive records), no label that
// something refers to, and ends with an unconditional jump.
bool only_a_goto(const CtrlNode* n, const char* function) {
  const Block* b = n->block;
  if (b == nullptr) return false;
  if (b->last_cvm->op != kJump) internal_error(function, "Not CVM jump");
  for (const CvmRecord* c = b->first_cvm;; c = c->next) {
    // A label passes only if nothing refers to it, for a jump from elsewhere would lose its target
    // when the block is removed.
    if (c->op == kLabel ? label_refs(label_of(c)) > 0 : !(is_jump_op(c->op) || is_passive(c))) return false;
    if (c == b->last_cvm) return true;
  }
}

void invert_jump(CvmRecord* jump, const char* function) {
  if (jump->op == kJumpFalse) jump->op = kJumpTrue;
  else if (jump->op == kJumpTrue) jump->op = kJumpFalse;
  else internal_error(function, "Not CVM jump_true_false");
}

// The exit of a node with two exits that is not `known`.
CtrlNode* other_exit(const CtrlNode* n, const CtrlNode* known, const char* function) {
  const int exits = count_links(n->exits);
  if (exits != 2) internal_error(function, "No/to many exit");
  const ConnectionLink* first = n->exits;
  const ConnectionLink* second = first->next;
  if (first->node == known) return second->node;
  if (second->node != known) internal_error(function, "Wrong exit");
  return first->node;
}

// Takes out a node whose block only jumps: its CVMs, its block, its
// connections.
void drop_goto_node(CtrlNode* n) {
  disconnect(n);
  Block* b = n->block;
  // The block's link is cleared from its label first. `stop` is the record after the block, read
  // now because last_cvm itself is deleted in the loop.
  if (is_real_label(b->first_cvm)) b->first_cvm->info = 0;
  CvmRecord* stop = b->last_cvm->next;
  for (CvmRecord* c = b->first_cvm; c != nullptr && c != stop;) {
    CvmRecord* next = c->next;
    if (!is_passive(c)) {
      // The reference is dropped with the jump, or the target label would keep counting a jump
      // that no longer exists.
      if (is_jump_op(c->op)) delete_connection_X03(c, jump_target(c));
      delete_statement(c);
    }
    c = next;
  }
  free_block(b);
  n->block = nullptr;
  unlink_node(n);
}

// A conditional jump over a goto becomes one conditional jump to the
// goto's label. The goto must be the whole part, and the block after it
// the condition's own target, so that what falls through stays the same.
void optimize_if_then_goto(CtrlNode* cond) {
  static constexpr const char* kName = "optimize_if_then_goto - X07";
  CtrlNode* part = cond->next;
  if (part == nullptr || (part->kind != kFalsePart && part->kind != kTruePart)) return;
  CtrlNode* go = part->first_child;
  // The goto must be the part's only child: it is both first and last. Any other statement in the
  // part would be lost with it.
  if (go == nullptr || go->kind != kGoto || go != part->last_child) return;
  const bool other_part = part->next != nullptr && (part->next->kind == kFalsePart || part->next->kind == kTruePart);
  CvmRecord* jump = cond->block->last_cvm;
  CtrlNode* go_target = node_of_label(jump_target(go->block->last_cvm));
  CtrlNode* after = next_block_or_null(go);
  if (!other_part && go_target != after) return;
  if (!only_a_goto(go, kName)) return;
  CtrlNode* false_target = other_exit(cond, go, kName);
  if (after == nullptr || after != false_target || node_of_label(jump_target(jump)) != false_target) return;
  if (go_target == nullptr) return;
  // In `if (c) goto L; else y;` the condition is a jump-if-false to the else block, followed by
  // the goto. Inverted and retargeted, it is a jump-if-true to L that falls through to y.
  invert_jump(jump, kName);
  // The goto's target is read here, before drop_goto_node deletes the record that holds it.
  retarget(jump, jump_target(jump), jump_target(go->block->last_cvm));
  delete_connection(cond, go);
  drop_goto_node(go);
  if (!has_connection(cond, go_target)) set_connection(cond, go_target);
  unlink_node(part);
}

// `while (c);`: the condition that leaves the loop and the jump back
// become one conditional jump to the loop's head.
void optimize_while_empty(CtrlNode* first) {
  static constexpr const char* kName = "optimize_while_empty - X07";
  if (first->kind != kConditionalBreak) return;
  CtrlNode* f = first->first_child;
  if (f == nullptr || f->kind != kCondition || f->next != nullptr || f->block == nullptr) return;
  CtrlNode* back = first->next;
  if (back == nullptr || back->kind != kLoopBack || back->next != nullptr) return;
  if (!only_a_goto(back, kName)) return;
  CtrlNode* exit = other_exit(f, back, kName);
  CvmRecord* jump = f->block->last_cvm;
  Am* head = jump_target(back->block->last_cvm);
  CtrlNode* head_node = node_of_label(head);
  // After the rewrite a false condition falls through past the old jump back, so the block that
  // follows must be the loop's exit.
  if (head_node == nullptr || next_block_or_null(back) != exit) return;
  // With head H and exit X, `jump-if-false X; jump H` becomes `jump-if-true H`, and a false
  // condition runs on into X.
  invert_jump(jump, kName);
  retarget(jump, jump_target(jump), head);
  delete_connection(f, back);
  drop_goto_node(back);
  if (!has_connection(f, head_node)) set_connection(f, head_node);
}

// Visits the whole tree, each node's own pattern before its children. The rewrites unlink only
// nodes below n, so n->next stays good for the loop.
void rewrite_patterns(CtrlNode* chain) {
  for (CtrlNode* n = chain; n != nullptr; n = n->next) {
    if (n->kind == kIf && n->first_child != nullptr && n->first_child->kind == kCondition) {
      CtrlNode* cond = n->first_child;
      optimize_if_then_goto(cond);
      // The part is read again because optimize_if_then_goto may have unlinked it. A part emptied
      // in another way is taken out here.
      CtrlNode* part = cond->next;
      if (part != nullptr && (part->kind == kFalsePart || part->kind == kTruePart) && part->first_child == nullptr)
        unlink_node(part);
    } else if (n->kind == kLoop && n->last_child != nullptr && n->last_child->kind == kLoopBack) {
      optimize_while_empty(n->first_child);
    }
    if (n->first_child != nullptr) rewrite_patterns(n->first_child);
  }
}

// Each step makes work for the next. Dropped jumps and joined labels leave labels without
// references, hence the second label pass. Threading and the patterns can cut blocks off, so the
// unreachable ones are removed last, without the dead code warning, as the passes themselves made
// them so.
void jump_cleanup(CtrlNode* root) {
  remove_unreferenced_labels(root);
  clean_jumps_to_next(root);
  join_label_runs(root);
  remove_unreferenced_labels(root);
  rewrite_patterns(root->next);
  remove_unreachable(root, false);
}

}  // namespace

// Deletes the block's statements but not the block record, which the caller frees. References to
// its first label must be gone already; disconnect_dead_blocks sees to that.
void delete_real_CVMs_in_block(Block* block) {
  if (is_real_label(block->first_cvm) && label_refs(label_of(block->first_cvm)) > 0)
    internal_error("delete_real_CVMs_in_block - X07", "Label has reference", label_of(block->first_cvm)->label_number);
  CvmRecord* stop = block->last_cvm->next;
  for (CvmRecord* c = block->first_cvm; c != nullptr && c != stop;) {
    CvmRecord* next = c->next;
    // The first line marker in the dead run gives the line of the warning, and state 2 then holds
    // back further ones.
    if (c->op == kLineMarker && model().dead_code_state == 1) {
      warning_at(kUnreachableCode, marker_line(c));
      model().dead_code_state = 2;
    }
    // Scope, line and position records stay in the CVM list even though their block goes; scope
    // starts and ends therefore do not lose their partners.
    const bool keep = c->op == kFunctionEnd || c->op == kScopeEnd || c->op == kScopeStart || c->op == kFunctionScope ||
                      c->op == kSourceLine || c->op == kLineMarker || c->op == kStatementPosition;
    if (!keep) {
      if (c->op == kLabel) c->info = 0;
      delete_statement(c);
    }
    c = next;
  }
}

// Takes a node out and joins its single entry to its exit. It does not drop the label references
// of jumps in the block: drop_jump_to_next does so before it calls.
void delete_ctrl_block(CtrlNode* node, bool with_block) {
  if (count_links(node->entries) > 1) internal_error("delete_ctrl_block - X07", "To many entry");
  if (with_block && count_links(node->exits) != 1) internal_error("delete_ctrl_block - X07", "No exit");
  if (node->entries != nullptr && node->exits != nullptr) {
    CtrlNode* source = node->entries->node;
    CtrlNode* target = node->exits->node;
    if (!has_connection(source, target)) set_connection(source, target);
  }
  disconnect(node);
  // The parent is noted before unlinking. If the node was its last child, the empty frame is
  // removed by the same function, without a block.
  CtrlNode* parent = node->parent;
  if (with_block && node->block != nullptr) {
    Block* b = node->block;
    if (is_real_label(b->first_cvm)) b->first_cvm->info = 0;
    CvmRecord* stop = b->last_cvm->next;
    for (CvmRecord* c = b->first_cvm; c != nullptr && c != stop;) {
      CvmRecord* next = c->next;
      if (!(c->op == kLineMarker || c->op == kSourceLine || c->op == kStatementPosition || c->op == kScopeEnd ||
            c->op == kScopeStart || c->op == kFunctionScope))
        delete_statement(c);
      c = next;
    }
    free_block(b);
    node->block = nullptr;
  }
  unlink_node(node);
  if (parent != nullptr && parent->kind != kRoot && parent->block == nullptr && parent->first_child == nullptr)
    delete_ctrl_block(parent, false);
}

// Merges n with the plain node before it. The node that survives is n, but the block record is the
// earlier one, stretched to n's last CVM. A previous node that is not plain means no merge, while
// missing blocks or links, or different parents, are internal errors.
void concatenate_blocks(CtrlNode* n) {
  CtrlNode* p = n->prev;
  if (p == nullptr || p->kind != kPlain) return;
  if (p->block == nullptr || n->block == nullptr) internal_error("concatenate_blocks - X07", "Block error");
  if (n->entries == nullptr || p->exits == nullptr) internal_error("concatenate_blocks - X07", "Entry/exit error");
  if (p->parent != n->parent) internal_error("concatenate_blocks - X07", "Parent error");
  Block* pb = p->block;
  Block* nb = n->block;
  pb->next = nb->next;
  if (nb->next != nullptr) nb->next->prev = pb;
  pb->last_cvm = nb->last_cvm;
  pb->flags |= nb->flags;
  pb->number = nb->number;
  // The label's info holds the address of its block, so a label at the head must name the record
  // that stays.
  if (is_real_label(pb->first_cvm)) pb->first_cvm->info = reinterpret_cast<std::uintptr_t>(pb);
  nb->next = nb->prev = nullptr;
  nb->first_cvm = nb->last_cvm = nullptr;
  // The link between the two goes first; left in place, it would be moved below and turn into a
  // connection from n to itself.
  delete_connection(p, n);
  free_record(nb);
  n->block = pb;
  pb->ctrl = n;
  // Every entry of the earlier node now enters the merged one.
  while (p->entries != nullptr) {
    CtrlNode* source = p->entries->node;
    delete_connection(source, p);
    if (!has_connection(source, n)) set_connection(source, n);
  }
  // Exits of P that were not to N (a conditional block never merges here,
  // but keep them) move to N.
  while (p->exits != nullptr) {
    CtrlNode* target = p->exits->node;
    delete_connection(p, target);
    if (!has_connection(n, target)) set_connection(n, target);
  }
  // The case blocks keep their order, the earlier node's in front: 1, 2 on p and 3 on n become 1,
  // 2, 3 on n.
  if (p->case_blocks != nullptr) {
    LinkRecord** at = &p->case_blocks;
    while (*at != nullptr) at = &(*at)->next;
    *at = n->case_blocks;
    n->case_blocks = p->case_blocks;
    p->case_blocks = nullptr;
  }
  n->flags |= p->flags;
  if (p->first_child != nullptr) {
    // P's children (none for a plain node) would go first.
    lift_children(p);
  }
  unlink_node(p);
}

// Moves every reference from one label to the other. The two labels must differ, because the loop
// ends only when the old label's list is empty; join_label_runs stops before the last label of the
// run for that reason.
void redirect_jump(Am* label, Am* new_label) {
  CvmRecord* l = label_cvm(label);
  if (l == nullptr || references_of(l) == nullptr) internal_error("redirect_jump - X07", "No redirect done");
  CtrlNode* to = node_of_label(new_label);
  CtrlNode* from = node_of_label(label);
  while (references_of(l) != nullptr) {
    CvmRecord* r = references_of(l)->record;
    retarget(r, label, new_label);
    // Case entries and switches also keep the label in their own structures, which must change
    // along with the reference. A switch may name the label in several entries, so its whole list
    // is searched.
    if (is_case_entry(r->op)) value_as<CaseTestNode>(r)->target = new_label;
    if (is_switch_op(r->op))
      for (compiler::SwitchCaseEntry* e = value_as<compiler::SwitchCaseEntry>(r); e != nullptr; e = e->next)
        if (e->label == label) e->label = new_label;
    (void)from;
    (void)to;
  }
}

void build_blocks_X06(CvmRecord* enter) {
  FunctionModel& m = model();
  // A tree left from an earlier function is freed and the cross references are reset before the
  // new blocks are cut.
  if (m.root != nullptr || m.blocks != nullptr) free_control_tree(m.root);
  reset_xrefs();
  m.enter = enter;
  Block* head = cut_blocks(enter);
  m.root = scan_control_tree(head);
  if (has_letter('c')) {
    // Both control passes work on the connections, so they run only under letter c and after this
    // call. Unreachable code goes first, and jump_cleanup then works on live blocks.
    setup_connections_X07(m.root->next, nullptr);
    if (has_letter('E')) remove_unreachable(m.root, true);
    if (has_letter('J')) jump_cleanup(m.root);
  }
  if (has_letter('b')) {
    const bool rewrite = has_letter('c');
    if (rewrite) prepare_block_passes(enter);
    // Blocks are recorded only now, since the control passes move their limits and delete their
    // statements. Within a block the rewrites need the records of scan_block, and the cross
    // references come last so that they describe the rewritten code.
    walk_nodes(m.root->next, [rewrite](CtrlNode* n) {
      if (n->block == nullptr) return;
      scan_block(n->block);
      if (rewrite) block_passes_X12(n->block);
      if (has_letter('D')) build_xrefs_X11(n->block);
    });
  }
  restore_return_label(enter, m.end);
}

}  // namespace optimizer
