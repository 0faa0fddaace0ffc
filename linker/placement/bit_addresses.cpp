/*
 * Converts between bit addresses and the bytes that hold them by looking up the selected
 * processor's rule in kBitRules. The number functions do the arithmetic for a processor name; the
 * address functions wrap them with the BIT and DATA areas. A processor without a rule leaves bit
 * numbers unchanged and has no byte-to-bit mapping.
 */
#include "linker/placement/bit_addresses.h"

#include <cstring>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/input/segment_types.h"
#include "linker/placement/bit_address_tables.h"

namespace linker {
namespace {

const BitRuleRow* rule_of(const char* processor) {
  if (processor == nullptr) return nullptr;
  for (const BitRuleRow& row : kBitRules) {
    if (std::strcmp(row.processor, processor) == 0) return &row;
  }
  return nullptr;
}

const char* selected_processor() {
  const std::int32_t row = selected_cpu_row();
  if (row < 0 || row >= kCpuRowCount) return nullptr;
  return kCpuTable[row].name;
}

// Exclusive upper bound for byte numbers. Below it y * 8 still fits a signed 32-bit number:
// 0x0FFFFFFE * 8 is 0x7FFFFFF0.
constexpr std::int64_t kAddressableLimit = 0x0FFFFFFF;

}  // namespace

std::int64_t bit_to_byte_number(const char* processor, std::int64_t b) {
  const BitRuleRow* row = rule_of(processor);
  if (row == nullptr) return b;
  switch (row->rule) {
    case BitRule::kH8300: return 0xFF00 + b / 8;
    case BitRule::kFe20: return 0xFE20 + b / 8;
    case BitRule::kFd20: return 0xFD20 + b / 8;
    case BitRule::kPlain: return b / 8;
    case BitRule::kH8:
      // The sign is taken from the low 32 bits. 0xFFFFFF00 / 8 is 0x1FFFFFE0, and the OR restores
      // the top three bits: 0xFFFFFFE0.
      return static_cast<std::int32_t>(b) < 0 ? ((b / 8) | 0xE0000000) : b / 8;
    // Bit 0x7F lies in byte 0x2F, while bit 0x93 lies in byte 0x90, the multiple of 8 at or below
    // it.
    case BitRule::kX51: return b < 0x80 ? 0x20 + b / 8 : (b / 8) * 8;
    case BitRule::k8051: return 0x20 + b / 8;
  }
  return b;
}

// The output may be written even when the result is false, so use it only after true.
bool byte_to_bit_number(const char* processor, std::int64_t y, std::int64_t& bit) {
  const BitRuleRow* row = rule_of(processor);
  if (row == nullptr) return false;
  switch (row->rule) {
    case BitRule::kH8300:
      bit = (y - 0xFF00) * 8;
      return y < kAddressableLimit;
    case BitRule::kFe20:
      bit = (y - 0xFE20) * 8;
      return y < kAddressableLimit && y - 0xFE20 >= 0;
    case BitRule::kFd20:
      bit = (y - 0xFD20) * 8;
      return y < kAddressableLimit;
    case BitRule::kPlain:
      bit = y * 8;
      return y < kAddressableLimit;
    case BitRule::kH8: return false;
    case BitRule::kX51:
      // From 0x80 up, a byte on a multiple of 8 has the number of its own bit 0.
      if (y >= 0x80 && y % 8 == 0) {
        bit = y;
        return true;
      }
      [[fallthrough]];
    case BitRule::k8051:
      bit = (y - 0x20) * 8;
      return y < 0x80;
  }
  return false;
}

AreaAddress bit_to_byte_address(const AreaAddress& address) {
  if (address.area.IsNull() || address.area.Kind() != OgSegmentConstants::BIT) return address;
  const std::int64_t byte = bit_to_byte_number(selected_processor(), address.offset.Signed());
  return AreaAddress(CheckedInt64::FromSigned64(byte),
                     VoArea::Canonical(VoArea::FromKind(OgSegmentConstants::DATA)));
}

bool byte_to_bit_address(AreaAddress* bit, const AreaAddress& byte) {
  const std::uint32_t y = byte.offset.ToUnsigned32();
  std::int64_t number = 0;
  if (!byte_to_bit_number(selected_processor(), y, number)) return false;
  if (bit == nullptr) return true;
  *bit = AreaAddress(CheckedInt64::FromSigned64(number), VoArea::FromKind(OgSegmentConstants::BIT));
  // Mapping back must give the same byte. On x51, byte 0x30 gives bit 0x80, which maps back to
  // byte 0x80, so error 151 is reported.
  if (bit_to_byte_number(selected_processor(), number) != y) {
    diag_text_arg(3, "Translation of byte address to bit address failed");
    report_error(151);
  }
  return true;
}

std::uint32_t bit_address_to_bit_number(const AreaAddress& address) {
  const std::int32_t row = selected_cpu_row();
  const bool bit_area = row >= 0 && row < kCpuRowCount && kCpuTable[row].flag_a != 0;
  if (!bit_area || row == kCpuRow8051 || row == kCpuRowX51) return address.offset.ToUnsigned32();
  const std::uint32_t bits = address.offset.ToUnsigned32();
  const AreaAddress byte =
      bit_to_byte_address(AreaAddress(address.offset, VoArea::FromKind(OgSegmentConstants::BIT)));
  // With the h8300 rule, bit 0x0B is in byte 0xFF01, giving 0x7F808 | 3 = 0x7F80B.
  return (byte.offset.ToUnsigned32() << 3) | (bits & 7);
}

}  // namespace linker
