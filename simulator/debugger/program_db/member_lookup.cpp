// Finding a member of an aggregate by name; several members of one name
// (overloaded member functions) are offered to the user to choose from.
#include <cstring>
#include <string>
#include <vector>

#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/symbols.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/list_select.h"

namespace rimz80 {

namespace {

bool is_function_kind(const type_rec_M01* type) {
  return type && (type->kind == kTypeFunction || type->kind == kTypeFunctionBody ||
                  type->kind == kTypeFuncAttribute);
}

std::string display_text(const member_node_M01* member) {
  if (is_function_kind(member->type.type)) {
    if (const symbol_rec_M01* symbol = function_symbol_of_name_M01(member->name_index))
      return symbol_declaration_text_M01(symbol);
  }
  return declaration_text_M01(member->name_index, 0, member->type.type);
}

}  // namespace

void set_preferred_member_name_M01(uint32_t name_index) {
  program_db().preferred_member_name = name_index;
}

void set_interactive_choice_M01(uint8_t on) { program_db().interactive_choice = on; }

member_node_M01* find_member_M01(const aggregate_type_M01* aggregate, const char* name,
                                 int choose) {
  if (!aggregate || !name) return nullptr;
  const ProgramDatabase& db = program_db();
  std::vector<member_node_M01*> matches;
  for (member_node_M01* m = aggregate->members; m; m = m->next) {
    if (std::strcmp(name_by_index_M01(m->name_index), name) != 0) continue;
    if (!choose) return m;
    if (db.preferred_member_name != kNoName && m->name_index == db.preferred_member_name) return m;
    matches.push_back(m);
  }
  if (matches.empty() || !db.interactive_choice) return nullptr;
  if (matches.size() == 1) return matches.front();
  std::vector<std::string> texts;
  texts.reserve(matches.size());
  for (const member_node_M01* m : matches) texts.push_back(display_text(m));
  std::vector<const char*> list;
  for (const std::string& t : texts) list.push_back(t.c_str());
  list.push_back(nullptr);
  const int chosen = run_list_select_dialog(list.data(), "Resolve ambiguity");
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= matches.size()) {
    set_message_text_M00(MessageTable::error, "Operation");
    error_M00(123);
  }
  return matches[static_cast<std::size_t>(chosen)];
}

}  // namespace rimz80
