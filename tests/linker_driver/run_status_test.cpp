#include "linker/driver/run_status.h"

#include <gtest/gtest.h>

namespace {

TEST(RunStatusTest, EndOfRunTable) {
  struct Case {
    linker::RunOutcome outcome;
    int status;
  };
  const Case cases[] = {
      {{true, true, false, 1, 0}, 5},   // agent, errors, "-B"
      {{true, false, false, 1, 0}, 2},  // agent without "-B"
      {{false, true, false, 3, 0}, 2},  // "-B" without agent
      {{false, false, true, 1, 4}, 2},  // errors win over "-ws"
      {{false, false, true, 0, 4}, 1},  // "-ws" with warnings
      {{false, false, false, 0, 4}, 0}, // warnings alone
      {{true, true, true, 0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(linker::end_of_run_status(c.outcome), c.status);
}

}  // namespace
