// The name table and the name tree: every text the database keeps as a name
// is interned once in the tree (byte-wise, case-sensitive order); the table
// gives each name record of the file its index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "simulator/debugger/program_db/records.h"

namespace rimz80 {

// Enters a text in the tree. Returns the index kept at its node (a new
// kind-1 table entry when the text is new); the node is the last name node.
uint32_t enter_name_M01(const char* text);
name_node_M01* last_name_node_M01();
// The tree's node of a text, made when absent (then with no table entry:
// the caller appends the entry that the node is to keep).
name_node_M01* intern_name_M01(std::string_view text, bool& made);
bool last_name_was_new_M01();

// Appends a table entry and returns its index.
uint32_t append_name_entry_M01(const name_entry_M01& entry);
uint32_t name_table_size_M01();

// The kind-1 entry an index stands for (an alias is followed once), or null.
const name_entry_M01* name_entry_by_index_M01(uint32_t index);
// The raw table entry, or null.
const name_entry_M01* name_table_entry_M01(uint32_t index);
// The entry's text, or the empty text.
const char* name_by_index_M01(uint32_t index);
name_node_M01* find_name_node_M01(const char* name);
name_node_M01* find_name_node_M01(std::string_view name);
// The qualified name, outermost scope first, joined with "::".
std::string scope_name_text_M01(uint32_t index);

// The name tree in order, for walks over every name.
template <class Visit>
void for_each_name_node_M01(Visit&& visit);

void free_name_table_M01();

}  // namespace rimz80

#include "simulator/debugger/program_db/database.h"

template <class Visit>
void rimz80::for_each_name_node_M01(Visit&& visit) {
  for (auto& [text, node] : program_db().name_tree) visit(node);
}
