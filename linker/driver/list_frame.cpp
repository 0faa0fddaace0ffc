#include "linker/driver/list_frame.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "linker/driver/diagnostics.h"
#include "linker/driver/environment.h"
#include "linker/driver/files.h"
#include "linker/driver/ide_agent.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/product_text.h"
#include "linker/output/html_text.h"
#include "linker/output/list_file_sections.h"
#include "platform/clock.h"

namespace linker {
namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

ListDate date;
// Lines on the current page; 2 right after a page header.
std::uint8_t line_counter = 0;
int page_number = 1;

int width() { return static_cast<int>(list_width()); }

void set_month(int month_index) {
  if (month_index < 0 || month_index > 11) {
    date.month = 0;
    date.month_name = "???";
    return;
  }
  date.month = month_index + 1;
  date.month_name = kMonthNames[month_index];
}

void write_text_header() {
  std::FILE* list = list_file();
  if (list_page_length() != 0) list_new_page();
  list_pad(width(), '#');
  list_line_end();
  std::fputc('#', list);
  list_end_line(width() - 1);
  const int printed = std::fprintf(list, "#      %s", kProductLine);
  list_end_line(width() - printed);
  std::fputc('#', list);
  list_end_line(width() - 1);
}

void write_html_header() {
  const std::string name = html_escape_characters(default_output_name());
  std::fprintf(list_file(),
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\n<html>\n<head>\n"
               "<title>TOVIK Map File for \"%s\"</title>\n</head>\n"
               "<body bgcolor=\"#dde2a0\" text=black>\n"
               "<h2 align=center>TOVIK Map File for \"%s\"</h2>\n<h3 align=center>",
               name.c_str(), name.c_str());
  std::fprintf(list_file(), "%s</h3>\n<h4 align=center>%s</h4>\n\n", kProductLine, kNoticeLine);
}

}  // namespace

void take_list_date() {
  date = ListDate{};
  if (output_test_mode()) {
    date.day = 17;
    set_month(7);
    date.year = 80;
    date.hour = 7;
    date.minute = 20;
    date.second = 0;
    return;
  }
  std::tm broken{};
  if (!platform::local_time(platform::now(), broken)) {
    report_warning(44);
    broken = std::tm{};
  }
  date.day = broken.tm_mday;
  set_month(broken.tm_mon);
  date.year = broken.tm_year;
  date.hour = broken.tm_hour;
  date.minute = broken.tm_min;
  date.second = broken.tm_sec;
}

const ListDate& list_date() { return date; }

void list_line_end() {
  std::FILE* list = list_file();
  if (list == nullptr) return;
  std::fputc('\n', list);
  ++line_counter;
  if (list_page_length() != 0 && line_counter == list_page_length()) list_new_page();
}

void list_pad(int count, char c) {
  std::FILE* list = list_file();
  if (list == nullptr) return;
  for (int i = 0; i < count; ++i) std::fputc(c, list);
}

void list_end_line(int n) {
  if (list_file() == nullptr) return;
  list_pad(n - 1, ' ');
  std::fputc('#', list_file());
  list_line_end();
}

void list_new_page() {
  std::FILE* list = list_file();
  if (list == nullptr || line_counter == 2) return;
  std::fputc('\f', list);
  const int lead = width() / 2 - 10;
  list_pad(lead, ' ');
  std::fprintf(list, "- %s -", "Cross-reference");
  // With this title the page number ends at the right border.
  list_pad(width() - lead - 28, ' ');
  std::fprintf(list, "Page %4d\n\n", page_number);
  ++page_number;
  line_counter = 2;
}

void write_html_text(const std::string& text) {
  std::FILE* list = list_file();
  if (list == nullptr) return;
  for (char c : text) {
    if (c == ' ') {
      std::fputs("&nbsp;", list);
    } else {
      std::fputc(c, list);
    }
  }
}

void list_header(bool html) {
  if (list_file() == nullptr) return;
  if (html) {
    write_html_header();
  } else {
    write_text_header();
  }
}

void write_html_preamble() {
  if (list_file() != nullptr && list_file_is_html()) list_header(true);
}

void start_text_list() { list_header(false); }

void print_summary_text(const std::string& text) {
  if (std::FILE* list = list_file()) std::fputs(text.c_str(), list);
  if (terminal_output_flag == 0) return;
  if (runtime::KeConsoleAgent* agent = ide_agent()) {
    agent->Message(runtime::kKindText, text.c_str(), nullptr, nullptr, 0, 0, 0, 0);
    return;
  }
  std::fputs(text.c_str(), stdout);
}

void print_error_counts() {
  char text[64];
  if (error_count() == 0) {
    print_summary_text("\nErrors: none\n");
  } else {
    std::snprintf(text, sizeof text, "\nErrors: %lu\n", static_cast<unsigned long>(error_count()));
    print_summary_text(text);
  }
  if (warning_count() == 0) {
    print_summary_text("Warnings: none\n\n");
  } else {
    std::snprintf(text, sizeof text, "Warnings: %lu\n\n",
                  static_cast<unsigned long>(warning_count()));
    print_summary_text(text);
  }
}

void finish_list() {
  if (list_file() != nullptr) {
    write_invocation();
    if (list_page_length() != 0) {
      list_new_page();
    } else {
      list_line_end();
      list_line_end();
    }
  }
  write_list_file();
  print_error_counts();
}

void reset_list_frame() {
  date = ListDate{};
  line_counter = 0;
  page_number = 1;
  set_invocation_arguments(nullptr);
}

}  // namespace linker
