#include "linker/input/format/module_crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/support/fixture_crc.h"

namespace {

std::uint16_t table_crc(const char* text) {
  return vorda::module_crc_update(0, reinterpret_cast<const std::uint8_t*>(text),
                                  std::strlen(text));
}

std::uint16_t bitwise_crc(const char* text) {
  return vorda_fixture::crc_bitwise(reinterpret_cast<const std::uint8_t*>(text),
                                    std::strlen(text));
}

TEST(ModuleCrc, CheckValuesOfBothImplementations) {
  EXPECT_EQ(table_crc("123456789"), 0xBCDD);
  EXPECT_EQ(table_crc("abc"), 0x1CE9);
  EXPECT_EQ(bitwise_crc("123456789"), 0xBCDD);
  EXPECT_EQ(bitwise_crc("abc"), 0x1CE9);
  EXPECT_EQ(table_crc(""), 0);
  static_assert(vorda::reverse8(0x01) == 0x80 && vorda::reverse8(0x3C) == 0x3C);
}

TEST(ModuleCrc, TableAndBitwiseAgreeOnRandomData) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> data(4096);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  std::uint16_t table = 0x1234, bitwise = 0x1234;
  for (std::uint8_t b : data) {
    table = vorda::module_crc_step(table, b);
    bitwise = vorda_fixture::crc_step_bitwise(bitwise, b);
    ASSERT_EQ(table, bitwise);
  }
}

}  // namespace
