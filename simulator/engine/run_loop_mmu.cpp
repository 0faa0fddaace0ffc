// The run loop over the HD64180 MMU's memory model.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template void run_loop<MmuModel>(Engine& e);

}  // namespace rimz80::interp
