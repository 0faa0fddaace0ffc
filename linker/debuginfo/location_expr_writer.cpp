// Writing location expressions as object-format byte strings.
#include "linker/debuginfo/location_expr_codec.h"
#include "linker/debuginfo/location_expr_operators.h"
#include "linker/driver/internal_error.h"
#include "linker/input/segment_types.h"

namespace linker {
namespace OgVordaLocationExpr1 {
namespace {

// Sizes above 32 bits are held at 0xFFFFFFFF, since a plain cast could turn a huge length into a
// small one.
void put_u16(object_format_output_buffer& buffer, std::size_t value) {
  vorda_out_u16(buffer, static_cast<std::uint32_t>(value > 0xFFFFFFFFu ? 0xFFFFFFFFu : value));
}

void put_signed64(object_format_output_buffer& buffer, std::uint64_t value) {
  vorda_out_varint(buffer, static_cast<std::int64_t>(value));
}

bool is_frame_zero(const OgLocationExpr& e) {
  const OgLocationFrameAddress* frame = e.AsFrameAddress();
  return frame != nullptr && frame->Frame() != nullptr && frame->Frame()->index == 0;
}

// A node without a frame counts as number 0 here, although is_frame_zero does not accept it for
// the short form.
std::uint32_t frame_number(const OgLocationFrameAddress* e) {
  return e->Frame() == nullptr ? 0 : e->Frame()->index;
}

}  // namespace

void Writer::Visit(const OgLocationCode*) {
  internal_error_diag("NYI: OgVordaLocationExpr1::Writer::Visit(OgLocationCode const * e)");
}

// The address goes first because the operator takes it from the stack. Four bytes in DATA need one
// operator byte; another size adds a size byte, and another memory type adds its code last, the
// order in which the reader takes them.
void Writer::Visit(const OgLocationLoad* e) {
  e->Address().Accept(*this);
  const bool data = e->MemoryType() == OgSegmentConstants::DATA;
  const bool word = e->Size() == 4;
  if (data && word) {
    buffer_.Put(kDwOpDeref);
    return;
  }
  if (data) {
    buffer_.Put(kDwOpDerefSize);
    buffer_.Put(e->Size());
    return;
  }
  const auto code = static_cast<std::uint32_t>(segment_type_code_from_index(e->MemoryType()));
  if (word) {
    buffer_.Put(kDwOpXderef);
  } else {
    buffer_.Put(kDwOpXderefSize);
    buffer_.Put(e->Size());
  }
  vorda_out_byte(buffer_, code);
}

void Writer::Visit(const OgLocationTrinaryOp* e) {
  if (e->Operator() != kLocIf) internal_error_diag("Unknown kIf (2)");
  e->Condition().Accept(*this);
  // The branch lengths come first, so both values go to scratch buffers.
  object_format_output_buffer then_bytes;
  object_format_output_buffer else_bytes;
  // Branch and skip offsets are relative, so bytes made in a scratch buffer, nested conditions
  // included, stay correct when copied behind others.
  Writer then_writer(then_bytes);
  Writer else_writer(else_bytes);
  e->Then().Accept(then_writer);
  e->Else().Accept(else_writer);
  buffer_.Put(kDwOpBra);
  // The 3 covers the skip operator and its two-byte offset, so the branch lands on the first byte
  // of the then value. With one byte for each value the offsets are 4 and 1.
  put_u16(buffer_, else_bytes.size() + 3);
  buffer_.Put(else_bytes.bytes().data(), else_bytes.size());
  buffer_.Put(kDwOpSkip);
  put_u16(buffer_, then_bytes.size());
  buffer_.Put(then_bytes.bytes().data(), then_bytes.size());
}

void Writer::Visit(const OgLocationBinaryOp* e) {
  const OgLocationLiteral* literal = e->Right().AsLiteral();
  // Frame 0 plus a literal fits in one operator with a signed operand. The literal must be on the
  // right; other sums take the general path below.
  if (e->Operator() == kLocAdd && is_frame_zero(e->Left()) && literal != nullptr) {
    buffer_.Put(kDwOpFbreg);
    put_signed64(buffer_, literal->Value());
    return;
  }
  e->Left().Accept(*this);
  e->Right().Accept(*this);
  buffer_.Put(dw_op_of_binary(e->Operator()));
}

void Writer::Visit(const OgLocationUnaryOp* e) {
  e->Operand().Accept(*this);
  // This operator has no row in the unary table, so the lookup below would give 0x00 for it.
  if (e->Operator() == kLocLogicalNot) {
    buffer_.Put(kLogicalNotBytes, sizeof kLogicalNotBytes);
    return;
  }
  buffer_.Put(dw_op_of_unary(e->Operator()));
}

void Writer::Visit(const OgLocationFrameAddress* e) {
  const std::uint32_t n = frame_number(e);
  if (n == 0) {
    buffer_.Put(kDwOpFbreg);
    vorda_out_varint(buffer_, 0);
    return;
  }
  buffer_.Put(kVordaOpFrameAddress);
  put_varint(buffer_, n);
}

void Writer::Visit(const OgLocationLiteral* e) {
  // Values 0 to 31 fit in the operator byte, so 5 is 0x35. With the top bit set the signed form is
  // used, because -1 as an unsigned varint would take ten bytes.
  if (e->High() == 0 && e->Low() < 32) {
    buffer_.Put(static_cast<std::uint8_t>(kDwOpLit0 + e->Low()));
  } else if (static_cast<std::int32_t>(e->High()) < 0) {
    buffer_.Put(kDwOpConsts);
    put_signed64(buffer_, e->Value());
  } else {
    buffer_.Put(kDwOpConstu);
    put_varint(buffer_, e->Value());
  }
}

void Writer::Visit(const OgLocationRegister* e) {
  const std::uint32_t n = e->Resource() == nullptr ? 0 : e->Resource()->index;
  // Register 31 is the last with an operator byte of its own; 32 is written as kDwOpRegx and its
  // number. A node without a resource is written as register 0.
  if (n <= 31) {
    buffer_.Put(static_cast<std::uint8_t>(kDwOpReg0 + n));
    return;
  }
  buffer_.Put(kDwOpRegx);
  put_varint(buffer_, n);
}

}  // namespace OgVordaLocationExpr1

void write_location_expression(const OgLocationExpr& expression,
                               object_format_output_buffer& buffer) {
  OgVordaLocationExpr1::Writer writer(buffer);
  expression.Accept(writer);
}

}  // namespace linker
