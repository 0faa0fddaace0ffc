#include "platform/text_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/paths.h"

namespace platform {
namespace {

// The filtered stream: bytes of the raw file with every CR that stands right
// before an LF removed.
struct TextCookie {
  std::FILE* raw;
  off64_t position = 0;  // offset in the filtered bytes
  size_t length = 0;     // raw bytes in block
  size_t next = 0;       // next raw byte of block
  // Large enough that a large source takes few read calls.
  unsigned char block[1 << 17];

  bool fill() {
    length = std::fread(block, 1, sizeof block, raw);
    next = 0;
    return length > 0;
  }
  int peek() {
    if (next == length && !fill()) return -1;
    return block[next];
  }
  void reset() { length = next = 0; position = 0; }
};

ssize_t text_read(void* cookie, char* out, size_t size) {
  auto* t = static_cast<TextCookie*>(cookie);
  size_t produced = 0;
  while (produced < size) {
    if (t->peek() < 0) break;
    // The bytes up to the next CR go across in one copy.
    size_t run = t->length - t->next;
    if (run > size - produced) run = size - produced;
    const unsigned char* from = t->block + t->next;
    const void* cr = std::memchr(from, '\r', run);
    if (cr != nullptr) run = static_cast<size_t>(static_cast<const unsigned char*>(cr) - from);
    std::memcpy(out + produced, from, run);
    produced += run;
    t->next += run;
    if (cr == nullptr || produced == size) continue;
    ++t->next;
    if (t->peek() == '\n') continue;
    out[produced++] = '\r';
  }
  t->position += static_cast<off64_t>(produced);
  if (produced == 0 && std::ferror(t->raw)) return -1;
  return static_cast<ssize_t>(produced);
}

int text_seek(void* cookie, off64_t* offset, int whence) {
  auto* t = static_cast<TextCookie*>(cookie);
  if (whence == SEEK_CUR && *offset == 0) {
    *offset = t->position;
    return 0;
  }
  off64_t target;
  if (whence == SEEK_SET) target = *offset;
  else if (whence == SEEK_CUR) target = t->position + *offset;
  else return -1;
  if (target < 0) return -1;
  // Filtered offsets do not map onto raw ones: read forward from the start.
  if (std::fseek(t->raw, 0, SEEK_SET) != 0) return -1;
  t->reset();
  char sink[4096];
  while (t->position < target) {
    off64_t left = target - t->position;
    size_t step = left < static_cast<off64_t>(sizeof sink) ? static_cast<size_t>(left) : sizeof sink;
    if (text_read(t, sink, step) <= 0) break;
  }
  *offset = t->position;
  return 0;
}

int text_close(void* cookie) {
  auto* t = static_cast<TextCookie*>(cookie);
  int result = std::fclose(t->raw);
  delete t;
  return result;
}

}  // namespace

std::FILE* text_filter(std::FILE* raw) {
  if (raw == nullptr) return nullptr;
  auto* cookie = new (std::nothrow) TextCookie;
  if (cookie == nullptr) {
    std::fclose(raw);
    return nullptr;
  }
  cookie->raw = raw;
  cookie_io_functions_t io{};
  io.read = text_read;
  io.seek = text_seek;
  io.close = text_close;
  std::FILE* f = fopencookie(cookie, "r", io);
  if (f == nullptr) {
    std::fclose(raw);
    delete cookie;
  }
  return f;
}

std::FILE* open_input_file(const char* name, const char* mode) {
  std::FILE* file = std::fopen(name, mode);
  if (file == nullptr) return nullptr;
  struct stat info;
  if (::fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

std::FILE* open_text_file(const char* name) {
  std::string path = host_path(name);
  return text_filter(open_input_file(path.c_str(), "rb"));
}

}  // namespace platform
