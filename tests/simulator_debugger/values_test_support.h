// Shared helpers of the typed-value tests: building values from host
// numbers and catching the misuse reports.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "simulator/debugger/const_folding.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/type_table.h"
#include "simulator/debugger/value_builders.h"

namespace debugger::test {

// Type codes of the target.
constexpr int uchar_code = 1, char_code = 2, ushort_code = 3, short_code = 4, uint_code = 5,
              int_code = 6, ulong_code = 7, long_code = 8, float_code = 9, double_code = 10;

// Collects everything const_folding_error writes while it lives.
class ReportCapture {
 public:
  ReportCapture();
  ~ReportCapture();
  std::string text() const;

 private:
  ConstFoldingOutput previous_;
};

inline SsValue integer(int code, std::int64_t n) { return value_of_code(code, n); }
inline SsValue ieee(std::uint32_t image) { return value_of_ieee(float_code, image); }
inline std::uint32_t image_of(const SsValue& v) { return value_word(v, 0); }
SsValue pointer(TypeObject which, std::int64_t address);

// The five image words of an integer value, for exact comparisons.
std::string words_of(const SsValue& v);

}  // namespace debugger::test
