// Location expressions: where a value lives or what an address is, as an
// immutable tree of shared nodes (a register, a literal, a frame address,
// operators, a load from memory). Trees are shared, never copied.
#pragma once

#include <algorithm>
#include <cstdint>

#include "linker/debuginfo/cfi_names_block.h"
#include "linker/debuginfo/rc_object.h"

namespace linker {

class OgLocationExpr;
class OgLocationRegister;
class OgLocationLiteral;
class OgLocationFrameAddress;
class OgLocationUnaryOp;
class OgLocationBinaryOp;
class OgLocationTrinaryOp;
class OgLocationLoad;
class OgLocationCode;  // no node of this class is ever made

using LocationExprRef = RcPtr<const OgLocationExpr>;

class OgLocationExprVisitor {
 public:
  virtual ~OgLocationExprVisitor() = default;
  virtual void Visit(const OgLocationCode* e) = 0;
  virtual void Visit(const OgLocationLoad* e) = 0;
  virtual void Visit(const OgLocationTrinaryOp* e) = 0;
  virtual void Visit(const OgLocationBinaryOp* e) = 0;
  virtual void Visit(const OgLocationUnaryOp* e) = 0;
  virtual void Visit(const OgLocationFrameAddress* e) = 0;
  virtual void Visit(const OgLocationLiteral* e) = 0;
  virtual void Visit(const OgLocationRegister* e) = 0;
};

class OgLocationExpr : public GeRcObjectShare {
 public:
  enum ExprKind : std::int32_t {
    kRegister = 1,
    kLiteral = 2,
    kFrameAddress = 3,
    kUnary = 4,
    kBinary = 5,
    kTrinary = 6,
    kLoad = 7,
  };

  virtual void Accept(OgLocationExprVisitor& visitor) const = 0;
  virtual const OgLocationRegister* AsRegister() const { return nullptr; }
  virtual const OgLocationLiteral* AsLiteral() const { return nullptr; }
  virtual const OgLocationFrameAddress* AsFrameAddress() const { return nullptr; }
  virtual const OgLocationUnaryOp* AsUnaryOp() const { return nullptr; }
  virtual const OgLocationBinaryOp* AsBinaryOp() const { return nullptr; }
  virtual const OgLocationTrinaryOp* AsTrinaryOp() const { return nullptr; }
  virtual const OgLocationLoad* AsLoad() const { return nullptr; }
  virtual const OgLocationCode* AsCode() const { return nullptr; }
  // Structural equality.
  virtual bool Equals(const OgLocationExpr& other) const = 0;
  virtual ExprKind Kind() const = 0;
  // The height of the tree (1 for a leaf).
  std::uint32_t Depth() const { return depth_; }
  // The order within one kind; `other` has the same kind.
  virtual bool Less(const OgLocationExpr& other) const = 0;

 protected:
  explicit OgLocationExpr(std::uint32_t depth = 1) : depth_(depth) {}

 private:
  std::uint32_t depth_;
};

// Unary operators.
enum : std::int32_t { kLocNegate = 1, kLocNot = 2, kLocLogicalNot = 3, kLocAbs = 4 };
// Binary operators.
enum : std::int32_t {
  kLocAdd = 1, kLocSub, kLocMul, kLocDiv, kLocMod, kLocXor, kLocAnd, kLocOr, kLocShl,
  kLocShr, kLocShra, kLocEq, kLocNe, kLocLt, kLocLe, kLocGt, kLocGe,
};
inline constexpr std::int32_t kLocIf = 1;  // the only trinary operator

class OgLocationRegister final : public OgLocationExpr {
 public:
  explicit OgLocationRegister(const CfiResource* resource) : resource_(resource) {}
  const CfiResource* Resource() const { return resource_; }
  void Accept(OgLocationExprVisitor& v) const override { v.Visit(this); }
  const OgLocationRegister* AsRegister() const override { return this; }
  bool Equals(const OgLocationExpr& other) const override;
  ExprKind Kind() const override { return kRegister; }
  bool Less(const OgLocationExpr& other) const override;

 private:
  const CfiResource* resource_;
};

class OgLocationLiteral final : public OgLocationExpr {
 public:
  OgLocationLiteral(std::uint32_t low, std::uint32_t high, bool is_signed)
      : low_(low), high_(high), signed_(is_signed) {}
  std::uint32_t Low() const { return low_; }
  std::uint32_t High() const { return high_; }
  std::uint64_t Value() const { return (std::uint64_t{high_} << 32) | low_; }
  bool IsSigned() const { return signed_; }
  void Accept(OgLocationExprVisitor& v) const override { v.Visit(this); }
  const OgLocationLiteral* AsLiteral() const override { return this; }
  bool Equals(const OgLocationExpr& other) const override;
  ExprKind Kind() const override { return kLiteral; }
  bool Less(const OgLocationExpr& other) const override;

 private:
  std::uint32_t low_;
  std::uint32_t high_;
  bool signed_;
};

class OgLocationFrameAddress final : public OgLocationExpr {
 public:
  explicit OgLocationFrameAddress(const CfiFrame* frame) : frame_(frame) {}
  const CfiFrame* Frame() const { return frame_; }
  void Accept(OgLocationExprVisitor& v) const override { v.Visit(this); }
  const OgLocationFrameAddress* AsFrameAddress() const override { return this; }
  bool Equals(const OgLocationExpr& other) const override;
  ExprKind Kind() const override { return kFrameAddress; }
  bool Less(const OgLocationExpr& other) const override;

