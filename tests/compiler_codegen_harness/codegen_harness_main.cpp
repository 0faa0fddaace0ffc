// codegen-harness MODE [options]: runs the code generator on records read
// from standard input, with the fake front end recording what it writes.
//
//   encode [--legal]  one instruction per line; prints "<bytes>|<text>" per
//                     encoded instruction, or with --legal "1"/"0" per line
//
// Options: -z<n>/-s<n> (level, default -z3), -v1 (HD64180), -mb (banked),
// -u<letters> (the target option), --result A|HL|BC:HL|none.
// An internal error prints its report and exits 3; an unreadable input line
// exits 64 with its number.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/target_option.h"
#include "compiler/encoder/encoder_state.h"
#include "fake_front_end.h"
#include "instruction_text.h"

namespace {

struct Options {
  std::string mode;
  bool legal = false;
  int level = 3;
  bool speed = false;
  int processor = 0;
  int model = 0;
  std::vector<std::string> target_letters;
  std::string result = "none";
};

int usage() {
  std::fprintf(stderr, "usage: codegen-harness encode [--legal] [-z<n>|-s<n>] [-v1] [-mb] [-u<letters>] "
                       "[--result A|HL|BC:HL|none]\n");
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
    } else if (a == "-v1") {
      o.processor = 1;
    } else if (a == "-v0") {
      o.processor = 0;
    } else if (a == "-mb") {
      o.model = 1;
    } else if (a == "-ml") {
      o.model = 0;
    } else if (a.rfind("-u", 0) == 0) {
      o.target_letters.push_back(a.substr(2));
    } else if (a == "--result" && i + 1 < argc) {
      o.result = argv[++i];
      if (o.result != "A" && o.result != "HL" && o.result != "BC:HL" && o.result != "none") return false;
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

const void* symbol_lookup(const std::string& name) { return harness::symbol(name); }

bool is_blank(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

int run_encode(const Options& o) {
  std::string line;
  int number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (is_blank(line)) continue;
    codegen::instr_rec record;
    if (!harness::parse_instruction(line, symbol_lookup, record)) {
      std::fflush(stdout);
      std::fprintf(stderr, "codegen-harness: line %d: cannot read \"%s\"\n", number, line.c_str());
      return 64;
    }
    if (o.legal) {
      std::printf("%d\n", codegen::test_instr_P50(record));
      continue;
    }
    codegen::gen_instruction_P51(record, nullptr, nullptr);
    print_lines();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_options(argc, argv, o)) return usage();
  harness::reset_fake_front_end();
  codegen::reset_encoder_state();
  codegen::EncoderState& s = codegen::encoder_state();
  s.z80_ext_flags = 0;
  s.processor = o.processor;
  s.memory_model = o.model;
  for (const std::string& letters : o.target_letters) {
    if (codegen::target_option_P00(letters.c_str()) != 0) {
      std::printf("Invalid argument to option '-u'\n");
      return 3;
    }
  }
  try {
    if (o.mode == "encode") return run_encode(o);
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
