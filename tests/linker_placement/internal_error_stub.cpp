// Makes every internal error of the unit tests throw its report's parts
// instead of printing the banner and ending the process, so one test
// program can check every failure text.
#include "tests/linker_placement/internal_error_stub.h"

#include "linker/driver/internal_error.h"

namespace {

[[noreturn]] void throw_report(const char* function, const char* diagnostic, std::int32_t p0,
                               std::int32_t p1) {
  throw linker::test::InternalErrorReport(function, diagnostic, p0, p1);
}

// Installed before main, for the tests and the benchmark alike.
const bool installed = [] {
  linker::set_internal_error_hook(throw_report);
  return true;
}();

}  // namespace
