#include "linker/output/list_primitives.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "linker/driver/environment.h"
#include "linker/driver/files.h"
#include "linker/driver/list_frame.h"
#include "linker/output/html_text.h"

namespace linker {
namespace {

// Line ends go through the list frame so that they count for paging.
void write_to_list(const char* text, void*) {
  std::FILE* list = list_file();
  if (list == nullptr) {
    std::fputs(text, stdout);
    return;
  }
  for (const char* p = text; *p != '\0';) {
    const char* end = std::strchr(p, '\n');
    if (end == nullptr) {
      std::fputs(p, list);
      return;
    }
    std::fwrite(p, 1, static_cast<std::size_t>(end - p), list);
    list_line_end();
    p = end + 1;
  }
}

TextSink list_file_sink{0, nullptr, write_to_list};
TextSink* chosen_sink = nullptr;
TextSink* line_buffer = nullptr;

void put(TextSink* sink, const std::string& text) { sink_printf(sink, "%s", text.c_str()); }

// Texts from input and options, and anchor names in attribute values: a
// double quote is escaped as well.
std::string html_attribute_text(const char* text) {
  std::string out;
  for (char c : html_escape_characters(text != nullptr ? text : "")) {
    if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string framed_line(const std::string& inner, int width) {
  std::string line = "#" + inner;
  const auto wanted = static_cast<std::size_t>(width > 1 ? width - 1 : 0);
  if (line.size() < wanted) line.append(wanted - line.size(), ' ');
  return line + "#\n";
}

void text_heading(TextSink* sink, const char* title) {
  const int width = static_cast<int>(list_width());
  const std::string border(static_cast<std::size_t>(width), '#');
  const std::string name = title != nullptr ? title : "";
  const int room = width - 2 - static_cast<int>(name.size());
  const std::string lead(static_cast<std::size_t>(room > 1 ? room / 2 : 1), ' ');
  put(sink, border + "\n" + framed_line("", width) + framed_line(lead + name, width) +
                framed_line("", width) + border + "\n\n");
}

}  // namespace

TextSink* list_sink() { return chosen_sink != nullptr ? chosen_sink : &list_file_sink; }

void set_list_sink(TextSink* sink) { chosen_sink = sink; }

bool list_sink_chosen() { return chosen_sink != nullptr; }

TextSink* list_line_buffer() {
  if (line_buffer == nullptr) line_buffer = sink_open_string();
  return line_buffer;
}

void list_put_line() {
  TextSink* buffer = list_line_buffer();
  sink_printf(list_sink(), "%s\n", sink_get_string(buffer));
  buffer->length = 0;
  buffer->text[0] = '\0';
}

void list_section_heading(const char* title, bool html) {
  TextSink* sink = list_sink();
  if (!html) {
    text_heading(sink, title);
    return;
  }
  const std::string name = html_attribute_text(title);
  sink_printf(sink, "<p><hr><p>\n<h2><a name=\"%s\">%s</a></h2>\n\n", name.c_str(), name.c_str());
}

void list_table_begin(const char* title, const char* caption, int columns, unsigned long colour,
                      bool html) {
  list_section_heading(title, html);
  TextSink* sink = list_sink();
  if (!html) {
    if (caption != nullptr) sink_printf(sink, "%s\n\n", caption);
    return;
  }
  sink_printf(sink, "<table bgcolor=\"#%lx\" border=1 cellpadding=2>\n", colour);
  if (caption == nullptr) return;
  const std::string tag = "th colspan=" + std::to_string(columns);
  sink_printf(sink, "<tr>\n");
  html_font_printf(sink, tag.c_str(), 1, "<b>%s</b>", html_escape_characters(caption).c_str());
}

void html_font_printf(TextSink* sink, const char* cell_tag, long level, const char* format, ...) {
  sink_printf(sink, "  <%s><font size=%ld>", cell_tag, level + 2);
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
      std::string text(static_cast<std::size_t>(length), '\0');
      std::vsnprintf(text.data(), text.size() + 1, format, again);
      put(sink, text);
    }
    va_end(again);
  }
  sink_printf(sink, "</font>\n");
}

void html_anchor(const char* prefix, bool define, TextSink* stream, const char* module,
                 const char* name, const char* text) {
  std::string target = html_attribute_text(prefix);
  if (module != nullptr) target += html_attribute_text(module) + "\\";
  target += html_attribute_text(name);
  const std::string shown = html_attribute_text(text);
  if (define) {
    sink_printf(stream, "<a name=\"%s\">%s</a>", target.c_str(), shown.c_str());
  } else {
    sink_printf(stream, "<a href=\"#%s\">%s</a>", target.c_str(), shown.c_str());
  }
}

void list_module_anchor(const char* name, bool define, const char* module) {
  html_anchor("MM\\", define, list_sink(), module, name, name);
}

void reset_list_primitives() {
  chosen_sink = nullptr;
  sink_close(line_buffer);
  line_buffer = nullptr;
}

}  // namespace linker
