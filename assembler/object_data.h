// The object records of data statements, reservations and filled
// alignments. Every item asks for room in the staging buffer first, so a
// long statement goes on in continuation machine records.
#pragma once

#include "assembler/statement_parts.h"

namespace assembler {

// One storage block of a data statement.
void dump_data_item_A23(StatementRecord* statement, const StorageList* block);

// A gap: the origin after the statement.
void dump_org_A23(const StatementRecord* statement);

// An alignment statement: its padding as copies of the fill value, or a gap.
void dump_alignment_fill_A23(StatementRecord* statement);

}  // namespace assembler
