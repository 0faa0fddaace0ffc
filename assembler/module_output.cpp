/*
 * Holds the one table of output functions that the passes call, and supplies the defaults used
 * until bind_module_output replaces the table as a whole. The defaults do nothing, except for the
 * last, which adds up the counts and prints a summary with the code size taken from the record
 * chain.
 */
#include "assembler/module_output.h"

#include "assembler/avm_records.h"
#include "assembler/host.h"
#include "assembler/option_state.h"
#include "assembler/run_state.h"
#include "assembler/segments.h"
#include "assembler/storage.h"

namespace assembler {
namespace {

void no_record(StatementRecord*) {}
void nothing() {}
void no_object(ChainRecord*) {}

// The output of a run without a listing: the run totals and the console
// summary.
void summary_only(bool, bool ends_source) {
  RunCounters& c = counters();
  // The totals are added before the silent test, so a silent run still counts its errors and
  // warnings.
  c.total_errors += c.module_errors;
  c.total_warnings += c.module_warnings;
  if (options().silent) return;
  console_text("\nErrors:   %d\n", c.module_errors);
  console_text("Warnings: %d\n", c.module_warnings);
  console_text("Bytes: %ld\n", module_code_bytes_A03());
  // Run totals appear only at the end of the source and only for two or more modules.
  if (!ends_source || c.modules < 2) return;
  console_text("\nModules:   %d\n", c.modules);
  console_text("Total errors:   %d\n", c.total_errors);
  console_text("Total warnings: %d\n", c.total_warnings);
}

ModuleOutput output = default_module_output();

}  // namespace

ModuleOutput default_module_output() {
  return ModuleOutput{no_record, nothing, nothing, no_object, nothing, summary_only};
}

const ModuleOutput& module_output() { return output; }
void bind_module_output(const ModuleOutput& replacement) { output = replacement; }

// Rewinds from the current record to the head of its chain, then adds sizes. A 3-byte instruction
// and 10 bytes of storage whose data_flag is 0 give 3.
long module_code_bytes_A03() {
  long bytes = 0;
  ChainRecord* r = current_record_A08();
  while (r != nullptr && r->previous != nullptr) r = r->previous;
  for (; r != nullptr; r = r->next) {
    const StatementRecord* s = as_statement(r);
    if (s == nullptr) continue;
    if (s->kind == kInstruction) bytes += s->size;
    if ((s->kind == kStorage || s->kind == kAlignment) && s->storage() != nullptr && s->storage()->data_flag != 0)
      bytes += s->size;
  }
  return bytes;
}

}  // namespace assembler
