// The last step of the link phase over the program's names: the special
// linker symbols, the marking of what the outputs keep, and the MISRA C
// check on identifier significance.
#pragma once

#include <string>

namespace linker {

struct scoped_name;
class CheckedInt64;

void finish_global_names();

// A special linker symbol by number (1: the ROM image size place holder),
// or null before finish_global_names.
scoped_name* special_linker_symbol(int number);

// "-" for a negative value, then the magnitude in lower-case hex.
std::string signed_hex_text(const CheckedInt64& value);

void reset_global_names();

}  // namespace linker
