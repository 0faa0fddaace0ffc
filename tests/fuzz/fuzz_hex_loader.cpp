// Fuzz target: the simulator's Intel hex and S-record loader.
//
// The input is the program file; the kernel starts on it without debug
// information, as for a program a foreign linker made.
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/simulator_start.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_simulator::prepare(".hex");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_simulator::load(data, size, 0);
  return 0;
}
