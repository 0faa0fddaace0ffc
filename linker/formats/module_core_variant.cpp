#include "linker/formats/module_core_variant.h"

#include "linker/input/internal_modules.h"
#include "linker/input/load_all_files.h"
#include "linker/input/object_model.h"

namespace linker {

namespace {

// The processor flag byte is the low byte of the module's target word
// (t_aux_1); its high nibble is the core variant.
constexpr unsigned kCoreVariantShift = 4;
constexpr unsigned kCoreVariant2 = 2;

const module_record* first_program_module() {
  for (const input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (const module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->program_flag == 1 && !is_internal_module(*m)) return m;
    }
  }
  return nullptr;
}

}  // namespace

bool first_module_core_variant2() {
  const module_record* first = first_program_module();
  return first != nullptr && ((first->target_word >> kCoreVariantShift) & 0x0F) == kCoreVariant2;
}

}  // namespace linker
