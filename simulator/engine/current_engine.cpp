// The engine the description records' callbacks act on, and the engine's
// life. Kept apart from the engine interface so that a library that only
// reads the engine's flags links none of the engine's kernel calls.
#include "simulator/engine/engine.h"
#include "simulator/engine/mmu_flag.h"

namespace rimz80 {

namespace {
Engine* g_current = nullptr;
}  // namespace

void set_current_engine_E00(Engine* engine) { g_current = engine; }
Engine* current_engine_E00() { return g_current; }

Engine::Engine() = default;

Engine::~Engine() {
  if (g_current == this) g_current = nullptr;
}

int mmu_off() { return g_current && g_current->settings.mmu ? 0 : 1; }

}  // namespace rimz80
