// The type objects of the typed values. One object per supported C base
// type of the target carries every operation on values of that type; the
// evaluator never computes itself but asks the type object of the left (or
// destination) operand. Operations leave a value unchanged after reporting
// a misuse through const_folding_error.
//
// Operations that return a status byte return nonzero when bits were lost
// while bringing the result to the type; callers ignore it unless they need
// it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simulator/debugger/ss_value.h"

namespace debugger {

// The class of a type object, so that operand checks need no RTTI.
enum class TypeClass : std::uint8_t { integral, pointer, floating };

class SsAbstractType {
 protected:
  constexpr SsAbstractType(TypeClass type_class, std::uint8_t width, bool is_signed)
      : type_class_(type_class), width_(width), signed_(is_signed ? 1 : 0) {}

 public:
  SsAbstractType(const SsAbstractType&) = delete;
  SsAbstractType& operator=(const SsAbstractType&) = delete;

  std::uint8_t width() const { return width_; }
  bool is_signed() const { return signed_ != 0; }
  TypeClass type_class() const { return type_class_; }
  bool is_integral_base() const { return type_class_ != TypeClass::floating; }
  bool is_integral() const { return type_class_ == TypeClass::integral; }
  bool is_pointer() const { return type_class_ == TypeClass::pointer; }
  bool is_floating() const { return type_class_ == TypeClass::floating; }

  // The 44 operations, in their fixed order.
  virtual ~SsAbstractType() = default;
  virtual std::uint8_t FromString(SsValue& value, const char* text) const = 0;
  virtual std::uint8_t FromInt64(SsValue& value, std::uint32_t low, std::uint32_t high) const = 0;
  virtual std::uint8_t FromInt32(SsValue& value, std::int32_t number) const = 0;
  virtual std::uint8_t FromUInt32(SsValue& value, std::uint32_t number) const = 0;
  virtual std::uint8_t FromBytes(SsValue& value, const std::uint8_t* bytes) const = 0;
  virtual std::uint8_t NegateAssign(SsValue& value) const;
  virtual std::uint8_t ComplementAssign(SsValue& value) const;
  virtual std::uint8_t AbsAssign(SsValue& value) const;
  virtual std::uint8_t FloorAssign(SsValue& value) const;
  virtual std::uint8_t RoofAssign(SsValue& value) const;
  virtual std::uint8_t SignExtendAssign(SsValue& value, unsigned bit_count) const;
  virtual std::uint8_t AddAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t SubAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t MulAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t DivAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t RemAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t ShlAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t ShrAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t AndAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t OrAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t XorAssign(SsValue& value, const SsValue& b) const;
  virtual std::uint8_t CastAssign(SsValue& destination, const SsValue& source) const;
  virtual std::uint8_t CastTo(SsValue& destination, const SsValue& source) const;
  // Writes a - b into result as a new record (its type reference included)
  // and returns result.
  virtual SsValue& Sub(SsValue& result, const SsValue& a, const SsValue& b) const;
  virtual void ToValue(const SsValue& value, std::uint32_t& out, unsigned index) const = 0;
  virtual void ToString(const SsValue& value, char* buffer, std::size_t size,
                        const char* format) const = 0;
  virtual void ToBytes(const SsValue& value, std::uint8_t* bytes) const = 0;
  virtual bool IsZero(const SsValue& value) const = 0;
  virtual bool IsNegative(const SsValue& value) const = 0;
  virtual bool IsNaN(const SsValue& value) const;
  virtual bool IsPlusInfinity(const SsValue& value) const;
  virtual bool IsMinusInfinity(const SsValue& value) const;
  virtual bool IsNormal(const SsValue& value) const;
  virtual bool Equal(const SsValue& a, const SsValue& b) const = 0;
  virtual bool NotEqual(const SsValue& a, const SsValue& b) const;
  virtual bool Less(const SsValue& a, const SsValue& b) const = 0;
  virtual bool LessEqual(const SsValue& a, const SsValue& b) const;
  virtual bool Greater(const SsValue& a, const SsValue& b) const;
  virtual bool GreaterEqual(const SsValue& a, const SsValue& b) const;
  virtual void SetMin(SsValue& value) const = 0;
  virtual void SetMax(SsValue& value) const = 0;
  virtual std::uint8_t Increment(SsValue& value) const = 0;
  virtual std::uint8_t Decrement(SsValue& value) const = 0;

