// Creating and filling the statement records of pass 1 and the marker
// records of the segment chains.
#pragma once

#include <cstdint>
#include <type_traits>

#include "assembler/statement_parts.h"

namespace assembler {

// The record most recently placed in the current segment's chain; new
// records are linked in behind it.
ChainRecord* current_record_A08();
void set_current_record_A08(ChainRecord* record);
// The current record when it is a statement record, else null.
StatementRecord* current_statement_A08();
// The nearest statement record at or before the current record.
StatementRecord* nearest_statement_A08();

void new_avm_record_A08(int force);
StatementRecord* insert_avm_struct_A08(ChainRecord* before);
void clear_avm_record_A08(StatementRecord* record);
void kill_backend_struct_A08();
ChainRecord* new_marker_record_A08(int code);
void dump_asm_op_A08(int kind, IdentNode* operation, LabelListCell* labels);
// Counts a record made a generated declaration (dump_asm_op_A08 counts its
// own); the count since the last call, for the module being written.
void note_generated_declaration_A08();
std::int64_t take_module_declarations_A08();

// A label list of one label (null for none).
LabelListCell* single_label_list(IdentNode* label);
inline bool is_statement(const ChainRecord* r) { return r != nullptr && r->tag == kStatementTag; }
inline StatementRecord* as_statement(ChainRecord* r) {
  return is_statement(r) ? static_cast<StatementRecord*>(r) : nullptr;
}

// The name of the statement's file; null for a record that has none.
const char* statement_file(const StatementRecord* record);
inline constexpr std::uint32_t kEmptyFileNumber = 1;  // the file number of the empty name

// The record's block of rarely set parts, made (cleared) on first use.
StatementParts& statement_parts(StatementRecord* record);
// Sets one of them; a null one makes no block.
template <class T>
void set_statement_part(StatementRecord* record, T StatementParts::*field, std::type_identity_t<T> value) {
  if (value == nullptr && record->parts == nullptr) return;
  statement_parts(record).*field = value;
}

// Zeroed memory from the run's allocator (which does not clear it).
void* cleared_memory(std::size_t bytes);
template <class T>
T* cleared() {
  return static_cast<T*>(cleared_memory(sizeof(T)));
}
char* copy_text(const char* text);

// The columns of the statement being read, kept by the statement driver.
struct StatementColumns {
  int label = 0;
  int operation = 0;
};
StatementColumns& statement_columns();

// Cycle mode for new records (CYCMAX, CYCMIN, CYCMEAN).
int& cycle_mode_A10();

// The diagnostics engine's view of the records.
void install_record_seam_A08();

void reset_avm_records_A08();

}  // namespace assembler
