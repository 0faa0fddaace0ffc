// The debugger host's list-selection dialog in rimz80-run: the candidates go
// to standard error, and the answers come from the --select words in the
// order the dialogs come up; a dialog with no answer left is cancelled.
#pragma once

#include <cstdint>
#include <vector>

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80run {

// Takes the answers (1 is the first line) and gives the hook to install.
rimz80_list_select_hook list_selection_hook(const std::vector<uint32_t>& answers);

}  // namespace rimz80run
