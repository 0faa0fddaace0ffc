// The object writer and the listing as the passes' module output.
#pragma once

#include "assembler/module_output.h"

namespace assembler {

ModuleOutput object_and_listing_output_A23();

// Clears the object writer's and the listing's state of a previous run.
void reset_object_and_listing_A23();

}  // namespace assembler
