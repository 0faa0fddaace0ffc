// Placeholder frame: the list file is not written yet, so paging, the date
// and the sections have nothing to do beyond the line end itself.
#include "linker/driver/list_frame.h"

#include <cstdio>

#include "linker/driver/files.h"
#include "linker/output/list_file_sections.h"

namespace linker {

void list_line_end() {
  if (std::FILE* file = list_file()) std::fputc('\n', file);
}

void take_list_date() {}

void start_text_list() {}

void finish_list() { write_list_file(); }

}  // namespace linker
