#include "assembler/define_records.h"

#include <cstring>

#include "assembler/core_services.h"
#include "assembler/ident_tree.h"
#include "assembler/option_state.h"

namespace assembler {
namespace {

// Without a cross-reference listing no record needs its own position.
DefinePosition shared_position{0, 0, nullptr};

char* copy_text(const char* text) {
  std::size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(get_memory_AI00(length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

IdentNode* enter_define_name(const char* name) {
  int size = static_cast<int>(std::strlen(name)) + 1;
  enter_ident_A07(name, size, false, false);
  return current_ident();
}

}  // namespace

DefineRecord* new_define_record(std::int32_t parameter_count, const char* text, int file_number,
                                std::int32_t line) {
  auto* record = static_cast<DefineRecord*>(get_memory_AI00(sizeof(DefineRecord)));
  *record = DefineRecord{};
  record->parameter_count = parameter_count;
  record->text = copy_text(text != nullptr ? text : "");
  if (options().cross_reference != 0) {
    auto* position = static_cast<DefinePosition*>(get_memory_AI00(sizeof(DefinePosition)));
    *position = DefinePosition{file_number, line, nullptr};
    record->definition = position;
  } else {
    record->definition = &shared_position;
  }
  return record;
}

bool define_symbol(const char* name, const char* text, int file_number) {
  IdentNode* node = enter_define_name(name);
  bool had_definition = node->define != nullptr;
  node->define = new_define_record(kPlainSymbol, text, file_number, 0);
  return had_definition;
}

int undefine_symbol(const char* name) {
  IdentNode* node = ident_tree_empty() ? nullptr : search_ident_tree_A07(name);
  if (node == nullptr || node->define == nullptr) return 1;
  node->define = nullptr;
  return 0;
}

DefineRecord* define_predefined_symbol(const char* name, DefineTextFunction text) {
  IdentNode* node = enter_define_name(name);
  DefineRecord* record = new_define_record(kPredefinedSymbol, "", 0, 0);
  record->text_function = text;
  node->define = record;
  return record;
}

void reset_define_records() { shared_position = DefinePosition{0, 0, nullptr}; }

}  // namespace assembler
