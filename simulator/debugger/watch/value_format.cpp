// Values as text. The digits come from the value's type object; this file
// chooses the form (display format), adds prefixes, quotes and names.
#include "simulator/debugger/watch/value_format.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/type_table.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

namespace {

constexpr std::size_t kNumberLimit = 254;
// Bounds the read from target memory when no 0 byte turns up.
constexpr std::size_t kStringLimit = 999;

// The numbers are kept in the operand's display_format and index kFormatLetters, so both must
// change together.
enum DisplayFormat : uint16_t {
  kFormatNone = 0,
  kFormatDefault = 1,
  kFormatHexLower = 2,
  kFormatHexUpper = 3,
  kFormatOctal = 4,
  kFormatBinary = 5,
  kFormatChar = 6,
  kFormatString = 7,
};

// Formats without a digit form of their own fall back to "d". That happens, for example, to a
// value of code 48 shown with %c: choose_display_format accepts it, but FormatValue_M30 has no
// character case for it.
constexpr const char* kFormatLetters[] = {"d", "d", "x", "X", "o", "b", "d", "d"};

// The type codes accepted for %c, and as the target of a pointer shown with %s.
bool char_code(uint32_t code) { return code == 1 || code == 2 || code == 48 || code == 54; }

int value_code(const SsValue& value) { return debugger::type_code_of_value(value); }

// The kind of the type a pointer or address operand points at.
uint8_t target_kind(const expr_operand_M32& op) {
  type_rec_M01* t = strip_type_M32(op.type);
  // 0 is not among the codes char_code accepts, so %s is refused for an operand whose type is
  // neither pointer nor reference.
  if (t->kind != kTypePointer && t->kind != kTypeReference) return 0;
  return type_kind_M32(type_link_M32(t));
}

}  // namespace

void value_text(const SsValue& value, char* out, std::size_t size, const char* letter, bool prefix) {
  if (!out || !size) return;
  out[0] = 0;
  if (!value.type) return;
  // The type objects write into a buffer of at most 254 bytes.
  char digits[kNumberLimit] = {};
  value.type->ToString(value, digits, sizeof digits, letter);
  const char* head = "";
  if (prefix) {
    if (letter[0] == 'x' || letter[0] == 'X') head = "0x";
    else if (letter[0] == 'b') head = "0b";
    else if (letter[0] == 'o') head = "0";
    else if (letter[0] == 'd' && value.type->is_pointer()) head = "0x";
  }
  // The prefix only goes in front when the whole text still fits.
  if (std::strlen(head) + std::strlen(digits) + 1 > size) head = "";
  // With digits "1F" and the head "0x", a size of 5 gives "0x1F" and a size of 4 gives "1F".
  // Digits that are too long by themselves are cut, and the text still ends with a 0 byte.
  std::snprintf(out, size, "%s%s", head, digits);
}

// Three outcomes besides the named formats: null, "Default" and an unknown letter give the
// default; text that is not exactly '%' and one character, such as "%5d", gives none; and %c or %s
// on an unsuitable value also gives none.
void choose_display_format(expr_operand_M32& op, const char* format) {
  if (!format || std::strcmp(format, "Default") == 0) {
    op.display_format = kFormatDefault;
    return;
  }
  if (format[0] != '%' || format[1] == 0 || format[2] != 0) {
    op.display_format = kFormatNone;
    return;
  }
  // An operand without a value gets code 0, which rules out %c and %s but leaves the number
  // formats usable.
  const int code = op.value ? value_code(*op.value) : 0;
  switch (format[1]) {
    case 'x': op.display_format = kFormatHexLower; return;
    case 'X': op.display_format = kFormatHexUpper; return;
    case 'o': op.display_format = kFormatOctal; return;
    case 'b': op.display_format = kFormatBinary; return;
    case 'c': op.display_format = char_code(static_cast<uint32_t>(code)) ? kFormatChar : kFormatNone; return;
    case 's':
      op.display_format =
          (code == 14 || code == 15) && char_code(target_kind(op)) ? kFormatString : kFormatNone;
      return;
    default: op.display_format = kFormatDefault; return;
  }
}