 private:
  TypeClass type_class_;
  std::uint8_t width_;   // bits
  std::uint8_t signed_;  // 1 = signed
};

// Two's-complement integers on the 160-bit image. Never instantiated by
// itself.
class SsIntegralBase : public SsAbstractType {
 protected:
  constexpr SsIntegralBase(TypeClass type_class, std::uint8_t width, bool is_signed)
      : SsAbstractType(type_class, width, is_signed) {}

 public:
  std::uint8_t FromString(SsValue& value, const char* text) const override;
  std::uint8_t FromInt64(SsValue& value, std::uint32_t low, std::uint32_t high) const override;
  std::uint8_t FromInt32(SsValue& value, std::int32_t number) const override;
  std::uint8_t FromUInt32(SsValue& value, std::uint32_t number) const override;
  std::uint8_t FromBytes(SsValue& value, const std::uint8_t* bytes) const override;
  std::uint8_t NegateAssign(SsValue& value) const override;
  std::uint8_t ComplementAssign(SsValue& value) const override;
  std::uint8_t AbsAssign(SsValue& value) const override;
  std::uint8_t FloorAssign(SsValue& value) const override;
  std::uint8_t RoofAssign(SsValue& value) const override;
  std::uint8_t SignExtendAssign(SsValue& value, unsigned bit_count) const override;
  std::uint8_t AddAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t SubAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t MulAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t DivAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t RemAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t ShlAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t ShrAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t AndAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t OrAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t XorAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t CastAssign(SsValue& destination, const SsValue& source) const override;
  std::uint8_t CastTo(SsValue& destination, const SsValue& source) const override;
  void ToValue(const SsValue& value, std::uint32_t& out, unsigned index) const override;
  void ToString(const SsValue& value, char* buffer, std::size_t size,
                const char* format) const override;
  void ToBytes(const SsValue& value, std::uint8_t* bytes) const override;
  bool IsZero(const SsValue& value) const override;
  bool IsNegative(const SsValue& value) const override;
  bool Equal(const SsValue& a, const SsValue& b) const override;
  bool Less(const SsValue& a, const SsValue& b) const override;
  void SetMin(SsValue& value) const override;
  void SetMax(SsValue& value) const override;
  std::uint8_t Increment(SsValue& value) const override;
  std::uint8_t Decrement(SsValue& value) const override;

 protected:
  // The same-kind check of the binary operations: b must be an integer or
  // pointer of the value's width and signedness.
  bool same_kind(const SsValue& b, const char* error_text) const;
};

// The C integer types. Widths up to 128 bits are supported, so the scanner
// may keep wider temporaries of its own than the target's types.
class SsIntegralType : public SsIntegralBase {
 public:
  constexpr SsIntegralType(std::uint8_t width, bool is_signed)
      : SsIntegralBase(TypeClass::integral, width, is_signed) {}

  std::uint8_t CastAssign(SsValue& destination, const SsValue& source) const override;
  std::uint8_t CastTo(SsValue& destination, const SsValue& source) const override;
};

// Data pointers: unsigned addresses with a signed difference type for
// offsets and distances. Offsets arrive already scaled to bytes.
class SsPlainPointerType : public SsIntegralBase {
 public:
  constexpr SsPlainPointerType(std::uint8_t width, const SsIntegralType* difference_type)
      : SsIntegralBase(TypeClass::pointer, width, false), difference_type_(difference_type) {}

  const SsIntegralType* difference_type() const { return difference_type_; }

