/*
 * Clips output to the addresses a format can express and reports the first excess once per object;
 * a row limit can lower the reach but not raise it.
 */
#include "linker/formats/address_reach.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"

namespace linker {

AddressReach::AddressReach(std::uint64_t own_reach, std::uint64_t limit, const char* format_name)
    : reach_(limit != 0 && limit < own_reach ? limit : own_reach), format_name_(format_name) {}

std::size_t AddressReach::Within(std::uint64_t address, std::size_t count) {
  if (address >= reach_) {
    Report(address);
    return 0;
  }
  // Subtracting avoids overflow in address + count. With reach 0x10000, address 0xFFF8 and count
  // 16, 8 bytes fit.
  if (count > reach_ - address) {
    Report(reach_);
    return static_cast<std::size_t>(reach_ - address);
  }
  return count;
}

void AddressReach::Report(std::uint64_t address) {
  if (reported_) return;
  reported_ = true;
  diag_text_arg(3, format_name_ != nullptr ? format_name_ : "");
  // The message prints the address in its 32-bit form.
  diag_number_arg(6, static_cast<std::int32_t>(static_cast<std::uint32_t>(address)));
  report_error(122);
}

}  // namespace linker
