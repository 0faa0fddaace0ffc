// The run statuses a tool core ends with, as the host layer reads them.
#pragma once

namespace runtime {

enum RunStatus : int {
  kStatusSuccess = 0,
  kStatusWarnings = 1,
  kStatusErrors = 2,
  kStatusFatal = 3,      // internal error, fault, exhausted memory
  kStatusUserAbort = 4,  // the user asked the IDE to stop
  kStatusNullFile = 6,   // a file operation on a null file
};

// Host status of a run that ended by an exception other than the exit.
inline constexpr int kHostStatusUnexpected = 8;

}  // namespace runtime
