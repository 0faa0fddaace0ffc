#include "linker/output/output_filter.h"

#include "linker/driver/internal_error.h"

namespace linker {

bool OutputFilterM08::UsesRelocationItems(std::int32_t) { return false; }

void OutputFilterM08::RelocationItem(std::int32_t, const std::vector<AreaAddress>&,
                                     RelocationByteEmitter&) {
  internal_error_diag("Missing format override");
}

bool OutputFilterM08::WantsCallFrameInfo() { return false; }

void OutputFilterM08::CallFrameInfo(const OgCallFrameInfo&, std::uintptr_t) {}

}  // namespace linker
