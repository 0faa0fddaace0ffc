// Every way the linker ends its process goes through exit_run, so that the
// standard output is flushed in one place and tests can intercept the end.
#pragma once

namespace linker {

// Flushes standard output and ends the process with the status. When a test
// hook is installed (set_fatal_exit_hook) the hook runs instead and throws.
[[noreturn]] void exit_run(int status);

}  // namespace linker
