// The console compiler: the core over the standard streams.
#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/run_profile.h"
#include "console/compiler_console.h"
#include "console/stdio_host.h"

int main(int argc, char** argv) {
  console::install_stdio_host();
  compiler::set_run_profile(console::compiler_console_profile());
  return compiler::gp_handler(argc, argv);
}
