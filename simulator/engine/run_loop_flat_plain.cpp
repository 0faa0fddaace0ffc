// The run loop over the flat memory model with no check attribute.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template LoopEnd run_loop<FlatPlainModel<false>, true>(Engine& e, bool resumed);

}  // namespace rimz80::interp
