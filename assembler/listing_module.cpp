#include "assembler/listing_module.h"

#include <cstdio>
#include <string>

#include "assembler/back_end.h"
#include "assembler/expression.h"
#include "assembler/host.h"
#include "assembler/listing_line.h"
#include "assembler/listing_list.h"
#include "assembler/listing_output.h"
#include "assembler/listing_tables.h"
#include "assembler/object_file.h"
#include "assembler/object_module.h"
#include "assembler/option_state.h"
#include "assembler/run_state.h"
#include "assembler/statement_parts.h"

namespace assembler {
namespace {

constexpr std::uint32_t kNewPage = 0x800;
constexpr std::uint32_t kGeneratedRecord = 0x1000;
constexpr std::uint32_t kCycleCounts = 0x80;
constexpr int kBoxInner = 28;
constexpr const char* kBoxLine = "##############################\n";

std::int32_t run_cycles = 0;

bool has_diagnostics(const RunCounters& c) { return c.module_errors != 0 || c.module_warnings != 0; }

void print_diagnostic_lines(StatementRecord* s) {
  for (const DiagnosticLine* d = s->diagnostics(); d != nullptr; d = d->next)
    print_listing_line_A01(s, d->text, true);
}

// Lines of expansions that the listing flags leave out.
bool excluded(const StatementRecord* s) {
  const std::uint32_t flags = s->listing_flags;
  const std::uint16_t generated = s->generated_flags;
  if ((generated & 0x2) && !(flags & kListMacroExpansion)) return true;
  if ((generated & 0x1) && !(flags & kListStructuredLines)) return true;
  if ((generated & 0x4) && !(flags & kListRepeatLines)) return true;
  return false;
}

void diagnostics_block() {
  for (StatementRecord* s = next_listed_record_A01(true, 0, true); s != nullptr;
       s = next_listed_record_A01(false, 0, true))
    print_diagnostic_lines(s);
  list_newline_A01();
  list_newline_A01();
}

void body() {
  for (StatementRecord* s = next_listed_record_A01(true, 0, true); s != nullptr;
       s = next_listed_record_A01(false, 0, true)) {
    if (!(s->listing_flags & kListOn)) continue;
    const ExpressionNode* cycles = s->cycle_counter();
    if (cycles != nullptr && cycles->state == kAbsolute) set_module_cycles_A01(cycles->value);
    if (s->listing_flags & kNewPage) page_header_A01();
    if (s->severity >= kErrorSeverity) {
      print_diagnostic_lines(s);
      continue;
    }
    if ((s->listing_flags & kGeneratedRecord) || excluded(s)) continue;
    print_listing_line_A01(s, s->line.text, false);
    print_diagnostic_lines(s);
  }
}

bool counts_cycles() {
  return (get_target_limits_B00() & kNoCycleCounts) == 0 && (options().listing_flags & kCycleCounts) != 0;
}

void box_line(const char* format, long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  list_char('#');
  list_text(center_text_A03(text, kBoxInner));
  list_text("#\n");
}

void summary_box(const RunCounters& c, std::int32_t bytes, bool errors, bool totals) {
  list_text(kBoxLine);
  if (!errors) box_line("CRC:%lX", static_cast<long>(current_crc_A23()));
  box_line("Errors:   %ld", static_cast<long>(c.module_errors));
  box_line("Warnings: %ld", static_cast<long>(c.module_warnings));
  box_line("Bytes: %ld", static_cast<long>(bytes));
  if (counts_cycles()) box_line("Cycles:  %ld", static_cast<long>(module_cycles_A01()));
  if (totals) {
    box_line("Modules:        %ld", static_cast<long>(c.modules));
    box_line("Total errors:   %ld", static_cast<long>(c.total_errors));
    box_line("Total warnings: %ld", static_cast<long>(c.total_warnings));
    if (counts_cycles()) box_line("Total cycles: %ld", static_cast<long>(run_cycles));
  }
  list_text(kBoxLine);
  list_text("\n\n\n");
  list_char('\f');
  set_page_line_count_A01(0);
}

void console_summary(const RunCounters& c, std::int32_t bytes, bool totals) {
  console_text("\nErrors:   %ld\n", static_cast<long>(c.module_errors));
  console_text("Warnings: %ld\n", static_cast<long>(c.module_warnings));
  console_text("Bytes: %ld\n", static_cast<long>(bytes));
  if (!totals) return;
  console_text("\nModules:   %ld\n", static_cast<long>(c.modules));
  console_text("Total errors:   %ld\n", static_cast<long>(c.total_errors));
  console_text("Total warnings: %ld\n", static_cast<long>(c.total_warnings));
}

}  // namespace

void list_module_A03(bool written, bool ends_source) {
  RunCounters& c = counters();
  const bool diagnostics = has_diagnostics(c);
  set_module_has_diagnostics_A01(diagnostics);
  set_listing_started_A01(true);
  if (listing_open_A01()) {
    if (diagnostics) diagnostics_block();
    if (written) body();
  }
  c.total_errors += c.module_errors;
  c.total_warnings += c.module_warnings;
  run_cycles += module_cycles_A01();
  const bool totals = ends_source && c.modules >= 2;
  const std::int32_t bytes = written ? module_code_bytes_A23() : 0;
  if (listing_open_A01()) {
    if (options().listing_flags & kListSymbolTables) print_tables_A03();
    summary_box(c, bytes, c.module_errors != 0, totals);
  }
  if (!options().silent) console_summary(c, bytes, totals);
}

void reset_listing_module_A03() { run_cycles = 0; }

}  // namespace assembler
