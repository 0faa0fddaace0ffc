// The compiler's one diagnostic printer: numbered errors and warnings from
// the two template tables, internal errors, and the fatal stop.
#pragma once

#include <cstdint>
#include <cstdio>

namespace compiler {

// Where a diagnostic points: the source line as kept for messages, the
// column (1-based), the file name and the line number.
struct SourcePosition {
  const char* text = nullptr;
  int column = 0;
  const char* file = nullptr;
  std::int32_t line = 0;
};

// Filled by the scanner; until a source is being read it points nowhere.
struct PositionSeam {
  SourcePosition (*current_token)() = nullptr;
  SourcePosition (*previous_token)() = nullptr;
  bool (*in_directive_line)() = nullptr;
  // What template byte \007 prints for the current token ("" for none).
  const char* (*unexpected_token_text)() = nullptr;
  // Skips tokens to a synchronising one and returns it.
  int (*skip_to_sync)(int kind) = nullptr;
};

void set_position_seam(const PositionSeam& seam);
const PositionSeam& position_seam();

struct DiagnosticState {
  std::int32_t error_count = 0;
  std::int32_t warning_count = 0;
  std::int32_t last_line = 0;
  int last_column = 0;
  const char* last_file = nullptr;
  bool last_known = false;
  int backend_messages = 0;
  bool ending = false;  // the fatal stop is under way
};

void report_error_M00(int n);
int report_warning_M00(int n);
void warning_at_line_M00(int n, std::int32_t line);
int error_and_skip_M00(int n, int kind);
int skip_to_sync_M00(int kind);
[[noreturn]] void report_internal_error_M00(const char* function_name, const char* diagnostic, int p0, int p1);
[[noreturn]] void fatal_abort_M00();
void fp_warnings(int kind);

// The templates; null for a number the table does not hold.
const char* error_text(int n);
const char* warning_text(int n);

}  // namespace compiler
