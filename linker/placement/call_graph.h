// The call graph of the processors with static overlay: function trees,
// recursive systems, overlay bases and stack depths, the linker-made
// overlay segments and function tables, and the two map-file sections
// that show them.
#pragma once

#include <cstdint>

namespace linker {

// The link-phase step. With the static overlay map wanted ("-xo") the
// listing trees of the "Call Graph" section are recorded on the way.
void build_function_trees(bool static_overlay_map);

// Everything back to the start of a run.
void reset_call_graph();

namespace call_graph {
// The map-file sections ("-xo" and "-xd"), in text or HTML, and the
// release of the listing trees once the list phase is done with them.
void list_call_graph(bool html);
void list_stack_usage(bool html);
void free_call_graph_listing();
}  // namespace call_graph

}  // namespace linker
