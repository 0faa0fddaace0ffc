// Display names and full path names of modules and symbols.
#include <cctype>
#include <string>

#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/watch/type_texts.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

namespace {

bool ident_start(unsigned char c) { return std::isalpha(c) || c == '$' || c == '_' || c == '@'; }

// The name node's text takes precedence; the name index is used only when that is missing.
const char* symbol_text(const symbol_rec_M01* symbol) {
  if (symbol->name_node && symbol->name_node->text) return symbol->name_node->text;
  return name_by_index_M01(symbol->name_index);
}

// owner is an untyped pointer, so owner_kind must be tested before the cast; owning_block does the
// same for blocks.
const module_rec_M01* owning_module(const symbol_rec_M01* symbol) {
  if (symbol->owner_kind == kOwnerModule) return static_cast<const module_rec_M01*>(symbol->owner);
  return nullptr;
}

const block_rec_M01* owning_block(const symbol_rec_M01* symbol) {
  if (symbol->owner_kind == kOwnerBlock) return static_cast<const block_rec_M01*>(symbol->owner);
  return nullptr;
}

// The module is recorded only in a function body type, so a function symbol with any other type
// yields null.
const module_rec_M01* module_of_function(const symbol_rec_M01* function) {
  if (!function || !function->type || function->type->kind != kTypeFunctionBody) return nullptr;
  return static_cast<const function_body_M01*>(function->type)->module;
}

// Blocks between the local's block and its function's own block.
int nesting_depth(const block_rec_M01* block) {
  int depth = 0;
  // The link count bounds the walk at 256 steps, whatever the chain looks like.
  for (int links = 0; block && block->enclosing && links < 256; ++links) {
    // An enclosing block of another function ends the count. A local in its function's outermost
    // block has depth 0, one block further in has depth 1.
    if (block->enclosing->function != block->function) break;
    ++depth;
    block = block->enclosing;
  }
  return depth;
}

}  // namespace

const char* quote_name_M30(const char* name) {
  static std::string shown;
  const std::string text = name ? name : "";
  // An empty name is not plain and is shown as two back-quotes. A digit is accepted only after the
  // first character, so m1 stays as it is while 1m is quoted.
  bool plain = !text.empty() && ident_start(static_cast<unsigned char>(text[0]));
  for (char c : text)
    if (!ident_start(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
      plain = false;
  shown = plain ? text : "`" + text + "`";
  return shown.c_str();
}

std::string module_display_name_M30(const module_rec_M01* module) {
  if (!module) return {};
  return quote_name_M30(name_by_index_M01(module->name_index));
}

const symbol_rec_M01* symbol_function_M30(const symbol_rec_M01* symbol) {
  const block_rec_M01* block = symbol ? owning_block(symbol) : nullptr;
  return block ? block->function : nullptr;
}

const module_rec_M01* symbol_module_M30(const symbol_rec_M01* symbol) {
  if (!symbol) return nullptr;
  if (const module_rec_M01* m = owning_module(symbol)) return m;
  // A symbol not owned by a module is traced through its block to the function and from there to
  // the module; null at any step gives null.
  return module_of_function(symbol_function_M30(symbol));
}

std::string get_name_M30(const symbol_rec_M01* symbol) {
  if (!symbol) return {};
  const std::string name = symbol_text(symbol);
  switch (symbol->kind) {
    case 1: case 2: case 3: case 4: case 6: case 9: case 10: {
      const module_rec_M01* module = symbol_module_M30(symbol);
      // With no module there is no path prefix. A symbol without any owner is named by its index,
      // bypassing the name node that symbol_text prefers.
      if (!module) return symbol->owner_kind == kOwnerNone ? std::string(name_at(symbol->name_index)) : name;
      return module_display_name_M30(module) + "\\" + name;
    }
    case 7: case 8: case 11: case 12: case 13: case 14: case 15: {
      const symbol_rec_M01* function = symbol_function_M30(symbol);
      if (!function) return name;
      // One backslash follows the function and nesting_depth adds the rest: x in f of module m is
      // m\f\x at depth 0 and m\f\\x at depth 1. If the function has no module, the text starts
      // with the backslash.
      return module_display_name_M30(module_of_function(function)) + "\\" + symbol_text(function) +
             "\\" + std::string(static_cast<std::size_t>(nesting_depth(owning_block(symbol))), '\\') +
             name;
    }
    // The symbol's own name is not used here; the text comes from the owning module's name, and
    // without such an owner only the two backslashes remain.
    case kKindModule: return module_display_name_M30(owning_module(symbol)) + "\\\\";
    case 18: case 19: case 20: case 21: return name_at(symbol->name_index);
    default:
      internal_error_M00("get_name - M30", "unknown sc", symbol->kind, 0);
      return name;
  }
}

}  // namespace rimz80
