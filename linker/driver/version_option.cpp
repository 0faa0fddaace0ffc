// "-v": prints the version and ends the run at once.
#include <cstdio>

#include "linker/driver/option_handlers.h"
#include "linker/driver/product_text.h"
#include "linker/driver/run_exit.h"

namespace linker {

void handle_version_option(const char*) {
  std::printf("%s\n", kVersionLine);
  exit_run(0);
}

}  // namespace linker
