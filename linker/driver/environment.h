// The linker's environment variables other than TOVIK_ENVPAR, and the list
// settings they and "-p" feed.
#pragma once

#include <cstdint>

namespace linker {

// TOVIK_PAGE, TOVIK_CPU, TOVIK_FORMAT and TOVIK_COLUMNS, in this order.
// TOVIK_CPU and TOVIK_FORMAT act exactly as "-c" and "-F" would.
void read_environment();

// Lines per list page (0: no paging) and the list width in columns.
std::uint32_t list_page_length();
std::uint32_t list_width();

// Page length 0 and width 80 (start of a run).
void reset_environment_settings();

}  // namespace linker
