// The optimizer's model of one function: blocks of statements hung on the
// leaves of a control tree, connections between the leaves, and per block
// the value-numbering records (usage records with their occurrence lists,
// alias events, links). Every record carries the serial number it was made
// with; orders that would otherwise depend on addresses use it, so the
// output is the same from run to run.
#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>

#include "compiler/optimizer/cvm_view.h"
#include "compiler/optimizer/optimizer_init.h"

namespace optimizer {

struct UsageRecord;
struct ClistEntry;
struct Block;
struct CtrlNode;

// One occurrence or event in a usage record's list (or a block's defs).
enum ClistKind : std::uint8_t {
  kRealEntry = 1,
  kAliasEvent = 6,
  kStoreMark = 7,
  kSideStoreMark = 8,
  kDependencyEvent = 9,
};

struct ClistEntry {
  ClistEntry* next;
  ClistEntry* prev;
  std::uint8_t kind;
  std::uint32_t stat_no;
  std::uint16_t event;
  std::uint16_t event2;
  CvmRecord* cvm;
  std::uint32_t serial;
};

// {next, usage record}: the `depends` chains and a block's `aliases`.
struct LinkRecord {
  LinkRecord* next;
  UsageRecord* usage;
  std::uint32_t serial;
};

// The block's alias-event list, newest statement first.
struct AliasEventRecord {
  AliasEventRecord* next;
  std::uint32_t stat_no;
  std::uint8_t bits;  // 1 absolute addresses, 2 statics and flagged frame objects
  std::uint32_t serial;
};

struct UsageRecord {
  std::uint16_t count;         // real entries in cvm_list
  std::uint16_t common_count;  // adjacent real pairs with equal event2
  std::uint16_t event;
  std::uint16_t event2;
  ClistEntry* cvm_list;
  ClistEntry* cvm_last;  // the list's last entry: appends and lookups start there
  LinkRecord* depends;
  void* xlist;
  std::uint8_t type;  // the cvm type (1 constant, 2 address, 3-5 others)
  std::uint32_t serial;
  // The CVM the record was made for: its representative until it has a
  // real entry. A value that can never be shared (an operand with its own
  // control flow) keeps its serial here and orders by it alone.
  const CvmRecord* key_cvm;
  std::uint32_t unique;
  std::uint32_t key_hash;  // the hash of its key in the tree's index
  bool in_aliases;         // linked into its block's `aliases`
};

// Orders a block's usage tree; records compare by their first real entry.
// A CVM looked up in a tree, with its class word.
struct UsageKey {
  const CvmRecord* cvm;
  unsigned class_word;
  std::uint32_t unique;
};
struct UsageOrder {
  using is_transparent = void;
  bool operator()(const UsageRecord* a, const UsageRecord* b) const;
  bool operator()(const UsageKey& a, const UsageRecord* b) const;
  bool operator()(const UsageRecord* a, const UsageKey& b) const;
};
// A block's records in their order, and the same records by a hash of the
// key they compare by: a lookup then compares the few records of one
// hash, not a path through the tree. Records join and leave through
// find_usage_X05 and remove_empty_usage_record, which keep both.
struct UsageTree : std::set<UsageRecord*, UsageOrder> {
  std::unordered_multimap<std::uint32_t, iterator> by_key;
};

// A control-flow edge end: a node's `entries` or `exits` chain.
struct ConnectionLink {
  ConnectionLink* next;
  CtrlNode* node;
};

struct Block {
  Block* next;
  UsageTree* const_usages;
  UsageTree* address_usages;
  UsageTree* expr_usages;
  ClistEntry* defs;
  ClistEntry* defs_last;  // the list's last entry
  std::intptr_t motion_info;
  LinkRecord* aliases;
  CvmRecord* first_cvm;
  CvmRecord* last_cvm;
  CtrlNode* ctrl;
  std::uint32_t number;
  std::uint16_t flags;  // 0x8000 line marker, 0x4000 cross references, 0x2000 pointer call
  AliasEventRecord* alias_events;
  std::intptr_t extra1, extra2, extra3;
  std::uint32_t serial;
  Block* prev;  // the block before in statement order, so unlinking is cheap
};

enum BlockFlag : std::uint16_t {
  kHasLineMarker = 0x8000,
  kKeepsXref = 0x4000,
  kHasPointerCall = 0x2000,
};

enum NodeKind : std::int16_t {
  kPlain = 1, kDoLoop = 2, kDoCondition = 3, kLoop = 4, kLoopBack = 5, kIf = 6, kCondition = 7,
  kFalsePart = 8, kTruePart = 9, kSwitch = 10, kCasePart = 11, kGoto = 12, kReturnNode = 13,
  kConditionalBreak = 14, kConditionalContinue = 15, kFunctionEndNode = 16, kBreak = 17, kContinue = 18,
  kRoot = 20,
};

enum NodeFlag : std::uint16_t {
  kReached = 0x1000,
  kFirstChildRemoved = 0x800,
  kDisconnected = 0x20,
};

struct CtrlNode {
  CtrlNode* next;
  CtrlNode* prev;
  std::int16_t kind;
  CtrlNode* parent;
  CtrlNode* first_child;
  CtrlNode* last_child;
  Block* block;
  ConnectionLink* entries;
  ConnectionLink* exits;
  LinkRecord* case_blocks;  // `usage` holds a Block* here
  void* loop_info;
  std::uint16_t flags;
  std::uint32_t serial;
};

// Block links of a switch's case chain are link records whose payload is
// a block; one accessor keeps the cast in one place.
inline Block* linked_block(const LinkRecord* link) { return reinterpret_cast<Block*>(link->usage); }

// The function being optimized.
struct FunctionModel {
  CvmRecord* enter = nullptr;
  CvmRecord* end = nullptr;
  CtrlNode* root = nullptr;
  CtrlNode* return_node = nullptr;    // the return label's own node
  CtrlNode* function_end = nullptr;
  Block* blocks = nullptr;            // the dummy head; blocks follow through `next`
  int dead_code_state = -1;  // -1 outside the removal, 0 armed, 1 seeking a line, 2 warned
};

FunctionModel& model();

// Records of the model, from free lists of their own; zeroed and numbered.
Block* new_block();
CtrlNode* new_node();
UsageRecord* new_usage();
ClistEntry* new_entry();
LinkRecord* new_link();
AliasEventRecord* new_alias_event();
ConnectionLink* new_connection();
ReferenceLink* new_reference_link();
void free_record(Block* b);
void free_record(CtrlNode* n);
void free_record(UsageRecord* u);
void free_record(ClistEntry* e);
void free_record(LinkRecord* l);
void free_record(AliasEventRecord* a);
void free_record(ConnectionLink* c);
void free_record(ReferenceLink* r);
// The serial the next record gets; a new compile starts again at 1.
std::uint32_t next_serial();
void reset_model_run();

// Letter tests of the current function's flag words.
inline bool has_letter(char c) {
  const OptimizerFlags& f = optimizer_flags();
  return ((c >= 'a' ? f.opt_flags2 : f.opt_flags) & letter(c)) != 0;
}

}  // namespace optimizer
