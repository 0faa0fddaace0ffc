/*
 * Owns the placement commands and threads them into a singly linked list that can be relinked from
 * outside. New commands go behind the current tail, and set_placement_commands installs a new
 * order. Pointers to commands stay valid until reset_placement_commands destroys them.
 */
#include "linker/placement/placement_command.h"

#include <deque>

#include "linker/input/object_model.h"

namespace linker {
namespace {

// A deque keeps the commands where they are while the list grows.
std::deque<placement_command> commands;
placement_command* first_command = nullptr;
placement_command* last_command = nullptr;

}  // namespace

placement_command* new_placement_command(const AreaRangeVector& ranges, std::uint8_t kind,
                                         std::uint8_t range_direction, std::uint8_t split,
                                         std::uint8_t hard_placement, segment_record* segments,
                                         std::int32_t order_number, const std::string& option_text,
                                         const std::string& argument, std::int32_t segment_type) {
  placement_command& command = commands.emplace_back();
  command.kind = kind;
  command.range_direction = range_direction;
  command.split = split;
  command.hard_placement = hard_placement;
  command.segments = segments;
  // Declarations without a name node are skipped, so names can be shorter than the chain.
  for (segment_record* s = segments; s != nullptr; s = s->next_segment) {
    if (s->name_node != nullptr) command.names.push_back(s->name_node);
  }
  command.ranges = ranges;
  command.order_number = order_number;
  command.option_text = option_text;
  command.argument = argument;
  command.segment_type = segment_type;
  // A null tail means an empty list, so the command becomes its head as well.
  if (last_command == nullptr) {
    first_command = &command;
  } else {
    last_command->next = &command;
  }
  last_command = &command;
  return &command;
}

placement_command* placement_commands() { return first_command; }

void set_placement_commands(placement_command* first) {
  first_command = first;
  // The tail is found again by walking the new order, so that the next command made is appended
  // behind it; a null first leaves an empty list.
  last_command = first;
  while (last_command != nullptr && last_command->next != nullptr) last_command = last_command->next;
}

bool find_flagged_placement_command(std::string& option_text, std::string& argument) {
  // The search follows the current links, and both strings stay untouched when no range is
  // flagged.
  for (placement_command* command = first_command; command != nullptr; command = command->next) {
    for (const AreaRange& range : command->ranges) {
      if (range.flag == 0) continue;
      option_text = command->option_text;
      argument = command->argument;
      return true;
    }
  }
  return false;
}

void reset_placement_commands() {
  // The list pointers refer into the deque and would dangle once it is cleared.
  first_command = nullptr;
  last_command = nullptr;
  commands.clear();
}

}  // namespace linker