 private:
  const CfiFrame* frame_;
};

class OgLocationUnaryOp final : public OgLocationExpr {
 public:
  OgLocationUnaryOp(std::int32_t op, LocationExprRef operand)
      : OgLocationExpr(operand->Depth() + 1), op_(op), operand_(std::move(operand)) {}
  std::int32_t Operator() const { return op_; }
  const OgLocationExpr& Operand() const { return *operand_; }
  void Accept(OgLocationExprVisitor& v) const override { v.Visit(this); }
  const OgLocationUnaryOp* AsUnaryOp() const override { return this; }
  bool Equals(const OgLocationExpr& other) const override;
  ExprKind Kind() const override { return kUnary; }
  bool Less(const OgLocationExpr& other) const override;

 private:
  std::int32_t op_;
  LocationExprRef operand_;
};

class OgLocationBinaryOp final : public OgLocationExpr {
 public:
  OgLocationBinaryOp(std::int32_t op, LocationExprRef left, LocationExprRef right)
      : OgLocationExpr(std::max(left->Depth(), right->Depth()) + 1),
        op_(op),
        left_(std::move(left)),
        right_(std::move(right)) {}
  std::int32_t Operator() const { return op_; }
  const OgLocationExpr& Left() const { return *left_; }
  const OgLocationExpr& Right() const { return *right_; }
  void Accept(OgLocationExprVisitor& v) const override { v.Visit(this); }
  const OgLocationBinaryOp* AsBinaryOp() const override { return this; }
  bool Equals(const OgLocationExpr& other) const override;
  ExprKind Kind() const override { return kBinary; }
  bool Less(const OgLocationExpr& other) const override;

 private:
  std::int32_t op_;
  LocationExprRef left_;
  LocationExprRef right_;
};

class OgLocationTrinaryOp final : public OgLocationExpr {
 public:
  OgLocationTrinaryOp(std::int32_t op, LocationExprRef condition, LocationExprRef then_value,
                      LocationExprRef else_value)
      : OgLocationExpr(std::max({condition->Depth(), then_value->Depth(), else_value->Depth()}) + 1),
        op_(op),
        condition_(std::move(condition)),
        then_(std::move(then_value)),
        else_(std::move(else_value)) {}
  std::int32_t Operator() const { return op_; }
  const OgLocationExpr& Condition() const { return *condition_; }
  // The value when the condition is not zero.
  const OgLocationExpr& Then() const { return *then_; }
  const OgLocationExpr& Else() const { return *else_; }
  void Accept(OgLocationExprVisitor& v) const override { v.Visit(this); }
  const OgLocationTrinaryOp* AsTrinaryOp() const override { return this; }
  bool Equals(const OgLocationExpr& other) const override;
  ExprKind Kind() const override { return kTrinary; }
  bool Less(const OgLocationExpr& other) const override;

 private:
  std::int32_t op_;
  LocationExprRef condition_;
  LocationExprRef then_;
  LocationExprRef else_;
};

class OgLocationLoad final : public OgLocationExpr {
 public:
  OgLocationLoad(LocationExprRef address, std::uint8_t size, std::int32_t memory_type)
      : OgLocationExpr(address->Depth() + 1),
        address_(std::move(address)),
        size_(size),
        memory_type_(memory_type) {}
  const OgLocationExpr& Address() const { return *address_; }
  std::uint8_t Size() const { return size_; }
  // A segment-type number (3 is DATA).
  std::int32_t MemoryType() const { return memory_type_; }
  void Accept(OgLocationExprVisitor& v) const override { v.Visit(this); }
  const OgLocationLoad* AsLoad() const override { return this; }
  bool Equals(const OgLocationExpr& other) const override;
  ExprKind Kind() const override { return kLoad; }
  bool Less(const OgLocationExpr& other) const override;

 private:
  LocationExprRef address_;
  std::uint8_t size_;
  std::int32_t memory_type_;
};

LocationExprRef make_location_register(const CfiResource& resource);
LocationExprRef make_location_literal_unsigned(std::uint32_t low, std::uint32_t high);
LocationExprRef make_location_literal_signed(std::uint32_t low, std::uint32_t high);
LocationExprRef make_location_frame_address(const CfiFrame& frame);
LocationExprRef make_location_unary(std::int32_t op, LocationExprRef operand);
LocationExprRef make_location_binary(std::int32_t op, LocationExprRef left, LocationExprRef right);
LocationExprRef make_location_if(LocationExprRef condition, LocationExprRef then_value,
                                 LocationExprRef else_value);
LocationExprRef make_location_load(LocationExprRef address, std::uint8_t size,
                                   std::int32_t memory_type);
LocationExprRef make_location_deref(LocationExprRef address, std::int32_t memory_type);

// The total order of expressions: null first, then by kind, then within a kind.
bool location_expr_less(const OgLocationExpr* a, const OgLocationExpr* b);

}  // namespace linker
