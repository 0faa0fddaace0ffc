// Fuzz target: the simulator's loader of the linker's debug output (.d01)
// into the program database.
//
// The input is the program file; the kernel starts on it with the debug
// information, as the debugger does for a program tovik linked.
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/simulator_start.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_simulator::prepare(".d01");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_simulator::load(data, size, 1);
  return 0;
}
