// Modules, groups, memory-space records and the per-code size table.
#pragma once

#include <cstdint>

#include "simulator/debugger/program_db/records.h"

namespace rimz80 {

module_rec_M01* first_module_M01();
// A new, cleared module record at the end of the module list.
module_rec_M01* append_module_M01();

bool module_kind_below_16_M01(const module_rec_M01* module);
// Source-level information: a processor-option byte of 16 or more and a
// t_debug record.
bool module_has_source_info_M01(const module_rec_M01* module);
bool is_c_module_M01(const module_rec_M01* module);

group_rec_M01* find_group_M01(uint16_t number);
group_rec_M01* new_group_M01(uint16_t number);
void add_group_module_M01(group_rec_M01* group, module_rec_M01* module);

mem_info_M01* find_mem_info_M01(uint8_t space);
// A null name gives the head of the list (the default space after a load).
mem_info_M01* find_mem_info_by_name_M01(const char* name);
// A record at the head of the list.
mem_info_M01* new_mem_info_M01(uint8_t space);
mem_info_M01* first_mem_info_M01();
// Moves a record to the head of the list.
void move_mem_info_first_M01(mem_info_M01* info);

uint8_t type_size_M01(uint32_t code);
uint32_t size_entry_M01(uint32_t code);
void set_size_entry_M01(uint32_t code, uint32_t size);
// The kernel's name for the size table query (the program counter's size).
uint8_t segment_type_of_M01(uint32_t number);

// The major version of the loaded file's t_version record; 5 without one.
uint8_t vorda_version_M01();
void set_vorda_version_M01(uint8_t major);

}  // namespace rimz80
