#include "simulator/debugger/program_db/modules.h"

#include <cstring>

#include "simulator/debugger/program_db/database.h"

namespace rimz80 {

module_rec_M01* first_module_M01() { return program_db().modules; }

module_rec_M01* append_module_M01() {
  ProgramDatabase& db = program_db();
  auto* module = db.arena.make<module_rec_M01>();
  module->name_index = kNoName;
  module->debug_level = 255;
  module->aux_word = 1;
  if (db.modules_tail)
    db.modules_tail->next = module;
  else
    db.modules = module;
  db.modules_tail = module;
  return module;
}

bool module_kind_below_16_M01(const module_rec_M01* module) {
  return module && module->processor_options < 16;
}

bool module_has_source_info_M01(const module_rec_M01* module) {
  return module && module->processor_options >= 16 && module->debug_level != 255;
}

bool is_c_module_M01(const module_rec_M01* module) {
  if (!module || module->debug_level == 255) return false;
  const int high = module->processor_options >> 4;
  return high == 1 || high == 5 || high == 6;
}

group_rec_M01* find_group_M01(uint16_t number) {
  for (group_rec_M01* g = program_db().groups; g; g = g->next)
    if (g->number == number) return g;
  return nullptr;
}

group_rec_M01* new_group_M01(uint16_t number) {
  ProgramDatabase& db = program_db();
  auto* group = db.arena.make<group_rec_M01>();
  group->number = number;
  group->next = db.groups;
  db.groups = group;
  return group;
}

void add_group_module_M01(group_rec_M01* group, module_rec_M01* module) {
  auto* node = program_db().arena.make<group_module_node_M01>();
  node->module = module;
  node->next = group->modules;
  group->modules = node;
}

mem_info_M01* find_mem_info_M01(uint8_t space) {
  for (mem_info_M01* m = program_db().mem_infos; m; m = m->next)
    if (m->space == space) return m;
  return nullptr;
}

mem_info_M01* find_mem_info_by_name_M01(const char* name) {
  mem_info_M01* head = program_db().mem_infos;
  if (!name) return head;
  for (mem_info_M01* m = head; m; m = m->next)
    if (m->name && std::strcmp(m->name, name) == 0) return m;
  return nullptr;
}

mem_info_M01* new_mem_info_M01(uint8_t space) {
  ProgramDatabase& db = program_db();
  auto* info = db.arena.make<mem_info_M01>();
  info->space = space;
  info->next = db.mem_infos;
  db.mem_infos = info;
  return info;
}

mem_info_M01* first_mem_info_M01() { return program_db().mem_infos; }

void move_mem_info_first_M01(mem_info_M01* info) {
  ProgramDatabase& db = program_db();
  if (!info || db.mem_infos == info) return;
  for (mem_info_M01* m = db.mem_infos; m; m = m->next) {
    if (m->next != info) continue;
    m->next = info->next;
    info->next = db.mem_infos;
    db.mem_infos = info;
    return;
  }
}

uint8_t type_size_M01(uint32_t code) {
  return code < 255 ? static_cast<uint8_t>(program_db().sizes[code] & 0xFF) : 0;
}

uint32_t size_entry_M01(uint32_t code) { return code < 256 ? program_db().sizes[code] : 0; }

void set_size_entry_M01(uint32_t code, uint32_t size) {
  if (code < 256) program_db().sizes[code] = size;
}

uint8_t segment_type_of_M01(uint32_t number) { return type_size_M01(number); }

uint8_t vorda_version_M01() { return program_db().vorda_major; }
void set_vorda_version_M01(uint8_t major) { program_db().vorda_major = major; }

}  // namespace rimz80
