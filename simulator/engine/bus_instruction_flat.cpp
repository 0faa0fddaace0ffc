// The interrupt bus instruction over the flat memory model.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template void run_bus_instruction<FlatModel>(Engine& e, uint8_t op);

}  // namespace rimz80::interp
