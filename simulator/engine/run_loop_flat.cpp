// The run loop over the flat memory model.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template void run_loop<FlatModel>(Engine& e);

}  // namespace rimz80::interp
