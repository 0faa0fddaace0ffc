#include "linker/debuginfo/location_expr.h"

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

bool same_or_equal_resource(const CfiResource* a, const CfiResource* b) {
  return a == b || (a != nullptr && b != nullptr && cfi_resource_equal(*a, *b));
}

bool same_or_equal_frame(const CfiFrame* a, const CfiFrame* b) {
  return a == b || (a != nullptr && b != nullptr && cfi_frame_equal(*a, *b));
}

LocationExprRef hold(const OgLocationExpr* node) {
  return LocationExprRef(node);
}

void require(const LocationExprRef& child, const char* factory) {
  if (!child) internal_error(factory, "Location expression without operand", 0, 0);
}

}  // namespace

// ---- Equality ----------------------------------------------------------------

bool OgLocationRegister::Equals(const OgLocationExpr& other) const {
  const OgLocationRegister* o = other.AsRegister();
  return o != nullptr && same_or_equal_resource(resource_, o->resource_);
}

bool OgLocationLiteral::Equals(const OgLocationExpr& other) const {
  const OgLocationLiteral* o = other.AsLiteral();
  return o != nullptr && low_ == o->low_ && high_ == o->high_;
}

bool OgLocationFrameAddress::Equals(const OgLocationExpr& other) const {
  const OgLocationFrameAddress* o = other.AsFrameAddress();
  return o != nullptr && same_or_equal_frame(frame_, o->frame_);
}

bool OgLocationUnaryOp::Equals(const OgLocationExpr& other) const {
  const OgLocationUnaryOp* o = other.AsUnaryOp();
  return o != nullptr && op_ == o->op_ && operand_->Equals(*o->operand_);
}

bool OgLocationBinaryOp::Equals(const OgLocationExpr& other) const {
  const OgLocationBinaryOp* o = other.AsBinaryOp();
  return o != nullptr && op_ == o->op_ && left_->Equals(*o->left_) && right_->Equals(*o->right_);
}

bool OgLocationTrinaryOp::Equals(const OgLocationExpr& other) const {
  const OgLocationTrinaryOp* o = other.AsTrinaryOp();
  return o != nullptr && op_ == o->op_ && condition_->Equals(*o->condition_) &&
         then_->Equals(*o->then_) && else_->Equals(*o->else_);
}

bool OgLocationLoad::Equals(const OgLocationExpr& other) const {
  const OgLocationLoad* o = other.AsLoad();
  return o != nullptr && memory_type_ == o->memory_type_ && size_ == o->size_ &&
         address_->Equals(*o->address_);
}

// ---- Order -------------------------------------------------------------------

bool location_expr_less(const OgLocationExpr* a, const OgLocationExpr* b) {
  if (a == nullptr) return b != nullptr;
  if (b == nullptr) return false;
  if (a->Kind() != b->Kind()) return a->Kind() < b->Kind();
  return a->Less(*b);
}

bool OgLocationRegister::Less(const OgLocationExpr& other) const {
  const CfiResource* o = other.AsRegister()->resource_;
  if (resource_ == nullptr || o == nullptr) return resource_ == nullptr && o != nullptr;
  return cfi_resource_less(*resource_, *o);
}

bool OgLocationLiteral::Less(const OgLocationExpr& other) const {
  return Value() < other.AsLiteral()->Value();
}

bool OgLocationFrameAddress::Less(const OgLocationExpr& other) const {
  const CfiFrame* o = other.AsFrameAddress()->frame_;
  if (frame_ == nullptr || o == nullptr) return frame_ == nullptr && o != nullptr;
  return cfi_frame_less(*frame_, *o);
}

bool OgLocationUnaryOp::Less(const OgLocationExpr& other) const {
  const OgLocationUnaryOp& o = *other.AsUnaryOp();
  if (op_ != o.op_) return op_ < o.op_;
  return location_expr_less(operand_.get(), o.operand_.get());
}

bool OgLocationBinaryOp::Less(const OgLocationExpr& other) const {
  const OgLocationBinaryOp& o = *other.AsBinaryOp();
  if (op_ != o.op_) return op_ < o.op_;
  if (left_->Equals(*o.left_)) return location_expr_less(right_.get(), o.right_.get());
  return location_expr_less(left_.get(), o.left_.get());
}

bool OgLocationTrinaryOp::Less(const OgLocationExpr& other) const {
  const OgLocationTrinaryOp& o = *other.AsTrinaryOp();
  if (op_ != o.op_) return op_ < o.op_;
  if (!condition_->Equals(*o.condition_)) {
    return location_expr_less(condition_.get(), o.condition_.get());
  }
  if (!then_->Equals(*o.then_)) return location_expr_less(then_.get(), o.then_.get());
  return location_expr_less(else_.get(), o.else_.get());
}

bool OgLocationLoad::Less(const OgLocationExpr& other) const {
  const OgLocationLoad& o = *other.AsLoad();
  if (memory_type_ != o.memory_type_) return memory_type_ < o.memory_type_;
  if (size_ != o.size_) return size_ < o.size_;
  return location_expr_less(address_.get(), o.address_.get());
}

// ---- Factories -----------------------------------------------------------------

LocationExprRef make_location_register(const CfiResource& resource) {
  return hold(new OgLocationRegister(&resource));
}

LocationExprRef make_location_literal_unsigned(std::uint32_t low, std::uint32_t high) {
  return hold(new OgLocationLiteral(low, high, false));
}

LocationExprRef make_location_literal_signed(std::uint32_t low, std::uint32_t high) {
  return hold(new OgLocationLiteral(low, high, true));
}

LocationExprRef make_location_frame_address(const CfiFrame& frame) {
  return hold(new OgLocationFrameAddress(&frame));
}

LocationExprRef make_location_unary(std::int32_t op, LocationExprRef operand) {
  require(operand, "make_location_unary");
  return hold(new OgLocationUnaryOp(op, std::move(operand)));
}

LocationExprRef make_location_binary(std::int32_t op, LocationExprRef left, LocationExprRef right) {
  require(left, "make_location_binary");
  require(right, "make_location_binary");
  return hold(new OgLocationBinaryOp(op, std::move(left), std::move(right)));
}

LocationExprRef make_location_if(LocationExprRef condition, LocationExprRef then_value,
                                 LocationExprRef else_value) {
  require(condition, "make_location_if");
  require(then_value, "make_location_if");
  require(else_value, "make_location_if");
  return hold(new OgLocationTrinaryOp(kLocIf, std::move(condition), std::move(then_value),
                                         std::move(else_value)));
}

LocationExprRef make_location_load(LocationExprRef address, std::uint8_t size,
                                   std::int32_t memory_type) {
  require(address, "make_location_load");
  return hold(new OgLocationLoad(std::move(address), size, memory_type));
}

LocationExprRef make_location_deref(LocationExprRef address, std::int32_t memory_type) {
  return make_location_load(std::move(address), 4, memory_type);
}

}  // namespace linker
