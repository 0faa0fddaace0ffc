// Runs a program body inside the fault guard. A processor fault or an
// escaping exception becomes the internal error "unexpected exception"; an
// escaping std::bad_alloc the out-of-memory report. Never returns: the body
// ends the process itself, and every other way ends with status 3.
#pragma once

namespace linker {

using ProgramBody = void (*)(int argc, char** argv);

[[noreturn]] void run_guarded(ProgramBody body, int argc, char** argv);

}  // namespace linker
