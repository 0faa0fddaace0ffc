// The description of an evaluated operand that the information query shows:
// the symbol's full name, its storage and its type in words.
#include <cstdio>
#include <string>

#include "simulator/debugger/watch/description_buffer.h"
#include "simulator/debugger/watch/type_texts.h"
#include "simulator/debugger/watch/value_format.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace rimz80 {

namespace {

struct StorageWord {
  uint8_t kind;
  const char* text;
};
constexpr StorageWord kStorageWords[] = {
    {2, " global"},          {4, " static"},         {7, " auto"},
    {8, " register auto"},   {12, " register formal"}, {13, " formal"},
    {14, " local static"},   {18, " register treated as"}, {6, " typedef"},
    {15, " local typedef"},
};

// The value of an enumeration constant, read from its symbol rather than by
// a nested evaluation, which would reuse the values and type records the
// operand being described still holds.
std::string constant_value(const symbol_rec_M01* symbol, type_rec_M01* type) {
  char text[kValueTextSize] = {};
  bool ok = under_recovery_point([&] {
    expr_operand_M32 op;
    op.type = type;
    op.value = push_int_value(enum_base_code(type), static_cast<int32_t>(symbol->value));
    FormatValue_M30(op, nullptr, text, sizeof text);
  });
  return ok ? text : "???";
}

// A special register (an SFR, a bit of the target's own space) is named
// like an enumeration constant whose attribute says where it lives.
bool attribute_object(const expr_operand_M32& op) {
  if (op.kind == kOpAttr15 || op.kind == kOpAttr14 || op.memory_class == 4) return true;
  type_rec_M01* t = op.type;
  return t && t->kind == kTypeAttribute && (static_cast<const attribute_type_M01*>(t)->value & 0xC000);
}

// The target's description of the object, "" when the target gives none.
std::string target_object_text(const expr_operand_M32& op, const symbol_rec_M01* s) {
  const SfrDecoder decode = target_record().decode_sfr;
  if (!decode) return "";
  char text[128] = {};
  const auto size = static_cast<int>(get_size_M30(op.type));
  decode(text, s->value, op.memory_class, size);
  return text;
}

}  // namespace

void describe_operand_M30(expr_operand_M32& op, char* out, std::size_t size) {
  DescriptionBuffer& d = description_buffer();
  d.reset();
  const symbol_rec_M01* s = op.symbol;
  if (op.kind == kOpLabel) {
    d.append(s && (s->kind == 3 || s->kind == 4) ? " local" : " public");
    d.append(" assembler symbol treated as");
    print_type_words(op.type);
    d.append("\n");
  } else if (!s) {
    d.append("value of type");
    print_type_words(op.type);
    d.append("\n");
  } else {
    d.append(get_name_M30(s));
    bool done = false;
    for (const StorageWord& w : kStorageWords) {
      if (w.kind != s->kind) continue;
      d.append(w.text);
      print_type_words(op.type);
      d.append("\n");
      done = true;
    }
    if (!done) {
      switch (s->kind) {
        case kKindModule: d.append(" module\n"); break;
        case 20: d.append(" Lokar macro\n"); break;
        case kKindMacro:
          d.append(" macro ");
          d.append(s->macro_text ? s->macro_text : "");
          d.append("\n");
          break;
        case 19:
          d.append(" Lokar global treated as");
          print_type_words(op.type);
          d.append("\n");
          break;
        case 21:
          d.append(" macro variable treated as");
          print_type_words(op.type);
          d.append("\n");
          break;
        case 9: case kKindLocalEnum:
          if (s->kind == kKindLocalEnum) d.append(" local");
          if (attribute_object(op)) {
            d.append(target_object_text(op, s));
            break;
          }
          d.append(" enum constant");
          print_type_words(op.type);
          d.append(" " + constant_value(s, op.type));
          d.append("\n");
          break;
        default: expr_error(74);
      }
    }
  }
  if (out && size) std::snprintf(out, size, "%s", d.text().c_str());
}

const std::string& description_buffer_text_M30() { return description_buffer().text(); }

}  // namespace rimz80
