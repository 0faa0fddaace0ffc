// A fixture that installs test callbacks into the software floating point:
// memory from a pool the fixture frees, internal errors thrown as
// float_failure, warnings recorded in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/soft_float.h"

// What the error callback throws: the reporting routine's name and its text. The callback's two
// integer arguments are not kept.
struct float_failure {
  std::string function;
  std::string message;
};

// The callbacks are plain function pointers without a context argument, so the warning list and
// the memory pool are static and shared by all tests in the process. SetUp and TearDown empty them
// to keep tests independent.
class FloatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    warnings().clear();
    // A fatal failure in SetUp keeps the test body from running on a package that was not
    // initialised.
    ASSERT_EQ(init_floats_G03(&allocate, &fail, &record_warning), 0);
  }
  // Frees every block handed to the package, so no record pointer obtained in a test may be used
  // after it.
  void TearDown() override { pool().clear(); }

  static std::vector<int>& warnings() {
    static std::vector<int> codes;
    return codes;
  }

  // Scans `text`; `consumed` counts the characters the scan took.
  struct scan_result {
    float_record value;
    int flag;
    std::size_t consumed;
  };
  static scan_result scan(const std::string& text) {
    string_source source{text, 0};
    float_char_source chars{&string_source::next, &source};
    float_record* value = nullptr;
    int flag = scan_decimal_literal_G03(&chars, &value);
    // The record is copied out, so the result does not depend on the pool block behind value.
    return {*value, flag, source.position};
  }

  static std::uint64_t double_image(const float_record& value) {
    return std::uint64_t{get_ieee_high_G03(&value)} << 32 | get_ieee_low_G03(&value);
  }
  // Takes a copy because the conversion may clamp or clear the record it is given.
  static std::uint32_t single_image(float_record value) { return float_to_ieee_single_G03(&value); }

  static float_record from_long(std::int32_t value) {
    float_record r{};
    long_to_float_G03(value, &r);
    return r;
  }

  // A normal host double as a record (the test's reference, not the package).
  static float_record from_double(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    float_record r{};
    r.sign = static_cast<std::int32_t>(bits >> 63);
    r.exponent = static_cast<std::int32_t>(bits >> 52 & 0x7FF);
    // Zeros and subnormals both become the all-zero record, and a minus sign is dropped with them.
    if (r.exponent == 0) return float_record{};
    // The leading one goes to bit 62 and the fraction to bits 61 to 10, leaving bit 63 free for a
    // carry. For 1.5 this gives 0x60 in the first byte.
    std::uint64_t mantissa = (std::uint64_t{1} << 62 | (bits & ((std::uint64_t{1} << 52) - 1)) << 10);
    // Byte 0 takes the top eight bits, whatever the host's byte order.
    for (int i = 0; i < 8; ++i) r.mantissa[i] = static_cast<std::uint8_t>(mantissa >> (56 - 8 * i));
    return r;
  }
  static double to_double(const float_record& value) {
    std::uint64_t bits = double_image(value);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

 private:
  struct string_source {
    const std::string& text;
    std::size_t position;
    static int next(void* context) {
      auto* self = static_cast<string_source*>(context);
      if (self->position >= self->text.size()) {
        // Reading the end counts as well, so a scan that consumes all of "7" reports 2 characters.
        ++self->position;
        return -1;
      }
      // The unsigned cast keeps a byte such as 0xFF from looking like the end value -1.
      return static_cast<unsigned char>(self->text[self->position++]);
    }
  };

  static std::vector<std::unique_ptr<unsigned char[]>>& pool() {
    static std::vector<std::unique_ptr<unsigned char[]>> blocks;
    return blocks;
  }
  static void* allocate(std::size_t size) {
    pool().push_back(std::make_unique<unsigned char[]>(size));
    // Growing the vector moves the owning pointers, not the blocks, so addresses given out earlier
    // stay valid.
    return pool().back().get();
  }
  static void fail(const char* function, const char* message, std::int32_t, std::int32_t) {
    throw float_failure{function, message};
  }
  static void record_warning(int code) { warnings().push_back(code); }
};
