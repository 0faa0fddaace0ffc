// The bodies every type class inherits unless it overrides them: operations
// a class does not support report a function error naming the operation.
#include "simulator/debugger/const_folding.h"
#include "simulator/debugger/ss_types.h"

namespace debugger {

namespace {

std::uint8_t unsupported(const char* operation) {
  const_folding_error(kind_function, operation);
  return 0;
}

}  // namespace

std::uint8_t SsAbstractType::NegateAssign(SsValue&) const { return unsupported("NegateAssign"); }
std::uint8_t SsAbstractType::ComplementAssign(SsValue&) const { return unsupported("ComplementAssign"); }
std::uint8_t SsAbstractType::AbsAssign(SsValue&) const { return unsupported("AbsAssign"); }
std::uint8_t SsAbstractType::FloorAssign(SsValue&) const { return unsupported("FloorAssign"); }
std::uint8_t SsAbstractType::RoofAssign(SsValue&) const { return unsupported("RoofAssign"); }
std::uint8_t SsAbstractType::SignExtendAssign(SsValue&, unsigned) const { return unsupported("SignExtendAssign"); }
std::uint8_t SsAbstractType::AddAssign(SsValue&, const SsValue&) const { return unsupported("AddAssign"); }
std::uint8_t SsAbstractType::SubAssign(SsValue&, const SsValue&) const { return unsupported("SubAssign"); }
std::uint8_t SsAbstractType::MulAssign(SsValue&, const SsValue&) const { return unsupported("MulAssign"); }
std::uint8_t SsAbstractType::DivAssign(SsValue&, const SsValue&) const { return unsupported("DivAssign"); }
std::uint8_t SsAbstractType::RemAssign(SsValue&, const SsValue&) const { return unsupported("RemAssign"); }
std::uint8_t SsAbstractType::ShlAssign(SsValue&, const SsValue&) const { return unsupported("ShlAssign"); }
std::uint8_t SsAbstractType::ShrAssign(SsValue&, const SsValue&) const { return unsupported("ShrAssign"); }
std::uint8_t SsAbstractType::AndAssign(SsValue&, const SsValue&) const { return unsupported("AndAssign"); }
std::uint8_t SsAbstractType::OrAssign(SsValue&, const SsValue&) const { return unsupported("OrAssign"); }
std::uint8_t SsAbstractType::XorAssign(SsValue&, const SsValue&) const { return unsupported("XorAssign"); }
std::uint8_t SsAbstractType::CastAssign(SsValue&, const SsValue&) const { return unsupported("CastAssign"); }
std::uint8_t SsAbstractType::CastTo(SsValue&, const SsValue&) const { return unsupported("CastTo"); }

SsValue& SsAbstractType::Sub(SsValue& result, const SsValue& a, const SsValue& b) const {
  SsValue difference(a);
  SubAssign(difference, b);
  result.become(difference);
  return result;
}

bool SsAbstractType::IsNaN(const SsValue&) const { return false; }
bool SsAbstractType::IsPlusInfinity(const SsValue&) const { return false; }
bool SsAbstractType::IsMinusInfinity(const SsValue&) const { return false; }
bool SsAbstractType::IsNormal(const SsValue&) const { return true; }

bool SsAbstractType::NotEqual(const SsValue& a, const SsValue& b) const { return !Equal(a, b); }
bool SsAbstractType::LessEqual(const SsValue& a, const SsValue& b) const {
  return Less(a, b) || Equal(a, b);
}
bool SsAbstractType::Greater(const SsValue& a, const SsValue& b) const {
  return !Less(a, b) && !Equal(a, b);
}
bool SsAbstractType::GreaterEqual(const SsValue& a, const SsValue& b) const { return !Less(a, b); }

}  // namespace debugger
