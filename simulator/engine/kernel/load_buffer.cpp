// The load buffer: consecutive code bytes collected and written to the
// engine in blocks, with their addresses checked and, on request, read back.
#include <cstdio>
#include <string>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/program_loader.h"
#include "simulator/engine/target.h"

namespace rimz80 {

namespace {

std::string class_name(uint8_t memory_class) {
  char name[64] = {};
  kernel_engine().get_segtype_P10(name, sizeof name, memory_class);
  return name;
}

// The converted address serves this check and its message; the write in flush_load_buffer_M01 uses
// the unconverted one.
void check_load_address(uint32_t address) {
  const LoadState& s = load_state_M01();
  if (target_record().address_conversion)
    address = target_record().address_conversion(address, s.memory_class);
  // Registers hold no loaded bytes: bytes for a segment that names them
  // make the file as bad as an unknown segment type.
  if (s.memory_class == kMemRegister || s.memory_class == kMemRegVar) {
    fatal_error_M00(32);
    silent_abort_M00();
  }
  // With 1 as the last argument a nonzero result means the address is refused, and the error then
  // names the address and its memory class.
  if (!kernel_engine().validateAddress_P10(address, s.memory_class, 1)) return;
  const std::string name = class_name(s.memory_class);
  set_message_number_M00(MessageTable::fatal, static_cast<long>(address));
  fatal_error_with_text_M00(36, name.c_str());
  silent_abort_M00();
}

// The suffix of the read-back warning: the memory class's name and, with a
// named current module, the module's name.
std::string unexpected_value_suffix(uint8_t memory_class) {
  const std::string name = class_name(memory_class);
  if (name.empty()) return {};
  // The last module in the list is taken as the current one.
  ModuleRecord* module = first_module_M01();
  while (module && module->next) module = module->next;
  const char* module_name = module ? name_by_index_M01(module->name_index) : "";
  if (!*module_name) return "; segment " + name;
  return "; segment " + name + " in module \"" + module_name + "\"";
}

void unexpected_value(uint32_t address, uint8_t memory_class) {
  const std::string suffix = unexpected_value_suffix(memory_class);
  set_message_number_M00(MessageTable::warning, static_cast<long>(address));
  set_message_text_M00(MessageTable::warning, suffix.c_str());
  warning_M00(1);
}

// Level 1 reads back the first and last byte of the block, any other level reads back all of it.
// Each differing byte gives its own warning, so the load goes on after a mismatch.
void verify(uint32_t start, uint8_t memory_class, const std::vector<uint8_t>& bytes, int level) {
  Engine& e = kernel_engine();
  const auto n = static_cast<int>(bytes.size());
  if (level == 1) {
    const int last = n - 1;
    for (const int i : {0, last}) {
      uint8_t b = 0;
      e.read_E00(start + static_cast<uint32_t>(i), memory_class, &b, 1);
      if (b != bytes[static_cast<std::size_t>(i)]) unexpected_value(start + i, memory_class);
      // In a one-byte block first and last are the same byte, which is checked once.
      if (last == 0) break;
    }
    return;
  }
  std::vector<uint8_t>& back = load_state_M01().read_back;
  back.assign(bytes.size(), 0);
  e.read_E00(start, memory_class, back.data(), n);
  for (int i = 0; i < n; ++i)
    if (back[static_cast<std::size_t>(i)] != bytes[static_cast<std::size_t>(i)])
      unexpected_value(start + static_cast<uint32_t>(i), memory_class);
}

}  // namespace

// Writes the collected block and leaves the buffer empty. The early return for an empty buffer
// also keeps count - 1 below from wrapping.
void flush_load_buffer_M01() {
  LoadState& s = load_state_M01();
  if (s.buffer.empty()) return;
  if (poll_host_T00()) {
    fatal_error_M00(2);
    silent_abort_M00();
  }
  const auto count = static_cast<uint32_t>(s.buffer.size());
  // The bytes are consecutive, so the two ends are checked: 16 bytes from 0x1000 give 0x1000 and
  // 0x100F.
  check_load_address(s.buffer_start);
  check_load_address(s.buffer_start + count - 1);
  const engine_description& record = engine_record();
  // With flag_e set nothing is written or counted, but the read-back below can still compare the
  // file with what memory already holds.
  if (!record.flag_e) {
    kernel_engine().write_E00(s.buffer_start, s.memory_class, s.buffer.data(),
                              static_cast<int>(count));
    s.total_written += count;
  }
  if (record.flag_f == 1 || record.flag_f == 2)
    verify(s.buffer_start, s.memory_class, s.buffer, record.flag_f);
  // Bytes that follow without a new address belong right behind this block: 16 bytes from 0x1000
  // leave the start at 0x1010.
  s.buffer_start += count;
  s.buffer.clear();
}

// A full buffer is flushed when the next byte arrives, not when it fills, so the last block waits
// for an address change or an explicit flush.
void put_load_byte_M01(uint8_t byte) {
  LoadState& s = load_state_M01();
  if (s.buffer.size() >= s.buffer_size) flush_load_buffer_M01();
  s.buffer.push_back(byte);
}

void put_byte_advance_M01(uint8_t byte) {
  put_load_byte_M01(byte);
  ++load_state_M01().load_address;
}

void set_load_address_M01(uint32_t address) {
  LoadState& s = load_state_M01();
  // put_byte_advance_M01 keeps load_address in step, so a record that continues the previous one
  // returns here and shares its block.
  if (address == s.load_address) return;
  // Must come before the fields below change, because the pending bytes are written with the old
  // start and memory class.
  flush_load_buffer_M01();
  s.load_address = address;
  s.buffer_start = address;
  s.memory_class = static_cast<uint8_t>(segtype_class_P10(0, static_cast<int>(address)));
  // Tracks the two lowest nonzero banks. With 5 as the lowest, address 0x30000 makes 3 the lowest
  // and 5 the second; 0x40000 then makes 4 the second.
  const auto bank = static_cast<uint16_t>(address >> 16);
  if (bank == 0) return;
  if (bank < s.lowest_bank) {
    s.second_bank = s.lowest_bank;
    s.lowest_bank = bank;
  } else if (bank > s.lowest_bank && bank < s.second_bank) {
    s.second_bank = bank;
  }
}

}  // namespace rimz80