  std::uint8_t NegateAssign(SsValue& value) const override;
  std::uint8_t ComplementAssign(SsValue& value) const override;
  std::uint8_t AbsAssign(SsValue& value) const override;
  std::uint8_t FloorAssign(SsValue& value) const override;
  std::uint8_t RoofAssign(SsValue& value) const override;
  std::uint8_t AddAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t SubAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t MulAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t DivAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t RemAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t ShlAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t ShrAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t AndAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t OrAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t XorAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t CastAssign(SsValue& destination, const SsValue& source) const override;
  std::uint8_t CastTo(SsValue& destination, const SsValue& source) const override;
  SsValue& Sub(SsValue& result, const SsValue& a, const SsValue& b) const override;
  void ToString(const SsValue& value, char* buffer, std::size_t size,
                const char* format) const override;

 private:
  std::uint8_t offset(SsValue& value, const SsValue& b, bool subtract) const;

  const SsIntegralType* difference_type_;
};

// Binary floating point in software, rounded to the IEEE 754 format of the
// type object after every operation.
class SsFloatType : public SsAbstractType {
 public:
  constexpr SsFloatType(std::uint8_t width, std::uint8_t exponent_bits, bool subnormals)
      : SsAbstractType(TypeClass::floating, width, true),
        rounding_mode_(1),
        exponent_bits_(exponent_bits),
        subnormals_(subnormals ? 1 : 0) {}

  std::uint8_t exponent_bits() const { return exponent_bits_; }
  bool has_subnormals() const { return subnormals_ != 0; }
  std::int32_t rounding_mode() const { return rounding_mode_; }  // 1: nearest, ties to even
  int precision() const { return width() - exponent_bits_; }
  int max_exponent() const { return (1 << (exponent_bits_ - 1)) - 1; }

  std::uint8_t FromString(SsValue& value, const char* text) const override;
  std::uint8_t FromInt64(SsValue& value, std::uint32_t low, std::uint32_t high) const override;
  std::uint8_t FromInt32(SsValue& value, std::int32_t number) const override;
  std::uint8_t FromUInt32(SsValue& value, std::uint32_t number) const override;
  std::uint8_t FromBytes(SsValue& value, const std::uint8_t* bytes) const override;
  std::uint8_t NegateAssign(SsValue& value) const override;
  std::uint8_t AbsAssign(SsValue& value) const override;
  std::uint8_t FloorAssign(SsValue& value) const override;
  std::uint8_t RoofAssign(SsValue& value) const override;
  std::uint8_t AddAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t SubAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t MulAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t DivAssign(SsValue& value, const SsValue& b) const override;
  std::uint8_t CastAssign(SsValue& destination, const SsValue& source) const override;
  std::uint8_t CastTo(SsValue& destination, const SsValue& source) const override;
  void ToValue(const SsValue& value, std::uint32_t& out, unsigned index) const override;
  void ToString(const SsValue& value, char* buffer, std::size_t size,
                const char* format) const override;
  void ToBytes(const SsValue& value, std::uint8_t* bytes) const override;
  bool IsZero(const SsValue& value) const override;
  bool IsNegative(const SsValue& value) const override;
  bool IsNaN(const SsValue& value) const override;
  bool IsPlusInfinity(const SsValue& value) const override;
  bool IsMinusInfinity(const SsValue& value) const override;
  bool IsNormal(const SsValue& value) const override;
  bool Equal(const SsValue& a, const SsValue& b) const override;
  bool NotEqual(const SsValue& a, const SsValue& b) const override;
  bool Less(const SsValue& a, const SsValue& b) const override;
  bool LessEqual(const SsValue& a, const SsValue& b) const override;
  bool Greater(const SsValue& a, const SsValue& b) const override;
  bool GreaterEqual(const SsValue& a, const SsValue& b) const override;
  void SetMin(SsValue& value) const override;
  void SetMax(SsValue& value) const override;
  std::uint8_t Increment(SsValue& value) const override;
  std::uint8_t Decrement(SsValue& value) const override;

 private:
  std::uint8_t add_or_subtract(SsValue& value, const SsValue& b, bool subtract) const;
  std::uint8_t step(SsValue& value, bool down) const;

  std::int32_t rounding_mode_;
  std::uint8_t exponent_bits_;
  std::uint8_t subnormals_;
};

}  // namespace debugger
