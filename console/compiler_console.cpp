#include "console/compiler_console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <pthread.h>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"
#include "platform/fault_guard.h"
#include "platform/text_file.h"

namespace console {
namespace {

constexpr const char* kIncludeVariable = "C_INCLUDE";

std::FILE* open_standard_input() { return platform::text_filter(stdin); }

// The code generator descends an expression tree recursively, so a
// statement of many thousands of operators needs far more stack than a
// process's main thread has: the run goes on a thread of its own with a
// large stack, of which only the touched pages are used.
constexpr std::size_t kRunStack = std::size_t{256} << 20;

struct GuardedRun {
  compiler::GuardedMain main;
  int argc;
  char** argv;
  int fault = 0;
  std::exception_ptr ending;
};

void* guarded_run(void* p) {
  auto* job = static_cast<GuardedRun*>(p);
  try {
    job->fault = platform::guarded_call([&] { job->main(job->argc, job->argv); });
  } catch (...) {
    job->ending = std::current_exception();
  }
  return nullptr;
}

int trapped(compiler::GuardedMain main, int argc, char** argv) {
  GuardedRun job{main, argc, argv, 0, nullptr};
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = pthread_attr_init(&attributes) == 0;
  if (started) {
    started = pthread_attr_setstacksize(&attributes, kRunStack) == 0 &&
              pthread_create(&thread, &attributes, guarded_run, &job) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (started)
    pthread_join(thread, nullptr);
  else
    guarded_run(&job);
  // The run's end (its exit status) travels on as it came.
  if (job.ending) std::rethrow_exception(job.ending);
  return job.fault;
}

}  // namespace

void make_console_argument_list_M00() {
  compiler::RunContext& r = compiler::run();
  const char* text = std::getenv(r.cfe.envpar);
  if (text == nullptr) return;
  r.command_line.cursor = r.command_line.arguments.first;
  compiler::read_command_file(text);
}

void add_env_include_paths_M00() {
  const char* text = std::getenv(kIncludeVariable);
  if (text == nullptr) return;
  for (const char* piece = text;;) {
    const char* end = std::strchr(piece, ';');
    if (end == nullptr) {
      if (*piece != '\0') compiler::add_include_prefix_M03(compiler::arena_copy_text(piece));
      return;
    }
    compiler::add_include_prefix_M03(compiler::arena_copy_text(piece, static_cast<std::size_t>(end - piece)));
    piece = end + 1;
  }
}

compiler::RunProfile compiler_console_profile() {
  compiler::RunProfile profile;
  profile.console = true;
  profile.guarded_call = trapped;
  profile.extend_arguments = make_console_argument_list_M00;
  profile.add_env_include_paths = add_env_include_paths_M00;
  profile.open_standard_input = open_standard_input;
  return profile;
}

}  // namespace console
