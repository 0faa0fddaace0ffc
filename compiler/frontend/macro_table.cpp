/*
 * Keeps macro definitions by name in the run context's map, where a new definition replaces the
 * old one and reports that it did.
 */
#include "compiler/frontend/macro_table.h"

#include "compiler/frontend/run_context.h"

namespace compiler {

bool macro_defined(const char* name) { return run().macros.definitions.count(name) != 0; }

bool define_macro_text(const char* name, const char* value) {
  auto [it, inserted] = run().macros.definitions.insert_or_assign(name, value);
  return !inserted;
}

bool undefine_macro(const char* name) { return run().macros.definitions.erase(name) != 0; }

}  // namespace compiler
