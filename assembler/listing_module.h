// A module's listing after its object output: the diagnostics block, one
// line per listed statement, the tables, the summary box, and the console
// summary.
#pragma once

namespace assembler {

// written: the module went to the object file; ends_source: it ended with
// END (the run's totals follow its summary).
void list_module_A03(bool written, bool ends_source);

void reset_listing_module_A03();

}  // namespace assembler
