#include "simulator/engine/kernel/kernel_engine.h"

#include <memory>
#include <new>

namespace rimz80 {

namespace {

// Every kernel start makes a new engine; it is built in storage kept for
// the whole process, since a fresh block of its size costs page faults at
// every start. Only the storage stays: the engine is destroyed and made anew.
alignas(Engine) unsigned char g_engine_storage[sizeof(Engine)];

struct DestroyEngine {
  void operator()(Engine* engine) const { engine->~Engine(); }
};

struct EngineHolder {
  std::unique_ptr<Engine, DestroyEngine> engine;
  engine_description engine_record{};
  target_description target_record{};
  uint8_t code_memory_type = 0;
};

EngineHolder g;

}  // namespace

Engine& kernel_engine() {
  if (!g.engine) {
    g.engine.reset(new (g_engine_storage) Engine());
    set_current_engine_E00(g.engine.get());
  }
  return *g.engine;
}

engine_description& engine_record() { return g.engine_record; }
target_description& target_record() { return g.target_record; }

void reset_kernel_engine() {
  set_current_engine_E00(nullptr);
  g = EngineHolder{};
  kernel_engine();
}

void release_kernel_engine() {
  if (g.engine) g.engine->exit_engine_E00();
}

uint8_t default_code_memory_type() { return g.code_memory_type; }
void set_default_code_memory_type(uint8_t type) { g.code_memory_type = type; }

}  // namespace rimz80
