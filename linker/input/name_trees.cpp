/*
 * Keeps ordered maps from segment and module names to pool-allocated nodes. A lookup returns the
 * existing node or makes one, and remembers it as the current node of its kind.
 * create_module_record reads the current module node, so the module lookup has to come before it.
 */
#include "linker/input/name_trees.h"

#include <cstring>
#include <map>
#include <new>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

using name_tree_detail::ModuleKey;
using name_tree_detail::SegmentKey;

// Ordered maps give the trees' order with logarithmic insertion also for
// names that arrive sorted, as they do from libraries.
std::map<SegmentKey, segment_name_node*> segment_names;
std::map<ModuleKey, module_name_node*> module_names;
segment_name_node* current_segment = nullptr;
module_name_node* current_module = nullptr;

// A node from the pool with the name stored behind it.
template <class Node>
Node* make_node(std::string_view name) {
  // One block holds the node and its text; the extra byte is for the terminator, so a three-letter
  // name takes sizeof(Node) + 4.
  void* block = pool_alloc(sizeof(Node) + name.size() + 1);
  Node* node = new (block) Node();
  char* text = static_cast<char*>(block) + sizeof(Node);
  if (!name.empty()) std::memcpy(text, name.data(), name.size());
  text[name.size()] = '\0';
  node->name = text;
  return node;
}

}  // namespace

SegmentNameLookup find_or_insert_segment_name(bool namespace_flag, std::string_view name) {
  auto found = segment_names.find(SegmentKey{name, namespace_flag});
  if (found != segment_names.end()) {
    current_segment = found->second;
    // create_segment_record_M06 does not count placement declarations, so a name with only one of
    // those still reports false here.
    return {current_segment, current_segment->part_count != 0};
  }
  segment_name_node* node = make_node<segment_name_node>(name);
  if (namespace_flag) node->flags |= kSegmentNameNamespace;
  // The key views the node's own copy of the name, because the caller's buffer may not outlive the
  // call.
  segment_names.emplace(SegmentKey{std::string_view(node->name, name.size()), namespace_flag}, node);
  current_segment = node;
  return {node, false};
}

segment_name_node* current_segment_name() { return current_segment; }

ModuleNameLookup find_or_insert_module_name(std::string_view name, input_file_record* file,
                                            bool compare_file) {
  // create_input_file_record numbers files from 1, so 0 is free to mean that the file takes no
  // part.
  const std::uint32_t sequence = compare_file && file != nullptr ? file->sequence : 0;
  auto found = module_names.find(ModuleKey{name, sequence});
  if (found != module_names.end()) {
    current_module = found->second;
    return {current_module, current_module->module != nullptr};
  }
  module_name_node* node = make_node<module_name_node>(name);
  node->input_file = file;
  module_names.emplace(ModuleKey{std::string_view(node->name, name.size()), sequence}, node);
  current_module = node;
  return {node, false};
}

module_name_node* current_module_name() { return current_module; }

std::size_t segment_name_count() { return segment_names.size(); }

void reset_name_trees() {
  // Clearing drops the map entries only; the nodes and the texts behind them belong to the pool.
  segment_names.clear();
  module_names.clear();
  current_segment = nullptr;
  current_module = nullptr;
}

namespace name_tree_detail {
void visit_segment_names(void (*visit)(segment_name_node*, void*), void* context) {
  for (auto& [key, node] : segment_names) visit(node, context);
}
void visit_module_names(void (*visit)(module_name_node*, void*), void* context) {
  for (auto& [key, node] : module_names) visit(node, context);
}
}  // namespace name_tree_detail

}  // namespace linker
