// How far a format's addresses reach, and error 122 for content beyond.
#pragma once

#include <cstddef>
#include <cstdint>

namespace linker {

inline constexpr std::uint64_t k32BitReach = std::uint64_t{1} << 32;

class AddressReach {
 public:
  // The reach is the lower of the format's own and the row's limit (0: none).
  AddressReach(std::uint64_t own_reach, std::uint64_t limit, const char* format_name);

  std::uint64_t reach() const { return reach_; }
  bool Fits(std::uint64_t address) const { return address < reach_; }
  // The bytes of [address, address + count) below the reach. The first byte
  // beyond it in an output is error 122; the writer leaves such bytes out
  // (the run goes on only under "-B").
  std::size_t Within(std::uint64_t address, std::size_t count);
  // Error 122 for an address (once per output).
  void Report(std::uint64_t address);

 private:
  std::uint64_t reach_;
  const char* format_name_;
  bool reported_ = false;
};

}  // namespace linker
