/*
 * Stores one data object per module number, made on first request and looked up by index. When the
 * reading ends, its working tables are dropped, and the whole object goes too if nothing else is
 * in it.
 */
#include "linker/input/module_load_data.h"

#include <memory>

#include "linker/input/object_model.h"

namespace linker {
namespace {

// By module number: the numbers count up from 0 in creation order.
std::vector<std::unique_ptr<ModuleLoadData>> by_module;

}  // namespace

ModuleLoadData& module_load_data(const module_record& module) {
  const std::size_t number = module.module_number;
  if (number >= by_module.size()) by_module.resize(number + 1);
  // Objects are held by pointer, so growing the vector for a higher number does not move those
  // already handed out, such as the one in ModuleReading::data.
  if (!by_module[number]) by_module[number] = std::make_unique<ModuleLoadData>();
  return *by_module[number];
}

const ModuleLoadData* find_module_load_data(const module_record& module) {
  const std::size_t number = module.module_number;
  return number < by_module.size() ? by_module[number].get() : nullptr;
}

void reset_module_load_data() { by_module.clear(); }

void release_module_reading_data(const module_record& module) {
  const std::size_t number = module.module_number;
  if (number >= by_module.size() || !by_module[number]) return;
  ModuleLoadData& data = *by_module[number];
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<scoped_name*>().swap(data.names);
  std::vector<std::uint8_t>().swap(data.type_marks);
  data.type_count = 0;
  if (data.reference_items.empty() && data.common_parts.empty() &&
      data.call_frame_blocks.block_lengths.empty() && data.call_frame_blocks.bytes.empty() &&
      data.resource_tuples.block_lengths.empty() && data.resource_tuples.bytes.empty() &&
      data.absolute_positions == nullptr) {
    // Pointers to the object die here, and find_module_load_data returns null for this module from
    // now on.
    by_module[number].reset();
  }
}

}  // namespace linker
