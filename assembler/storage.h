// Alignment and storage statements, the storage blocks they attach to
// their records, and the data items of the data directives.
#pragma once

#include <cstdint>

#include "assembler/statement_parts.h"

namespace assembler {

inline constexpr std::uint32_t kReservesSpace = 0x2000;  // listing flag
inline constexpr std::uint32_t kGeneratedLine = 0x1000;  // listing flag

void align_directive_A10(IdentNode* label);
void alignram_directive_A10(IdentNode* label);
void even_directive_A10(IdentNode* label);
void odd_directive_A10(IdentNode* label);

void alignment_fill_A10(bool comma_form, int data_flag);
StorageList* new_storage_block_A10(int data_flag, StatementRecord* record);
void dump_storage_A09(IdentNode* label, int unit_code, ExpressionNode* count, int kind);
// DEFS: the current token starts the count.
void defs_storage_A09(IdentNode* label, int unit_code);
StringRecord* pad_string_A09(const StringRecord* item, int unit, int maximum);
StringRecord* align_string(int exponent, const StringRecord* item, std::int32_t offset);

// Data items (DEFB, DEFW, DEFA, DEFD, DEFM and alignment fill values).
int data_item_A08(IdentNode* label, int size_code, int options);
int parse_data_value_A08(StorageList* block, int size_code, int options, std::int32_t running_offset,
                         bool no_advance);
HexBytes* hex_string_record_A05(int digits, int size);

// The bytes a data statement or filled alignment stands for, where every
// value is known (tests and the listing stand-in).
void data_bytes_of(const StatementRecord* record, std::uint8_t* out, std::int32_t room, std::int32_t* length);

void reset_storage_A10();

}  // namespace assembler
