// The linker program.
#include "linker/driver/driver.h"
#include "linker/driver/guarded_run.h"
#include "platform/output_file.h"

int main(int argc, char** argv) {
  // An interrupted link leaves the last good image and map as they were.
  platform::install_interrupt_cleanup(3);
  linker::run_guarded(linker::run_linker, argc, argv);
}
