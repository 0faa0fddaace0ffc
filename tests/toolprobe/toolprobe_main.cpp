#include "tests/toolprobe/toolprobe_main.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/tool_library.h"
#include "tests/toolprobe/probe_text.h"

namespace toolprobe {
namespace {

constexpr int kMalformed = 3;

const tool_host_table& host() { return runtime::tool_host; }

struct Words {
  int count;
  char** words;
  int next = 1;  // words[0] is the program name

  bool done() const { return next >= count; }
  const char* take() { return next < count ? words[next++] : nullptr; }
};

bool to_int(const char* word, int& value) {
  if (word == nullptr || *word == '\0') return false;
  char* end = nullptr;
  long v = std::strtol(word, &end, 10);
  if (*end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

int malformed(const char* what) {
  std::fprintf(stderr, "toolprobe: %s\n", what);
  return kMalformed;
}

}  // namespace

int probe_main(int argc, char** argv) {
  Words w{argc, argv};
  while (!w.done()) {
    std::string_view command = w.take();
    if (command == "print" || command == "putc" || command == "write") {
      const char* arg = w.take();
      if (arg == nullptr) return malformed("missing text");
      std::string text = unescape(arg);
      if (command == "print") host().printf("%s", text.c_str());
      else if (command == "write") host().fwrite(text.data(), 1, text.size(), nullptr);
      else for (char c : text) host().putc(static_cast<unsigned char>(c), nullptr);
    } else if (command == "msg") {
      int kind;
      if (!to_int(w.take(), kind)) return malformed("bad message kind");
      const char* arg = w.take();
      if (arg == nullptr) return malformed("missing text");
      host().message(kind, "%s", unescape(arg).c_str());
    } else if (command == "open") {
      const char* name = w.take();
      const char* mode = w.take();
      if (mode == nullptr) return malformed("open needs a name and a mode");
      host().fopen(name, mode);
    } else if (command == "line" || command == "phase" || command == "exit" ||
               command == "return") {
      int n;
      if (!to_int(w.take(), n)) return malformed("bad number");
      if (command == "line") host().line_progress(n);
      else if (command == "phase") host().phase(n);
      else if (command == "exit") host().exit(n);
      else return n;
    } else if (command == "getc-null") {
      host().getc(nullptr);
    } else if (command == "throw") {
      throw std::runtime_error("probe");
    } else {
      return malformed("unknown command");
    }
  }
  return 0;
}

}  // namespace toolprobe
