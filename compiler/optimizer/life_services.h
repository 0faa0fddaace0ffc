// Liveness of a variable over the blocks of a function, read from the
// blocks' occurrence lists, and the variable services the optimizer's
// parts share: variable trees, the size lists of the frame layout, and
// new CVM records.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/optimizer/model.h"

namespace optimizer {

// ---- Liveness ----

// 1 when the variable's value on entry to the node's block is needed on
// some path from there. The caller clears the visited marks first.
int scan_life_X08(CtrlNode* node, const Am* variable);
// 1 when the value the variable holds at the statement is needed later;
// with the entry-query switch on, the point is the start of the block
// (the switch is cleared by the call).
int start_scan_life_in_block_X08(CvmRecord* statement, const Am* variable);
// 0 the block does not mention the variable, 1 live on entry, 2 not live
// (and the walk does not go on through the block).
int life_in_block_X08(const UsageTree* tree, const Am* variable);
// 0 no entry after the point, 1 live, 2 not live.
int life_after_point_X08(const UsageTree* tree, const Am* variable, std::uint32_t point);
void set_entry_query_X08(bool on);
// The block whose usage trees hold the record, or none.
Block* block_of_usage(const UsageRecord* usage);

// ---- Variable trees ----

struct VariableOccurrence {
  CvmRecord* address;
  std::uint32_t stat_no;
};

// A node of a variable tree, ordered by the creation order of its object.
struct VariableNode {
  const Am* key;
  VariableNode* greater;
  VariableNode* smaller;
  std::vector<VariableOccurrence> occurrences;
  std::uint32_t weight;
  int register_flag;
  VariableNode* link;
};

// Detaches one leaf from the tree ("No variables left!" when it is empty).
VariableNode* get_variable(VariableNode** root);
VariableNode* find_variable_node_X08(VariableNode* root, const Am* key);
// Puts the node into the tree by its key; a key already there keeps its node.
VariableNode* insert_variable_node(VariableNode** root, VariableNode* node);

// ---- Frame layout ----

// A local variable of the frame: the address CVMs that name it, its use
// weight and its size in bytes.
struct FrameVariable {
  std::vector<CvmRecord*> addresses;
  std::uint32_t weight;
  int size;
};

struct SizeNode {
  SizeNode* next;
  SizeNode* previous;
  FrameVariable* entry;
};

// Heaviest first; entries of equal weight keep their insertion order.
void insert_by_weight_X08(SizeNode** head, FrameVariable* entry);
// The first node's variable gets the offset in the aux of each of its
// address CVMs and leaves the list; gives its size.
int place_variable_X08(SizeNode** head, std::int32_t offset);
// Places the list from the offset and gives the next free offset; with
// pairing an even number is placed (a single node gets a padding byte),
// the lightest one perhaps left in the list.
std::int32_t assign_frame_offsets_X08(SizeNode** head, std::int32_t offset, bool pairing);

// A new CVM of the op with its links, info, parst and aux cleared.
CvmRecord* new_cvm_X08(std::int32_t op);

// Gives back every size node of the run and clears the entry-query
// switch; at the start of every run.
void reset_life_services();

}  // namespace optimizer
