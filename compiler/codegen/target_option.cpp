#include "compiler/codegen/target_option.h"

#include "compiler/encoder/encoder_state.h"

namespace codegen {

int target_option_P00(const char* letters) {
  uint32_t& flags = encoder_state().z80_ext_flags;
  for (const char* p = letters; *p; ++p) {
    switch (*p) {
      case 'a': flags |= EXT_ALTERNATE; break;
      case 'r': flags |= EXT_RST; break;
      case 'u': flags |= EXT_UNDOCUMENTED; break;
      default: return 1;
    }
  }
  return flags == 0 ? 1 : 0;
}

}  // namespace codegen
