// Formatting into a string, and the host-table text slots that write to a
// stream or, for a null stream, to a text sink of the host's own (its
// console or message window).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// printf-style formatting without a length limit; empty for a null format
// or a format the C library refuses.
std::string format_text(const char* format, va_list args);

template <void (*Sink)(std::string_view)>
int sink_putc(int c, std::FILE* file) {
  if (file != nullptr) return std::fputc(c, file);
  const char ch = static_cast<char>(c);
  Sink(std::string_view(&ch, 1));
  return static_cast<unsigned char>(c);
}

template <void (*Sink)(std::string_view)>
int sink_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = format_text(format, args);
  va_end(args);
  Sink(text);
  return static_cast<int>(text.size());
}

template <void (*Sink)(std::string_view)>
int sink_fprintf(std::FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result;
  if (file != nullptr) {
    result = std::vfprintf(file, format, args);
  } else {
    const std::string text = format_text(format, args);
    Sink(text);
    result = static_cast<int>(text.size());
  }
  va_end(args);
  return result;
}

}  // namespace platform
