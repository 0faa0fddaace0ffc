#include "compiler/frontend/symbol_tree.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/run_context.h"

namespace compiler {

SymbolNode* lookup_symbol(std::string_view name) {
  SymbolTree& tree = run().symbols;
  auto found = tree.index.find(name);
  if (found != tree.index.end()) return found->second;
  const char* copy = arena_copy_text(name.data(), name.size());
  auto* node = static_cast<SymbolNode*>(arena_alloc_M00(sizeof(SymbolNode)));
  *node = SymbolNode{copy, nullptr, nullptr};
  if (tree.index.empty()) tree.index.reserve(512);
  tree.index.emplace(std::string_view(copy, name.size()), node);
  return node;
}

std::vector<SymbolNode*> symbols_in_name_order() {
  std::vector<std::pair<std::string_view, SymbolNode*>> entries(run().symbols.index.begin(),
                                                                run().symbols.index.end());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SymbolNode*> nodes;
  nodes.reserve(entries.size());
  for (const auto& entry : entries) nodes.push_back(entry.second);
  return nodes;
}

SymbolNode* find_symbol(std::string_view name) {
  const SymbolTree& tree = run().symbols;
  auto found = tree.index.find(name);
  return found != tree.index.end() ? found->second : nullptr;
}

bool define_macro(const char* name, const char* text) {
  SymbolNode* node = lookup_symbol(name);
  bool had = node->macro != nullptr;
  auto* macro = static_cast<MacroDefinition*>(arena_alloc_M00(sizeof(MacroDefinition)));
  std::size_t length = std::strlen(text);
  *macro = MacroDefinition{kObjectLike, 0, nullptr, arena_copy_text(text, length), length, nullptr, nullptr, nullptr};
  node->macro = macro;
  return had;
}

bool undefine_macro(const char* name) {
  SymbolNode* node = find_symbol(name);
  if (node == nullptr || node->macro == nullptr) return false;
  node->macro = nullptr;
  return true;
}

}  // namespace compiler
