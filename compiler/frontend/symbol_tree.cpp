#include "compiler/frontend/symbol_tree.h"

#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/run_context.h"

namespace compiler {

SymbolNode* lookup_symbol(std::string_view name) {
  auto& nodes = run().symbols.nodes;
  auto it = nodes.lower_bound(name);
  if (it != nodes.end() && it->first == name) return it->second;
  const char* copy = arena_copy_text(name.data(), name.size());
  auto* node = static_cast<SymbolNode*>(arena_alloc_M00(sizeof(SymbolNode)));
  *node = SymbolNode{copy, nullptr, nullptr};
  nodes.emplace_hint(it, std::string_view(copy, name.size()), node);
  return node;
}

SymbolNode* find_symbol(std::string_view name) {
  auto& nodes = run().symbols.nodes;
  auto it = nodes.find(name);
  return it != nodes.end() ? it->second : nullptr;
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
