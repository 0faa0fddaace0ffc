// Reading location expressions: an abstract interpreter of the operator
// string whose stack holds expression trees instead of values.
#include <stdexcept>
#include <vector>

#include "linker/debuginfo/byte_reader.h"
#include "linker/debuginfo/location_expr_codec.h"
#include "linker/debuginfo/location_expr_operators.h"
#include "linker/driver/internal_error.h"
#include "linker/input/segment_types.h"

namespace linker {
namespace {

// Limits that keep corrupt input from exhausting the process: the branch
// nesting that recursion follows, the evaluation stack that every branch
// copies, and the height of the trees that equality and destruction walk.
constexpr int kMaxBranchNesting = 256;
// Push refuses an entry once 256 are there, so a copy made for a branch path never holds more than
// that.
constexpr std::size_t kMaxStackDepth = 256;
constexpr std::uint32_t kMaxTreeHeight = 4096;

using Stack = std::vector<LocationExprRef>;

// One object reads one expression. It keeps references to the names block and the settings, so
// both must outlive the call to Read. Every failure leaves through the ByteReader, an internal
// error or an exception, so a half-built stack is never returned.
class ExpressionReader {
 public:
  ExpressionReader(std::span<const std::uint8_t> bytes, const CfiNamesBlock& names,
                   const LocationExprReaderSettings& settings)
      : bytes_(bytes), names_(names), settings_(settings) {}

  // The value of the expression is the top entry when the bytes run out; entries below it are
  // ignored. Empty input leaves no entry and is reported as malformed at offset 0.
  LocationExprRef Read() {
    Stack stack;
    Decode(0, bytes_.size(), stack, 0);
    if (stack.empty()) report_malformed(MalformedRecord::kLocationExpression, bytes_.size());
    return stack.back();
  }

 private:
  // Decodes [from, to). Returns `to` when the range ends, or the target of
  // a skip out of the range (the point where two branches join again).
  std::size_t Decode(std::size_t from, std::size_t to, Stack& stack, int nesting) {
    // The view is cut at the end of the range but still starts at byte 0, so offsets stay absolute
    // for nested ranges and no operand can be read past `to`.
    ByteReader in(bytes_.first(to), MalformedRecord::kLocationExpression);
    in.Seek(from);
    while (!in.AtEnd()) {
      // Taken before the operator byte is read, because a skip is checked against its own start:
      // an offset of -3, counted from behind the operand, names the skip itself and is refused.
      const std::size_t at = in.Offset();
      const std::uint8_t op = in.Byte();
      if (op == kDwOpSkip) {
        const std::int64_t offset = Offset16(in);
        const std::int64_t target = static_cast<std::int64_t>(in.Offset()) + offset;
        // A skip backwards could loop for ever; the format only skips forwards.
        if (target <= static_cast<std::int64_t>(at)) in.Fail();
        // A target at or behind the end is handed to the caller instead of being followed. That is
        // how Branch learns where the fall-through path joins the other one.
        if (static_cast<std::size_t>(target) >= to) return static_cast<std::size_t>(target);
        in.Seek(static_cast<std::size_t>(target));
        continue;
      }
      if (op == kDwOpBra) {
        // Branch consumes both paths, so decoding resumes behind them and not behind the branch
        // operand.
        in.Seek(Branch(in, to, stack, nesting));
        continue;
      }
      Operate(op, in, stack);
    }
    return to;
  }

  // The fall-through path (the else value, ending with a skip past the
  // target path) and the target path (the then value) are decoded apart
  // from one stack; where they differ the stack gets kIf nodes. Decoding
  // goes on where the fall-through path's skip joins them again.
  std::size_t Branch(ByteReader& in, std::size_t to, Stack& stack, int nesting) {
    // For the bytes 28 00 04 31 2F 00 01 30 the operand ends at 3 and the split is 3 + 4 = 7. The
    // fall-through path [3, 7) pushes 1 and skips to 8, the target path [7, 8) pushes 0, and the
    // node made is if(condition, 0, 1).
    const std::int64_t offset = Offset16(in);
    if (nesting >= kMaxBranchNesting) in.Fail();
    // Popped before the stack is copied, so neither path sees the condition.
    const LocationExprRef condition = Pop(in, stack);
    const std::int64_t split = static_cast<std::int64_t>(in.Offset()) + offset;
    // A split equal to `to` is allowed and gives an empty target path.
    if (offset < 0 || split > static_cast<std::int64_t>(to)) in.Fail();
    const auto split_at = static_cast<std::size_t>(split);

    Stack fall_through = stack;
    const std::size_t join = Decode(in.Offset(), split_at, fall_through, nesting + 1);
    // Without a usable join, such as a fall-through path with no skip at its end or one that skips
    // to `to` or beyond, the target path takes the rest of the range.
    const std::size_t target_end = join > split_at && join < to ? join : to;
    Stack target = stack;
    Decode(split_at, target_end, target, nesting + 1);
    // Entries are paired by position, which only works when both paths leave the same number of
    // them.
    if (target.size() != fall_through.size()) in.Fail();
    for (std::size_t t = 0; t < target.size(); ++t) {
      if (target[t] != fall_through[t]) {
        target[t] = make_location_if(condition, target[t], fall_through[t]);
        // These nodes replace entries in place and do not pass through Push, so their height has
        // to be checked here.
        CheckHeight(in, *target[t]);
      }
    }
    stack = std::move(target);
    return target_end;
  }

