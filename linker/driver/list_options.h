// The list-file options: "-x" (what the list holds, its HTML form, and the
// hidden test mode "-x#"), "-l" (the list file) and "-L" (the list file in a
// directory, named after the output).
#pragma once

namespace linker {

struct ListSettings {
  bool wanted = false;
  bool overlay_map = false;         // "o": static overlay map and call graph
  bool stack_usage = false;         // "d"
  bool module_map = false;          // "m"
  bool segment_map = false;         // "s"
  bool entry_list = false;          // "e"
  bool module_summary = false;      // "n"
  bool html = false;                // "h"
  bool include_suppressed = false;  // "i"
};

const ListSettings& list_settings();

void handle_list_contents_option(const char* argument);   // "-x"
void handle_list_file_option(const char* argument);       // "-l"
void handle_list_directory_option(const char* argument);  // "-L"

// Start values (start of a run).
void reset_list_settings();

}  // namespace linker
