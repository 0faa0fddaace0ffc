#include "simulator/debugger/program_db/names.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "simulator/debugger/program_db/database.h"

namespace rimz80 {

name_node_M01* intern_name_M01(std::string_view text, bool& made) {
  ProgramDatabase& db = program_db();
  auto found = db.name_tree.find(text);
  made = found == db.name_tree.end();
  if (!made) return found->second;
  auto* node = db.arena.make<name_node_M01>();
  node->text = db.arena.copy_text(text.data(), text.size());
  node->name_index = kNoName;
  db.name_tree.emplace(std::string_view(node->text, text.size()), node);
  return node;
}

uint32_t enter_name_M01(const char* text) {
  ProgramDatabase& db = program_db();
  bool made = false;
  name_node_M01* node = intern_name_M01(text ? text : "", made);
  if (made) node->name_index = append_name_entry_M01({kNameText, node->text, kNoName, node, 0});
  db.last_name_node = node;
  db.last_name_new = made;
  return node->name_index;
}

name_node_M01* last_name_node_M01() { return program_db().last_name_node; }
bool last_name_was_new_M01() { return program_db().last_name_new; }

uint32_t append_name_entry_M01(const name_entry_M01& entry) {
  ProgramDatabase& db = program_db();
  auto* copy = db.arena.make<name_entry_M01>();
  *copy = entry;
  db.names.push_back(copy);
  return static_cast<uint32_t>(db.names.size() - 1);
}

uint32_t name_table_size_M01() { return static_cast<uint32_t>(program_db().names.size()); }

const name_entry_M01* name_table_entry_M01(uint32_t index) {
  const ProgramDatabase& db = program_db();
  return index < db.names.size() ? db.names[index] : nullptr;
}

const name_entry_M01* name_entry_by_index_M01(uint32_t index) {
  const name_entry_M01* entry = name_table_entry_M01(index);
  if (entry && entry->kind == kNameAlias) entry = name_table_entry_M01(entry->parent);
  return entry && entry->kind == kNameText ? entry : nullptr;
}

const char* name_by_index_M01(uint32_t index) {
  const name_entry_M01* entry = name_entry_by_index_M01(index);
  return entry && entry->text ? entry->text : "";
}

name_node_M01* find_name_node_M01(const char* name) {
  return find_name_node_M01(std::string_view(name ? name : ""));
}

name_node_M01* find_name_node_M01(std::string_view name) {
  const ProgramDatabase& db = program_db();
  auto found = db.name_tree.find(name);
  return found == db.name_tree.end() ? nullptr : found->second;
}

// A scope entry (a block) has no text and adds nothing, so a name inside a
// nested block reads "function::name". The walk stops after as many steps
// as the table has entries, so a parent cycle in a file cannot hang it.
std::string scope_name_text_M01(uint32_t index) {
  std::vector<const name_entry_M01*> chain;
  const std::size_t limit = program_db().names.size();
  for (std::size_t steps = 0; index != kNoName && steps < limit; ++steps) {
    const name_entry_M01* entry = name_table_entry_M01(index);
    if (!entry) break;
    if (entry->kind != kNameAlias) chain.push_back(entry);
    index = entry->parent;
  }
  std::string text;
  bool first = true;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if ((*it)->kind != kNameText) continue;
    if (!first) text += "::";
    text += (*it)->text ? (*it)->text : "";
    first = false;
  }
  return text;
}

void free_name_table_M01() { program_db().names.clear(); }

}  // namespace rimz80
