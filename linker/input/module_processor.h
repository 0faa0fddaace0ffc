// The processor a module was made for, against the one the link is for.
#pragma once

#include <cstdint>

namespace linker {

// For t_aux_1: the first module selects the processor when none was given;
// a module for an unknown processor is error 112 (once per run), one for
// another family warning 30.
void check_module_processor(std::int32_t target_identifier);

}  // namespace linker
