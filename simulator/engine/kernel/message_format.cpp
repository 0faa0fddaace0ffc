// Message templates: table look-up, the insertion slots and the formatter.
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/message_texts.h"

namespace rimz80 {

namespace {

constexpr char kFormatter[] = "format_string - M00";
// A template longer than this, or a text that insertions would carry past
// the second limit, is cut: the message buffer is never written past.
constexpr std::size_t kTemplateLimit = 200;
constexpr std::size_t kMessageLimit = 450;

struct Slot {
  std::optional<std::string> text;
  std::optional<long> number;
};

Slot g_slots[4];

struct TableInfo {
  std::span<const MessageText> texts;
  const char* diagnostic;
  const char* function;
};

TableInfo table_info(MessageTable table) {
  switch (table) {
    case MessageTable::error: return {kErrorTexts, "illegal error number", "err_string - M00"};
    case MessageTable::info: return {kInfoTexts, "illegal info number", "info_string - M00"};
    case MessageTable::warning:
      return {kWarningTexts, "illegal warning number", "warn_string - M00"};
    case MessageTable::fatal:
      return {kFatalTexts, "illegal fatal error number", "ferr_string - M00"};
  }
  return {kErrorTexts, "illegal error number", "err_string - M00"};
}

const char* find_template(MessageTable table, int number) {
  const TableInfo info = table_info(table);
  for (const MessageText& m : info.texts)
    if (m.number == number) return m.text;
  internal_error_M00(info.function, info.diagnostic, number, 0);
  return "";
}

class Formatter {
 public:
  explicit Formatter(Slot& slot) : slot_(slot) {}

  std::string run(std::string_view text) {
    if (text.size() > kTemplateLimit) {
      too_long();
      text = text.substr(0, kTemplateLimit);
    }
    for (const char c : text) {
      if (!put_one(static_cast<unsigned char>(c))) break;
    }
    return out_;
  }

 private:
  bool put_one(unsigned char c) {
    switch (c) {
      case 0x03: return insert_text("'", "missing extra error character");
      case 0x04: return insert_text("\"", "missing extra error string");
      case 0x07: return insert_text("", "missing extra error string");
      case 0x05: return insert_number(false);
      case 0x06: return insert_number(true);
      default: break;
    }
    if (c < 32 && c != '\n') {
      internal_error_M00(kFormatter, "illegal formatter", c, 0);
      return true;
    }
    return append(std::string(1, static_cast<char>(c)));
  }

  bool insert_text(const char* quote, const char* missing) {
    if (!slot_.text) {
      internal_error_M00(kFormatter, missing, 0, 0);
      return true;
    }
    return append(quote + *slot_.text + quote);
  }

  bool insert_number(bool hex) {
    if (numbers_++ > 0) {
      internal_error_M00(kFormatter, "Too many values", 0, 0);
      return true;
    }
    const long n = slot_.number.value_or(0);
    char digits[32];
    if (hex)
      std::snprintf(digits, sizeof digits, "%lX",
                    static_cast<unsigned long>(static_cast<uint32_t>(n)));
    else
      std::snprintf(digits, sizeof digits, "%ld", n);
    return append(digits);
  }

  bool append(const std::string& piece) {
    if (out_.size() + piece.size() > kMessageLimit) {
      too_long();
      out_.append(piece, 0, kMessageLimit - out_.size());
      return false;
    }
    out_ += piece;
    return true;
  }

  void too_long() { internal_error_M00(kFormatter, "Message too long", 0, 0); }

  Slot& slot_;
  std::string out_;
  int numbers_ = 0;
};

}  // namespace

void set_message_text_M00(MessageTable table, const char* text) {
  Slot& slot = g_slots[static_cast<int>(table)];
  if (text)
    slot.text = text;
  else
    slot.text.reset();
}

void set_message_number_M00(MessageTable table, long number) {
  g_slots[static_cast<int>(table)].number = number;
}

std::string message_text_M00(MessageTable table, int number) {
  Slot& slot = g_slots[static_cast<int>(table)];
  const char* text = find_template(table, number);
  std::string result = Formatter(slot).run(text);
  slot = Slot{};
  return result;
}

void clear_message_slots_M00() {
  for (Slot& s : g_slots) s = Slot{};
}

}  // namespace rimz80
