// The target option "-u": letters a (alternate register set), r (RST
// functions), u (undocumented instructions).
#pragma once

namespace codegen {

// 0 accepts the letters, 1 rejects them.
int target_option_P00(const char* letters);

}  // namespace codegen
