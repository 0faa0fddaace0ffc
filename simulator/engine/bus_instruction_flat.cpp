// The interrupt bus instruction over the flat memory model.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template Hot run_bus_instruction<FlatModel>(Engine& e, Hot h, uint8_t op);

}  // namespace rimz80::interp