namespace {

// The value as the type record of an object at an address wants it: an int
// object read as a short value becomes an int, a pointer an address.
void retype_object_value(expr_operand_M32& op) {
  // Reads op.value without a test; FormatValue_M30 has already returned for an operand without a
  // typed value.
  if (op.kind != kOpAddress) return;
  const int code = value_code(*op.value);
  if (code == 15 || code == 255) return;
  type_rec_M01* t = strip_type_M32(op.type);
  uint32_t kind = t->kind;
  switch (kind) {
    // The value of such an object is where it lies, so it is shown as an address.
    case kTypePointer: case kTypeArray: case kTypeFunction: case kTypeFunctionBody:
    case kTypeAggregate:
      kind = kTypeAddress;
      break;
    case kTypeEnum: kind = enum_base_code(t); break;
    default: break;
  }
  if (static_cast<uint32_t>(code) == kind) return;
  // Other kinds have no plain value to convert to, so the operand keeps the value it has.
  if (!(kind <= 14 || (kind >= 45 && kind <= 48) || kind == 54)) return;
  // The conversion goes into a newly pushed value and the operand is pointed at it; the old value
  // object is not overwritten.
  SsValue* fresh = push_zero_value(kind);
  fresh->type->CastAssign(*fresh, *op.value);
  op.value = fresh;
}

// "%s = %d" of the enumerator with the value, or the decimal value alone.
void enumeration_text(const expr_operand_M32& op, char* out, std::size_t size) {
  const auto* e = static_cast<const enum_type_M01*>(strip_type_M32(op.type));
  char number[kNumberLimit + 1];
  value_text(*op.value, number, sizeof number, "d", false);
  for (const enumerator_M01* n = e->enumerators; n; n = n->next) {
    // The enumerator's value is first cast to the type of the operand's value, so that the
    // comparison is between values of one type. If several enumerators share the value, the first
    // in the list gives the name.
    SsValue candidate(op.value->type);
    candidate.type->CastAssign(candidate, n->value);
    if (candidate != *op.value) continue;
    std::snprintf(out, size, "%s = %s", name_by_index_M01(n->name_index), number);
    return;
  }
  std::snprintf(out, size, "%s", number);
}

// The characters the pointer points at, quoted, then the memory space.
void string_text(const expr_operand_M32& op, char* out, std::size_t size) {
  std::string text = "\"";
  uint32_t address = value_word0(*op.value);
  uint8_t memory_class = op.memory_class;
  bool closed = false;
  for (std::size_t n = 0; n < kStringLimit; ++n, ++address) {
    uint8_t c = 0;
    // Reads byte by byte, so that no address behind the terminating 0 is touched.
    kernel_engine().read_E00(address, memory_class, &c, 1);
    if (c == 0) {
      closed = true;
      break;
    }
    // Control characters and 127 become '.', except the line feed, which stays. Bytes from 128 up
    // pass unchanged.
    text += (c < 32 && c != '\n') || c == 127 ? '.' : static_cast<char>(c);
  }
  // A missing closing quote shows that no 0 byte was found within the limit. A string of exactly
  // 999 characters also lacks it, as its 0 byte is not read.
  if (closed) text += '"';
  char space[64] = {};
  kernel_engine().get_segtype_P10(space, sizeof space, memory_class);
  if (space[0]) text = text + "    (" + space + ")";
  std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

void FormatValue_M30(expr_operand_M32& op, const char* format, char* out, std::size_t size) {
  if (!out || !size) return;
  out[0] = 0;
  if (!op.value || !op.value->type) return;
  // Must come before the format is chosen, because %c and %s are accepted or refused by the type
  // code of the converted value.
  retype_object_value(op);
  choose_display_format(op, format);
  const bool default_format = !format || std::strcmp(format, "Default") == 0;
  if (default_format && value_code(*op.value) == 15) {
    // Without an explicit format a pointer is shown as a plain address. An explicit one such as %s
    // keeps the pointer value.
    SsValue* address = push_zero_value(kTypeAddress);
    address->type->CastAssign(*address, *op.value);
    op.value = address;
    op.display_format = kFormatDefault;
  }
  // Room for 254 characters and the final 0: a size of 1024 becomes 255, a size of 100 stays 100.
  const std::size_t number_size = size < kNumberLimit + 1 ? size : kNumberLimit + 1;
  // Comes before the switch on the type code, so an enumeration shows its name and decimal value
  // whatever letter was asked for.
  if (type_kind_M32(op.type) == kTypeEnum && op.kind != kOpPointer) {
    enumeration_text(op, out, number_size);
    return;
  }
  const int code = value_code(*op.value);
  switch (code) {
    case 1: case 2: case 54: {
      if (op.display_format != kFormatChar) break;
      // isprint is defined for the values of an unsigned char and EOF, so the sign-extended upper
      // bits must go: 0xFFFFFFE9 becomes 0xE9.
      uint32_t c = value_word0(*op.value) & 0xFF;
      if (std::isprint(static_cast<int>(c))) {
        std::snprintf(out, size, "%c", static_cast<char>(c));
        return;
      }
      // An unprintable character is shown in hexadecimal, and the operand's format is changed to
      // match what was written.
      op.display_format = kFormatHexLower;
      break;
    }
    case 14: case 15:
      if (op.display_format == kFormatString) {
        string_text(op, out, size);
        return;
      }
      break;
    case 47:
      // Shown as a word even if a number format was requested.
      std::snprintf(out, size, "%s", op.value->type->IsZero(*op.value) ? "false" : "true");
      return;
    default:
      if ((code >= 3 && code <= 11) || code == 45 || code == 46 || code == 48 || code == 255) break;
      // After the report the value is still written as a number below.
      internal_error_M00("FormatValue_M30", "No predef type", code, 0);
      break;
  }
  const uint16_t f = op.display_format < 8 ? op.display_format : uint16_t{kFormatNone};
  value_text(*op.value, out, number_size, kFormatLetters[f], true);
}

}  // namespace rimz80
