// The run loop over the HD64180 MMU's memory model.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template LoopEnd run_loop<MmuModel>(Engine& e, bool resumed);

}  // namespace rimz80::interp
