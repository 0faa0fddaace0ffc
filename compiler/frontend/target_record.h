// Filling and checking the target description record: the front end's
// defaults, the identity check before the options, and the completion and
// full check after them. Every finding is an internal error.
#pragma once

#include "compiler/frontend/cfe_data.h"

namespace compiler {

void default_cfe_data_M00(CfeData* record, int no_arguments);
void check_cfe_data(CfeData* record, int no_arguments);
void modify_cfe_data(CfeData* record);

}  // namespace compiler
