// Fuzz target: the debugger's C-expression evaluator, on a loaded program.
//
// The input is the expression text (up to its first zero byte). The kernel
// starts on a fixture program with its debug information, as the debugger
// does, and evaluates the text the way a watch or a breakpoint condition
// is evaluated. An expression may store into target memory or registers,
// so every input gets a fresh kernel start: no input sees what an earlier
// one changed.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/debugger/expr/expr_entries.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/simulator_start.h"
#include "tests/simulator/mkd01/d01_writer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_simulator::prepare(".d01");
  std::ifstream in(Z80_SOURCE_DIR "/tests/simulator/fixtures/cvars.d01.txt", std::ios::binary);
  if (!in.is_open()) std::abort();
  std::ostringstream text;
  text << in.rdbuf();
  const std::vector<std::uint8_t> program = mkd01::build_d01(text.str());
  fuzz_simulator::write_program(program.data(), program.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz_simulator::start_kernel(1);
  rimz80::expr_operand_M32 operand;
  std::string error;
  rimz80::ParseExprValue_M32(text.c_str(), &operand, &error);
  rimz80::exitKernel_M00();
  return 0;
}
