// The sections of the map file between the invocation and the counts, in
// the order of the list options; each section's title is the anchor that
// its link in the HTML navigation header names.
#include "linker/output/list_file_sections.h"

#include "linker/driver/checksum_requests.h"
#include "linker/driver/files.h"
#include "linker/driver/list_options.h"
#include "linker/placement/call_graph.h"
#include "linker/output/list_primitives.h"
#include "linker/output/map_sections.h"

namespace linker {

void write_list_file() {
  // Without a list file the sections go nowhere (standard output is for
  // messages), unless a caller put its own sink in place.
  if (list_file() == nullptr && !list_sink_chosen()) return;
  const ListSettings& s = list_settings();
  const bool html = list_file() != nullptr ? list_file_is_html() : s.html;
  write_program_entry_section(html);
  if (s.module_map) write_module_map_section(html, s.entry_list, s.include_suppressed);
  if (s.module_summary) write_module_summary_section(html);
  if (s.segment_map) write_segment_map_section(html);
  if (s.overlay_map) call_graph::list_call_graph(html);
  if (s.stack_usage) call_graph::list_stack_usage(html);
  call_graph::free_call_graph_listing();
  if (checksum_commands_exist()) write_checksum_section(html);
  write_memory_summary_section(html);
}

}  // namespace linker
