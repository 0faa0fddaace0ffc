#include "simulator/debugger/run_services/program_view.h"

#include "simulator/engine/kernel/debugger_services.h"

namespace rimz80 {

namespace {

constexpr uint8_t kPromable = 0x01;
constexpr uint8_t kHighOptimisation = 0x08;

ProgramView g_default_view;
ProgramView* g_view = &g_default_view;

}  // namespace

std::vector<ProgramModule> ProgramView::modules() const {
  std::vector<ProgramModule> list;
  for (const ModuleRecord* m = first_module_M01(); m; m = m->next) {
    ProgramModule p;
    p.handle = m;
    p.name = name_by_index_M01(m->name_index);
    p.debug_level = m->debug_level;
    p.high_optimisation = (m->flags & kHighOptimisation) != 0;
    p.promable = (m->flags & kPromable) != 0;
    p.assembler_level = module_kind_below_16_M01(m) || m->debug_level == 255;
    list.push_back(p);
  }
  return list;
}

ProgramView& program_view() { return *g_view; }

void set_program_view(ProgramView* view) { g_view = view ? view : &g_default_view; }

}  // namespace rimz80