  // Handles every operator except skip and branch, which change the position and are taken by
  // Decode. Operators with a number in their byte come first, then the unary and binary tables,
  // then the single cases.
  void Operate(std::uint8_t op, ByteReader& in, Stack& stack) {
    if (op >= kDwOpLit0 && op <= kDwOpLit31) return Push(in, stack, Unsigned(op - kDwOpLit0));
    if (op >= kDwOpReg0 && op <= kDwOpReg31) return Push(in, stack, Register(in, op - kDwOpReg0));
    if (op >= kDwOpBreg0 && op <= kDwOpBreg31) {
      // Byte 0x73 with the operand 8 becomes register 3 plus literal 8. Both parts go through the
      // stack, so two free places are needed for a moment.
      Push(in, stack, Register(in, op - kDwOpBreg0));
      Push(in, stack, Signed(in.Sleb()));
      return Binary(in, stack, kLocAdd);
    }
    if (const std::int32_t unary = unary_of_dw_op(op); unary != 0) {
      return Push(in, stack, make_location_unary(unary, Pop(in, stack)));
    }
    if (const std::int32_t binary = binary_of_dw_op(op); binary != 0) return Binary(in, stack, binary);
    switch (op) {
      case kDwOpAddr:
        return Push(in, stack, Unsigned(Address(in)));
      case kDwOpDeref:
        return Push(in, stack, make_location_deref(Pop(in, stack), OgSegmentConstants::DATA));
      case kDwOpConst1u:
        return Push(in, stack, Unsigned(in.Fixed(1, settings_.little_endian)));
      case kDwOpConst1s:
        // The cast to the narrow signed type makes the byte 0xFF the value -1, where the unsigned
        // form gives 255. The two-byte and four-byte forms work the same way.
        return Push(in, stack, Signed(static_cast<std::int8_t>(in.Fixed(1, settings_.little_endian))));
      case kDwOpConst2u:
        return Push(in, stack, Unsigned(in.Fixed(2, settings_.little_endian)));
      case kDwOpConst2s:
        return Push(in, stack, Signed(static_cast<std::int16_t>(in.Fixed(2, settings_.little_endian))));
      case kDwOpConst4u:
        return Push(in, stack, Unsigned(in.Fixed(4, settings_.little_endian)));
      case kDwOpConst4s:
        return Push(in, stack, Signed(static_cast<std::int32_t>(in.Fixed(4, settings_.little_endian))));
      case kDwOpConstu:
        return Push(in, stack, Unsigned(in.Uleb()));
      case kDwOpConsts:
        return Push(in, stack, Signed(in.Sleb()));
      case kDwOpDup:
        return Push(in, stack, Peek(in, stack, 0));
      case kDwOpDrop:
        Pop(in, stack);
        return;
      case kDwOpOver:
        return Push(in, stack, Peek(in, stack, 1));
      case kDwOpPick:
        // The operand counts from the top: 0 acts like dup and 1 like over.
        return Push(in, stack, Peek(in, stack, in.Byte()));
      case kDwOpSwap: {
        LocationExprRef top = Pop(in, stack);
        LocationExprRef second = Pop(in, stack);
        Push(in, stack, std::move(top));
        return Push(in, stack, std::move(second));
      }
      case kDwOpRot: {
        // The top entry goes to the third place; the other two move up.
        LocationExprRef first = Pop(in, stack);
        LocationExprRef second = Pop(in, stack);
        LocationExprRef third = Pop(in, stack);
        // With a, b, c on the stack and c on top, the result is c, a, b with b on top.
        Push(in, stack, std::move(first));
        Push(in, stack, std::move(third));
        return Push(in, stack, std::move(second));
      }
      case kDwOpXderef:
        if (!settings_.vorda_mode) internal_error_diag("DW_OP_xderef NYI");
        // This form has no size operand; it stands for four bytes, the size for which the writer
        // chooses it.
        return Load(in, stack, 4, in.Byte());
      case kDwOpPlusUconst:
        Push(in, stack, Unsigned(in.Uleb()));
        return Binary(in, stack, kLocAdd);
      case kDwOpRegx:
        return Push(in, stack, Register(in, Uleb32(in)));
      case kDwOpFbreg:
        // Frame 0 is implied by the operator, and only the signed offset is in the bytes.
        Push(in, stack, FrameAddress(in, 0));
        Push(in, stack, Signed(in.Sleb()));
        return Binary(in, stack, kLocAdd);
      case kDwOpBregx: {
        LocationExprRef base = Register(in, Uleb32(in));
        Push(in, stack, std::move(base));
        Push(in, stack, Signed(in.Sleb()));
        return Binary(in, stack, kLocAdd);
      }
      case kDwOpDerefSize: {
        const std::uint8_t size = in.Byte();
        return Push(in, stack, make_location_load(Pop(in, stack), size, OgSegmentConstants::DATA));
      }
      case kDwOpXderefSize: {
        if (!settings_.vorda_mode) internal_error_diag("DW_OP_xderef_size NYI");
        // Read in its own statement because C++ leaves the order of argument evaluation open, and
        // the size must be taken before the type byte.
        const std::uint8_t size = in.Byte();
        return Load(in, stack, size, in.Byte());
      }
      case kDwOpNop:
        return;
      case kVordaOpFrameAddress:
        return Push(in, stack, FrameAddress(in, Uleb32(in)));
      default:
        // Byte 0x00, which the operator tables give for an operator without a byte, ends here as
        // well.
        internal_error_diag("Unknown DW operator");
    }
  }

