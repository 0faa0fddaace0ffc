/*
 * Interprets relocation expressions one tag at a time: GetStackTag reads a tag's operands from the
 * stream and turns them into operations on a VordaStackHandler. Module context comes through the
 * hooks of expression_services, and a hook that is not set gives a default such as a null address.
 * Checks, macro references and t_try go on to RangeCheck, MacroReference and Try; a macro runs
 * with *this as its handler, so overrides stay in force inside it. RangeChecker changes the two
 * check tags so that a failed check fails the evaluation. The stack-error text and try_nesting are
 * shared by all handlers, so start_expression_run belongs before a run.
 */
#include "linker/placement/stack_handler.h"

#include <utility>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/placement/expression_services.h"
#include "linker/placement/link_time.h"
#include "linker/placement/stream_words.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

using namespace vorda;

constexpr int kErrorUnknownTag = 8;
constexpr int kErrorRange = 18;
constexpr int kErrorUndefinedPart = 19;
constexpr int kErrorExternalIndex = 20;
constexpr int kErrorSfrRange = 75;
// Same finding as kErrorRange; RangeCheck picks this one when the mode is neither 0 (no report)
// nor 2 (error).
constexpr int kWarningRange = 47;
// Removes stack elements by a mask; the byte has no row of its own in the
// record table and only macro programs carry it.
constexpr std::uint8_t kRemoveByMaskTag = 0xDD;

// Holds the text of the latest t_stack_error tag until another one replaces it or a new run
// starts; RangeCheck puts it into diagnostic slot 10.
std::string stack_error;

// t_try records nest through their alternatives; each level costs native
// stack, so a crafted record must not nest without bound.
int try_nesting = 0;

// Counts one t_try level for as long as it lives. The destructor takes the level back on whichever
// path Try is left; copying is deleted because a copy would decrement twice for one increment.
class TryNestingGuard {
 public:
  TryNestingGuard() { ++try_nesting; }
  ~TryNestingGuard() { --try_nesting; }
  TryNestingGuard(const TryNestingGuard&) = delete;
  TryNestingGuard& operator=(const TryNestingGuard&) = delete;
};

// A t_try nested too deep is corrupt: its payload is stepped over, so that
// a run that goes on ("-B") stays on the record boundaries.
bool refuse_nested_try(stream_M02& stream) {
  // The payload begins with its own length as a varint, so the record can be skipped without
  // interpreting it. The false result fails the enclosing evaluation.
  stream_skip_bytes(stream_read_varint(stream), stream);
  diag_record_tag_arg(t_try);
  report_error(kErrorUnknownTag);
  return false;
}

