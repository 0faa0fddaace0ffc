#include "simulator/engine/kernel/kernel_engine.h"

#include <memory>

namespace rimz80 {

namespace {

struct EngineHolder {
  std::unique_ptr<Engine> engine;
  engine_description engine_record{};
  target_description target_record{};
  uint8_t code_memory_type = 0;
};

EngineHolder g;

}  // namespace

Engine& kernel_engine() {
  if (!g.engine) {
    g.engine = std::make_unique<Engine>();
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
