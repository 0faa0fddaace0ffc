// The control-structure scan: rebuilds if statements, loops, switches,
// gotos and returns as a tree of control nodes, one leaf per block, from
// the label kinds the statement code gives its labels.
#pragma once

#include "compiler/optimizer/model.h"

namespace optimizer {

// Builds the function's control tree over the blocks after the head.
CtrlNode* scan_control_tree(Block* head);
int scan_control(CtrlNode* node, int flags);
void restore_return_label(CvmRecord* enter, CvmRecord* last);

}  // namespace optimizer
