#include "linker/driver/guarded_run.h"

#include <new>

#include "linker/driver/internal_error.h"
#include "platform/fault_guard.h"

namespace linker {
namespace {

enum class Escape { kNone, kOutOfMemory, kException };

}  // namespace

void run_guarded(ProgramBody body, int argc, char** argv) {
  Escape escape = Escape::kNone;
  int fault = platform::guarded_call([&] {
    try {
      body(argc, argv);
    } catch (const std::bad_alloc&) {
      escape = Escape::kOutOfMemory;
    } catch (...) {
      escape = Escape::kException;
    }
  });
  // Reported here, after the guard has put the signal handlers back.
  if (fault != platform::kNoFault) internal_error("unknown", "unexpected exception", fault, 0);
  if (escape == Escape::kOutOfMemory) out_of_memory();
  internal_error("unknown", "unexpected exception", 0, 0);
}

}  // namespace linker
