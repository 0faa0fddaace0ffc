// The list-selection dialog: the host supplies it and runs it through the
// hook it sets.
#pragma once

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

void set_list_select_hook_T00(rimz80_list_select_hook hook);
// Whether the host offers the dialog (it has set the hook).
bool list_select_enabled_T00();
// The host's answer to a dialog showing count texts: the chosen 0-based
// line, or -1 (cancelled, or no host).
int ask_list_select_host_T00(const char* const* texts, int count, const char* title);
// texts ends with a null pointer; the chosen 0-based index, or -1 when the
// dialog cannot be made, is cancelled or ends with no line selected.
int run_list_select_dialog(const char* const* texts, const char* title);

}  // namespace rimz80
