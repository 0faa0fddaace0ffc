#include "compiler/frontend/list_file.h"

#include <cstdarg>
#include <string>

#include "compiler/frontend/host.h"
#include "compiler/frontend/run_context.h"

namespace compiler {

void list_newline_M00() { list_char('\n'); }

void list_text(const char* format, ...) {
  std::FILE* list = run().cfe.list_file;
  if (list == nullptr) return;
  va_list args;
  va_start(args, format);
  char buffer[512];
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (length >= static_cast<int>(sizeof buffer)) {
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    host().fprintf(list, "%s", text.c_str());
  } else if (length > 0) {
    host().fprintf(list, "%s", buffer);
  }
  va_end(args);
}

void list_char(int c) {
  std::FILE* list = run().cfe.list_file;
  if (list != nullptr) host().putc(c, list);
}

}  // namespace compiler
