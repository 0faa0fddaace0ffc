// The link-phase step that builds the function trees: the graph, the
// recursive systems, the allocation (one block per function with "-a"
// alone, else the trees) and what follows it: the members of recursive
// systems laid out, the overlay segments, the function tables and the
// routine recursion needs.
#include "linker/placement/call_graph.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/overlay_options.h"
#include "linker/driver/processor.h"
#include "linker/input/internal_modules.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_selection.h"
#include "linker/input/plain_names.h"
#include "linker/placement/call_graph_model.h"
#include "linker/placement/overlay_segments.h"

namespace linker {
namespace call_graph {
namespace {

constexpr std::int32_t kBaseMapFormat = 51;
constexpr std::uint8_t kTypeCode = 1;

// Members follow one another from the system's results, in member order.
void lay_out_system_members(Graph& g) {
  for (Node* system : g.systems) {
    const Node* previous = nullptr;
    for (Node* member : system->members) {
      if (previous == nullptr) {
        member->overlay_base = system->overlay_base;
        member->stack_before = system->stack_before;
      } else {
        member->overlay_base = previous->overlay_base;
        add_into(member->overlay_base, previous->static_parameters);
        add_into(member->overlay_base, previous->static_parameters);
        add_into(member->overlay_base, previous->static_locals);
        member->stack_before = previous->stack_before;
        add_into(member->stack_before, previous->parameter_block);
        add_into(member->stack_before, previous->stack);
      }
      previous = member;
    }
    for (Node* member : system->members) member->system = nullptr;
  }
}

void check_base_map_output() {
  for (const OutputRequest* r = output_list(); r != nullptr; r = r->next) {
    if (r->format_code == kBaseMapFormat) report_error(155);
  }
}

void mark_overlay_users(Graph& g) {
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0 || !uses_static_overlay(*f)) continue;
    f->marks |= kMarkUsesOverlay;
    g.uses_overlay = true;
  }
  if (g.uses_overlay) check_base_map_output();
}

std::uint32_t recfn_entry_size(const Graph& g) {
  const std::uint32_t model = model_number(g) & 3;
  switch (selected_cpu_row()) {
    case kCpuRow6502:
    case kCpuRow740: return 15;
    case kCpuRow65000: return model <= 1 ? 10 : model == 2 ? 15 : 0;
    default: return model <= 1 ? 8 : model == 2 ? 11 : 0;
  }
}

void make_function_tables(Graph& g) {
  std::uint32_t icall = 0, recfn = 0, fnt = 0;
  const VoArea area = VoArea::FromKind(1);
  const std::uint32_t icall_size = selected_cpu_row() == kCpuRow6502 ? 5 : 4;
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0) continue;
    if ((f->flags & kNeedsIcall) != 0) {
      f->icall = AreaAddress(CheckedInt64::FromUnsigned32(icall), area);
      icall += icall_size;
    }
    if ((f->flags & kRecursive) != 0) {
      f->recfn = AreaAddress(CheckedInt64::FromUnsigned32(recfn), area);
      recfn += recfn_entry_size(g);
    }
    if ((f->flags & kNeedsFnt) != 0) {
      f->fnt = AreaAddress(CheckedInt64::FromUnsigned32(fnt), area);
      fnt += 3;
    }
  }
  if (icall != 0) make_linker_segment_part("C_ICALL", kTypeCode, icall, 4, true);
  if (recfn != 0) make_linker_segment_part("C_RECFN", kTypeCode, recfn, 5, true);
  if (fnt != 0) make_linker_segment_part("C_FNT", kTypeCode, fnt, 6, true);
}

bool defines(const module_record& module, const scoped_name* name) {
  for (const entry_record* e = module.entries; e != nullptr; e = e->next) {
    if (e->name == name && (e->flags & kEntryResolveOnly) == 0) return true;
  }
  return false;
}

// Recursive functions call ?ARG_MOVE: a module of the program, a library
// module (which joins the program with the library modules it needs) or a
// linker-made module must define it.
void find_arg_move() {
  const scoped_name* name = get_plain_name("?ARG_MOVE");
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (!defines(*m, name)) continue;
      if (m->load_state == 1 || is_internal_module(*m)) return;
      if (m->load_state != 0) continue;
      load_library_module_later(*file, *m);
      return;
    }
  }
  report_error(73);
}

void finish_allocation(Graph& g) {
  lay_out_system_members(g);
  if (processor_in_groups()) make_static_overlay_segments(g.overlay_baseline.data(), g.n);
  for (Node* f : g.table) {
    if ((f->flags & kDefined) != 0 && (f->flags & kDeclaredCallee) != 0) {
      f->flags |= kIndirectlyCalled;
    }
  }
  mark_overlay_users(g);
  if (cpu_in_set_a(selected_cpu_row())) {
    make_function_tables(g);
    if (g.recursion_found) find_arg_move();
  } else if (cpu_in_set_b(selected_cpu_row()) && g.recursion_found) {
    if (g.error_105_function != nullptr) diag_text_arg(3, node_name(*g.error_105_function));
    report_error(105);
  }
}

}  // namespace
}  // namespace call_graph

void build_function_trees(bool static_overlay_map) {
  using namespace call_graph;
  reset_graph();
  // Only the processors with static overlay link by a call graph; the
  // others keep their function records for the debug information alone.
  if (!processor_in_groups()) return;
  Graph& g = graph();
  read_program_graph(g);
  resolve_call_lists(g);
  apply_call_declarations(g);
  find_recursive_systems(g);
  make_recursive_systems(g);
  if ((static_overlay_settings().flags & kOverlayAlone) != 0) {
    allocate_sequentially(g);
  } else {
    compute_trees(g, static_overlay_map);
  }
  finish_allocation(g);
}

void reset_call_graph() { call_graph::reset_graph(); }

}  // namespace linker
