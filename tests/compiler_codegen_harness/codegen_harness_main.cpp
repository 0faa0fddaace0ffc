// codegen-harness MODE [options]: runs the code generator on records read
// from standard input, with the fake front end recording what it writes.
//
//   encode [--legal]  one instruction per line; prints "<bytes>|<text>" per
//                     encoded instruction, or with --legal "1"/"0" per line
//   graph             instruction lines and "NAME:" label lines make a
//                     function graph (jumps to labels of the input are
//                     local); "FUNC name" starts the next function, whose
//                     output begins with "name:". Each is closed,
//                     post-optimised for the level and emitted (queued and
//                     emitted at the module's end where the level collects);
//                     prints each instruction and label definition
//   flags             "level-defaults", "pass-flags", "model-symbol"
//   library           the registered library entries
//
// Options: -z<n>/-s<n> (level, default -z3), -v1 (HD64180), -mb (banked),
// -u<letters> (the target option), --result A|HL|DE|BC|BC:HL|BC:DE|none
// (the registers that hold the function's result), --callee NAME=CODE (the
// function type code that calls of NAME carry), --var NAME:SIZE (the byte
// size of the static object that "(NAME)" operands address; 2 by default).
// An internal error prints its report and exits 3; an unreadable input line
// exits 64 with its number.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_table.h"
#include "compiler/codegen/super_asm.h"
#include "compiler/codegen/target_option.h"
#include "compiler/codegen/variables.h"
#include "builders.h"
#include "fake_front_end.h"
#include "instruction_text.h"

namespace {

using namespace codegen;

struct Options {
  std::string mode;
  bool legal = false;
  int level = 3;
  bool speed = false;
  int processor = 0;
  int model = 0;
  std::vector<std::string> target_letters;
  std::string result = "none";
  std::map<std::string, int16_t> callees;
  std::map<std::string, int32_t> var_sizes;
};

// The registers of each --result.
struct ResultRegs {
  const char* name;
  uint32_t regs;
};
constexpr ResultRegs kResults[] = {
    {"none", 0},
    {"A", 1u << R_A},
    {"HL", 1u << R_HL},
    {"DE", 1u << R_DE},
    {"BC", 1u << R_BC},
    {"BC:HL", (1u << R_BC) | (1u << R_HL)},
    {"BC:DE", (1u << R_BC) | (1u << R_DE)},
};
const ResultRegs* find_result(const std::string& name) {
  for (const ResultRegs& r : kResults)
    if (name == r.name) return &r;
  return nullptr;
}

int usage() {
  std::fprintf(stderr,
               "usage: codegen-harness encode|graph|flags|library [--legal] [-z<n>|-s<n>] [-v1] [-mb] "
               "[-u<letters>] [--result A|HL|DE|BC|BC:HL|BC:DE|none] [--callee NAME=CODE] [--var NAME:SIZE]\n");
  return 2;
}

bool parse_options(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  o.mode = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--legal") {
      o.legal = true;
    } else if ((a.rfind("-z", 0) == 0 || a.rfind("-s", 0) == 0) && a.size() == 3 && a[2] >= '0' && a[2] <= '9') {
      o.level = a[2] - '0';
      o.speed = a[1] == 's';
    } else if (a == "-v1" || a == "-v0") {
      o.processor = a[2] - '0';
    } else if (a == "-mb" || a == "-ml") {
      o.model = a == "-mb" ? 1 : 0;
    } else if (a.rfind("-u", 0) == 0) {
      o.target_letters.push_back(a.substr(2));
    } else if (a == "--callee" && i + 1 < argc) {
      const std::string v = argv[++i];
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return false;
      char* end = nullptr;
      const long code = std::strtol(v.c_str() + eq + 1, &end, 0);
      if (*end || end == v.c_str() + eq + 1 || code < -32768 || code > 32767) return false;
      o.callees[v.substr(0, eq)] = static_cast<int16_t>(code);
    } else if (a == "--result" && i + 1 < argc) {
      o.result = argv[++i];
      if (!find_result(o.result)) return false;
    } else if (a == "--var" && i + 1 < argc) {
      const std::string v = argv[++i];
      const size_t colon = v.find(':');
      if (colon == std::string::npos || colon == 0) return false;
      char* end = nullptr;
      const long size = std::strtol(v.c_str() + colon + 1, &end, 10);
      if (*end || end == v.c_str() + colon + 1 || size < 1 || size > 8000) return false;
      o.var_sizes[v.substr(0, colon)] = static_cast<int32_t>(size);
    } else {
      return false;
    }
  }
  return true;
}

void print_lines() {
  harness::Recorder& r = harness::recorder();
  for (const harness::Line& line : r.lines) std::printf("%s\n", harness::format_line(line).c_str());
  r.lines.clear();
}

