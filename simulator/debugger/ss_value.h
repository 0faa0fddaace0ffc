// The typed value record: a reference to its type object, status flags and
// the value's bits. A value is a plain record that lives wherever its owner
// puts it; the type objects are singletons that values point to and never
// own.
#pragma once

#include <cstdint>

namespace debugger {

class SsAbstractType;

// Status bits of a value. Operations only set them, never clear them.
enum ValueStatus : std::uint32_t {
  status_overflow = 1,          // the exact result did not fit the type
  status_underflow = 2,         // a floating-point result was flushed to zero
  status_division_by_zero = 4,  // integer or floating-point division by zero
  status_illegal = 8,           // NaN or invalid operand, conversion out of range
  status_inexact = 16,          // a floating-point result was rounded
};

struct SsValue {
  static constexpr int word_count = 7;

  const SsAbstractType* type = nullptr;
  std::uint32_t flags = 0;
  // Integers and pointers: a 160-bit two's-complement number in words 0..4,
  // least significant word first. Floating point: the image of
  // float_image.h.
  std::uint32_t words[word_count] = {};

  SsValue() = default;
  explicit SsValue(const SsAbstractType* value_type) : type(value_type) {}
  SsValue(const SsValue&) = default;

  // The destination keeps its type object; a value of another type is still
  // copied, after a kind-3 report.
  SsValue& operator=(const SsValue& other);

  // Makes this record a copy of other, type reference included: the result
  // of an operation that hands back a new record.
  void become(const SsValue& other);
};

// The checked comparisons: both operands should have the same type object;
// a mismatch is reported (kind 1) and the left operand's type answers all
// the same.
bool operator==(const SsValue& left, const SsValue& right);
bool operator!=(const SsValue& left, const SsValue& right);
bool operator<(const SsValue& left, const SsValue& right);
bool operator<=(const SsValue& left, const SsValue& right);
bool operator>(const SsValue& left, const SsValue& right);
bool operator>=(const SsValue& left, const SsValue& right);

}  // namespace debugger
