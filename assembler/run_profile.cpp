/*
 * Holds the profile the run consults and keeps guarded_call filled in, so that run_under_trap_A01
 * can call it unchecked; other hooks may stay null.
 */
#include "assembler/run_profile.h"

#include "runtime/tool_library.h"

namespace assembler {
namespace {

RunProfile library_profile() {
  RunProfile profile;
  profile.guarded_call = runtime::protected_call;
  return profile;
}

RunProfile current = library_profile();

}  // namespace

const RunProfile& run_profile() { return current; }

void set_run_profile(const RunProfile& profile) {
  current = profile;
  if (current.guarded_call == nullptr) current.guarded_call = runtime::protected_call;
}

}  // namespace assembler
