// The run loop over the flat memory model with FETCH breaks and no data checks.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template LoopEnd run_loop<FlatPlainModel<true>, true>(Engine& e, bool resumed);

}  // namespace rimz80::interp
