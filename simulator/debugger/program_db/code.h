// The code side of the database: the per-class address trees of symbol and
// statement entries, statements with their source ranges, source files,
// function entries and bodies, blocks, and the segment table.
#pragma once

#include <cstdint>

#include "simulator/debugger/program_db/records.h"

namespace rimz80 {

// --- queries ---------------------------------------------------------------------
const stmt_entry_M01* statement_at_M01(uint32_t address, uint8_t memory_class);
const stmt_entry_M01* statement_or_pending_at_M01(uint32_t address, uint8_t memory_class);
const addr_entry_M01* symbol_entry_at_M01(uint32_t address, uint8_t memory_class);
const stmt_entry_M01* search_statements_M01(uint32_t address, int memory_class);
bool is_asm_statement_M01(const stmt_entry_M01* statement);
uint32_t prev_tree_address_M01(uint32_t address, uint8_t memory_class);
uint32_t next_tree_address_M01(uint32_t address, uint8_t memory_class);
// The first entry made at the address in a class's tree.
const addr_entry_M01* find_tree_address_M01(uint32_t address, uint8_t memory_class);
const seg_range_M01* find_segment_range_M01(uint32_t address, uint8_t slot);
const seg_slot_M01* segment_slot_M01(uint8_t slot);
source_file_M01* find_source_file_M01(const char* name);
source_file_M01* first_source_file_M01();

// The entries of a class's tree in address order, each node with its chain.
template <class Visit>
void for_each_tree_node_M01(uint8_t memory_class, Visit&& visit);

// --- building (the Vorda loader) ------------------------------------------------------
addr_entry_M01* add_symbol_entry_M01(symbol_rec_M01* symbol, uint32_t address,
                                     uint8_t memory_class);
void record_statement_M01(uint16_t line, uint16_t column, uint16_t end_line, uint16_t end_column,
                          uint8_t kind, bool module_level);
void remove_statement_range_M01(stmt_entry_M01* statement);

// Reads a function record's head (after its tag) and its own block's header;
// returns the tag that follows.
uint8_t begin_function_M01(uint8_t tag);
// Reads a block header (after its tag); returns the tag that follows.
uint8_t begin_block_M01(uint8_t tag);
void end_function_M01();
void end_block_M01();
void close_function_M01();
symbol_rec_M01* implicit_function_M01(symbol_rec_M01* label);
bool open_function_at_M01(uint32_t address);
// Adds a symbol of a function or block record to the body's lists.
void add_to_function_lists_M01(symbol_rec_M01* symbol);
// Removes the function entries whose functions kept no statements.
void drop_functions_without_statements_M01(module_rec_M01* module);

// t_file and t_file_ref (after the tag); t_new_file's index.
void act_src_file(bool reference);
void select_file_node_M01(uint16_t index);
module_file_node_M01* file_node_at_M01(uint16_t index);

void insert_seg_range_M01(uint8_t slot, const seg_range_M01& range);
void close_seg_range_M01();
seg_slot_M01& segment_slot_for_M01(uint8_t slot);

// The source lines a mixed view shows before each statement.
void statement_line_spans_M01();

}  // namespace rimz80

#include "simulator/debugger/program_db/database.h"

template <class Visit>
void rimz80::for_each_tree_node_M01(uint8_t memory_class, Visit&& visit) {
  if (memory_class >= kMemoryClasses) return;
  for (auto& [address, entry] : program_db().trees[memory_class]) visit(entry);
}