// Reinterprets the bits as two's complement: 0xFFFFFFFE becomes -2. Offsets and range bounds are
// stored unsigned in the stream and need this before signed use.
std::int32_t signed_word(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// 0 switches reports off, 2 makes a violation an error, any other value a warning. Without the
// hook, violations are errors.
std::int32_t range_check_mode() {
  const ExpressionServices& services = expression_services();
  return services.range_check_mode != nullptr ? services.range_check_mode() : 2;
}

// SFR addresses of that processor are checked by every range check.
bool processor_is_78600() {
  const std::int32_t row = selected_cpu_row();
  // The row is checked for a negative value first, since the cast to size_t would turn it into a
  // huge index; rows past the table count as some other processor.
  if (row < 0 || static_cast<std::size_t>(row) >= std::size(kCpuTable)) return false;
  const char* name = kCpuTable[row].name;
  return name != nullptr && std::string_view(name) == "78600";
}

bool code_is_absolute() {
  const ExpressionServices& services = expression_services();
  return services.code_is_absolute != nullptr && services.code_is_absolute();
}

std::string part_description(std::int32_t part) {
  const ExpressionServices& services = expression_services();
  return services.part_description != nullptr ? services.part_description(part) : std::string();
}

// Builds the explanation for a range message. A false result tells RangeCheck to drop the message
// altogether; the built-in fallback returns true and prints the bounds as unsigned hexadecimal, so
// a low bound of -1 appears as 0xFFFFFFFF.
bool operand_context_text(std::int32_t value, std::int32_t part, std::int32_t high,
                          std::int32_t low, OutputFilterM08* filter, vorda_read_state_M08& state,
                          std::string& text) {
  const ExpressionServices& services = expression_services();
  if (services.build_operand_context_text != nullptr) {
    return services.build_operand_context_text(value, part, high, low, filter, state,
                                               state.fields.check_counter, text);
  }
  // The longest line takes 41 characters and the terminator, with eight digits for each bound.
  char line[64];
  std::snprintf(line, sizeof line, "  Allowed range: 0x%X - 0x%X\n",
                static_cast<unsigned>(low), static_cast<unsigned>(high));
  text = line;
  return true;
}

void dump_value(std::uint32_t value, int count, vorda_read_state_M08& state,
                OutputFilterM08* filter) {
  const ExpressionServices& services = expression_services();
  if (services.dump_value != nullptr) services.dump_value(value, count, state, filter);
}

// The bytes of a relocation item go where the code bytes of the
// expression would have gone.
class DumpByteEmitter final : public ByteEmitter {
 public:
  // Keeps a reference to the read state and the bare filter pointer, so the emitter must not
  // outlive the call that created it.
  DumpByteEmitter(vorda_read_state_M08& state, OutputFilterM08* filter)
      : state_(state), filter_(filter) {}
  void Emit(std::uint8_t byte) override {
    const ExpressionServices& services = expression_services();
    if (services.dump_byte != nullptr) services.dump_byte(byte, state_, filter_);
  }

 private:
  vorda_read_state_M08& state_;
  OutputFilterM08* filter_;
};

std::uint32_t read_long(stream_M02& stream) { return stream_read_u32(stream); }

void report_unknown_tag(std::uint8_t tag) {
  diag_record_tag_arg(tag);
  report_error(kErrorUnknownTag);
}

// Number of bytes a pop tag writes. GetStackTag calls it for the four pop tags, so the 0 is not
// reached from there.
int pop_width(std::uint8_t tag) {
  switch (tag) {
    case t_pop_8: return 1;
    case t_pop_16: return 2;
    case t_pop_24: return 3;
    case t_pop_32: return 4;
    default: return 0;
  }
}

// Pushes of segment parts and externals go to the stack the expression is
// evaluated on, so that a trial on a copy sees its own pushes; a symbolic
// replay gets their texts from the message builder instead.
VordaStackHandler& address_target(vorda_read_state_M08& state, VordaStackHandler& stack) {
  // The read state is itself a VordaStackHandler, which is why it can stand in for a symbolic
  // stack here.
  return stack.IsSymbolic() ? static_cast<VordaStackHandler&>(state) : stack;
}

}  // namespace

const std::string& stack_error_text() { return stack_error; }
void set_stack_error_text(std::string text) { stack_error = std::move(text); }

// This and the following lookups forward to an optional hook. Without it the answer is a null
// address, a null pointer, index 0 or an empty table, so callers have to cope with those values.
AreaAddress StackHandler::PartAddress(std::int32_t part, std::int32_t offset) {
  const ExpressionServices& services = expression_services();
  if (services.part_offset_address == nullptr) return AreaAddress();
  return services.part_offset_address(part, offset);
}

AreaAddress StackHandler::CurrentAddress() {
  const ExpressionServices& services = expression_services();
  return services.current_address != nullptr ? services.current_address() : AreaAddress();
}

const segment_record* StackHandler::CurrentPart() {
  const ExpressionServices& services = expression_services();
  return services.current_part != nullptr ? services.current_part() : nullptr;
}

std::int32_t StackHandler::CurrentPartIndex() {
  const ExpressionServices& services = expression_services();
  return services.current_part_index != nullptr ? services.current_part_index() : 0;
}

AreaAddress StackHandler::ExternalAddress(std::uint32_t index, bool check) {
  const ExpressionServices& services = expression_services();
  return services.external_value != nullptr ? services.external_value(index, check)
                                            : AreaAddress();
}

const global_name_record* StackHandler::ExternalName(std::uint32_t index) {
  const ExpressionServices& services = expression_services();
  return services.external_name != nullptr ? services.external_name(index) : nullptr;
}

// Without the hook no part exists, and t_push_rel then reports error 19 instead of asking for an
// address.
bool StackHandler::HasPart(std::int32_t part) {
  const ExpressionServices& services = expression_services();
  return services.has_part != nullptr && services.has_part(part);
}

// A count of 0 makes t_push_ext refuse every index with error 20.
std::uint32_t StackHandler::ExternalCount() {
  const ExpressionServices& services = expression_services();
  return services.external_count != nullptr ? services.external_count() : 0;
}

