/*
 * Cuts a function's statements into blocks and joins the nodes of the control tree with edges.
 * cut_blocks builds a linked block list behind a dummy head and leaves in the info field of a
 * block's first label a pointer to that block. node_of_label reads the pointer back, and
 * setup_connections_X07 uses it to turn jump targets into edges, so the cutting and the attaching
 * of nodes to blocks must come first. An edge is held twice, in the source's exits and in the
 * target's entries, and the two sides change together. The block list and the return node live in
 * the shared FunctionModel until free_control_tree releases them.
 */
#include "compiler/optimizer/blocks.h"

#include "compiler/frontend/statements.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/xrefs.h"

namespace optimizer {
namespace {

// Labels are absent here because they start a block instead of ending one; cut_blocks tests for
// them itself.
bool ends_block(std::int32_t op) {
  return is_switch_op(op) || op == kJump || is_conditional_jump(op) || is_case_entry(op) || op == kReturn ||
         op == kFunctionEnd;
}

void push_link(ConnectionLink** chain, CtrlNode* node) {
  ConnectionLink* l = new_connection();
  l->node = node;
  l->next = *chain;
  *chain = l;
}

// Walks with the address of the pointer that leads to each link, so removing the first link needs
// no special case. One call removes one match; a second link to the same node stays.
bool drop_link(ConnectionLink** chain, const CtrlNode* node) {
  for (ConnectionLink** at = chain; *at != nullptr; at = &(*at)->next) {
    if ((*at)->node == node) {
      ConnectionLink* gone = *at;
      *at = gone->next;
      free_record(gone);
      return true;
    }
  }
  return false;
}

bool has_link(const ConnectionLink* chain, const CtrlNode* node) {
  for (; chain != nullptr; chain = chain->next)
    if (chain->node == node) return true;
  return false;
}

}  // namespace

int count_links(const ConnectionLink* chain) {
  int n = 0;
  for (; chain != nullptr; chain = chain->next) ++n;
  return n;
}

// Adds a link even when the edge exists already: a conditional jump to the block right after it
// gives two equal edges, one for the jump and one for the fall-through. delete_connection then
// takes away one of them per call.
void set_connection(CtrlNode* from, CtrlNode* to) {
  if (from->block == nullptr || to->block == nullptr) internal_error("set_connection - X07", "No block");
  push_link(&from->exits, to);
  push_link(&to->entries, from);
}

void set_multi_connection(CtrlNode* from, CtrlNode* to) {
  if (from->block == nullptr || to->block == nullptr) internal_error("set_multi_connection - X07", "No block");
  if (has_link(from->exits, to)) return;
  set_connection(from, to);
}

void delete_connection(CtrlNode* from, CtrlNode* to) {
  if (from->block == nullptr || to->block == nullptr) internal_error("delete_connection - X07", "No block");
  if (!drop_link(&from->exits, to) || !drop_link(&to->entries, from))
    internal_error("delete_connection - X07", "No connection");
}

// Looks at both sides, so an edge recorded on one side only ends in an internal error instead of a
// misleading answer.
bool has_connection(const CtrlNode* from, const CtrlNode* to) {
  const bool exit = has_link(from->exits, to);
  const bool entry = has_link(to->entries, from);
  if (entry && !exit) internal_error("has_connection - X07", "No Exit but entry");
  if (exit && !entry) internal_error("has_connection - X07", "Exit but no entry");
  return exit;
}

CtrlNode* get_first_real_block_X07(CtrlNode* node) {
  // Depth first from the node: its first descendant with a block, else the
  // following siblings' (and their parents' following siblings').
  CtrlNode* n = node;
  while (n != nullptr) {
    if (n->block != nullptr) return n;
    if (n->first_child != nullptr) {
      n = n->first_child;
      continue;
    }
    while (n != nullptr && n->next == nullptr) n = n->parent;
    if (n != nullptr) n = n->next;
  }
  internal_error("get_first_real_block_X07", "No block found");
}

// The mirror of get_first_real_block_X07: goes down through last children, then back through
// previous siblings. A node's own block stands before those of its children, so it is the answer
// only when no block is found below it; that is why the climb tests the parent.
CtrlNode* get_last_real_block_X07(CtrlNode* node) {
  CtrlNode* n = node;
  while (n != nullptr) {
    if (n->block != nullptr && n->last_child == nullptr) return n;
    if (n->last_child != nullptr) {
      n = n->last_child;
      continue;
    }
    while (n != nullptr && n->prev == nullptr) {
      n = n->parent;
      if (n != nullptr && n->block != nullptr) return n;
    }
    if (n != nullptr) n = n->prev;
  }
  internal_error("get_last_real_block_X07", "No block!");
}

CtrlNode* next_block_or_null(CtrlNode* node) {
  // Blocks stand in statement order; the block list knows the next one.
  if (node->block == nullptr) {
    // A node without a block has no place in the block list, so the tree is searched from the next
    // sibling of the node or of its nearest ancestor that has one. The node's own children are
    // passed over.
    CtrlNode* n = node;
    while (n != nullptr && n->next == nullptr) n = n->parent;
    return n != nullptr ? get_first_real_block_X07(n->next) : nullptr;
  }
  Block* b = node->block->next;
  return b != nullptr ? b->ctrl : nullptr;
}

CtrlNode* get_next_block_X07(CtrlNode* node) {
  CtrlNode* n = next_block_or_null(node);
  if (n == nullptr) internal_error("get_next_block_X07", "This is the last block");
  return n;
}

CtrlNode* get_prev_block_X07(CtrlNode* node) {
  const Block* b = node->block != nullptr ? node->block->prev : nullptr;
  // The first real block's prev is the dummy head, which stands for no statements and must not be
  // given out as a block.
  if (b != nullptr && b != model().blocks) return b->ctrl;
  internal_error("get_prev_block_X07", "This is the first block");
}

// Overwrites the child's parent and sibling links without repairing its old neighbours, so the
// child must already be out of any other chain.
void append_child(CtrlNode* parent, CtrlNode* child) {
  child->parent = parent;
  child->next = nullptr;
  child->prev = parent->last_child;
  if (parent->last_child != nullptr) parent->last_child->next = child;
  else parent->first_child = child;
  parent->last_child = child;
}

// Moves the children up to stand right after their parent, in the same order: N with children A
// and B, followed by C, becomes N, A, B, C. N keeps its block and its edges.
void lift_children(CtrlNode* node) {
  CtrlNode* first = node->first_child;
  if (first == nullptr) internal_error("lift_children - X07", "No child");
  CtrlNode* last = node->last_child;
  for (CtrlNode* c = first; c != nullptr; c = c->next) c->parent = node->parent;
  // The last child must take over node->next before that field is pointed at the first child; the
  // other way round the children would form a ring.
  last->next = node->next;
  if (node->next != nullptr) node->next->prev = last;
  else if (node->parent != nullptr) node->parent->last_child = last;
  first->prev = node;
  node->next = first;
  node->first_child = node->last_child = nullptr;
}

// Frees the node record alone. Its block, edges and children are not touched, so the caller must
// have moved or freed them before.
void unlink_node(CtrlNode* node) {
  CtrlNode* p = node->parent;
  if (node->prev != nullptr) node->prev->next = node->next;
  else if (p != nullptr) {
    p->first_child = node->next;
    // Records that the parent's present first child is not the one it began with; a switch node
    // does not get the mark.
    if (p->kind != kSwitch) p->flags |= kFirstChildRemoved;
  }
  if (node->next != nullptr) node->next->prev = node->prev;
  else if (p != nullptr) p->last_child = node->prev;
  free_record(node);
}

void clear_block_model(Block* block) {
  // Runs while the usage records and the defs still exist; they are freed below.
  drop_block_xrefs(block);
  while (block->defs != nullptr) {
    ClistEntry* e = block->defs;
    block->defs = e->next;
    free_record(e);
  }
  block->defs_last = nullptr;
  for (LinkRecord* l = block->aliases; l != nullptr;) {
    LinkRecord* n = l->next;
    free_record(l);
    l = n;
  }
  for (AliasEventRecord* a = block->alias_events; a != nullptr;) {
    AliasEventRecord* n = a->next;
    free_record(a);
    a = n;
  }
  for (UsageTree* t : {block->const_usages, block->address_usages, block->expr_usages}) {
    if (t == nullptr) continue;
    for (UsageRecord* u : *t) {
      while (u->cvm_list != nullptr) {
        ClistEntry* e = u->cvm_list;
        u->cvm_list = e->next;
        free_record(e);
      }
      u->cvm_last = nullptr;
      for (LinkRecord* l = u->depends; l != nullptr;) {
        LinkRecord* n = l->next;
        free_record(l);
        l = n;
      }
      free_record(u);
    }
    delete t;
  }
  // With the pointers cleared, the block can be recorded afresh, or cleared again by free_block,
  // without meeting freed records.
  block->const_usages = block->address_usages = block->expr_usages = nullptr;
  block->aliases = nullptr;
  block->alias_events = nullptr;
}

// No list head needs changing here, because a block in the list has at least the dummy head before
// it. The return label's block stands outside the list and has no neighbours to repair.
void free_block(Block* block) {
  clear_block_model(block);
  // Unlink from the block list, so navigation never meets a freed block.
  if (block->prev != nullptr) block->prev->next = block->next;
  if (block->next != nullptr) block->next->prev = block->prev;
  free_record(block);
}

void clear_reached(CtrlNode* chain) {
  walk_nodes(chain, [](CtrlNode* n) {
    if (n->block != nullptr) n->flags &= static_cast<std::uint16_t>(~kReached);
  });
}

namespace {

void free_links(ConnectionLink* l) {
  while (l != nullptr) {
    ConnectionLink* n = l->next;
    free_record(l);
    l = n;
  }
}

// Recurses into children but loops over siblings, so the call depth follows the nesting of the
// tree and not the length of a chain. The next pointer is read before the node is freed.
void free_nodes(CtrlNode* chain) {
  for (CtrlNode* n = chain; n != nullptr;) {
    CtrlNode* next = n->next;
    free_nodes(n->first_child);
    free_links(n->entries);
    free_links(n->exits);
    // The further blocks of a switch hang on its case_blocks list and are freed with the node;
    // none of them may also be the block of another node, or it would be freed twice.
    for (LinkRecord* l = n->case_blocks; l != nullptr;) {
      LinkRecord* ln = l->next;
      free_block(linked_block(l));
      free_record(l);
      l = ln;
    }
    if (n->block != nullptr) free_block(n->block);
    free_record(n);
    n = next;
  }
}

}  // namespace

void free_control_tree(CtrlNode* root) {
  FunctionModel& m = model();
  // The return node starts out detached, where free_nodes cannot reach it. Once it hangs in the
  // tree it has a parent or a previous sibling, or is the root, and is then left to free_nodes, so
  // that it is freed only once.
  if (m.return_node != nullptr && m.return_node->parent == nullptr && m.return_node->prev == nullptr &&
      m.return_node != root) {
    free_links(m.return_node->entries);
    free_links(m.return_node->exits);
    if (m.return_node->block != nullptr) free_block(m.return_node->block);
    free_record(m.return_node);
  }
  m.return_node = nullptr;
  free_nodes(root);
  // Blocks that no node holds any more (the head, cut but never scanned).
  for (Block* b = m.blocks; b != nullptr;) {
    Block* n = b->next;
    free_record(b);
    b = n;
  }
  m.blocks = nullptr;
  m.root = nullptr;
  m.function_end = nullptr;
}

CtrlNode* node_of_label(const Am* label) {
  const CvmRecord* l = label_cvm(label);
  // A zero info means that the label starts no block; callers then make no edge.
  if (l == nullptr || l->info == 0) return nullptr;
  return reinterpret_cast<Block*>(l->info)->ctrl;
}

Block* cut_blocks(CvmRecord* enter) {
  FunctionModel& m = model();
  Block* head = new_block();
  m.blocks = head;
  Block* last = head;
  std::uint32_t number = 0;
  Block* current = nullptr;
  auto open = [&](CvmRecord* first) {
    current = new_block();
    current->first_cvm = current->last_cvm = first;
    // Numbers rise in list order with the low 16 bits zero: the first block gets 0x10000, the
    // third 0x30000.
    number += 0x10000;
    current->number = number;
    last->next = current;
    current->prev = last;
    last = current;
  };
  CvmRecord* c = enter->next;
  // A referenced label first: the function's own entry needs a block that
  // no jump enters.
  if (c != nullptr && is_real_label(c) && label_refs(label_of(c)) > 0) {
    // The new label takes the first block for itself, since the referenced label after it opens
    // the next one. Jumps back to the old label then enter the second block.
    CvmRecord* l = services().new_label_cvm(1);
    l->word = 0;
    link_statement_after(l, enter);
    c = l;
  }
  while (c != nullptr) {
    // Read before anything else, because the return label is unlinked from the statements below.
    CvmRecord* next = c->next;
    if (is_real_label(c)) {
      Am* am = label_of(c);
      if (label_kind(am) == compiler::kExitLabel) {
        // The return label is set aside on a node of its own.
        unlink_statement(c);
        Block* b = new_block();  // outside the block list
        b->first_cvm = b->last_cvm = c;
        CtrlNode* n = new_node();
        n->kind = kReturnNode;
        n->block = b;
        b->ctrl = n;
        // Lets node_of_label find the return node, so jumps to the return label get edges like
        // other jumps.
        c->info = reinterpret_cast<std::uintptr_t>(b);
        m.return_node = n;
        // The open block stays open: statements on either side of the removed label fall into one
        // block, unless something else separates them.
        c = next;
        continue;
      }
      if (current != nullptr && current->first_cvm == c) {
      } else {
        open(c);
      }
      const int k = label_kind(am);
      // Moves the label kinds 20, 21 and 22 to 3, 4 and 5.
      if (current->first_cvm == c && k >= 20 && k <= 22) set_label_kind(am, k - 17);
      if (current->first_cvm == c) c->info = reinterpret_cast<std::uintptr_t>(current);
    } else if (current == nullptr || (c->op == kFunctionEnd && current->first_cvm != c)) {
      // The function end stands in a block of its own, so that dead code
      // before it forms blocks that can be removed.
      open(c);
    }
    current->last_cvm = c;
    if (c->op == kLineMarker) current->flags |= kHasLineMarker;
    if (c->op == kFunctionEnd) {
      m.end = c;
      break;
    }
    // Whatever follows a jump, return or case entry opens a new block, even without a label.
    if (ends_block(c->op)) current = nullptr;
    c = next;
  }
  return head;
}

// Here `previous` is the block that falls through to the next one met, or null after a block that
// does not. It is passed into the children and handed back, so fall-through edges cross the levels
// of the tree.
CtrlNode* setup_connections_X07(CtrlNode* chain, CtrlNode* previous) {
  for (CtrlNode* n = chain; n != nullptr; n = n->next) {
    if (n->block != nullptr) {
      if (previous != nullptr) set_connection(previous, n);
      previous = n;
    }
    if (n->first_child != nullptr) previous = setup_connections_X07(n->first_child, previous);
    if (n->block == nullptr) continue;
    const CvmRecord* last = n->block->last_cvm;
    switch (n->kind) {
      case kLoopBack:
      case kGoto:
      case kBreak:
      case kContinue:
        // After an unconditional jump nothing falls through, so the next block gets no edge from
        // here.
        if (CtrlNode* t = node_of_label(jump_target(last))) set_connection(n, t);
        previous = nullptr;
        break;
      case kReturnNode:
        previous = nullptr;
        break;
      case kFunctionEndNode:
        break;
      case kCondition:
      case kDoCondition:
        // A conditional jump leaves `previous` set and so gets two exits, the target and the
        // following block. A plain jump keeps only its target, and a block ending in neither only
        // falls through.
        if (is_conditional_jump(last->op)) {
          if (CtrlNode* t = node_of_label(jump_target(last))) set_connection(n, t);
        } else if (last->op == kJump) {
          if (CtrlNode* t = node_of_label(jump_target(last))) set_connection(n, t);
          previous = nullptr;
        }
        break;
      case kPlain: {
        const CvmRecord* first = n->block->first_cvm;
        if (first->op == last->op && (first->op == kStepMark || first->op == kScopeEnd)) previous = nullptr;
        break;
      }
      case kSwitch: {
        if (is_case_entry(last->op)) {
          // One case test sends control to its target or on to the next block in the list. Several
          // cases may share a label, so set_multi_connection keeps a single edge for them.
          auto connect_case = [&](const Block* b) {
            const CvmRecord* e = b->last_cvm;
            if (is_case_entry(e->op))
              if (CtrlNode* t = node_of_label(value_as<CaseTestNode>(e)->target)) set_multi_connection(n, t);
            if (b->next != nullptr && b->next->ctrl != nullptr) set_multi_connection(n, b->next->ctrl);
          };
          connect_case(n->block);
          for (LinkRecord* l = n->case_blocks; l != nullptr; l = l->next) connect_case(linked_block(l));
        } else {
          for (const compiler::SwitchCaseEntry* e = value_as<compiler::SwitchCaseEntry>(last); e != nullptr; e = e->next)
            if (e->label != nullptr)
              if (CtrlNode* t = node_of_label(e->label)) set_multi_connection(n, t);
        }
        // The switch's own block goes only where its tests or its table
        // send it; the last case part, when it does not end in a jump,
        // falls through to what follows the switch.
        if (previous == n) previous = nullptr;
        break;
      }
      default:
        internal_error("setup_connections_X07", "This control block shouldn't have a block", n->kind);
    }
  }
  return previous;
}

}  // namespace optimizer
