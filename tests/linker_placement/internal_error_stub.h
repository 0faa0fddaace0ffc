// The unit tests' stand-in for the linker's failure paths: instead of
// printing the report and ending the process, an internal error throws the
// report's parts, so one test program can check every failure text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace linker::test {

struct InternalErrorReport : std::runtime_error {
  InternalErrorReport(std::string function, std::string diagnostic, std::int32_t p0,
                      std::int32_t p1)
      : std::runtime_error("internal error: " + function + ": " + diagnostic),
        function(std::move(function)),
        diagnostic(std::move(diagnostic)),
        p0(p0),
        p1(p1) {}
  std::string function;
  std::string diagnostic;
  std::int32_t p0;
  std::int32_t p1;
};

struct OutOfMemoryReport : std::runtime_error {
  OutOfMemoryReport() : std::runtime_error("out of memory") {}
};

struct FatalExitReport : std::runtime_error {
  explicit FatalExitReport(int status) : std::runtime_error("fatal exit"), status(status) {}
  int status;
};

}  // namespace linker::test
