// The host's memory window: bytes and values by memory space, memory
// locations and memory-space names.
#include <array>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/target.h"

namespace rimz80 {

namespace {

constexpr uint8_t kModeBytes = 1;
constexpr uint8_t kModeValue = 2;

// Only the low byte of count is the size in value mode: 0x104 means 4 bytes.
int value_size(const rimz80_memory& r) { return static_cast<int>(r.count & 0xFF); }

// The program counter's width: the loaded program's segment table, else the
// target's own.
int pc_size() {
  const int size = segment_type_of_M01(14);
  return size ? size : kernel_engine().pc_size_P10();
}

// A write may have changed the program counter, so it is read back from the engine and the
// position is updated from it.
void follow_program_counter() {
  uint8_t bytes[4] = {};
  const int n = pc_size();
  kernel_engine().read_E00(kPcRegister, kMemRegister, bytes, n);
  uint32_t value = 0;
  // The lowest byte comes first, whatever the program's byte order: 0x34, 0x12 gives 0x1234.
  for (int i = 0; i < n && i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  update_pc_position_M21(value);
}

}  // namespace

int readMemory_M51(rimz80_memory* r) {
  if (!r) return 0;
  return under_recovery_point([&] {
    if (r->mode == kModeBytes) {
      // No bytes or no buffer is not an error: the engine is left alone and the call completes
      // normally.
      if (r->count && r->buffer)
        kernel_engine().read_E00(r->address, r->space, r->buffer, static_cast<int>(r->count));
      return;
    }
    if (r->mode == kModeValue) {
      r->value = read_value_M51(r->address, r->space, value_size(*r));
      return;
    }
    internal_error_M00("readMemory_M51", "Illegal mode", r->mode, 0);
  }) ? 1 : 0;
}

int writeMemory_M51(rimz80_memory* r) {
  if (!r) return 0;
  return under_recovery_point([&] {
    if (r->mode == kModeBytes) {
      if (r->count && r->buffer)
        kernel_engine().write_E00(r->address, r->space, r->buffer, static_cast<int>(r->count));
    } else if (r->mode == kModeValue) {
      write_value_M51(r->address, r->value, r->space, value_size(*r));
    } else {
      internal_error_M00("writeMemory_M51", "Illegal mode", r->mode, 0);
    }
    // Both steps follow a write in either mode. The counter goes up last, so an exit through the
    // recovery point before it leaves the count unchanged.
    follow_program_counter();
    ++memory_write_counter_M51();
  }) ? 1 : 0;
}

void testMemoryLocation_M51(rimz80_location* r) {
  if (!r) return;
  under_recovery_point([&] {
    Engine& e = kernel_engine();
    MemoryLocationQuery q{};
    // Here, with 0 as the last argument, the result is used as the address itself, not as a
    // failure flag as in the loader's check. It goes back to the caller in the record.
    q.address = e.validateAddress_P10(r->address, r->space, 0);
    q.memory_type = r->space;
    q.query_kind = r->kind;
    // 255 marks a unit the engine did not fill in; below it becomes 8 bits or 1 byte.
    q.unit_bits = 255;
    q.unit_bytes = 255;
    e.test_memory_location_P10(q);
    r->address = q.address;
    r->block_start = q.space_start;
    r->block_size = static_cast<uint32_t>(q.space_size);
    r->display[0] = static_cast<uint8_t>(q.unit_bits == 255 ? 8 : q.unit_bits);
    r->display[1] = static_cast<uint8_t>(q.unit_bytes == 255 ? 1 : q.unit_bytes);
  });
}

// The buffer must hold RIMZ80_NAME_BUFFER_SIZE characters, since no size is passed in. The length
// stays 0 when the engine call leaves early.
int getSegType_M51(char* buffer, int memory_space) {
  if (!buffer) return 0;
  int length = 0;
  under_recovery_point([&] {
    length = kernel_engine().get_segtype_P10(buffer, RIMZ80_NAME_BUFFER_SIZE,
                                             static_cast<uint8_t>(memory_space));
  });
  return length;
}

int getMemList_M51(const uint16_t** list) {
  // Static because the caller gets a pointer into it; the next call overwrites the list.
  static std::array<uint16_t, 9> codes{};
  std::array<uint8_t, 9> types{};
  int n = 0;
  under_recovery_point([&] { n = kernel_engine().get_memory_list_P10(types.data()); });
  // The count handed out stays within 0 to 9, the size of codes, and a negative result becomes an
  // empty list.
  if (n < 0) n = 0;
  if (n > static_cast<int>(codes.size())) n = static_cast<int>(codes.size());
  // Widens the engine's 8-bit types to the 16-bit codes of the host interface.
  for (int i = 0; i < n; ++i) codes[static_cast<std::size_t>(i)] = types[static_cast<std::size_t>(i)];
  if (list) *list = codes.data();
  return n;
}

}  // namespace rimz80
