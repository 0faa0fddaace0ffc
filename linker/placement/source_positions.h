// The statement records of a segment part (or of a module's absolute code),
// kept in address order so that the output phase can walk them in order.
#pragma once

#include <cstdint>
#include <vector>

namespace linker {

struct scoped_name;  // the plain name record of the type model

struct StatementRecord {
  std::uint32_t address;
  std::uint16_t file;
  // In the order of the object file's source-statement record.
  std::uint16_t line;
  std::uint16_t column;
  std::uint16_t end_line;
  std::uint16_t end_column;
  std::uint8_t flag;
};

// A function start that the object reader records beside the statements.
struct FunctionStartRecord {
  std::uint32_t location;
  const scoped_name* name;
};

struct SourcePositionTable {
  std::vector<StatementRecord> statements;  // ascending address
  // Carried along when tables merge; the object reader fills it.
  std::vector<FunctionStartRecord> line_records;
};

// A record whose address equals earlier ones goes behind the last record
// when that has the same address, else in front of the records with that
// address. In-order insertion is an append.
void insert_statement_record(const StatementRecord& record, SourcePositionTable& table);
// Moves the source's records into the destination, keeping address order;
// among equal addresses the destination's records come first.
void merge_source_positions(const SourcePositionTable& source, SourcePositionTable& destination);
// 0 for an empty table.
std::uint32_t first_statement_address(const SourcePositionTable& table);

}  // namespace linker
