/*
 * Carries a list question to the host: run_list_select_dialog builds the dialog, whose modal loop
 * comes back through ask_list_select_host_T00 to the hook.
 */
#include "simulator/engine/kernel/list_select.h"

#include "simulator/engine/kernel/list_selection_dialog.h"

namespace rimz80 {

namespace {
rimz80_list_select_hook g_hook = nullptr;
}  // namespace

void set_list_select_hook_T00(rimz80_list_select_hook hook) { g_hook = hook; }

bool list_select_enabled_T00() { return g_hook != nullptr; }

int ask_list_select_host_T00(const char* const* texts, int count, const char* title) {
  return g_hook != nullptr ? g_hook(texts, count, title != nullptr ? title : "") : -1;
}

int run_list_select_dialog(const char* const* texts, const char* title) {
  GwListSelDlg dialog(texts, title);
  if (!dialog.Create(kListSelectionTemplate)) return -1;
  // OK can still give -1, when the host answered with a number past the last line.
  return dialog.DoModal() == IDOK ? dialog.Selected() : -1;
}

}  // namespace rimz80
