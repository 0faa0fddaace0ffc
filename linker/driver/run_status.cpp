#include "linker/driver/run_status.h"

namespace linker {

int end_of_run_status(const RunOutcome& outcome) {
  if (outcome.agent && outcome.errors != 0 && outcome.forced_dump) return 5;
  if (outcome.errors != 0) return 2;
  if (outcome.warnings_affect_status && outcome.warnings != 0) return 1;
  return 0;
}

}  // namespace linker
