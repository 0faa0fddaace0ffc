// Fuzz target: the software floating point's decimal literal scanner.
//
// The input is scanned literal after literal until its end. Each result must
// be a sound record, the flag must say whether an exponent letter lacked its
// digits, and where every step of the scan is exact but the last (at most
// 15 significant digits, a combined power of ten of at most 22 either way)
// the result must be the host strtod's correctly rounded double, bit for
// bit, and its single image that double's. Anything else aborts the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/soft_float.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

std::vector<std::unique_ptr<unsigned char[]>> blocks;

void* allocate(std::size_t size) {
  blocks.push_back(std::make_unique<unsigned char[]>(size));
  return blocks.back().get();
}

// The package's internal error: a scan of any text must never reach it.
[[noreturn]] void internal_error(const char* function, const char* message, std::int32_t value1,
                                 std::int32_t value2) {
  std::fprintf(stderr, "float internal error in %s: %s (%d, %d)\n", function, message, value1, value2);
  std::abort();
}

void ignore_warning(int) {}

struct byte_source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t next = 0;
  bool ended = false;  // the scan read past the last byte
  static int read(void* context) {
    auto* self = static_cast<byte_source*>(context);
    if (self->next >= self->size) {
      self->ended = true;
      return -1;
    }
    return self->data[self->next++];
  }
};

[[noreturn]] void wrong(const std::string& literal, const char* what) {
  std::fprintf(stderr, "decimal scan of \"%s\": %s\n", literal.c_str(), what);
  std::abort();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The literal on its own terms: its significant digits, its combined power
// of ten and whether an exponent letter went without digits.
struct literal_shape {
  bool has_digit = false;
  int significant = 0;
  long long power = 0;
  bool empty_exponent = false;
};

literal_shape shape_of(const std::string& text) {
  constexpr long long kCap = 1'000'000'000;
  literal_shape shape;
  std::size_t i = 0;
  bool leading = true;
  auto digit = [&](char c) {
    shape.has_digit = true;
    if (leading && c == '0') return;
    leading = false;
    ++shape.significant;
  };
  for (; i < text.size() && is_digit(text[i]); ++i) digit(text[i]);
  long long fraction = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i) {
      digit(text[i]);
      if (fraction < kCap) ++fraction;
    }
  }
  long long exponent = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    shape.empty_exponent = i >= text.size() || !is_digit(text[i]);
    for (; i < text.size() && is_digit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kCap);
    }
  }
  shape.power = negative ? -(exponent + fraction) : exponent - fraction;
  return shape;
}

std::uint64_t double_bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void check_literal(const std::string& literal, const float_record& value, int flag) {
  check_double_G03(&value);
  literal_shape shape = shape_of(literal);
  if (flag != (shape.empty_exponent ? 1 : 0)) wrong(literal, "wrong exponent flag");
  if (!shape.has_digit || shape.significant > 15 || shape.power > 22 || shape.power < -22) return;
  double expected = std::strtod(literal.c_str(), nullptr);
  std::uint64_t got = std::uint64_t{get_ieee_high_G03(&value)} << 32 | get_ieee_low_G03(&value);
  if (got != double_bits(expected)) wrong(literal, "double differs from strtod");
  float single = static_cast<float>(expected);
  std::uint32_t single_bits;
  std::memcpy(&single_bits, &single, sizeof single_bits);
  float_record copy = value;
  if (float_to_ieee_single_G03(&copy) != single_bits) wrong(literal, "single differs from strtod");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (init_floats_G03(allocate, internal_error, ignore_warning) != 0) std::abort();
  byte_source bytes{data, size};
  float_char_source source{&byte_source::read, &bytes};
  while (bytes.next < size) {
    std::size_t start = bytes.next;
    float_record* value = nullptr;
    int flag = scan_decimal_literal_G03(&source, &value);
    if (value == nullptr) std::abort();
    if (bytes.next == start) std::abort();  // a scan always takes a character
    // The literal is what the scan took, less the character that ended it.
    std::size_t end = bytes.ended ? bytes.next : bytes.next - 1;
    check_literal(std::string(reinterpret_cast<const char*>(data + start), end - start), *value, flag);
  }
  blocks.clear();
  return 0;
}
