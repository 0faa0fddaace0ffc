#include "simulator/debugger/program_db/load_context.h"

#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

namespace {

VordaLoadState g_load;

}  // namespace

VordaLoadState& vorda_load() { return g_load; }

// Run at every kernel start: the values the loader would keep for the driver's
// lifetime (first memory model, code modification, scoped-name base) go with
// the rest, because the driver loads once per kernel start.
void reset_vorda_loader_M01() {
  g_load = VordaLoadState{};
  g_load.tag_length.fill(-1);
  reset_record_reader_M01();
}

void stop_if_fatal_M01(bool fatal_before) {
  if (!fatal_before && error_flag_M00()) silent_abort_M00();
}

}  // namespace rimz80
