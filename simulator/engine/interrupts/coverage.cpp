// Code coverage: which statements of the C-level modules have executed,
// counted per program, module and function, and read back level by level.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/debugger/program_db/program_db.h"
#include "simulator/engine/interrupts/interrupts.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCodeMemory = 1;
constexpr uint8_t kNoDebugInformation = 255;

struct StatementCoverage {
  const stmt_entry_M01* statement;
  uint8_t executed;
};

struct FunctionCoverage {
  const symbol_rec_M01* function;
  std::vector<StatementCoverage> statements;
  int32_t executed = 0;
};

// The statement counts are sums over the functions; executed_functions counts those with at least
// one executed statement.
struct ModuleCoverage {
  const module_rec_M01* module;
  std::vector<FunctionCoverage> functions;
  int32_t executed_functions = 0;
  int32_t statements = 0;
  int32_t executed = 0;
};

// A snapshot taken by CkUpdateCodeCoverage_M40. Queries read only this, so statements executed
// later do not show until the next update.
struct CoverageState {
  std::vector<ModuleCoverage> modules;  // the counted modules, in list order
  int32_t modules_executed = 0;
  int32_t statements = 0;
  int32_t executed = 0;
  // The selections point into the vectors above, so they hold only while those stay unchanged.
  // Update and reset replace the whole state, which clears them too.
  const ModuleCoverage* module = nullptr;      // of the last level-1 query
  const FunctionCoverage* function = nullptr;  // of the last level-2 query
  const StatementCoverage* statement = nullptr;
};

CoverageState g;

// The kind check is what makes the cast valid; a missing symbol, a missing type or another kind
// gives null.
const function_body_M01* body_of(const symbol_rec_M01* s) {
  if (!s || !s->type || s->type->kind != kTypeFunctionBody) return nullptr;
  return static_cast<const function_body_M01*>(s->type);
}

FunctionCoverage count_function(const symbol_rec_M01* s, CoverageTest test) {
  FunctionCoverage f{s, {}, 0};
  const function_body_M01* body = body_of(s);
  // A function without a body stays in the list with no statements, so it still counts towards its
  // module's functions.
  if (!body) return f;
  for (const stmt_entry_M01* st = body->first_statement; st; st = st->next_statement) {
    // Only the statement's first address is tested. With no test installed, every statement counts
    // as not executed.
    const uint8_t executed = test && test(st->address, kCodeMemory) ? 1 : 0;
    f.statements.push_back({st, executed});
    f.executed += executed;
  }
  return f;
}

// The text copied with its terminator into the record's name, cut to fit.
void set_name(rimz80_coverage& record, const std::string& text) {
  const std::size_t n = std::min(text.size(), sizeof record.name - 1);
  std::memcpy(record.name, text.data(), n);
  record.name[n] = '\0';
}

void fill(rimz80_coverage& record, const std::string& name, int32_t c1, int32_t e1, int32_t c2,
          int32_t e2) {
  record = rimz80_coverage{};
  set_name(record, name);
  record.count = c1;
  record.executed = e1;
  record.second_count = c2;
  record.second_executed = e2;
  // -1 means no position; only a level-3 query for a statement with a source range replaces it.
  for (int32_t& w : record.position) w = -1;
}

const char* text_or_empty(const char* text) { return text ? text : ""; }

const char* symbol_text(const symbol_rec_M01* s) {
  if (s->name_node && s->name_node->text) return s->name_node->text;
  return name_by_index_M01(s->name_index);
}

}  // namespace

void CkUpdateCodeCoverage_M40() {
  const CoverageTest test = engine_record().coverage_test;
  g = CoverageState{};
  for (const module_rec_M01* m = first_module_M01(); m; m = m->next) {
    // Skipped modules enter neither the totals nor the list, so a level-1 index counts the modules
    // kept here, not those of the program.
    if (!module_has_source_info_M01(m) || m->debug_level == kNoDebugInformation || !m->functions)
      continue;
    ModuleCoverage mc{m, {}, 0, 0, 0};
    for (const function_entry_M01* fe = m->functions; fe; fe = fe->next) {
      FunctionCoverage f = count_function(fe->symbol, test);
      // A function with 5 statements, 2 of them executed, adds 5 to statements, 2 to executed and
      // 1 to executed_functions.
      mc.statements += static_cast<int32_t>(f.statements.size());
      mc.executed += f.executed;
      if (f.executed) ++mc.executed_functions;
      mc.functions.push_back(std::move(f));
    }
    if (mc.executed_functions) ++g.modules_executed;
    g.statements += mc.statements;
    g.executed += mc.executed;
    g.modules.push_back(std::move(mc));
  }
}

// Levels go from program to module, function and statement. A level-2 query needs a module chosen
// by level 1, and level 3 a function chosen by level 2. A return of 0 leaves the record untouched,
// so a caller can raise the index until it gets 0.
int CkGetCodeCoverageInfo_M40(int level, int index, rimz80_coverage* record) {
  if (!record || index < 0) return 0;
  const auto i = static_cast<std::size_t>(index);
  switch (level) {
    case 0: {
      if (index != 0 || g.modules.empty()) return 0;
      fill(*record, text_or_empty(program_name_part_M02(2)), static_cast<int32_t>(g.modules.size()),
           g.modules_executed, g.statements, g.executed);
      return 1;
    }
    case 1: {
      // Dropped even when the index is good, so that level 3 cannot answer from a function of the
      // module chosen before.
      g.function = nullptr;
      g.statement = nullptr;
      if (i >= g.modules.size()) {
        g.module = nullptr;
        return 0;
      }
      g.module = &g.modules[i];
      fill(*record, name_by_index_M01(g.module->module->name_index),
           static_cast<int32_t>(g.module->functions.size()), g.module->executed_functions,
           g.module->statements, g.module->executed);
      return 1;
    }
    case 2: {
      g.statement = nullptr;
      // Without a chosen module the function is cleared too, and level 3 then returns 0 as well.
      if (!g.module || i >= g.module->functions.size()) {
        g.function = nullptr;
        return 0;
      }
      g.function = &g.module->functions[i];
      const auto n = static_cast<int32_t>(g.function->statements.size());
      std::string name = scope_name_text_M01(g.function->function->name_index);
      // The symbol's own text stands in when the scope name comes back empty.
      if (name.empty()) name = symbol_text(g.function->function);
      // A function has nothing but statements to count, so both pairs carry the same numbers.
      fill(*record, name, n,
           g.function->executed, n, g.function->executed);
      return 1;
    }
    case 3: {
      // An index past the end keeps the chosen function, so further level-3 queries still work.
      if (!g.function || i >= g.function->statements.size()) return 0;
      g.statement = &g.function->statements[i];
      const stmt_entry_M01* st = g.statement->statement;
      const source_file_M01* file = st->file_node ? st->file_node->file : nullptr;
      const int32_t e = g.statement->executed;
      // A single statement counts as 1, with 0 or 1 executed; without a file record the name is
      // empty.
      fill(*record, file ? text_or_empty(file->name) : "", 1, e, 1, e);
      if (const source_range_M01* r = st->range) {
        record->position[0] = r->start_line;
        record->position[1] = r->start_column;
        record->position[2] = r->end_line;
        record->position[3] = r->end_column;
      }
      record->address = static_cast<int32_t>(st->address);
      return 1;
    }
    default: return 0;
  }
}

void reset_coverage_M40() { g = CoverageState{}; }

}  // namespace rimz80
