// The working model of the call graph: one node per function record of the
// program (and per placeholder and recursive system), the call lists, the
// results of the tree computation and the listing trees. The object
// model's function records stay as the object input made them; the graph
// keeps what the computation adds beside them.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "linker/input/object_model.h"
#include "linker/placement/area_address.h"

namespace linker {

struct function_info_record;
struct scoped_name;
class size_vector;

namespace call_graph {

// Sizes per overlay area or per stack: n entries in use (at most four),
// the others 0.
inline constexpr std::size_t kMaxAreas = 4;
using Sizes = std::array<std::uint32_t, kMaxAreas>;

// Node flags (the object input sets the low group from the records).
enum : std::uint32_t {
  kDefined = 0x0001,
  kIndirectlyCalled = 0x0002,
  kRecursive = 0x0004,
  kVisited = 0x0008,
  kRoot = 0x0010,
  kDone = 0x0020,
  kMakesIndirectCalls = 0x0080,
  kInterrupt = 0x0100,
  kNotOverlayable = 0x0200,
  kExcluded = 0x0400,
  kHasValues = 0x0800,
  kPlaceholder = 0x1000,
  kNeedsFnt = 0x2000,
  kCalledFromOtherModule = 0x4000,
  kDeclaredCallee = 0x8000,
  kNeedsIcall = 0x10000,
};

// Marks.
enum : std::uint32_t { kMarkSuppressed = 0x1, kMarkUsesOverlay = 0x2 };

struct Node;

struct Call {
  Node* function = nullptr;
  Sizes stack;
};

// A call list whose head is its front. The calls are kept in a vector in
// reverse, so that putting a call at the head, the common move, costs no
// more than appending; an empty list takes no memory.
class CallList {
 public:
  void push_front(Call call) { items_.push_back(std::move(call)); }
  // Fills an empty list in list order.
  void assign_in_order(std::vector<Call> calls) {
    items_.assign(std::make_move_iterator(calls.rbegin()), std::make_move_iterator(calls.rend()));
  }
  // Takes off the calls after the first keep, in list order.
  std::vector<Call> take_after(std::size_t keep) {
    const std::size_t rest = items_.size() > keep ? items_.size() - keep : 0;
    std::vector<Call> taken;
    taken.reserve(rest);
    for (std::size_t i = rest; i-- > 0;) taken.push_back(std::move(items_[i]));
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(rest));
    return taken;
  }
  void clear() { items_.clear(); }
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  Call& operator[](std::size_t i) { return items_[items_.size() - 1 - i]; }
  const Call& operator[](std::size_t i) const { return items_[items_.size() - 1 - i]; }
  auto begin() { return items_.rbegin(); }
  auto end() { return items_.rend(); }
  auto begin() const { return items_.rbegin(); }
  auto end() const { return items_.rend(); }

 private:
  std::vector<Call> items_;
};

struct Node {
  function_info_record* record = nullptr;  // null: placeholder or system
  std::uint32_t sequence = 0;                    // creation order
  std::uint32_t flags = 0;
  std::uint32_t marks = 0;
  const scoped_name* name = nullptr;
  module_record* module = nullptr;
  std::uint32_t flag_word = 0;
  segment_record* part = nullptr;  // the defined function's part, when relative
  Sizes static_parameters, static_locals, stack, parameter_block;
  // Results.
  Sizes overlay_base, stack_before, stack_deepest;
  AreaAddress icall, recfn, fnt;
  // Callers until the reversal, callees after it; the head is the front.
  CallList calls;
  std::vector<Sizes> indirect_calls;  // the stack sizes of the indirect call sites
  std::uint64_t reversed_calls = 0;
  std::uint32_t system_number = 0;
  Node* system = nullptr;       // the recursive system this function belongs to
  std::vector<Node*> members;   // a system's members, head first
  Node* global = nullptr;       // an external record: its name's global record
  // Working state of the recursion search.
  std::uint32_t search_index = 0;
  std::uint32_t search_low = 0;
  bool on_search_stack = false;
  Node* first_root = nullptr;
  Node* second_root = nullptr;
  // Callers already listed, made on the first merge into this record.
  std::unique_ptr<std::unordered_set<const Node*>> listed_callers;
};

// A node of a listing tree: children before the next sibling.
struct ListingNode {
  ListingNode* first_child = nullptr;
  ListingNode* next_sibling = nullptr;
  const Node* function = nullptr;  // a function, or a recursive system
  bool recursive = false;
  bool already_listed = false;
};

struct TreeHeader {
  ListingNode* root = nullptr;
  const char* title = nullptr;
  Sizes overlay_start, overlay_end, stack_start, stack_end;
};

struct Graph {
  std::deque<Node> nodes;                 // stable addresses, creation order
  std::vector<Node*> table;               // function records in table order
  std::vector<Node*> systems;             // in creation order
  std::unordered_map<const scoped_name*, Node*> global_of;
  std::unordered_map<const function_info_record*, Node*> node_of;
  // Per program module, in module order, its function-index table.
  std::vector<std::pair<module_record*, std::vector<Node*>>> modules;
  std::size_t n = 1;
  Sizes overlay_baseline, stack_baseline;
  bool recursion_found = false;
  bool indirect_tree_overlay = false;
  bool uses_overlay = false;
  const Node* error_105_function = nullptr;
  std::uint32_t next_system = 1;
  // Listing trees, recorded only when the static overlay map is wanted.
  std::deque<ListingNode> listing_nodes;
  std::deque<TreeHeader> trees;
};

// Processor rows with rules of their own here.
inline constexpr std::int32_t kCpuRow6502 = 15;
inline constexpr std::int32_t kCpuRow65000 = 27;
inline constexpr std::int32_t kCpuRow740 = 34;
inline constexpr std::int32_t kCpuRowUc07 = 71;

Graph& graph();
void reset_graph();

Node& new_node(Graph& g);
Sizes sized(const Graph& g);
Sizes from_vector(const Graph& g, const linker::size_vector& v);
void add_into(Sizes& a, const Sizes& b);
void max_into(Sizes& a, const Sizes& b);
bool any_nonzero(const Sizes& a);
// Some area entry of the static locals, parameters or overlay base is set.
bool uses_static_overlay(const Node& f);
const char* node_name(const Node& f);
// Slots 3, 4 and 5: the module's file, the module and the function.
void function_slots(const Node& f);
bool processor_in_groups();
// The low four bits of the kind byte of the first program module whose
// kind lies in 16 to 31; 0 when none does.
std::uint32_t model_number(const Graph& g);

// The steps, in the order build_function_trees runs them.
void read_program_graph(Graph& g);
void resolve_call_lists(Graph& g);
void apply_call_declarations(Graph& g);
void find_recursive_systems(Graph& g);
void make_recursive_systems(Graph& g);
void allocate_sequentially(Graph& g);
void compute_trees(Graph& g, bool listing);

}  // namespace call_graph
}  // namespace linker
