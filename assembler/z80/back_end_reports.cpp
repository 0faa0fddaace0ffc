/*
 * Sends the back end's reports through a table of four function pointers, so the same calling code
 * works with different sinks. The table starts out with the diagnostics engine;
 * bind_back_end_reports replaces it as a whole, and the report functions use whichever is bound at
 * the moment of the call.
 */
#include "assembler/z80/back_end_reports.h"

#include "assembler/core_services.h"
#include "assembler/diagnostic_seams.h"
#include "assembler/diagnostics.h"
#include "assembler/statement_record.h"

namespace assembler::z80 {
namespace {

constexpr int kGivenRecord = 2;

void engine_error(int number, const char* text) { user_error_AI00(number, text); }
void engine_warning(int number) { warning_A01(number); }
void engine_error_pass2(StatementRecord* s, int number) {
  user_error_pass2_A01(kGivenRecord, s, number, kOperandColumn);
}
void engine_warning_pass2(StatementRecord* s, int number) {
  user_warning_pass2_A01(kGivenRecord, s, number, kOperandColumn);
}

BackEndReports bound = engine_reports();

}  // namespace

BackEndReports engine_reports() {
  return BackEndReports{engine_error, engine_warning, engine_error_pass2, engine_warning_pass2};
}

// All four pointers must be set, as the report functions call them without a null test.
void bind_back_end_reports(const BackEndReports& reports) { bound = reports; }

void report_error(int number, const char* text) { bound.error(number, text); }
void report_warning(int number) { bound.warning(number); }
void report_error_pass2(StatementRecord* s, int number) { bound.error_pass2(s, number); }
void report_warning_pass2(StatementRecord* s, int number) { bound.warning_pass2(s, number); }

}  // namespace assembler::z80
