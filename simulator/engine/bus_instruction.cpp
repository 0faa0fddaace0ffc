// An instruction from the interrupt bus (IM 0) runs through the same
// handlers as any other, over a model whose fetch reads the bus buffer.
#include <cstdint>

#include "simulator/engine/memory_models.h"
#include "simulator/engine/run_loop.h"

namespace rimz80::interp {

template <class M>
void run_bus_instruction(Engine& e, uint8_t op) {
  dispatch_main<BusFetch<M>>(e, op);
}

template void run_bus_instruction<FlatModel>(Engine&, uint8_t);
template void run_bus_instruction<MmuModel>(Engine&, uint8_t);

}  // namespace rimz80::interp
