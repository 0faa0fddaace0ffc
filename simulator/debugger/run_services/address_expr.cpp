#include "simulator/debugger/run_services/address_expr.h"

#include <cctype>
#include <climits>
#include <string>

#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80 {

namespace {

constexpr uint8_t kRegisterSpace = 2;

class AddressExpression {
 public:
  AddressExpression(const char* text, uint8_t memory_type, bool warn, int number_base = 16)
      : p_(text), memory_type_(memory_type), warn_(warn), number_base_(number_base) {}

  int32_t expression() {
    blanks();
    bool negate = false;
    if (*p_ == '*' || *p_ == '/') error_M00(110);
    if (*p_ == '+' || *p_ == '-') {
      negate = *p_ == '-';
      ++p_;
    }
    const int32_t v = sum();
    return negate ? wrap(0 - static_cast<int64_t>(v)) : v;
  }

  const char* position() const { return p_; }
  uint8_t memory_type() const { return memory_type_; }

 private:
  static int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

  void blanks() {
    while (*p_ == ' ' || *p_ == '\t') ++p_;
  }

  int32_t sum() {
    int32_t v = term();
    for (;;) {
      blanks();
      if (*p_ != '+' && *p_ != '-') return v;
      const bool minus = *p_++ == '-';
      const int32_t r = term();
      v = minus ? wrap(static_cast<int64_t>(v) - r) : wrap(static_cast<int64_t>(v) + r);
    }
  }

  int32_t term() {
    int32_t v = factor();
    for (;;) {
      blanks();
      if (*p_ != '*' && *p_ != '/') return v;
      const bool divide = *p_++ == '/';
      const int32_t r = factor();
      if (!divide) {
        v = wrap(static_cast<int64_t>(v) * r);
        continue;
      }
      if (r == 0) error_M00(117);
      v = (v == INT32_MIN && r == -1) ? INT32_MIN : v / r;
    }
  }

  void take_memory_type(uint8_t type) {
    if (type == 0) return;
    if (memory_type_ == 0) {
      memory_type_ = type;
      return;
    }
    if (type != memory_type_ && warn_) {
      warning_M00(2);
      warn_ = false;
    }
  }

  bool register_factor(int32_t& v) {
    std::string name;
    for (const char* q = p_; *q && is_symbol_char_M60(*q); ++q)
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(*q)));
    if (name.empty()) return false;
    uint32_t number = 0, size = 0;
    if (!find_register_M23(name.c_str(), &number, &size)) return false;
    v = static_cast<int32_t>(read_value_M51(number, kRegisterSpace, static_cast<int>(size)));
    p_ += name.size();
    take_memory_type(kRegisterSpace);
    return true;
  }

  bool symbol_factor(int32_t& v) {
    ProgramSymbol s;
    const char* after = find_symbol_M60(p_, &s, 2);
    if (!after) return false;
    const AddressConversionHook hook = target_record().address_conversion;
    v = static_cast<int32_t>(hook ? hook(s.value, s.memory_class) : s.value);
    p_ = after;
    take_memory_type(s.memory_class);
    return true;
  }

  bool character_factor(int32_t& v) {
    if (*p_ != '\'') return false;
    const char* q = p_ + 1;
    if (*q == '\\' && q[1]) ++q;
    if (!*q || q[1] != '\'') {
      set_message_text_M00(MessageTable::error, "\\'");
      set_message_number_M00(MessageTable::error, 39);
      error_M00(94);
    }
    v = static_cast<signed char>(*q);
    p_ = q + 2;
    return true;
  }

  // Decimal numbers ("0x" hexadecimal) must fit in 32 bits: a constant
  // that wrapped would write a wrong byte without a word.
  static bool fits_32_bits(const char* text, int used) {
    uint64_t v = 0;
    int i = 0;
    const bool hex = used > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex) i = 2;
    for (; i < used; ++i) {
      const int c = static_cast<unsigned char>(text[i]);
      const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
      v = v * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
      if (v > 0xFFFFFFFFull) return false;
    }
    return true;
  }

  bool number_factor(int32_t& v) {
    const auto c = static_cast<unsigned char>(*p_);
    if (number_base_ == 16 ? !std::isxdigit(c) : !std::isdigit(c)) return false;
    uint32_t value = 0;
    const int used = parse_number(p_, &value, number_base_);
    if (used <= 0) return false;
    if (number_base_ == 0 && !fits_32_bits(p_, used)) silent_abort_M00();
    p_ += used;
    v = static_cast<int32_t>(value);
    return true;
  }

  int32_t factor() {
    blanks();
    if (*p_ == '(') {
      ++p_;
      const int32_t v = expression();
      blanks();
      if (*p_ != ')') error_M00(110);
      ++p_;
      return v;
    }
    int32_t v = 0;
    if (register_factor(v) || symbol_factor(v) || character_factor(v) || number_factor(v))
      return v;
    error_M00(*p_ && is_symbol_char_M60(*p_) ? 73 : 110);
  }

  const char* p_;
  uint8_t memory_type_;
  bool warn_;
  int number_base_;
};

const char* evaluate(const char* text, uint32_t* value, uint8_t* memory_type,
                     uint8_t initial_memory_type, int warn, int validate, int guard) {
  AddressExpression e(text, initial_memory_type, warn != 0);
  uint32_t v = static_cast<uint32_t>(e.expression());
  const char* end = e.position();
  while (*end == ' ' || *end == '\t') ++end;
  if (guard > 0 && *end) error_M00(end == text ? 73 : 110);
  if (validate) v = kernel_engine().validateAddress_P10(v, e.memory_type(), 0);
  if (value) *value = v;
  if (memory_type) *memory_type = e.memory_type();
  return end;
}

}  // namespace

const char* eval_address_expr_M60(const char* text, uint32_t* value, uint8_t* memory_type,
                                  uint8_t initial_memory_type, int warn, int validate, int guard) {
  if (!text) return nullptr;
  if (guard == 0) return evaluate(text, value, memory_type, initial_memory_type, warn, validate, 0);
  const char* end = nullptr;
  under_recovery_point(
      [&] { end = evaluate(text, value, memory_type, initial_memory_type, warn, validate, guard); });
  return end;
}

}  // namespace rimz80

namespace rimz80 {

const char* eval_constant_expr_M60(const char* text, uint32_t* value) {
  if (!text) return nullptr;
  const char* end = nullptr;
  under_recovery_point([&] {
    AddressExpression e(text, 0, false, 0);
    const uint32_t v = static_cast<uint32_t>(e.expression());
    end = e.position();
    if (value) *value = v;
  });
  return end;
}

}  // namespace rimz80
