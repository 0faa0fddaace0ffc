// The flow graph of one function: a ring of nodes in code order (code,
// labels, switch dispatches, CVM marks, user marks) with flow arcs, a label
// table, the memory that lives with the graphs, jump sizing and emission.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

enum NodeKind : int16_t {
  ROOT_NODE = 6,
  USER_NODE = 9,
  CVM_NODE = 10,
  CODE_NODE = 17,
  LABEL_NODE = 19,
  SWITCH_NODE = 23,
  FREE_NODE = 99,
};
inline bool is_code_bearing(int16_t kind) { return (kind & 0x10) != 0 && kind != FREE_NODE; }

struct FlowGraph;

struct FlowNode {
  FlowNode* next;
  FlowNode* prev;
  int16_t kind;
  uint16_t mark;  // scratch bits of remove_dead_code (1, 2) and build_live_dead (4)
  uint32_t succ_count;
  uint32_t pred_count;
  uint32_t flow_epoch;  // the build of the arcs that last met the node
  FlowNode** succ;
  FlowNode** pred;
  uint32_t live[2];  // a user node's value sits in live[0]
  void* payload;
  // Place in the ring and byte offset from the start, as of the last
  // numbering of the graph (valid while the graph's positions_valid is set).
  int32_t order;
  int32_t offset;
};

// code_flags
constexpr uint16_t CF_LEAVES_GRAPH = 0x1, CF_BACKWARD = 0x2, CF_PROTECTED = 0x4, CF_CONVERTED_CALL = 0x8;
// label_flags
constexpr uint16_t LF_FORCED = 0x2, LF_SHARED_ENTRY = 0x4, LF_SEEN = 0x8, LF_LOOP_HEAD = 0x10;

struct CodeNodeInfo {
  instr_rec* instr;
  void* seminfo;
  FlowGraph* graph;
  int16_t bytes;
  uint16_t code_flags;
  FlowNode* fixed_succ[2];  // a code node's arrays never grow
  FlowNode* fixed_pred[1];
};

struct LabelNodeInfo {
  const void* am;
  void* seminfo;
  uint16_t label_flags;
};

struct SwitchNodeInfo {
  uint32_t count;
  const void** keys;
  const void** targets;
  void* seminfo;
  void* table;
  void* cases;
  int16_t switch_kind;
  uint32_t bytes;
};

struct LabelChunk;
struct VariableRec;

// A parameter that arrives in registers: up to two registers (255: none)
// and the variable record of its bytes.
struct RegisterParam {
  RegisterParam* next;
  int16_t regs[2];
  VariableRec* variable;
};

// The target's per-graph record.
struct RegisterVariable;

struct FramePlace {
  const void* am;
  int32_t kind;  // 0 in the frame, 7 no place holds it
  int32_t place;
};

struct GraphRecord {
  void* variable_records;
  uint32_t register_use;  // the function's result registers (bit n: register n)
  int32_t ix_conversions;
  uint32_t flags;  // 0x1 rearranged, 0x2 peephole, 0x4 no EXX
  int32_t added_stack;
  void* function_record;
  uint32_t function_flags;  // registers that hold register variables (bit n: register n)
  RegisterParam* register_params;
  // The register variables of the attempt that made the graph.
  const RegisterVariable* register_variables;
  int32_t register_variable_count;
  // The debugger places of the frame objects of the attempt that made the
  // graph, counted from the stack pointer at the function's first byte.
  const FramePlace* frame_places;
  int32_t frame_place_count;
  uint64_t saved_registers;  // the registers its entry saves (bit n: register n)
};
constexpr uint32_t GR_REARRANGED = 0x1, GR_NO_EXX = 0x4;

struct FlowGraph {
  FlowNode head;  // next/prev: first and last node; kind ROOT_NODE
  int16_t flow_built;
  int16_t done;
  int32_t node_count;
  FlowNode* latest;
  FlowNode* patch_saved;
  void* reg_info_a;
  void* reg_info_b;
  void* reg_info_c;
  LabelChunk* label_table;
  FlowGraph* next_queued;
  uint32_t var_mask[2];
  const void* var_slots[64];  // the variable byte that owns each live-set bit
  uint32_t graph_used_regs[2];
  uint32_t size_total;
  GraphRecord* graph_record;
  bool positions_valid;
};

// A case entry of a switch's case list (ascending values, the default last).
struct CaseEntry {
  CaseEntry* next;
  const void* label;
  void* shared;
  int32_t value;
};

// --- the settings of the passes and the target's hooks ---------------------------------

struct RegInfo;
struct Fact;
using LiveSet = uint64_t;

