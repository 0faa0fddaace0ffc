// The "Invocation" section of the list file: when and for which processor
// the link ran, which files it wrote in which formats, the MISRA C rules,
// and the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "linker/driver/argument_list.h"
#include "linker/driver/checksum_requests.h"
#include "linker/driver/environment.h"
#include "linker/driver/files.h"
#include "linker/driver/list_frame.h"
#include "linker/driver/list_options.h"
#include "linker/driver/misra_options.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/processor.h"
#include "linker/driver/product_text.h"
#include "linker/elf/vorda_output_formats.h"
#include "linker/output/format_tables.h"
#include "linker/output/html_text.h"

namespace linker {
namespace {

// Where continuation lines of a text row begin.
constexpr int kValueColumn = 29;
constexpr char kContinuation[] = "#                            ";  // "#" and 28 blanks

const ArgumentWord* invocation_arguments = nullptr;
// The column a text row left open (the "Command line" row).
int open_column = 0;

int width() { return static_cast<int>(list_width()); }

bool is_debug_output_format(std::int32_t code) {
  switch (code) {
    case 20: case 31: case 32: case 33: case 38: case 39: case 41: case 48: return true;
    default: return false;
  }
}

std::string vorda_version_text(std::int32_t index) {
  switch (index) {
    case 1: return "Old VORDA";
    case 2: return "VORDA version 5";
    case 3: return "VORDA version 6.0.0";
    case 4: return "VORDA version 7.0.0";
    case 5: return "VORDA version 8.0.2";
    case 6: return "VORDA version 9.1.2";
    case 7: return "VORDA version 10.0.3";
    default: return std::string();
  }
}

void write_text_value(const std::string& value, int column) {
  std::FILE* list = list_file();
  std::size_t pos = 0;
  while (true) {
    const int remaining = width() - column;
    const std::size_t take = static_cast<std::size_t>(remaining > 3 ? remaining - 2 : 1);
    const std::string piece = value.substr(pos, take);
    std::fputs(piece.c_str(), list);
    pos += piece.size();
    list_end_line(remaining - static_cast<int>(piece.size()));
    if (pos >= value.size()) return;
    std::fputs(kContinuation, list);
    column = kValueColumn;
  }
}

void write_html_row(const char* label, const char* value) {
  std::fputs("<tr valign=top>\n", list_file());
  std::fprintf(list_file(), "  <%s><font size=%ld>", "td", 2L);
  std::fputs("<b>", list_file());
  write_html_text(label != nullptr ? label : "");
  std::fputs("</font></b>\n", list_file());
  html_font_printf("td", 0, "%s",
                   value != nullptr ? html_escape_characters(value).c_str() : "");
}

void write_navigation() {
  std::FILE* list = list_file();
  const ListSettings& s = list_settings();
  std::fputs("<p align=center>\n<a href=\"#Invocation Map\">Invocation</a>\n"
             "&nbsp;&nbsp;<a href=\"#Program Entry\">Program Entry</a>\n",
             list);
  const struct {
    bool wanted;
    const char* anchor;
    const char* title;
  } links[] = {
      {s.module_map, "Module Map", "Module Map"},
      {s.module_summary, "Module Summary", "Module Summary"},
      {s.overlay_map, "Call Graph", "Call Graph"},
      {s.stack_usage, "Stack Usage", "Stack Usage"},
      {s.segment_map, "Segments in Address Order", "Segment Map"},
      {checksum_commands_exist(), "Checksums", "Checksums"},
  };
  for (const auto& link : links) {
    if (link.wanted) {
      std::fprintf(list, "&nbsp;&nbsp;<a href=\"#%s\">%s</a>\n", link.anchor, link.title);
    }
  }
  std::fputs("&nbsp;&nbsp;<a href=\"#Memory Summary\">Memory Summary</a>\n<p><hr>\n"
             "<p><a name=\"Invocation Map\"></a><table>\n",
             list);
}

std::string format_row_text(const OutputRequest& request) {
  const std::string name = format_name(request.format_code);
  const VariantRecord& v = request.variant;
  const bool by_y = v.option != nullptr && std::strcmp(v.option, "-y") == 0;
  const bool by_upper_y = v.option != nullptr && std::strcmp(v.option, "-Y") == 0;
  if (by_y && v.text) return "Format: " + name + ", variant: -y" + *v.text;
  if (by_upper_y && v.character != 0) return "Format: " + name + ", variant: -Y" + v.character;
  return "Format: " + name;
}

void write_output_rows(bool html) {
  int number = 0;
  for (const OutputRequest* r = output_list(); r != nullptr; r = r->next) {
    if (!r->file_name) continue;
    const std::string label = "Output file " + std::to_string(++number);
    list_row(label.c_str(), html_escape(*r->file_name, false).c_str(), html);
    list_row(nullptr, format_row_text(*r).c_str(), html);
    if (!is_debug_output_format(r->format_code)) continue;
    const std::int32_t version = r->variant.vorda_version != 0
                                     ? r->variant.vorda_version
                                     : vorda_version_index_of_format(r->format_code);
    list_row(nullptr, vorda_version_text(version).c_str(), html);
    if (debug_output_requested()) {
      std::string letter;
      if (const char c = debug_output_character()) {
        letter += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      }
      list_row(nullptr, ("Using library modules for Lokar (-r" + letter + ")").c_str(), html);
    }
  }
}

void write_misra_rows(const char* title, const std::string& enabled, const std::string& checked,
                      bool html) {
  list_row(title, "", html);
  list_row("  Enabled", enabled.empty() ? " " : enabled.c_str(), html);
  list_row("  Checked", checked.empty() ? " " : checked.c_str(), html);
}

void write_text_footer() {
  std::FILE* list = list_file();
  const int printed = std::fprintf(list, "#%27s%s", "", kNoticeLine);
  list_pad(width() - 1 - printed, ' ');
  std::fputc('#', list);
  list_line_end();
  list_pad(width(), '#');
  list_line_end();
  list_line_end();
  list_line_end();
}

// The option part of a word in bold: "-x", or "--name" up to "=".
std::size_t option_part_length(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return 0;
  if (word[1] != '-') return 2;
  const std::size_t equals = word.find('=');
  return equals == std::string::npos ? word.size() : equals;
}

void write_html_words() {
  std::FILE* list = list_file();
  std::fputs("<code>", list);
  bool comment = false;
  for (const ArgumentWord* w = invocation_arguments; w != nullptr; w = w->next) {
    const std::string word = w->text;
    if (word == "-!") {
      comment = !comment;
      continue;
    }
    if (comment) continue;
    if (w->markers & 1) std::fputs("[ ", list);
    if (w->markers & 4) std::fputs("( ", list);
    const std::size_t bold = option_part_length(word);
    if (bold != 0) std::fprintf(list, "<b>%s</b>", html_escape_characters(word.substr(0, bold)).c_str());
    std::fputs(html_escape(word.substr(bold), true).c_str(), list);
    std::fputc('\n', list);
    if (w->markers & 2) std::fputs("] ", list);
    if (w->markers & 8) std::fputs(") ", list);
  }
  std::fputs("</code>\n", list);
}

// Words fill the lines after the row label; a word that does not fit
// starts a continuation line, and one longer than a line is broken.
void write_text_words() {
  std::FILE* list = list_file();
  const int last_column = width() - 2;  // keeps a blank before the border
  int column = open_column;
  bool comment = false;
  for (const ArgumentWord* w = invocation_arguments; w != nullptr; w = w->next) {
    if (std::strcmp(w->text, "-!") == 0) {
      comment = !comment;
      continue;
    }
    if (comment) continue;
    std::string text = (w->markers & 1) ? "[" : (w->markers & 4) ? "(" : "";
    text += html_escape(w->text, false);
    text += (w->markers & 2) ? "] " : (w->markers & 8) ? ") " : " ";
    const int length = static_cast<int>(text.size());
    if (column + length > last_column && column > kValueColumn &&
        kValueColumn + length <= last_column) {
      list_end_line(width() - column);
      std::fputs(kContinuation, list);
      column = kValueColumn;
    }
    for (char c : text) {
      if (column >= last_column) {
        list_end_line(width() - column);
        std::fputs(kContinuation, list);
        column = kValueColumn;
      }
      std::fputc(c, list);
      ++column;
    }
  }
  list_end_line(width() - column);
  std::fputc('#', list);
  list_end_line(width() - 1);
}

}  // namespace

void set_invocation_arguments(const ArgumentWord* first) { invocation_arguments = first; }

void list_row(const char* label, const char* value, bool html) {
  if (list_file() == nullptr) return;
  if (html) {
    write_html_row(label, value);
    return;
  }
  const bool equals = label != nullptr && value != nullptr && value[0] != '\0';
  const int printed =
      std::fprintf(list_file(), "#           %-13s %c  ", label != nullptr ? label : "",
                   equals ? '=' : ' ');
  if (value == nullptr) {
    open_column = printed;
    return;
  }
  write_text_value(value, printed);
}

void write_invocation() {
  if (list_file() == nullptr) return;
  const bool html = list_file_is_html();
  if (html) write_navigation();
  const ListDate& d = list_date();
  char time[64];
  std::snprintf(time, sizeof time, "%02d/%s/%04d  %02d:%02d:%02d", d.day, d.month_name,
                d.year + 1900, d.hour, d.minute, d.second);
  list_row("Link time", time, html);
  list_row("Target CPU", cpu_display_name(selected_cpu_row()).c_str(), html);
  const char* list_name = list_file_name();
  list_row("List file", html_escape(list_name != nullptr ? list_name : "", false).c_str(), html);
  write_output_rows(html);
  if (misrac1998_given()) {
    write_misra_rows("MISRA-C 1998 Rules:", misrac1998_enabled_text(), misrac1998_checked_text(),
                     html);
  }
  if (misrac2004_given()) {
    write_misra_rows("MISRA-C 2004 Rules:", misrac2004_enabled_text(), misrac2004_checked_text(),
                     html);
  }
  list_row("Command line", nullptr, html);
  write_command_line(html);
  if (html) {
    std::fputs("</table>\n\n", list_file());
  } else {
    write_text_footer();
  }
}

void write_command_line(bool html) {
  if (list_file() == nullptr) return;
  if (html) {
    write_html_words();
  } else {
    write_text_words();
  }
}

}  // namespace linker
