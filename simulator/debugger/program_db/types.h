// Type records: reading them from t_type, resolving their references once
// the global part of the file is read, and the queries over them.
#pragma once

#include <cstdint>
#include <string>

#include "simulator/debugger/program_db/records.h"

namespace rimz80 {

// The static undefined record (kind 0).
type_rec_M01* undefined_type_M01();
// The static record of a base code (1 to 14, 45 to 48, 54), else null.
type_rec_M01* base_type_rec_M01(uint32_t code);
const char* type_code_name_M01(uint32_t code);

// Reads one t_type record after its tag.
void read_type_M01();
// The record of a type index. An unknown index is reported as an internal
// error and gives the undefined record, never null.
type_rec_M01* get_type_ptr(uint16_t index);
// Resolves every type reference read so far.
void act_vorda_eof();

// A fresh attribute record (kind 21) over a base type.
attribute_type_M01* new_attribute_type_M01(type_rec_M01* base, uint8_t memory_kind);

// Follows attribute (21, 42, 43) and typedef records to the type beneath.
// A chain longer than 64 records can only be a cycle: fatal error 22.
type_rec_M01* underlying_type_M01(type_rec_M01* type);
// The function record (kind 20) beneath a function or func attribute type.
function_type_M01* function_type_of_M01(type_rec_M01* type);
bool is_aggregate_kind_M01(const type_rec_M01* type);
// The longest typedef or attribute chain a file may hold.
constexpr int kTypeChainLimit = 64;
[[noreturn]] void corrupted_file_M01();

aggregate_type_M01* find_aggregate_by_name_M01(const char* qualified_name);
aggregate_type_M01* find_aggregate_by_index_M01(uint32_t name_index);

// The member named so, or null; with choose set, several matches are
// offered to the user (Algorithms of the member lookup).
member_node_M01* find_member_M01(const aggregate_type_M01* aggregate, const char* name,
                                 int choose);
// The name index that expression evaluation prefers among equal names
// (0xFFFFFFFF for none), and whether several matches may be offered.
void set_preferred_member_name_M01(uint32_t name_index);
void set_interactive_choice_M01(uint8_t on);

std::string declaration_text_M01(uint32_t name_index, uint32_t object_attribute,
                                 const type_rec_M01* type);
std::string symbol_declaration_text_M01(const symbol_rec_M01* symbol);

void default_base_sizes_M01();
void default_pointer_sizes_M01();
void prepare_type_table_M01();

}  // namespace rimz80
