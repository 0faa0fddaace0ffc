// The run loop over the flat memory model.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template LoopEnd run_loop<FlatModel>(Engine& e, bool resumed);

}  // namespace rimz80::interp
