// Symbol records: making them, and the queries over them.
#pragma once

#include <cstdint>

#include "simulator/debugger/program_db/records.h"

namespace rimz80 {

// A record with the fields given, its name index taken from the node (if
// any), every other field zero. The caller links it where it belongs.
symbol_rec_M01* new_symbol_M01(name_node_M01* node, uint8_t kind, uint32_t value,
                               uint8_t memory_class);
// Puts a symbol at the head of its name node's list.
void link_symbol_M01(symbol_rec_M01* symbol);

// Among the symbols of the name's node, the first made under that index.
symbol_rec_M01* function_symbol_of_name_M01(uint32_t name_index);
bool symbol_visible_in_M01(const symbol_rec_M01* symbol, const module_rec_M01* module);
// A symbol whose name's scope is a named aggregate becomes its static member.
void add_static_member_M01(uint32_t parent, symbol_rec_M01* symbol);

}  // namespace rimz80
