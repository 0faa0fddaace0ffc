// The module checksum, computed bit by bit. The linker's table-driven
// checksum must agree with it, so a fault cannot hide in both.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorda_fixture {

// One byte into the register: the byte enters with its bits reversed, and
// the register is shifted most significant bit first over x^16+x^15+x^2+1.
std::uint16_t crc_step_bitwise(std::uint16_t crc, std::uint8_t byte);

std::uint16_t crc_bitwise(const std::uint8_t* data, std::size_t size, std::uint16_t crc = 0);

}  // namespace vorda_fixture
