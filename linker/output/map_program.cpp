// What the map sections read of the linked program.
#include <cstdint>

#include "linker/driver/memory_types.h"
#include "linker/input/internal_modules.h"
#include "linker/input/load_all_files.h"
#include "linker/input/object_model.h"
#include "linker/output/map_sections.h"
#include "linker/placement/packed_segments.h"

namespace linker {
namespace {

// The linker's own modules count when they hold something to show: parts
// (checksums, fillers) or entries ("-D" symbols).
bool has_contents(const module_record& module) {
  return module.first_part != nullptr || module.entries != nullptr;
}

}  // namespace

std::vector<module_record*> map_modules() {
  std::vector<module_record*> program;
  std::vector<module_record*> internal;
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state != 1) continue;
      if (!is_internal_module(*m)) {
        program.push_back(m);
      } else if (has_contents(*m)) {
        internal.push_back(m);
      }
    }
  }
  program.insert(program.end(), internal.begin(), internal.end());
  return program;
}

bool part_in_output(const segment_record& part) {
  if ((part.flags_b & (kPartSuppressed | kPartEmptyUnplaced)) != 0) return false;
  return part.module == nullptr || part.module->load_state == 1;
}

const char* part_segment_name(const segment_record& part) {
  return part.name_node != nullptr && part.name_node->name != nullptr ? part.name_node->name : "";
}

const char* part_declared_name(const segment_record& part) {
  const segment_name_node* source = packed_source_name(&part);
  if (source != nullptr && source->name != nullptr) return source->name;
  return part_segment_name(part);
}

std::string part_memory_text(const segment_record& part) {
  return segment_memory_type_text(part.address.area, part.segment_type);
}

long long part_start(const segment_record& part) { return part.address.offset.Signed(); }

long long part_size(const segment_record& part) { return part.size.Signed(); }

}  // namespace linker
