// User diagnostics: numbered templates, counted per module, printed into
// the listing (attached to a statement record) and on the console (with
// the marker bytes of the library build).
#pragma once

#include <cstdint>

#include "assembler/diagnostic_seams.h"

namespace assembler {

inline constexpr const char* kErrorWord = "Error";
inline constexpr const char* kWarningWord = "Warning";

// The arguments a template inserts: the text (0x03, 0x04; empty again
// after every report) and the number (0x05, 0x06).
void set_text_argument_A01(const char* text);
void set_number_argument_A01(std::int32_t value);
std::int32_t number_argument_A01();

// The template of a number, the back end's from 400 up; null when unknown.
const char* error_text_A01(int number);
const char* warning_text_A01(int number);

void count_error_A01();
void count_warning_A01();

// Pass 1: against the current statement.
void user_error_A01(int number, const char* text);
void warning_A01(int number);
void user_warning_A01(int number, const char* text);

// After pass 1: mode 1 the creation record of the label given, mode 2 the
// record given, else the current record of the pass; the caret points at
// the record's operation (1), operand (2) or label (3) column.
void user_error_pass2_A01(int mode, void* record, int number, int caret_type);
void user_warning_pass2_A01(int mode, void* record, int number, int caret_type);

// Common report: list file, console, and the fatal stop for a template
// with the fatal mark.
void report_problem_A01(int mode, StatementRecord* record, int number, const char* severity,
                        const char* template_text, int level);

// Appends a formatted diagnostic line (at most 128 characters) to the
// statement record that received the last diagnostic.
void error_to_AVM_A01(const char* format, ...) __attribute__((format(printf, 1, 2)));

void reset_diagnostics_A01();
// Hands the list lines of diagnostics raised before any statement record
// existed to the first record made.
void place_early_diagnostics_A01(StatementRecord* record);

}  // namespace assembler
