/*
 * Keeps statement records sorted by address while single records are added and whole tables are
 * merged. Both operations rely on the tables being in order already, and running out of memory in
 * them ends in out_of_memory.
 */
#include "linker/placement/source_positions.h"

#include <algorithm>
#include <new>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

bool address_below(const StatementRecord& a, const StatementRecord& b) {
  return a.address < b.address;
}

}  // namespace

void insert_statement_record(const StatementRecord& record, SourcePositionTable& table) {
  auto& records = table.statements;
  try {
    // Only a record below the last address needs a search and a shift of the records behind it.
    if (!records.empty() && record.address < records.back().address) {
      records.insert(std::lower_bound(records.begin(), records.end(), record, address_below),
                     record);
      return;
    }
    records.push_back(record);
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}

void merge_source_positions(const SourcePositionTable& source, SourcePositionTable& destination) {
  // Inserting a vector's own elements into itself is not allowed, so a self-merge works from a
  // copy and doubles each record.
  if (&source == &destination) {
    const SourcePositionTable copy = source;
    merge_source_positions(copy, destination);
    return;
  }
  auto& records = destination.statements;
  try {
    // Kept as a count, not an iterator, because the insertion may reallocate the vector.
    const auto old_size = static_cast<std::ptrdiff_t>(records.size());
    records.insert(records.end(), source.statements.begin(), source.statements.end());
    // Both halves are sorted: a stable merge gives the order of a stable sort
    // of the whole, in linear time.
    std::inplace_merge(records.begin(), records.begin() + old_size, records.end(), address_below);
    destination.line_records.insert(destination.line_records.end(), source.line_records.begin(),
                                    source.line_records.end());
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}

std::uint32_t first_statement_address(const SourcePositionTable& table) {
  return table.statements.empty() ? 0 : table.statements.front().address;
}

}  // namespace linker
