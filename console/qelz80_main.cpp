// The console assembler: the core over the standard streams.
#include "assembler/run.h"
#include "assembler/run_profile.h"
#include "console/assembler_console.h"
#include "console/stdio_host.h"

int main(int argc, char** argv) {
  console::install_stdio_host();
  assembler::set_run_profile(console::assembler_console_profile());
  return assembler::run_under_trap_A01(argc, argv);
}
