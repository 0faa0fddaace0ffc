// What the passes hand to the object writer and the listing. Until those
// are bound, nothing is written and the module's end only adds its counts
// to the run totals and prints the console summary.
#pragma once

#include "assembler/statement_record.h"

namespace assembler {

struct ModuleOutput {
  // A filled statement record for the listing list (list file open).
  void (*offer_record)(StatementRecord* record);
  void (*start_page)();
  // The list header of the module.
  void (*list_header)();
  // The module's object records from the joined module list.
  void (*write_object)(ChainRecord* module_list);
  // The final byte of the object file (at least one module written).
  void (*end_object_file)();
  // Listing, summary and run totals of the module.
  void (*list_module)(bool written, bool ends_source);
};

const ModuleOutput& module_output();
void bind_module_output(const ModuleOutput& output);
ModuleOutput default_module_output();

// The code bytes of a module as the stand-in summary counts them.
long module_code_bytes_A03();

}  // namespace assembler
