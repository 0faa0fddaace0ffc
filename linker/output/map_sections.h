// The sections of the map file, each written to the list sink in text or
// HTML; write_list_file calls them in the order of the navigation header.
#pragma once

#include <string>
#include <vector>

namespace linker {

struct module_record;
struct segment_record;

void write_program_entry_section(bool html);
// Module Map; with entries, each module's entries and the modules that
// refer to them; suppressed entries and parts only with include_suppressed.
void write_module_map_section(bool html, bool entries, bool include_suppressed);
void write_module_summary_section(bool html);
void write_segment_map_section(bool html);
void write_checksum_section(bool html);
void write_memory_summary_section(bool html);

// The modules the map shows: the program modules of the link, then the
// linker's own modules that hold segment parts or entries, each in file
// order.
std::vector<module_record*> map_modules();
// A part the map counts: it belongs to a kept module, is not suppressed
// and is not an empty part left unplaced.
bool part_in_output(const segment_record& part);
const char* part_segment_name(const segment_record& part);
// The name the part's module gave its segment: a packed member shows the
// name it had before packing, not the made-up name of its packed segment.
const char* part_declared_name(const segment_record& part);
// The memory-type name shown for the part's segment.
std::string part_memory_text(const segment_record& part);
long long part_start(const segment_record& part);
long long part_size(const segment_record& part);

}  // namespace linker
