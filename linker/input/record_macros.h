// Record macros: byte strings of records that a module defines once under a
// number and references where its records are to stand. The table is the
// run's: the expression machine of the output phase reads the same bodies.
#pragma once

#include <cstdint>
#include <vector>

namespace linker {

struct module_record;

// The body of a macro with 0xFF appended, or null when never defined.
const std::vector<std::uint8_t>* record_macro_body(std::uint32_t number);
// Hands the table to the expression machine.
void install_record_macro_service();
void reset_record_macros();

}  // namespace linker
