// The run loop over the flat memory model with no check attribute, for runs
// with no interrupt order due.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template LoopEnd run_loop<FlatPlainModel<false>, false>(Engine& e, bool resumed);

}  // namespace rimz80::interp
