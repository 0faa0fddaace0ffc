// How the back end reports: in pass 1 against the statement being read, in
// pass 2 against the statement being encoded. A line assembler binds its
// own sink; the assembler binds the diagnostics engine.
#pragma once

namespace assembler {
struct StatementRecord;
}

namespace assembler::z80 {

struct BackEndReports {
  void (*error)(int number, const char* text);
  void (*warning)(int number);
  // The record's line block shows the error afterwards.
  void (*error_pass2)(StatementRecord* statement, int number);
  void (*warning_pass2)(StatementRecord* statement, int number);
};

BackEndReports engine_reports();
void bind_back_end_reports(const BackEndReports& reports);

void report_error(int number, const char* text = nullptr);
void report_warning(int number);
void report_error_pass2(StatementRecord* statement, int number);
void report_warning_pass2(StatementRecord* statement, int number);

}  // namespace assembler::z80
