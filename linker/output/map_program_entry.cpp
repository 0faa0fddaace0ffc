// The "Program Entry" section: where the program starts and which module
// gave the entry.
#include <string>

#include "linker/input/module_reading.h"
#include "linker/output/list_primitives.h"
#include "linker/output/list_table.h"
#include "linker/output/map_sections.h"
#include "linker/placement/entry_addresses.h"

namespace linker {

void write_program_entry_section(bool html) {
  list_section_heading("Program Entry", html);
  const program_entry* entry = first_program_entry();
  if (entry == nullptr) {
    write_list_text_line("  No program entry.", html);
  } else {
    std::string text = "  Program entry at " + list_address_text(entry->address.offset.Signed());
    if (entry->module != nullptr) text += " in module " + std::string(module_name_text(entry->module));
    write_list_text_line(text + ".", html);
  }
  write_list_text_line("", html);
}

}  // namespace linker