struct GraphSettings {
  uint32_t pass_flags;
  uint32_t mode_flags;
  int (*hook_post_optimize)(FlowGraph* graph);
  int (*hook_same_instr)(FlowGraph*, FlowGraph*, FlowNode*, FlowNode*, const instr_rec*, const instr_rec*);
  // A hash that instructions hook_same_instr takes as equal share; it lets
  // the module's tails be compared only where they can match.
  uint64_t (*hook_instr_hash)(const instr_rec*);
  int (*hook_special_call)(FlowNode* node);
  int (*hook_chain_member)(const instr_rec* instr, int preceding);
  void (*hook_forget_push_pairs)(FlowGraph* graph, FlowNode* first, FlowNode* last);
  void (*hook_discard_user_node)(FlowNode* node);
  int (*hook_invert_conditional)(instr_rec* instr);
  instr_rec* (*hook_make_return)();
  instr_rec* (*hook_call_to_jump)(instr_rec* instr);
  instr_rec* (*hook_make_call)(const void* label);
  FlowGraph* (*hook_locate_patch_graph)(FlowGraph* graph, FlowNode* node);
  instr_rec* (*hook_make_jump)(const void* label, int library);
  void (*hook_set_destination)(instr_rec* instr, const void* label);
  int (*hook_tail_call)(FlowGraph* graph, FlowNode* call, FlowNode* following);
  const void* (*hook_jump_target_label)(FlowGraph* graph, FlowNode* node, FlowNode* other);
  int (*hook_interferes_with_branch)(FlowGraph* graph, FlowNode* jump, FlowNode* other);
  GraphRecord* (*hook_new_graph_record)();
  void (*hook_free_graph_record)(GraphRecord* record);
  void (*hook_size_graph)(FlowGraph* graph);
  void (*hook_size_node)(FlowGraph* graph, FlowNode* node);
  // The dispatch and table of a switch node (instruction expansion supplies it).
  void (*emit_switch_table)(int kind, uint32_t count, FlowNode* node, void* table, void* cases);

  // Register contents: the record operations (init_P60 installs the
  // processor-independent defaults) and what the target adds.
  RegInfo* (*hook_new_reg_info)();
  void (*hook_free_reg_info)(RegInfo* record);
  RegInfo* (*hook_copy_reg_info)(const RegInfo* record);
  Fact* (*hook_copy_item_list)(const Fact* list);
  void (*hook_clear_reg_info)(RegInfo* record);
  void (*hook_forget_reg)(RegInfo* record, int reg);
  RegInfo* (*hook_join_reg_info)(RegInfo* record, const RegInfo* other);
  Fact* (*hook_constant_item)(RegInfo* record, int reg);
  Fact* (*hook_address_item)(RegInfo* record, int reg);
  int (*hook_holds_variable)(const RegInfo* record, int reg, const asm_rec& operand, int exact);
  Fact* (*hook_operand_item)(const asm_rec& operand);
  Fact* (*hook_set_constant)(RegInfo* record, int reg, int32_t value);
  void (*hook_put_constant)(RegInfo* record, int reg, int32_t value);
  int32_t (*hook_constant_of)(const RegInfo* record, int reg);
  void (*hook_load_reg)(RegInfo* record, int reg, const asm_rec& operand);
  void (*hook_store_reg)(RegInfo* record, int reg, const asm_rec& operand);
  void (*hook_kill_stored)(RegInfo* record, const asm_rec& operand, int except_reg);
  void (*hook_shift_variable_items)(RegInfo* record, int reg, int32_t delta);
  void (*hook_forget_marked_items)(RegInfo* record);
  void (*hook_drop_marked_items)(Fact** list);
  Fact* (*hook_variable_item)(RegInfo* record, int reg, const asm_rec& operand, int must);
  void (*hook_update_info_rec)(RegInfo* record, FlowGraph* graph, FlowNode* node, const instr_rec* instr);
  int (*hook_optimize_reg_info)(FlowGraph* graph, FlowNode* node, RegInfo* record);
  void (*hook_split_on_condition)(const instr_rec* instr, RegInfo* fall_through, RegInfo* taken);
  void (*hook_function_enter)(RegInfo* record, FlowGraph* graph);
  int (*hook_reg_info_equal)(const RegInfo* a, const RegInfo* b);
  int (*hook_reg_info_covered)(const RegInfo* a, const RegInfo* b);
  int (*hook_same_variable)(const void* a, const void* b);
  void* (*hook_make_address_constant)(const asm_rec& operand);
  void* (*hook_hold_address_constant)(void* handle);
  int (*hook_same_address_constant)(const void* a, const void* b);
  void (*hook_release_address_constant)(void* handle);

  // Liveness: what the target says of each instruction.
  LiveSet (*hook_initial_live_set)();
  LiveSet (*hook_empty_slot_set)();
  int (*hook_create_use)(FlowGraph* graph, FlowNode* node, LiveSet* def, LiveSet* use);
  void (*hook_adjust_live_in)(LiveSet* live_in, LiveSet def, LiveSet use);
  void (*hook_mark_alive_at_leave)(FlowGraph* graph, FlowNode* node, LiveSet* set);
  int (*hook_must_keep)(FlowGraph* graph, FlowNode* node);
  int (*hook_discard_paired)(FlowGraph* graph, FlowNode* node);
  int (*hook_exchange_live)(FlowGraph* graph, FlowNode* node, LiveSet live_out, LiveSet* live_in);
};

