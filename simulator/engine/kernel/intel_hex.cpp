// Intel hex files: data, end-of-file, segment and linear address records.
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

namespace {

// Reads an Intel hex file record by record into the shared load state. Each record's bytes pass
// through one reader that also adds them to a running checksum, and the base and address mode set
// by one record hold for the data records after it. Data goes into the load buffer, which is
// flushed when the address jumps and at the end-of-file record. Reading starts just after a colon,
// so the first mark must already have been consumed.
enum IntelRecord : uint8_t { kData = 0, kEndOfFile = 1, kSegmentBase = 2, kSegmentStart = 3,
                             kLinearBase = 4, kLinearStart = 5 };

// Address modes: none seen yet, segment (16-bit addresses wrap inside the
// segment), linear.
enum AddressMode { kNoBase, kSegmentMode, kLinearMode };

uint32_t read_word(uint32_t& sum) {
  // The first byte is read in a statement of its own because the operands of | have no fixed order
  // of evaluation. The characters 1234 give 1234h.
  const uint32_t high = read_hex_byte_M01(sum);
  return high << 8 | read_hex_byte_M01(sum);
}

uint32_t read_long(uint32_t& sum) {
  const uint32_t high = read_word(sum);
  return high << 16 | read_word(sum);
}

void place_at(uint32_t address) {
  LoadState& s = load_state_M01();
  // Records that follow on directly keep filling the same buffer. On a jump the flush must come
  // before the address changes, since the buffered bytes belong to the old place.
  if (address == s.load_address) return;
  flush_load_buffer_M01();
  s.load_address = address;
  s.buffer_start = address;
}

void read_data(uint32_t count, uint32_t address, uint32_t base, AddressMode mode,
               uint32_t& sum) {
  // Before any base record the base is 0 and the bytes run on without wrapping, as in linear mode.
  if (mode != kSegmentMode) {
    place_at(base + address);
    for (uint32_t i = 0; i < count; ++i) put_byte_advance_M01(read_hex_byte_M01(sum));
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // Placed anew for each byte because of the wrap: with base 10000h and address FFFFh, the first
    // byte goes to 1FFFFh and the second to 10000h.
    place_at(base + address);
    put_byte_advance_M01(read_hex_byte_M01(sum));
    address = (address + 1) & 0xFFFF;
  }
}

}  // namespace

// Between records only line ends and blanks may stand: a record whose
// mark was damaged must end the load, not vanish with the characters
// passed over.
void skip_to_record_mark_M01(int mark) {
  for (;;) {
    const int c = read_load_byte_M02();
    if (c == mark) return;
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
      load_error_M01("Bad char in intel or motorola file", static_cast<uint32_t>(c));
  }
}

namespace {

void skip_to_next_record() { skip_to_record_mark_M01(':'); }

}  // namespace

uint8_t read_hex_byte_M01(uint32_t& sum) {
  uint32_t value = 0;
  for (int i = 0; i < 2; ++i) {
    const int c = read_load_byte_M02();
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    // Only capital letters count as digits; a lower-case one is reported as a bad character.
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) load_error_M01("Bad char in intel or motorola file", static_cast<uint32_t>(c));
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  // Only the low eight bits are kept. A sound record, its checksum byte included, adds up to 0: 00
  // 00 00 01 FF sums to 100h, which leaves 0.
  sum = (sum + value) & 0xFF;
  return static_cast<uint8_t>(value);
}

void load_intel_hex_M01() {
  begin_absolute_module_M01();
  LoadState& s = load_state_M01();
  AddressMode mode = kNoBase;
  uint32_t base = 0;
  for (;;) {
    uint32_t sum = 0;
    const uint32_t count = read_hex_byte_M01(sum);
    const uint32_t address = read_word(sum);
    const uint8_t type = read_hex_byte_M01(sum);
    switch (type) {
      case kData: read_data(count, address, base, mode, sum); break;
      case kEndOfFile:
        // Its checksum too: a damaged address would give a wrong start.
        read_hex_byte_M01(sum);
        if (sum != 0) load_error_M01("CRC error in intel file", 0);
        flush_load_buffer_M01();
        // The address in this record is the start only if no base or start record came before;
        // otherwise program_start stays as it is.
        if (mode == kNoBase) s.program_start = address;
        return;
      case kSegmentBase:
        mode = kSegmentMode;
        // A segment of 1000h gives the base 10000h.
        base = read_word(sum) * 16;
        break;
      case kSegmentStart:
        mode = kSegmentMode;
        s.program_start = read_long(sum);
        break;
      case kLinearBase:
        mode = kLinearMode;
        // The word supplies the upper half of the address: 0001h gives 10000h.
        base = read_word(sum) * 65536;
        break;
      case kLinearStart:
        mode = kLinearMode;
        s.program_start = read_long(sum);
        break;
      default: load_error_M01("Bad record in intel file", type);
    }
    // The data has already gone to the load buffer by the time its checksum is tested, so a
    // mismatch is found after the bytes were placed.
    read_hex_byte_M01(sum);
    if (sum != 0) load_error_M01("CRC error in intel file", 0);
    skip_to_next_record();
  }
}

}  // namespace rimz80