bool is_blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Reads standard input; false (with the line's number) at an unreadable line.
struct Input {
  std::vector<std::string> lines;
  std::vector<int> numbers;
};
Input read_input() {
  Input in;
  std::string line;
  for (int number = 1; std::getline(std::cin, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (is_blank(line)) continue;
    in.lines.push_back(line);
    in.numbers.push_back(number);
  }
  return in;
}

int unreadable(int number, const std::string& line) {
  std::fflush(stdout);
  std::fprintf(stderr, "codegen-harness: line %d: cannot read \"%s\"\n", number, line.c_str());
  return 64;
}

int run_encode(const Options& o) {
  const Input in = read_input();
  const auto names = [](const std::string& n) -> const void* { return harness::symbol(n); };
  for (size_t i = 0; i < in.lines.size(); ++i) {
    instr_rec record;
    if (!harness::parse_instruction(in.lines[i], names, record)) return unreadable(in.numbers[i], in.lines[i]);
    if (o.legal) {
      std::printf("%d\n", test_instr_P50(record));
      continue;
    }
    gen_instruction_P51(record, nullptr, nullptr);
    print_lines();
  }
  return 0;
}

// One function of the input: its name (empty for the first when no FUNC
// line starts it) and its lines.
struct Function {
  std::string name;
  std::vector<size_t> lines;
};

int run_graph(const Options& o) {
  const Input in = read_input();
  std::vector<Function> functions(1);
  for (size_t i = 0; i < in.lines.size(); ++i) {
    const std::string& line = in.lines[i];
    if (line.rfind("FUNC", 0) == 0 && (line.size() == 4 || line[4] == ' ' || line[4] == '\t')) {
      const size_t start = line.find_first_not_of(" \t", 4);
      if (start == std::string::npos) return unreadable(in.numbers[i], line);
      if (!functions.back().name.empty() || !functions.back().lines.empty()) functions.emplace_back();
      functions.back().name = line.substr(start, line.find_last_not_of(" \t") + 1 - start);
      continue;
    }
    functions.back().lines.push_back(i);
  }
  // The marks that name each function in the output live as long as the run.
  std::deque<Cvm> marks;
  for (const Function& f : functions) {
    if (f.name.empty() && f.lines.empty()) continue;
    FlowGraph* graph = new_graph_P61();
    if (!f.name.empty()) {
      marks.emplace_back();
      codegen_state().current_graph = graph;
      new_CVM_node_P61(graph, &marks.back());
      harness::recorder().function_marks[&marks.back()] = f.name;
    }
    std::vector<std::string> lines;
    for (size_t i : f.lines) lines.push_back(in.lines[i]);
    if (graph->graph_record) graph->graph_record->register_use = find_result(o.result)->regs;
    const int bad = harness::append_lines(graph, lines);
    if (bad >= 0) return unreadable(in.numbers[f.lines[bad]], lines[bad]);
    graph_done_P60(graph);
    assign_variable_bits_P04(graph);
    post_optimize_graph_P50(graph);
    generate_code_P61(graph);
  }
  if (harness::recorder().global.post_opt) harness::recorder().global.post_opt();
  print_lines();
  return 0;
}

int run_flags() {
  std::printf("level-defaults 0x%X\n", static_cast<unsigned>(codegen_state().level_pass_flags));
  std::printf("pass-flags 0x%X\n", static_cast<unsigned>(graph_settings_P60().pass_flags));
  std::printf("model-symbol %s\n", model_symbol());
  return 0;
}

int run_library() {
  const harness::Recorder& r = harness::recorder();
  for (size_t code = 0; code < r.library.size(); ++code) {
    if (r.library[code].empty()) continue;
    if (code == 0) {
      std::printf("0 %s\n", r.library[0].c_str());
      continue;
    }
    const LibraryRow& row = get_library_info_P50(static_cast<int>(code));
    std::printf("%zu %s in=0x%X out=0x%X stack=%d\n", code, r.library[code].c_str(), row.in_mask, row.out_mask,
                lib_call_stack_effect_P50(static_cast<int>(code)));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_options(argc, argv, o)) return usage();
  begin_codegen_run();
  harness::reset_fake_front_end();
  FrontEndWords& w = harness::recorder().words;
  w.opt_level = o.level;
  w.optimize_for_speed = o.speed;
  w.processor_option = o.processor;
  w.memory_model = o.model;
  harness::recorder().callee_codes = o.callees;
  harness::recorder().var_sizes = o.var_sizes;
  for (const std::string& letters : o.target_letters) {
    if (target_option_P00(letters.c_str()) != 0) {
      std::printf("Invalid argument to option '-u'\n");
      return 3;
    }
  }
  try {
    init_target_P00();
    if (o.mode == "encode") return run_encode(o);
    if (o.mode == "graph") {
      init_pseudo_variables_P04();
      return run_graph(o);
    }
    if (o.mode == "flags") return run_flags();
    if (o.mode == "library") return run_library();
  } catch (const harness::InternalError& e) {
    print_lines();
    std::printf("%s\n", e.report().c_str());
    return 3;
  } catch (const harness::FatalAbort&) {
    print_lines();
    return 3;
  }
  return usage();
}
