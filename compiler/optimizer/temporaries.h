// Temporary variables of the function being compiled, for the passes that
// keep a value in one. A temporary is a local object of its own, added to
// the function's frame after the declarations were read.
#pragma once

#include <string>

#include "compiler/frontend/function_records.h"
#include "compiler/frontend/types.h"

namespace optimizer {

using compiler::Am;
using compiler::CvmRecord;
using compiler::FuncInfo;

// Once per module: builds the types of pointer temporaries (copies of the
// simple pointer types 16 to 31 that point to void) and starts the
// numbering of held values.
void start_temporaries_X30();
// A value of the parst can be kept in a temporary: an integer, a float or
// a data pointer.
bool fits_a_temporary(int parst);
// The type of a temporary holding a value of the parst: the simple type,
// for a pointer the entry of the table above.
compiler::Type* temporary_type_X30(int parst);
// The name of the function's next temporary, "?X" and its number in four
// digits; a function has at most 10000 of them.
std::string create_name(FuncInfo* info);
// A new temporary of the parst in the function being compiled.
Am* create_temporary_X30(int parst);
// A fresh frame-address load of the temporary.
CvmRecord* temporary_address_X30(Am* temporary);

// A held value: the expression is computed once, where the first CVM of
// the pair stands, and read again at each later CVM. The pair shares one
// record: its use count (2 once the value is read again, one more for
// each further reading) and a running number of the module. In a
// temporary (-233) the first CVM stores the value into a new temporary
// (`left` its address, `right` the expression) and a later one reads it
// (`left` a copy of the address); without (-237) the first has the
// expression as `left` and a later one has no operand.
struct HeldValue {
  std::int32_t use_count;
  std::int32_t number;
};
// The first CVM of a new pair over the (detached) expression; in a new
// temporary or, with hold_in_X30, in the given one.
CvmRecord* hold_value_X30(CvmRecord* expression, bool in_temporary);
CvmRecord* hold_in_X30(CvmRecord* expression, Am* temporary);
// A later CVM of the pair whose first CVM is given.
CvmRecord* held_again_X30(CvmRecord* first);

}  // namespace optimizer
