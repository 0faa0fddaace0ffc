/*
 * Six of the link-phase type calls as empty functions, which return without touching their
 * arguments.
 */
#include "linker/input/type_checks.h"

namespace linker {

void check_external_types() {}
void fill_external_types() {}
void check_struct_tags() {}
void report_explicit_specialization(function_info_record*) {}
void mark_module_types_referenced(module_record&) {}
void number_marked_types() {}

}  // namespace linker
