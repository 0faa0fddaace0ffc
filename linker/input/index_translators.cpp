/*
 * Checks and marks a module's type indexes during loading; index 102 marks position 2.
 */
#include "linker/input/index_translators.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"

namespace linker {

namespace {
constexpr std::uint32_t kFirstModuleType = 100;
}

scoped_name* VoFromSymbolIndex::FunctionName(std::uint32_t) {
  internal_error_diag("VoFromSymbolIndex::FunctionName(uint32_t) called");
}

std::uint32_t FromIndices::TypeIndex(std::uint32_t index) {
  if (index < kFirstModuleType) return 0;
  const std::uint32_t type = index - kFirstModuleType;
  // The declared count and the mark vector are separate bounds; testing both keeps the write below
  // inside the vector.
  if (type >= type_count_ || type >= marks_.size()) {
    diag_text_arg(5, "Reference to undefined type");
    report_error(113);
    return 0;
  }
  marks_[type] = 1;
  return 0;
}

}  // namespace linker
