// Motorola S-records: S0 header, S1 and S2 data, S8 and S9 end records.
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

namespace {

constexpr char kCrcError[] = "crc error in motorola file";

// Every record's sum starts at 1: with the checksum (the one's complement of
// the other bytes) it comes to 0.
void check_sum(uint32_t sum) {
  if (sum != 0) load_error_M01(kCrcError, 0);
}

int next_record_type() {
  skip_to_record_mark_M01('S');
  return read_load_byte_M02();
}

uint32_t read_address(int bytes, uint32_t& sum) {
  uint32_t address = 0;
  for (int i = 0; i < bytes; ++i) address = address << 8 | read_hex_byte_M01(sum);
  return address;
}

}  // namespace

void load_motorola_M01() {
  begin_absolute_module_M01();
  int type = read_load_byte_M02();
  if (type == '0') {
    uint32_t sum = 1;
    const uint32_t count = read_hex_byte_M01(sum);
    for (uint32_t i = 0; i < count; ++i) read_hex_byte_M01(sum);
    check_sum(sum);
    type = next_record_type();
  }
  for (;;) {
    uint32_t sum = 1;
    const int count = read_hex_byte_M01(sum);
    int address_bytes = 0;
    switch (type) {
      case '1': address_bytes = 2; break;
      case '2': address_bytes = 3; break;
      case '8':
      case '9':
        for (int i = 0; i < count; ++i) read_hex_byte_M01(sum);
        check_sum(sum);
        flush_load_buffer_M01();
        return;
      default: load_error_M01("error in motorola file", 0);
    }
    set_load_address_M01(read_address(address_bytes, sum));
    for (int i = count - address_bytes - 1; i > 0; --i) put_byte_advance_M01(read_hex_byte_M01(sum));
    read_hex_byte_M01(sum);
    check_sum(sum);
    type = next_record_type();
  }
}

}  // namespace rimz80
