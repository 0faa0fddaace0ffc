/*
 * Holds the one instance of the break layer's state, which other code changes through the
 * reference from break_layer(). A reset restores the start values in place, so that reference
 * stays valid, but pointers to break entries do not. A new member must be added to the reset too,
 * or it survives it. Break bits already placed in the engine are not taken back.
 */
#include "simulator/engine/run/break_layer.h"

namespace rimz80 {

namespace {
BreakLayerState g_layer;
}  // namespace

BreakLayerState& break_layer() { return g_layer; }

void reset_break_layer_M50() {
  g_layer.list.clear();
  g_layer.exec_mode = 32;
  g_layer.monitor_patches = 0;
  g_layer.fetch_placed = 0;
  g_layer.fetch_limit = 0xFFFFFFFF;
  g_layer.monitor_mode = false;
  g_layer.mon_break_defined = false;
  g_layer.mon_break_address = 0;
  g_layer.mon_addr_size = 2;
  g_layer.mon_curr_addr = 0;
  g_layer.mon_curr_type = 1;
  g_layer.stopped_in_monitor = false;
  g_layer.overflow_defined = false;
  g_layer.overflow_addr = 0;
  g_layer.overflow_type = 1;
  g_layer.virtual_io_active = false;
  g_layer.virtual_io_address = 0;
  g_layer.short_of_breaks = false;
  g_layer.monitor_calls_built = false;
  g_layer.stopping = false;
  g_layer.termio = TermioState{};
  g_layer.position = Position{};
  g_layer.record = RunRecord{};
}

}  // namespace rimz80