// Always returns true: a violation is reported, but evaluation goes on and the checked value stays
// on the stack. RangeChecker is the variant that lets the outcome decide.
bool StackHandler::RangeCheck(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                              VordaStackHandler& stack, OutputFilterM08* filter, bool report) {
  std::int32_t low = 0;
  std::int32_t high = 0;
  // t_check carries its bounds in the stream, low first. t_check2 takes them from the stack with
  // low on top, so the program must have pushed value, high, low in that order.
  if (tag == t_check) {
    low = signed_word(read_long(stream));
    high = signed_word(read_long(stream));
  } else {
    low = stack.PopValue();
    high = stack.PopValue();
  }
  // Counted before the early return, so silent and reporting runs agree on the number of checks
  // passed; run_stack_program compares this counter with its limit.
  ++state.fields.check_counter;

  if (!report || IsSuppressed() || range_check_mode() == 0) {
    // The verdict is ignored, but the call still examines the top, so that on a stack_M10 an empty
    // stack or an invalid address is noticed even when range reports are off.
    if (tag == t_check) stack.TopInRange(low, high);
    return true;
  }
  if (stack.TopInRange(low, high)) return true;

  const std::int32_t value = stack.TopValue();
  const bool absolute = code_is_absolute();
  // In relocatable code the message shows the distance from the start of the part: a current
  // address of 0x8012 in a part placed at 0x8000 gives 0x12. Absolute code shows the address
  // itself.
  std::uint32_t where = CurrentAddress().offset.ToUnsigned32();
  if (!absolute) where -= PartAddress(CurrentPartIndex(), 0).offset.ToUnsigned32();
  // The slots have to be filled before any of the report calls below, which format their message
  // from them.
  diag_record_tag_arg(tag);
  diag_number_arg(7, value);
  diag_number_arg(8, signed_word(where));
  diag_text_arg(5, absolute ? std::string("Absolute code") : part_description(CurrentPartIndex()));
  diag_text_arg(10, stack_error_text());
  diag_text_arg(12, range_text(low, high));

  // Comes before the explanation is built and before the mode is tested, so for this processor a
  // violation is error 75 in warning mode too.
  if (processor_is_78600()) {
    report_error(kErrorSfrRange);
    return true;
  }
  std::string explanation;
  if (!operand_context_text(value, CurrentPartIndex(), high, low, filter, state, explanation)) {
    return true;
  }
  if (range_check_mode() == 2) {
    report_error_text(kErrorRange, explanation.c_str());
  } else {
    report_warning_text(kWarningRange, true, explanation.c_str());
  }
  return true;
}

// Applies a macro to the operands on the stack in one of three ways: discard them when suppressed,
// hand them to the filter as a relocation item, or run the macro's program.
bool StackHandler::MacroReference(std::uint32_t macro, vorda_read_state_M08& state,
                                  VordaStackHandler& stack, OutputFilterM08* filter, bool report) {
  // A suppressed numeric run needs no result, but the operands must still go, or they would be
  // left for the next expression. A symbolic stack goes on, since its text is wanted.
  if (IsSuppressed() && !stack.IsSymbolic()) {
    while (!stack.IsEmpty()) stack.Pop();
    return true;
  }
  const ExpressionServices& services = expression_services();
  const bool wants_items = services.uses_relocation_items != nullptr &&
                           services.uses_relocation_items(filter, macro);
  // The order of the tests matters: TryMacro runs the whole macro, so it is reached only if the
  // filter wants items and the stack is numeric. An item is made only when that trial fails; a
  // macro that holds is run normally below.
  if (wants_items && !stack.IsSymbolic() && !TryMacro(macro, state, filter)) {
    std::vector<AreaAddress> operands;
    while (!stack.IsEmpty()) operands.push_back(stack.Pop());
    // The operands were popped from the top, so operands[0] is the value pushed last.
    DumpByteEmitter emitter(state, filter);
    if (services.relocation_item != nullptr) {
      services.relocation_item(filter, macro, operands, emitter);
    }
    return true;
  }
  // Passing *this keeps an overriding handler in charge of the macro's own tags, so a RangeChecker
  // also decides the checks inside a nested macro.
  return run_stack_program(macro, stack, state, filter, kNoCheckLimit, report, *this);
}

