/*
 * Answers the driver's list dialogs from a prepared queue, logging the candidates and the choice
 * on standard error.
 */
#include "hosts/rimz80-run/list_selection.h"

#include <cstddef>
#include <cstdio>

namespace rimz80run {

namespace {

// The hook is a plain function pointer: the answers live here.
std::vector<uint32_t> g_answers;
std::size_t g_next = 0;

int answer_dialog(const char* const* texts, int count, const char* title) {
  std::fprintf(stderr, "%s:\n", title != nullptr ? title : "");
  for (int i = 0; i < count; ++i) std::fprintf(stderr, "  %d  %s\n", i + 1, texts[i]);
  if (g_next >= g_answers.size()) {
    std::fprintf(stderr, "  cancelled\n");
    return -1;
  }
  const uint32_t line = g_answers[g_next++];
  std::fprintf(stderr, "  chosen %u\n", static_cast<unsigned>(line));
  // Answers count from 1, the returned index from 0: with 3 lines, 2 returns 1, while 4 is used up
  // and returns -1, like a cancel.
  return line <= static_cast<uint32_t>(count) ? static_cast<int>(line) - 1 : -1;
}

}  // namespace

rimz80_list_select_hook list_selection_hook(const std::vector<uint32_t>& answers) {
  g_answers = answers;
  g_next = 0;
  return answer_dialog;
}

}  // namespace rimz80run