  // ---- Operands ----

  std::int64_t Offset16(ByteReader& in) {
    // The cast makes the offset signed, so 0xFFFD is -3 and the callers can detect a backward
    // jump.
    return static_cast<std::int16_t>(in.Fixed(2, settings_.little_endian));
  }

  std::uint64_t Address(ByteReader& in) {
    const std::uint32_t size = settings_.address_size;
    // The default size of 0 is refused too, so an address operand can only be read when the
    // settings give a size.
    if (size != 1 && size != 2 && size != 4 && size != 8) {
      internal_error_diag("GetAddress(): Unsupported address size");
    }
    return in.Fixed(size, settings_.little_endian);
  }

  static std::uint32_t Uleb32(ByteReader& in) {
    const std::uint64_t value = in.Uleb();
    // Cutting the value to 32 bits would turn 0x100000003 into the valid-looking number 3.
    if (value > 0xFFFFFFFFu) throw std::runtime_error("ULEB field too big to fit in 32 bits");
    return static_cast<std::uint32_t>(value);
  }

  static LocationExprRef Unsigned(std::uint64_t value) {
    return make_location_literal_unsigned(static_cast<std::uint32_t>(value),
                                          static_cast<std::uint32_t>(value >> 32));
  }

  static LocationExprRef Signed(std::int64_t value) {
    // The sign is carried into the high half: -1 gives 0xFFFFFFFF for both halves.
    const auto bits = static_cast<std::uint64_t>(value);
    return make_location_literal_signed(static_cast<std::uint32_t>(bits),
                                        static_cast<std::uint32_t>(bits >> 32));
  }

  LocationExprRef Register(ByteReader& in, std::uint32_t n) {
    const CfiResource* resource = names_.Resource(n);
    if (resource == nullptr) in.Fail();
    return make_location_register(*resource);
  }

  LocationExprRef FrameAddress(ByteReader& in, std::uint32_t n) {
    const CfiFrame* frame = names_.Frame(n);
    if (frame == nullptr) in.Fail();
    return make_location_frame_address(*frame);
  }

  void Load(ByteReader& in, Stack& stack, std::uint8_t size, std::uint8_t type_code) {
    Push(in, stack, make_location_load(Pop(in, stack), size, segment_type_index_from_code(type_code)));
  }

  // ---- Stack ----

  void Binary(ByteReader& in, Stack& stack, std::int32_t op) {
    // The right operand was pushed last and comes off first, so the bytes 35 33 1C have 5 on the
    // left and 3 on the right.
    LocationExprRef right = Pop(in, stack);
    LocationExprRef left = Pop(in, stack);
    Push(in, stack, make_location_binary(op, std::move(left), std::move(right)));
  }

  static LocationExprRef Pop(ByteReader& in, Stack& stack) {
    if (stack.empty()) in.Fail();
    LocationExprRef top = std::move(stack.back());
    stack.pop_back();
    return top;
  }

  static LocationExprRef Peek(ByteReader& in, const Stack& stack, std::size_t depth) {
    // The check also keeps the index below from wrapping: with three entries, depth 2 is index 0
    // and depth 3 is refused.
    if (depth >= stack.size()) in.Fail();
    return stack[stack.size() - 1 - depth];
  }

  static void CheckHeight(ByteReader& in, const OgLocationExpr& node) {
    if (node.Depth() > kMaxTreeHeight) in.Fail();
  }

  // Checks both limits before the entry is stored. All operators add their results through here.
  static void Push(ByteReader& in, Stack& stack, LocationExprRef node) {
    if (stack.size() >= kMaxStackDepth) in.Fail();
    CheckHeight(in, *node);
    stack.push_back(std::move(node));
  }

  std::span<const std::uint8_t> bytes_;
  const CfiNamesBlock& names_;
  // May refer to the default argument of read_location_expression, which lives only until that
  // call's full expression ends.
  const LocationExprReaderSettings& settings_;
};

}  // namespace

LocationExprRef read_location_expression(std::span<const std::uint8_t> bytes,
                                         const CfiNamesBlock& names,
                                         const LocationExprReaderSettings& settings) {
  return ExpressionReader(bytes, names, settings).Read();
}

}  // namespace linker
