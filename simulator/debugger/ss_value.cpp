#include "simulator/debugger/ss_value.h"

#include "simulator/debugger/const_folding.h"
#include "simulator/debugger/ss_types.h"

namespace debugger {

SsValue& SsValue::operator=(const SsValue& other) {
  if (this == &other) return *this;
  if (type != other.type) const_folding_error(kind_operation, "copy assignment with different types");
  flags = other.flags;
  for (int i = 0; i < word_count; ++i) words[i] = other.words[i];
  return *this;
}

void SsValue::become(const SsValue& other) {
  type = other.type;
  flags = other.flags;
  for (int i = 0; i < word_count; ++i) words[i] = other.words[i];
}

namespace {

void check_same_type(const SsValue& left, const SsValue& right, const char* text) {
  if (left.type != right.type) const_folding_error(kind_internal, text);
}

}  // namespace

bool operator==(const SsValue& left, const SsValue& right) {
  check_same_type(left, right, "Unequal types for operator ==");
  return left.type->Equal(left, right);
}

bool operator!=(const SsValue& left, const SsValue& right) {
  check_same_type(left, right, "Unequal types for operator !=");
  return left.type->NotEqual(left, right);
}

bool operator<(const SsValue& left, const SsValue& right) {
  check_same_type(left, right, "Unequal types for operator <");
  return left.type->Less(left, right);
}

bool operator<=(const SsValue& left, const SsValue& right) {
  check_same_type(left, right, "Unequal types for operator <=");
  return left.type->LessEqual(left, right);
}

bool operator>(const SsValue& left, const SsValue& right) {
  check_same_type(left, right, "Unequal types for operator >");
  return left.type->Greater(left, right);
}

bool operator>=(const SsValue& left, const SsValue& right) {
  check_same_type(left, right, "Unequal types for operator >=");
  return left.type->GreaterEqual(left, right);
}

}  // namespace debugger
