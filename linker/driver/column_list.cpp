/*
 * Lays names out as sorted, left-aligned columns, building the text in a string sink that is
 * closed once the text has been fetched.
 */
#include "linker/driver/column_list.h"

#include <algorithm>

#include "linker/driver/text_sink.h"

namespace linker {

std::string list_in_columns(std::vector<std::string> names) {
  std::stable_sort(names.begin(), names.end());
  std::size_t longest = 4;
  for (const std::string& name : names) longest = std::max(longest, name.size());
  const int width = static_cast<int>(longest + 2);
  // A longest name of 20 gives width 22 and three names per line. Beyond 68 the division yields 0,
  // and the minimum of 1 keeps the remainder below defined.
  const std::size_t per_line = std::max<std::size_t>(1, static_cast<std::size_t>(70 / width));

  TextSink* sink = sink_open_string();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i % per_line == 0) sink_append(sink, "\n    ");
    sink_printf(sink, "%-*s", width, names[i].c_str());
  }
  sink_append(sink, "\n");
  std::string text = sink_get_string(sink);
  sink_close(sink);
  return text;
}

}  // namespace linker
