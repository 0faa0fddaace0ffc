// The interrupt bus instruction over the HD64180 MMU's model.
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template Hot run_bus_instruction<MmuModel>(Engine& e, Hot h, uint8_t op);

}  // namespace rimz80::interp
