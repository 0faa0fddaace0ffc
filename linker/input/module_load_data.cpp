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
  if (!by_module[number]) by_module[number] = std::make_unique<ModuleLoadData>();
  return *by_module[number];
}

const ModuleLoadData* find_module_load_data(const module_record& module) {
  const std::size_t number = module.module_number;
  return number < by_module.size() ? by_module[number].get() : nullptr;
}

void reset_module_load_data() { by_module.clear(); }

}  // namespace linker
