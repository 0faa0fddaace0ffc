/*
 * Sends text to a growing string, a C file or a callback through one sink object. Plain and
 * formatted writes both pass through emit, which picks the destination from the sink's kind and
 * pointers. A sink comes from one of the open functions and must end in sink_close, which frees
 * the object and its string but does not close the file.
 */
#include "linker/driver/text_sink.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

TextSink* new_sink(int kind) {
  auto* sink = static_cast<TextSink*>(heap_alloc_counted(sizeof(TextSink)));
  new (sink) TextSink{};
  sink->kind = kind;
  sink->allocate = heap_alloc_counted;
  sink->release = std::free;
  return sink;
}

void write_to_file(const char* text, void* user) {
  // The text is an argument, not the format, so percent signs in it come out unchanged.
  std::fprintf(static_cast<std::FILE*>(user), "%s", text);
}

void append_to_string(TextSink* sink, const char* text);

// A kind 0 sink with neither a write function nor a user value drops the text.
void emit(TextSink* sink, const char* text) {
  if (sink->kind == 1) {
    append_to_string(sink, text);
  } else if (sink->write != nullptr) {
    sink->write(text, sink->user);
  } else if (sink->user != nullptr) {
    write_to_file(text, sink->user);
  }
}

}  // namespace

TextSink* sink_open_string() {
  TextSink* sink = new_sink(1);
  sink->text = static_cast<char*>(sink->allocate(kSinkInitialCapacity));
  sink->text[0] = '\0';
  sink->capacity = kSinkInitialCapacity;
  return sink;
}

TextSink* sink_open_file(std::FILE* file) { return sink_open_callback(write_to_file, file); }

TextSink* sink_open_callback(TextSink::WriteFn write, void* user) {
  TextSink* sink = new_sink(0);
  sink->write = write;
  sink->user = user;
  return sink;
}

void sink_close(TextSink* sink) {
  if (sink == nullptr) return;
  if (sink->kind == 1) sink->release(sink->text);
  std::free(sink);
}

// The result points into the sink's own buffer, so it holds only until an append makes the buffer
// grow or the sink is closed.
const char* sink_get_string(const TextSink* sink) { return sink->text != nullptr ? sink->text : ""; }

// Any sink takes appended text; only a string sink keeps it in memory.
void sink_append(TextSink* sink, const char* text) { emit(sink, text); }

namespace {

void append_to_string(TextSink* sink, const char* text) {
  std::size_t add = std::strlen(text);
  // The extra 1 is for the terminator. With capacity 200 and length 150, 49 characters still fit,
  // 50 double the capacity to 400, and 300 need more than doubling gives, so the capacity becomes
  // 150 + 600 = 750.
  if (sink->capacity - sink->length < add + 1) {
    std::size_t capacity = sink->capacity * 2;
    if (capacity - sink->length < add + 1) capacity = sink->length + 2 * add;
    // Room for the terminator even when the text itself is empty.
    if (capacity - sink->length < add + 1) capacity = sink->length + add + 1;
    char* grown = static_cast<char*>(sink->allocate(capacity));
    std::memcpy(grown, sink->text, sink->length + 1);
    sink->release(sink->text);
    sink->text = grown;
    sink->capacity = capacity;
  }
  std::memcpy(sink->text + sink->length, text, add + 1);
  sink->length += add;
}

}  // namespace

int sink_printf(TextSink* sink, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (std::strcmp(format, "%s") == 0) {
    const char* text = va_arg(args, const char*);
    va_end(args);
    emit(sink, text);
    return static_cast<int>(std::strlen(text));
  }
  va_list again;
  // The measuring call uses up args, so the writing call needs its own copy.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return 0;
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  emit(sink, text.c_str());
  return length;
}

}  // namespace linker
