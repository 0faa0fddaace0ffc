#include "linker/output/html_text.h"

#include <cstdarg>
#include <cstdio>

#include "linker/driver/files.h"

namespace linker {
namespace {

void append_html_character(std::string& out, char c) {
  switch (c) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    case '\n': out += "<br>"; break;
    default: out += c;
  }
}

}  // namespace

std::string html_escape(const std::string& text, bool html) {
  const bool quote = text.find_first_of(" \"") != std::string::npos;
  std::string out;
  out.reserve(text.size() + 2);
  if (quote) out += '"';
  for (char c : text) {
    if (c == '"') {
      out += "\\\"";
    } else if (html) {
      append_html_character(out, c);
    } else {
      out += c;
    }
  }
  if (quote) out += '"';
  return out;
}

std::string html_escape_characters(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) append_html_character(out, c);
  return out;
}

void html_font_printf(const char* cell_tag, long level, const char* format, ...) {
  std::FILE* list = list_file();
  if (list == nullptr) return;
  std::fprintf(list, "  <%s><font size=%ld>", cell_tag, level + 2);
  va_list args;
  va_start(args, format);
  std::vfprintf(list, format, args);
  va_end(args);
  std::fputs("</font>\n", list);
}

}  // namespace linker
