// The option list: one node per usage line, registered at run time, and the
// choice options (-m, -v) that make one node per entry of a record list.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

// Builds the run's linked option list and looks letters up in it. add_option appends one node, and
// add_choice_options cuts a comma-separated list into entries and appends a node for each, all
// sharing one variable and choice_handler_M00. That handler later walks the same neighbouring
// nodes to turn a letter into an index, so the nodes of a choice must stay adjacent and in list
// order.
constexpr std::size_t kChoiceBuffer = 100;

OptionNode* new_node() {
  auto* node = static_cast<OptionNode*>(arena_alloc_M00(sizeof(OptionNode)));
  *node = OptionNode{nullptr, nullptr, '\0', nullptr, nullptr, nullptr, nullptr, 0};
  return node;
}

// The variable's address tells the memory model from other choices: it takes its default from the
// record, while another list defaults to entry 0.
bool is_default_choice(const std::int32_t* variable, int index) {
  const CfeData& cfe = run().cfe;
  if (variable == &run().cfe.memory_model && cfe.model_list != nullptr) return index == cfe.default_model;
  return index == 0;
}

}  // namespace

void add_option(const char* usage, OptionHandler handler, std::int32_t* variable, std::uint32_t flags) {
  CommandLineState& state = run().command_line;
  // The first call makes an empty head, so appending needs no special case; find_option therefore
  // starts at head->next.
  if (state.head == nullptr) {
    state.head = new_node();
    state.last = state.head;
  }
  OptionNode* node = new_node();
  node->letter = usage[1];
  // Keeps the pointer, not a copy: the text must live as long as the list, as a literal or an
  // arena copy does.
  node->usage = usage;
  node->handler = handler;
  node->variable = variable;
  node->flags = flags;
  node->prev = state.last;
  state.last->next = node;
  state.last = node;
}

void add_choice_options(const char* prefix, const char* choices, std::int32_t* variable) {
  int index = 0;
  for (const char* entry = choices; *entry != '\0'; ++index) {
    const char* end = std::strchr(entry, ',');
    if (end == nullptr) end = entry + std::strlen(entry);
    char buffer[kChoiceBuffer];
    std::snprintf(buffer, sizeof buffer, "%s", prefix);
    // Puts the entry's first character over the '?': prefix "-m?  Model: " and entry "sSmall" give
    // "-ms  Model: Small".
    if (std::strlen(buffer) >= 3) buffer[2] = entry[0];
    std::size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, sizeof buffer - used, "%.*s%s", static_cast<int>(end - entry - 1), entry + 1,
                  is_default_choice(variable, index) ? " (default)" : "");
    std::uint32_t flags = 0x1218 | (index == 0 ? kGroupHead : kGroupMember);
    add_option(arena_copy_text(buffer), choice_handler_M00, variable, flags);
    entry = *end == ',' ? end + 1 : end;
  }
}

int choice_handler_M00(const char* argument) {
  OptionNode* first = run().command_line.current;
  if (first == nullptr || argument == nullptr) return 1;
  CfeData& cfe = run().cfe;
  int index = 0;
  // Relies on current being the first node of its letter; starting later would shift the stored
  // indexes.
  for (OptionNode* node = first; node != nullptr && node->letter == first->letter; node = node->next, ++index) {
    if (argument[0] != node->usage[2]) continue;
    *first->variable = index;
    // A memory model also picks its digit from flist_list: index 1 in "01" stores 1.
    if (first->variable == &cfe.memory_model && cfe.flist_list != nullptr && cfe.model_list != nullptr &&
        index < static_cast<int>(std::strlen(cfe.flist_list)))
      cfe.flist_banking = static_cast<std::int16_t>(cfe.flist_list[index] - '0');
    return argument[1] == '\0' ? 0 : 1;
  }
  return 1;
}

OptionNode* find_option(char letter) {
  OptionNode* head = run().command_line.head;
  for (OptionNode* node = head != nullptr ? head->next : nullptr; node != nullptr; node = node->next)
    if (node->letter == letter) return node;
  return nullptr;
}

}  // namespace compiler
