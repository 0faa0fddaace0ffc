// Small builders and readers of values, for code that starts from host
// numbers (and for tests): a value of a type code from an integer or from
// a 32-bit IEEE image, and a value's words and text.
#pragma once

#include <cstdint>
#include <string>

#include "simulator/debugger/ss_value.h"

namespace debugger {

// A value of the type code's object made by FromInt64 (integers, pointers
// and floating point alike).
SsValue value_of_code(std::uint32_t type_code, std::int64_t number);
// A value of the type object made by FromInt64.
SsValue value_of_type(const SsAbstractType* type, std::int64_t number);
// A floating-point value read from its IEEE image by FromBytes.
SsValue value_of_ieee(std::uint32_t type_code, std::uint32_t image);
// Word n of the value's image as ToValue gives it.
std::uint32_t value_word(const SsValue& value, unsigned index);
// The value's ToString text in the format, with a buffer of the given size.
std::string value_text(const SsValue& value, const char* format, std::size_t buffer_size = 64);

}  // namespace debugger
