// The statement records a module's listing prints, in order: one source
// line gives one listing line, so a record that repeats the line of the
// record added before it is not added again.
#pragma once

#include <cstdint>

#include "assembler/statement_record.h"

namespace assembler {

void add_to_listing_A01(StatementRecord* record);
// Empties the record's cell (the record is no longer listed).
void remove_from_listing_A01(StatementRecord* record);
// The next listed record whose listing flags have none of the mask bits;
// with all false only records without generated-line flags. restart
// starts from the first cell. Null at the end.
StatementRecord* next_listed_record_A01(bool restart, std::uint32_t exclusion_mask, bool all);
// Per module.
void clear_listing_A01();

void reset_listing_list_A01();

}  // namespace assembler
