#include "runtime/console_agent.h"

namespace runtime {
namespace {
KeConsoleAgent* current = nullptr;
}  // namespace

KeConsoleAgent::KeConsoleAgent() { current = this; }

KeConsoleAgent::~KeConsoleAgent() {
  // A newer agent may have taken over already; it stays current.
  if (current == this) current = nullptr;
}

KeConsoleAgent* current_agent() { return current; }

}  // namespace runtime
