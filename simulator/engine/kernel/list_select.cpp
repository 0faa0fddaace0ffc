#include "simulator/engine/kernel/list_select.h"

namespace rimz80 {

namespace {
rimz80_list_select_hook g_hook = nullptr;
}  // namespace

void set_list_select_hook_T00(rimz80_list_select_hook hook) { g_hook = hook; }

bool list_select_enabled_T00() { return g_hook != nullptr; }

int run_list_select_dialog(const char* const* texts, const char* title) {
  if (!g_hook) return -1;
  int count = 0;
  while (texts && texts[count]) ++count;
  const int chosen = g_hook(texts, count, title ? title : "");
  return chosen >= 0 && chosen < count ? chosen : -1;
}

}  // namespace rimz80
