#include "runtime/tool_library.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/output_file.h"
#include "platform/run_arena.h"
#include "runtime/console_agent_dll.h"
#include "runtime/console_lines.h"
#include "runtime/default_host_slots.h"
#include "runtime/exit_status.h"
#include "runtime/open_files.h"

namespace runtime {
namespace {

// The library's agent lives until the library is unloaded.
std::unique_ptr<KeConsoleAgentDll> library_agent;

// Runs the tool's main routine and gives the host's status for it.
int run_main(ToolMain main, int argc, char** argv) {
  try {
    return map_exit_status(main(argc, argv));
  } catch (const KeExitExceptionDll& exit) {
    return get_exit_code(exit);
  } catch (...) {
    return kHostStatusUnexpected;
  }
}

void copy_field(char* field, const char* text) {
  std::size_t length = text != nullptr ? strnlen(text, PROD_INFO_FIELD - 1) : 0;
  if (length > 0) std::memcpy(field, text, length);
  field[length] = '\0';
}

}  // namespace

int get_exit_code(const KeExitExceptionDll& e) { return e.status(); }

int protected_call(ToolMain main, int argc, char** argv) {
  main(argc, argv);
  return 0;
}

int init_dll(int version, const host_callbacks* host) {
  if (version != 1) return -1;
  // A second initialisation replaces the agent instead of leaking it.
  library_agent.reset();
  library_agent.reset(new (std::nothrow) KeConsoleAgentDll(host));
  return 1;
}

int run_compiler_dll(ToolMain main, int argc, char** argv) {
  install_default_slots();
  start_console_lines();
  close_all_tool_files();
  // A run the host abandoned half-way leaves no temporary file for the next.
  platform::discard_outputs();
  int status;
  {
    platform::RunArena arena;
    if (!arena.ok()) return kStatusFatal;
    set_run_arena(&arena);
    status = run_main(main, argc, argv);
    try {
      finish_console_lines();
    } catch (...) {
      // Only memory can fail here; the status stands.
    }
    set_run_arena(nullptr);
  }
  close_all_tool_files();
  // A run the user stopped is an interrupted run: every output keeps its
  // old contents. Otherwise an output that cannot be put in place fails it.
  if (status == map_exit_status(kStatusUserAbort))
    platform::discard_outputs();
  else if (!platform::finish_outputs().empty() && status < kStatusFatal)
    status = kStatusFatal;
  return status;
}

int proc_a_file_dll(ToolMain main, int argc, char** argv, const tool_host_table* table) {
  if (table == nullptr) return kStatusFatal;
  tool_host = *table;
  start_console_lines();
  // The core ends its run through the caller's exit slot, which does not
  // return; when it does, or the core returns, the run ends with exit(0).
  // Only an exception that would otherwise cross into the host ends it here.
  try {
    main(argc, argv);
    tool_host.exit(kStatusSuccess);
  } catch (const KeExitExceptionDll& exit) {
    return get_exit_code(exit);
  } catch (...) {
    return kHostStatusUnexpected;
  }
  return 0;
}

int get_prod_info(int selector, char* buffer, const char* product, const char* notice) {
  if (selector != PROD_INFO_SELECTOR || buffer == nullptr) return PROD_INFO_SELECTOR;
  copy_field(buffer, product);
  copy_field(buffer + PROD_INFO_FIELD, notice);
  return 0;
}

int lib_main() { return 1; }
int wep() { return 1; }

}  // namespace runtime
