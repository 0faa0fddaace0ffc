// A text sink collects text into a growing string or passes it on to a
// file or a callback. Messages, type texts and lists are built in sinks.
#pragma once

#include <cstddef>
#include <cstdio>

namespace linker {

struct TextSink {
  using WriteFn = void (*)(const char* text, void* user);
  using AllocateFn = void* (*)(std::size_t size);
  using FreeFn = void (*)(void* block);

  int kind = 0;           // 1 collects into the string; 0 writes out
  void* user = nullptr;   // the FILE of a file sink, or the callback's value
  WriteFn write = nullptr;
  char* text = nullptr;   // zero-terminated
  std::size_t length = 0;
  std::size_t capacity = 0;
  AllocateFn allocate = nullptr;
  FreeFn release = nullptr;
};

inline constexpr std::size_t kSinkInitialCapacity = 200;

TextSink* sink_open_string();
TextSink* sink_open_file(std::FILE* file);
TextSink* sink_open_callback(TextSink::WriteFn write, void* user);
void sink_close(TextSink* sink);
const char* sink_get_string(const TextSink* sink);
void sink_append(TextSink* sink, const char* text);
// Formats a text of any length and writes it; returns its length.
int sink_printf(TextSink* sink, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace linker
