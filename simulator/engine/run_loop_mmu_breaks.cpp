// The run loop over the HD64180 MMU's memory model with FETCH breaks and
// no data checks.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template LoopEnd run_loop<MmuPlainModel<true>>(Engine& e, bool resumed);

}  // namespace rimz80::interp
