// The list-selection dialog: the host shows it through the hook it sets.
#pragma once

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

void set_list_select_hook_T00(rimz80_list_select_hook hook);
// Whether the host offers the dialog (it has set the hook).
bool list_select_enabled_T00();
// texts ends with a null pointer; the chosen 0-based index, or -1.
int run_list_select_dialog(const char* const* texts, const char* title);

}  // namespace rimz80
