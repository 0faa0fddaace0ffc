// Start values of the processor selection, the output and list settings
// and the MISRA C rule sets, for the start of every run.
#pragma once

namespace linker {

void reset_selection_and_list_settings();

}  // namespace linker
