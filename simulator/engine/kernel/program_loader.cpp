// The load frame: buffers, progress, the format chosen by the first byte,
// and the closing report.
#include "simulator/engine/kernel/program_loader.h"

#include <cstdio>
#include <string>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_state.h"

namespace rimz80 {

namespace {

constexpr uint8_t kTagBegFile = 'M';
constexpr uint8_t kTagBegFile1 = 0xA5;
constexpr uint16_t kBufferSizeLimit = 32767;

LoadState g_load;

void allocate_buffers() {
  if (g_load.buffer_size >= kBufferSizeLimit) {
    internal_error_M00("load_VORDA_M01", "Too big buffer requested", g_load.buffer_size, 0);
    g_load.buffer_size = 200;
  }
  g_load.buffer.clear();
  g_load.buffer.reserve(static_cast<std::size_t>(g_load.buffer_size) + 50);
  g_load.read_back.clear();
}

void release_buffers() {
  g_load.buffer = {};
  g_load.read_back = {};
}

void hand_banks_to_target() {
  TargetSettings& s = kernel_engine().settings;
  s.lowest_bank = g_load.lowest_bank;
  s.second_bank = g_load.second_bank;
}

}  // namespace

LoadState& load_state_M01() { return g_load; }
void reset_load_state_M01() { g_load = LoadState{}; }

void load_error_M01(const char* text, uint32_t value) {
  set_message_text_M00(MessageTable::fatal, text);
  set_message_number_M00(MessageTable::fatal, static_cast<long>(value));
  fatal_error_M00(1);
  silent_abort_M00();
}

void load_VORDA_M01() {
  load_crc_M02() = 0;
  allocate_buffers();
  send_progress_T00("Loading VORDA file", 0);
  const int first = read_load_byte_M02();
  if (first == kTagBegFile || first == kTagBegFile1) {
    load_vorda_records_M01(first);
    if (!in_kernel_state(kStateFirstLoad)) first_load_init_M01();
  } else {
    if (!in_kernel_state(kStateFirstLoad)) first_load_init_M01();
    if (first == ':')
      load_intel_hex_M01();
    else if (first == 'S')
      load_motorola_M01();
    else
      load_error_M01("Unknown file format", static_cast<uint32_t>(first));
  }
  hand_banks_to_target();
  send_progress_T00(nullptr, 100);
  engine_hook_stub_E00(0, g_load.buffer_size);
  release_buffers();
  char text[64];
  std::snprintf(text, sizeof text, "Download completed, %ld bytes loaded\n",
                static_cast<long>(g_load.total_written));
  print_to_host(text);
  default_mem_info_M01();
}

void begin_absolute_module_M01() {
  ModuleRecord* module = first_module_M01();
  while (module && module->next) module = module->next;
  if (!module || g_load.new_module) module = append_module_M01();
  g_load.new_module = false;
  module->address_byte = 3;
  module->processor_options = 0;
  module->debug_level = 255;
  module->aux_word = 1;
  module->name_index = enter_name_M01("ABSOLUTE");
  g_load.memory_class = 0;
  g_load.load_address = 0;
  g_load.buffer_start = 0;
  g_load.c_memory_model = 0;
}

}  // namespace rimz80
