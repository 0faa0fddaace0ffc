// The symbol tree: one node per identifier text, ordered by byte-wise
// comparison of the names, holding the name's current binding (a keyword
// record for keywords) and its macro definition. Nodes are never removed.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace compiler {

// A binding of a name; keywords are bindings of scope level -1 whose type
// word is the token code. The declarations extend it.
struct Binding {
  int scope_level;
  std::int32_t type_word;
};

struct SymbolNode;

// Where a macro was defined or referenced (kept with "-x").
struct LocationRecord {
  int file_number;
  std::int32_t line;
  LocationRecord* next;
};

// One occurrence of a parameter in a replacement text.
struct ParameterUse {
  std::size_t offset;
  int number;  // 1-based
  bool stringize;
  bool paste;
  ParameterUse* next;
};

using BuiltinText = const char* (*)();

inline constexpr int kObjectLike = -1;
inline constexpr int kBuiltin = -2;

struct MacroDefinition {
  int parameter_count;  // kObjectLike, kBuiltin, or 0 and more
  int active_count;     // expansions of it still being read
  ParameterUse* uses;
  const char* text;
  std::size_t text_length;
  BuiltinText builtin;
  LocationRecord* location;
  LocationRecord* references;
};

struct SymbolNode {
  const char* name;
  Binding* binding;
  MacroDefinition* macro;
};

// A hash finds a name; the walks in name order sort the nodes once.
struct SymbolTree {
  std::unordered_map<std::string_view, SymbolNode*> index;
  SymbolNode* main_node = nullptr;
};

// Finds or enters the name.
SymbolNode* lookup_symbol(std::string_view name);
// Null when the name was never entered.
SymbolNode* find_symbol(std::string_view name);

// Every node, ordered by byte-wise comparison of the names.
std::vector<SymbolNode*> symbols_in_name_order();

// The macros the command line and the set-up define: an object-like macro
// with the text as it stands. True when the name had a definition.
bool define_macro(const char* name, const char* text);
// False when the name bears no macro definition.
bool undefine_macro(const char* name);

}  // namespace compiler