// pass_flags
constexpr uint32_t PF_MODULE_END = 0x1, PF_CHAINS = 0x2, PF_TAILS = 0x4, PF_CROSS_JUMP = 0x8, PF_HOIST = 0x10,
                   PF_REG_INFO = 0x20, PF_LIVE_DEAD = 0x40, PF_BRANCHES = 0x80, PF_DEAD_CODE = 0x100,
                   PF_LABELS = 0x200, PF_PEEPHOLE = 0x400, PF_EXPANSION = 0x10000;

GraphSettings& graph_settings_P60();

// The graph module's state of a run: free lists (graphs, nodes, the three
// payload kinds, eight arc-array classes, instruction records), the queue
// of collected graphs and the blocks of graph memory.
struct FreeRecord;
struct MemoryBlock;
constexpr int kArcClasses = 9;
struct GraphModuleState {
  FreeRecord* free_graphs = nullptr;
  FreeRecord* free_nodes = nullptr;
  FreeRecord* free_code = nullptr;
  FreeRecord* free_labels = nullptr;
  FreeRecord* free_switches = nullptr;
  FreeRecord* free_arcs[kArcClasses] = {};
  FreeRecord* free_instrs = nullptr;
  FlowGraph* queue_head = nullptr;
  FlowGraph* queue_tail = nullptr;
  bool final_emission = false;
  uint32_t flow_epoch = 0;  // counts the builds of arcs
  void* last_emitted_cvm = nullptr;
  MemoryBlock* blocks = nullptr;
  MemoryBlock* current_block = nullptr;
  GraphSettings settings = {};
  // Each code node under the jump target it was given, for the folds of
  // shared entries; an entry may since name another target or belong to a
  // discarded node.
  std::unordered_map<const void*, std::vector<CodeNodeInfo*>> jumps_by_target;
};

// --- graph life ------------------------------------------------------------------------

void init_P60();
void note_jump_target_P61(CodeNodeInfo* code);
bool is_queued_P61(const FlowGraph* graph);
FlowGraph* new_graph_P61();
void graph_done_P60(FlowGraph* graph);
void build_flow_P61(FlowGraph* graph);
void finish_graph_P61(FlowGraph* graph);
void generate_code_P61(FlowGraph* graph);
void generate_module_code_P61();
void discard_graph_P61(FlowGraph* graph);

// --- nodes -----------------------------------------------------------------------------

FlowNode* new_code_node_P61(FlowGraph* graph, instr_rec* instr);
FlowNode* append_user_node_P61(FlowGraph* graph, FlowNode* node, int value);
FlowNode* insert_label_P61(FlowGraph* graph, const void* am);
void force_insert_latest_label_P61(FlowGraph* graph);
FlowNode* new_switch_node_P61(FlowGraph* graph, CaseEntry* cases, int switch_kind, void* table, uint32_t bytes);
FlowNode* new_CVM_node_P61(FlowGraph* graph, void* cvm);
void discard_node_P61(FlowGraph* graph, FlowNode* node, bool with_arcs);
void modify_code_node_P61(FlowNode* node, instr_rec* instr);
FlowNode* latest_node_P61(FlowGraph* graph);
FlowNode* start_patch_P61(FlowGraph* graph, FlowNode* node, bool before);
void end_patch_P61(FlowGraph* graph);

// --- arcs and labels -------------------------------------------------------------------

void add_flow_P61(FlowGraph* graph, FlowNode* from, FlowNode* to);
void remove_flow_P61(FlowGraph* graph, FlowNode* from, FlowNode* to);
FlowNode* find_label_P61(FlowGraph* graph, const void* am);
const void* create_label_P61();
int is_fall_through_P61(FlowGraph* graph, FlowNode* label_node);
const void* switch_label_P61(const void* key, FlowNode* switch_node);

// --- queries ---------------------------------------------------------------------------

CodeNodeInfo* code_info(FlowNode* node);
LabelNodeInfo* label_info_of(FlowNode* node);
bool is_local_jump(FlowNode* node);
bool is_local_branch(FlowNode* node);
bool is_local_transfer(FlowNode* node);
FlowNode* prev_code_node_P61(FlowNode* node);
FlowNode* next_code_node_P61(FlowNode* node);
FlowNode* next_plain_successor_P61(FlowNode* node);
FlowNode* prev_plain_code_node_P61(FlowNode* node);
int32_t code_distance_P61(FlowGraph* graph, FlowNode* from, FlowNode* to, int* dir_out);
int nearer_node_P61(FlowGraph* graph, FlowNode* from, FlowNode* a, FlowNode* b);
FlowNode* earliest_pos_P50(FlowGraph* graph, FlowNode* a, FlowNode* b);
int get_byte_count_P61(FlowNode* node);
int jump_size_for_P61(FlowGraph* graph, FlowNode* node, FlowNode* target);
void fix_jump_sizes_P61(FlowGraph* graph);
void set_semantic_information_P61(FlowGraph* graph, FlowNode* node, void* info);
void* get_semantic_information_P61(FlowGraph* graph, FlowNode* node);
void clear_semantic_information_P61(FlowGraph* graph, void (*release)(void* info));
void* get_memory_P61(uint32_t bytes);

// The instruction-record store.
instr_rec* new_instr_rec_P51();
void free_instr_rec_P51(instr_rec* record);

}  // namespace codegen
