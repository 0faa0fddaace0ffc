/*
 * Keeps the one current profile, which starts in the library form; a profile set without a guarded
 * call falls back to the direct call that reports fault class 0.
 */
#include "compiler/frontend/run_profile.h"

namespace compiler {
namespace {

int library_guarded_call(GuardedMain main, int argc, char** argv) {
  main(argc, argv);
  return 0;
}

RunProfile library_profile() {
  RunProfile profile;
  profile.guarded_call = library_guarded_call;
  return profile;
}

RunProfile current = library_profile();

}  // namespace

const RunProfile& run_profile() { return current; }

void set_run_profile(const RunProfile& profile) {
  current = profile;
  if (current.guarded_call == nullptr) current.guarded_call = library_guarded_call;
}

}  // namespace compiler
