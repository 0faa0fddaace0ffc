// The exit status of a run that reached its end.
#pragma once

#include <cstdint>

namespace linker {

struct RunOutcome {
  bool agent = false;           // an IDE agent is present
  bool forced_dump = false;     // "-B"
  bool warnings_affect_status = false;  // "-ws"
  std::uint32_t errors = 0;
  std::uint32_t warnings = 0;
};

// 5 for errors under the agent with "-B", 2 for errors, 1 for warnings with
// "-ws", else 0.
int end_of_run_status(const RunOutcome& outcome);

}  // namespace linker
