// Where the diagnostics engine learns the source position of a diagnostic
// and finds the statement record that receives it. The character sources
// and the scanner fill the position seam; the statement records fill the
// record seam. Until they are installed, positions are empty and no
// record exists.
#pragma once

#include <cstdint>

namespace assembler {

struct SourcePosition {
  const char* text = "";  // the source line
  const char* file = "";
  std::int32_t line = 0;
  int column = 0;  // caret column
};

// Kinds of open blocks for the 0x07 context line.
enum class OpenBlock { none, macro_recording, repeat_recording, conditional, structured };

struct PositionSeam {
  // Line number for the internal-error report.
  std::int32_t (*current_line_number)();
  // A generated line (macro, repeat or structured-assembly expansion) is
  // being read; its position is the current record's source text with the
  // current file and line.
  bool (*generated_line_pending)();
  SourcePosition (*generated_line_position)();
  // The previous token's line, file, line number and column.
  SourcePosition (*previous_token_position)();
  // The current line; the caret is the read position (less one unless the
  // scanner's position flag is set).
  SourcePosition (*current_line_position)();
  // The macro call the current input comes from, if any.
  bool (*current_macro_call)(SourcePosition* call);
  // The innermost open block and its starting line.
  OpenBlock (*innermost_block)(std::int32_t* start_line);
};

// A statement record (opaque here).
struct StatementRecord;

enum CaretType : int { kOperationColumn = 1, kOperandColumn = 2, kLabelColumn = 3 };

struct RecordSeam {
  // The nearest statement record at or before the current record.
  StatementRecord* (*nearest_statement)();
  // The current record while the pass flag is set (pass 1, object output).
  StatementRecord* (*current_in_pass)();
  // The record that was current when a label was first met.
  StatementRecord* (*creation_record)(void* label);
  // Line text, file and line from the record's line block.
  SourcePosition (*position_of)(StatementRecord* record);
  // A recorded column: operation, operand or label column.
  int (*column_of)(StatementRecord* record, int caret_type);
  int (*highest_severity)(StatementRecord* record);
  void (*raise_severity)(StatementRecord* record, int level);
  // A diagnostic line for the listing (at most 128 characters).
  void (*add_diagnostic_line)(StatementRecord* record, const char* text);
  // The macro call the record's statement comes from, if any.
  bool (*macro_call_of)(StatementRecord* record, SourcePosition* call);
};

const PositionSeam& position_seam();
const RecordSeam& record_seam();
void set_position_seam(const PositionSeam& seam);
void set_record_seam(const RecordSeam& seam);
// The seams of a build without character sources and records.
PositionSeam empty_position_seam();
RecordSeam empty_record_seam();

}  // namespace assembler