// Operands are read from the stream even where the tag then fails or has no effect, because the
// next tag starts right behind them.
bool StackHandler::GetStackTag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                               VordaStackHandler& stack, OutputFilterM08* filter, bool report) {
  const bool symbolic = stack.IsSymbolic();
  switch (tag) {
    case t_pop_8:
    case t_pop_16:
    case t_pop_24:
    case t_pop_32: {
      // A symbolic replay leaves the finished text on the stack instead of consuming it.
      if (symbolic) return true;
      // Popped with or without the report flag, so a trial run leaves the same stack depth as the
      // run that writes bytes.
      const std::int32_t value = stack.PopValue();
      if (report) dump_value(static_cast<std::uint32_t>(value), pop_width(tag), state, filter);
      return true;
    }
    case t_push_ext: {
      // Called ahead of the operand reads, while the stream still stands directly behind the tag.
      state.RecordExpressionStart(stream, tag);
      const std::uint32_t index = stream_read_index(stream, state.WideIndexes());
      const std::int32_t offset = signed_word(read_long(stream));
      // Index and offset have both been consumed by now, so the stream is in step although nothing
      // is pushed. Valid indexes run from 0 to ExternalCount() - 1.
      if (index >= ExternalCount()) {
        report_error(kErrorExternalIndex);
        return true;
      }
      VordaStackHandler& target = address_target(state, stack);
      const global_name_record* name = ExternalName(index);
      if (name == nullptr) {
        target.PushUnknown();
        return true;
      }
      const AreaAddress address =
          ExternalAddress(index, !IsSuppressed()) + CheckedInt64::FromSigned32(offset);
      const ExpressionServices& services = expression_services();
      // An unknown value passes every range check of stack_M10, so an undefined external does not
      // cause range errors on top.
      if (services.is_undefined_placeholder != nullptr && services.is_undefined_placeholder(name)) {
        target.PushUnknown();
      } else {
        target.PushRelocatable(address);
      }
      return true;
    }
    case t_push_rel: {
      state.RecordExpressionStart(stream, tag);
      const std::int32_t part = signed_word(stream_read_index(stream, state.WideIndexes()));
      const std::int32_t offset = signed_word(read_long(stream));
      if (!HasPart(part)) {
        report_error(kErrorUndefinedPart);
        return true;
      }
      VordaStackHandler& target = address_target(state, stack);
      const AreaAddress address = PartAddress(part, offset);
      // A null area means that the part has no usable address. On a stack_M10 the element is only
      // marked, and the internal error comes when something reads it; an expression that drops it
      // is unharmed. Suppressed runs and other stack types take the null address as it is.
      auto* numeric = dynamic_cast<stack_M10*>(&target);
      if (IsSuppressed() || !address.area.IsNull() || numeric == nullptr) {
        target.PushRelocatable(address);
      } else {
        numeric->PushInvalidAddress();
      }
      return true;
    }
    case t_push_abs: {
      state.RecordExpressionStart(stream, tag);
      const std::uint32_t n = read_long(stream);
      if (symbolic) stack.PushString(hex_literal_text(n));
      else stack.PushNumber(CheckedInt64::FromUnsigned32(n));
      return true;
    }
    case t_push_pcr: {
      state.RecordExpressionStart(stream, tag);
      const std::uint32_t d = read_long(stream);
      if (symbolic) {
        // The symbolic text shows the unsigned word while the numeric branch adds it signed: 5
        // prints as "($ + 5)", and 0xFFFFFFFE prints as it stands but moves the address back by 2.
        stack.PushString(d == 0 ? std::string("$") : "($ + " + hex_literal_text(d) + ")");
      } else {
        stack.PushRelocatable(CurrentAddress() + CheckedInt64::FromSigned32(signed_word(d)));
      }
      return true;
    }
    case t_plus: case t_minus: case t_mul: case t_div:
    case t_mod: case t_and: case t_ior: case t_xor:
      // Relies on the eight tags being consecutive and in the order of the binary operation codes,
      // starting at 0. The comparison tags below depend on the same layout from kBinaryGt on.
      stack.DoBinary(tag - t_plus);
      return true;
    case t_neg: stack.DoUnary(kUnaryNeg); return true;
    case t_not: stack.DoUnary(kUnaryNot); return true;
    case t_lsl: stack.ShiftTopLeft(signed_word(read_long(stream))); return true;
    case t_lsr: stack.ShiftTopRight(signed_word(read_long(stream))); return true;
    case t_swap: stack.Swap(); return true;
    case t_copy: stack.Dup(); return true;
    case t_load_ind: stack.Pick(read_long(stream)); return true;
    case t_store_ind: stack.Store(read_long(stream)); return true;
    case t_check:
    case t_check2:
      return RangeCheck(stream, tag, state, stack, filter, report);
    case t_GT: case t_UGT: case t_GE: case t_UGE: case t_LT:
    case t_ULT: case t_LE: case t_ULE: case t_EQ: case t_NE:
      stack.DoBinary(kBinaryGt + (tag - t_GT));
      return true;
    case t_BNOT: stack.DoUnary(kUnaryBitNot); return true;
    case t_LTEST: stack.DoUnary(kUnaryTest); return true;
    case t_LAND: stack.DoBinary(kBinaryLogicalAnd); return true;
    case t_LOR: stack.DoBinary(kBinaryLogicalOr); return true;
    case t_LXOR: stack.DoBinary(kBinaryLogicalXor); return true;
    case t_QUEST: {
      const std::uint32_t a = read_long(stream);
      const std::uint32_t b = read_long(stream);
      // Brings the texts into the order Select expects. From [c], pushing b and swapping gives [b,
      // c], then pushing a and swapping gives [b, a, c]: condition on top, the value for true
      // beneath it, the value for false at the bottom.
      if (symbolic) {
        stack.PushString(hex_literal_text(b));
        stack.Swap();
        stack.PushString(hex_literal_text(a));
        stack.Swap();
        stack.Select();
      } else {
        const bool condition = stack.PopBool();
        stack.PushNumber(CheckedInt64::FromUnsigned32(condition ? a : b));
      }
      return true;
    }
    case t_QUEST_VAR: stack.Select(); return true;
    case t_push_YEAR: state.RecordExpressionStart(stream, tag); stack.PushYear(); return true;
    case t_push_MONTH: state.RecordExpressionStart(stream, tag); stack.PushMonth(); return true;
    case t_push_DAY: state.RecordExpressionStart(stream, tag); stack.PushDay(); return true;
    case t_push_HOUR: state.RecordExpressionStart(stream, tag); stack.PushHour(); return true;
    case t_push_MINUTE: state.RecordExpressionStart(stream, tag); stack.PushMinute(); return true;
    case t_push_SECOND: state.RecordExpressionStart(stream, tag); stack.PushSecond(); return true;
    case t_get_byte: stack.TopByte(signed_word(read_long(stream))); return true;
    case t_LWRD: stack.DoUnary(kUnaryLowWord); return true;
    case t_HWRD: stack.DoUnary(kUnaryHighWord); return true;
    case t_delete_tos: stack.Drop(); return true;
    case t_stack_error: {
      // One length byte limits the text to 255 characters; a length of 0 sets an empty text.
      const std::uint8_t length = stream_read_byte(stream);
      std::string text(length, '\0');
      stream_read_bytes(text.data(), stream, length);
      set_stack_error_text(std::move(text));
      return true;
    }
    case t_DATE: state.RecordExpressionStart(stream, tag); stack.PushDatePart(); return true;
    case t_SHR: stack.DoBinary(kBinaryShiftRight); return true;
    case t_SHL: stack.DoBinary(kBinaryShiftLeft); return true;
    case t_umacro_def: {
      // A definition has no effect on the stack: the first varint is read and dropped, the second
      // is the length of the body to step over.
      stream_read_varint(stream);
      stream_skip_bytes(stream_read_varint(stream), stream);
      return true;
    }
    case t_umacro_ref:
      return MacroReference(stream_read_varint(stream), state, stack, filter, report);
    case t_try: {
      // Tested before the guard counts this level: 64 nested records are accepted, and the 65th
      // finds try_nesting at 64 and is refused.
      if (try_nesting >= kTryNestingLimit) return refuse_nested_try(stream);
      TryNestingGuard nesting;
      return Try(stream, state, stack, filter, report);
    }
    case kRemoveByMaskTag:
      stack.RemoveByMask(stream_read_varint(stream));
      return true;
    default:
      // The operand length of an unknown tag cannot be known, so nothing is skipped here.
      report_unknown_tag(tag);
      return true;
  }
}

bool RangeChecker::GetStackTag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                               VordaStackHandler& stack, OutputFilterM08* filter, bool report) {
  // Bounds are read or popped and the check is counted before suppression is looked at, so stream,
  // stack and counter move on just as they do in RangeCheck. The report flag plays no part in the
  // two checks.
  if (tag == t_check) {
    const std::int32_t low = signed_word(read_long(stream));
    const std::int32_t high = signed_word(read_long(stream));
    ++state.fields.check_counter;
    return IsSuppressed() || stack.TopInRange(low, high);
  }
  if (tag == t_check2) {
    ++state.fields.check_counter;
    const std::int32_t low = stack.PopValue();
    const std::int32_t high = stack.PopValue();
    return IsSuppressed() || stack.TopInRange(low, high);
  }
  return StackHandler::GetStackTag(stream, tag, state, stack, filter, report);
}

void start_expression_run() {
  take_link_time_from_clock();
  stack_error.clear();
  reset_macro_nesting();
  try_nesting = 0;
}

}  // namespace linker
