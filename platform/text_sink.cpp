#include "platform/text_sink.h"

namespace platform {

std::string format_text(const char* format, va_list args) {
  if (format == nullptr) return {};
  char small[512];
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  if (length < 0) {
    va_end(again);
    return {};
  }
  if (static_cast<std::size_t>(length) < sizeof small) {
    va_end(again);
    return std::string(small, static_cast<std::size_t>(length));
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace platform
