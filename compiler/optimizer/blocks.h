// Blocks and connections: a function cut into straight runs of statements
// hung on the leaves of its control tree, with control-flow edges between
// the leaves, and the navigation and clean-up services over them.
#pragma once

#include "compiler/optimizer/model.h"

namespace optimizer {

// Letter B of the pipeline: blocks, control scan, connections, the block
// clean-ups and the block-level data-flow passes of the function.
void build_blocks_X06(CvmRecord* enter);

// Cuts the statements after the function entry into blocks; gives the
// dummy head block.
Block* cut_blocks(CvmRecord* enter);

void set_connection(CtrlNode* from, CtrlNode* to);
void set_multi_connection(CtrlNode* from, CtrlNode* to);
void delete_connection(CtrlNode* from, CtrlNode* to);
bool has_connection(const CtrlNode* from, const CtrlNode* to);
int count_links(const ConnectionLink* chain);

CtrlNode* get_first_real_block_X07(CtrlNode* node);
CtrlNode* get_last_real_block_X07(CtrlNode* node);
CtrlNode* get_next_block_X07(CtrlNode* node);
CtrlNode* get_prev_block_X07(CtrlNode* node);
// The next real block after the node, or none after the last.
CtrlNode* next_block_or_null(CtrlNode* node);

void lift_children(CtrlNode* node);
void unlink_node(CtrlNode* node);
// Frees the block's usage records, defs and alias lists; the block stays.
void clear_block_model(Block* block);
void free_block(Block* block);
void free_control_tree(CtrlNode* root);
void clear_reached(CtrlNode* chain);
// Appends a child at the end of a node's children.
void append_child(CtrlNode* parent, CtrlNode* child);

// The node of the block a label starts (none when the label starts none).
CtrlNode* node_of_label(const Am* label);
CtrlNode* setup_connections_X07(CtrlNode* chain, CtrlNode* previous);

void delete_real_CVMs_in_block(Block* block);
void delete_ctrl_block(CtrlNode* node, bool with_block);
void concatenate_blocks(CtrlNode* node);
void redirect_jump(Am* label, Am* new_label);


// Walks the tree in order, nodes before their children.
template <class F>
void walk_nodes(CtrlNode* chain, F&& f) {
  for (CtrlNode* n = chain; n != nullptr;) {
    CtrlNode* next = n->next;
    f(n);
    if (n->first_child != nullptr) walk_nodes(n->first_child, f);
    n = next;
  }
}

}  // namespace optimizer
