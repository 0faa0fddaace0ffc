// Maps a tool's run status to the status the host sees.
#include "runtime/exit_status.h"
#include "runtime/tool_library.h"

namespace runtime {
namespace {

// Host status of each run status 0..6; above 6 is 8, below 0 (like 2 and 5,
// a value without a meaning of its own) is 2.
constexpr int kHostStatus[] = {
    /* 0 success     */ 0,
    /* 1 warnings    */ 1,
    /* 2 errors      */ 2,
    /* 3 fatal       */ 3,
    /* 4 user abort  */ 9,
    /* 5             */ 2,
    /* 6 null file   */ 4,
};
constexpr int kHostStatusCount = sizeof kHostStatus / sizeof kHostStatus[0];

}  // namespace

int map_exit_status(int status) {
  if (status < 0) return kHostStatus[kStatusErrors];
  if (status >= kHostStatusCount) return kHostStatusUnexpected;
  return kHostStatus[status];
}

}  // namespace runtime
