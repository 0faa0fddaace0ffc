#include "linker/placement/placement_texts.h"

#include "linker/placement/placement_command.h"
#include "linker/placement/used_ranges.h"

namespace linker {

std::string range_list_text(const AreaRangeVector& ranges) {
  std::string text;
  for (const AreaRange& range : ranges) {
    if (!text.empty()) text += ",";
    text += placement_range_text(range);
  }
  return text.empty() ? std::string("-none-") : text;
}

std::string placement_problem_text(const placement_command& command,
                                   const AreaRangeVector& ranges) {
  return "The problem occurred while processing the segment placement command \"" +
         command.option_text + command.argument +
         "\", where at the moment of placement the available memory ranges were \"" +
         range_list_text(ranges) + "\"";
}

}  // namespace linker
