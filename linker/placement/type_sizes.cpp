#include "linker/placement/type_sizes.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/type_model.h"
#include "linker/placement/default_pointer_sizes.h"

namespace linker {
namespace {

struct SizeTable {
  std::array<std::int32_t, kTypeSizeCount> size;
  std::array<const module_record*, kTypeSizeCount> setter{};
  SizeTable() { size.fill(-1); }
};

SizeTable sizes;
std::array<ProgramMemory, 256> memories;

std::array<std::int32_t, kTypeSizeCount> built_in_sizes() {
  std::array<std::int32_t, kTypeSizeCount> list;
  list.fill(-1);
  for (int code = 1; code < 15; ++code) list[code] = kBuiltInTypeSizes[code];
  return list;
}

// The sizes a module's t_size_type records gave (0: not given).
const std::uint8_t* module_size_list(const module_record& module) {
  if (module.type_data == nullptr) return nullptr;
  const std::uint8_t* list = module_env(*module.type_data).sizes;
  for (int code = 0; code < kTypeSizeCount; ++code) {
    if (list[code] != 0) return list;
  }
  return nullptr;
}

template <class Visit>
void for_each_program_module(Visit visit) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state == 1) visit(*m);
    }
  }
}

void merge_module_sizes(const module_record& module, const std::uint8_t* list) {
  std::array<std::int32_t, kTypeSizeCount> candidate = built_in_sizes();
  for (int code = 0; code < kTypeSizeCount; ++code) {
    if (list[code] != 0) candidate[code] = list[code];
  }
  for (int code = 0; code < kTypeSizeCount; ++code) {
    if (sizes.size[code] == -1 || sizes.size[code] == candidate[code]) continue;
    if (!warning_enabled(15)) continue;
    diag_text_arg(3, module_name_text(sizes.setter[code]));
    diag_text_arg(4, module_file_path(sizes.setter[code]));
    diag_text_arg(5, module_name_text(&module));
    diag_text_arg(10, module_file_path(&module));
    report_warning(15);
  }
  for (int code = 0; code < kTypeSizeCount; ++code) {
    sizes.size[code] = candidate[code];
    sizes.setter[code] = &module;
  }
}

const DefaultPointerRow* processor_defaults() {
  const std::int32_t row = selected_cpu_row();
  if (row < 0 || row >= kCpuRowCount || kCpuTable[row].name == nullptr) return nullptr;
  for (const DefaultPointerRow& defaults : kDefaultPointerSizes) {
    if (std::strcmp(defaults.processor, kCpuTable[row].name) == 0) return &defaults;
  }
  return nullptr;
}

void take_processor_defaults() {
  const DefaultPointerRow* defaults = processor_defaults();
  if (defaults == nullptr) return;
  for (int column = 0; column < 17; ++column) {
    const int code = kPointerCodes[column];
    if (sizes.size[code] == -1 && defaults->sizes[column] != 0) {
      sizes.size[code] = defaults->sizes[column];
    }
  }
}

// The pointer code of a memory index below 16.
int pointer_code_of_memory(int index) {
  if (index < 8) return 23 + index;
  if (index < 12) return 31 + index - 8;
  return 37 + index - 12;
}

bool differs(const ProgramMemory& held, const memory_entry& entry) {
  return held.pointer_size != entry.pointer_size || held.unused != entry.third ||
         held.properties != entry.properties || held.name != entry.name;
}

void enter_module_memories(const module_record& module) {
  if (module.type_data == nullptr) return;
  for (const memory_entry& entry : module_env(*module.type_data).memories) {
    if (entry.name == nullptr || entry.index == 0xFF) continue;
    ProgramMemory& held = memories[entry.index];
    if (held.present && differs(held, entry) && warning_enabled(45)) {
      diag_text_arg(3, module_name_text(held.module));
      diag_text_arg(4, module_file_path(held.module));
      diag_text_arg(5, module_name_text(&module));
      diag_text_arg(10, module_file_path(&module));
      report_warning(45);
    }
    held = ProgramMemory{true, entry.pointer_size, entry.third, entry.properties, entry.name,
                         &module};
  }
}

}  // namespace

int pointer_code_column(int code) {
  for (int column = 0; column < 17; ++column) {
    if (kPointerCodes[column] == code) return column;
  }
  return -1;
}

void merge_predefined_type_sizes() {
  sizes = SizeTable{};
  bool any = false;
  for_each_program_module([&](const module_record& module) {
    const std::uint8_t* list = module_size_list(module);
    if (list == nullptr) return;
    merge_module_sizes(module, list);
    any = true;
  });
  if (!any) sizes.size = built_in_sizes();
  take_processor_defaults();
}

std::int32_t predefined_type_size(int code) {
  return code >= 0 && code < kTypeSizeCount ? sizes.size[code] : -1;
}

void build_memory_table() {
  memories.fill(ProgramMemory{});
  for_each_program_module([](const module_record& module) { enter_module_memories(module); });
  for (int index = 0; index < 16; ++index) {
    if (memories[index].present) continue;
    const std::int32_t size = sizes.size[pointer_code_of_memory(index)];
    if (size == -1) continue;
    char name[16];
    std::snprintf(name, sizeof name, index < 8 ? "DATA%d" : "CODE%d", index < 8 ? index : index - 8);
    memories[index] = ProgramMemory{true, static_cast<std::uint8_t>(size), 0, 0, name, nullptr};
  }
}

const ProgramMemory& program_memory(int index) { return memories[index & 0xFF]; }

void reset_type_sizes() {
  sizes = SizeTable{};
  memories.fill(ProgramMemory{});
}

}  // namespace linker
