#include "assembler/listing_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/option_state.h"
#include "assembler/passes.h"

namespace assembler {
namespace {

constexpr int kTitleColumn = 38;
constexpr int kPageWordColumn = 68;

struct Paging {
  int line_count = 0;
  int page = 1;
  bool header_just_written = false;
  bool started = false;
};

Paging paging;

std::FILE* list_file() { return run_files().list; }

void failed() { output_write_failed(run_files().list_name); }

}  // namespace

bool listing_open_A01() { return list_file() != nullptr; }

void list_text(const char* text) {
  if (list_file() == nullptr || text == nullptr || *text == '\0') return;
  if (host().fprintf(list_file(), "%s", text) < 0) failed();
}

void list_text(const std::string& text) { list_text(text.c_str()); }

void list_format(const char* format, ...) {
  if (list_file() == nullptr) return;
  va_list args;
  va_start(args, format);
  char buffer[512];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) return;
  if (static_cast<std::size_t>(length) < sizeof buffer) {
    list_text(buffer);
    return;
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  va_start(args, format);
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  list_text(text);
}

void list_char(int c) {
  if (list_file() == nullptr) return;
  if (host().putc(c, list_file()) == EOF) failed();
}

void list_blanks(int count) {
  for (int i = 0; i < count; ++i) list_char(' ');
}

void list_newline_A01() {
  if (paging.started) list_char('\n');
  paging.header_just_written = false;
  ++paging.line_count;
  if (options().page_length > 0 && paging.line_count >= options().page_length) page_header_A01();
}

void page_header_A01() {
  if (options().page_length <= 0 || list_file() == nullptr || paging.header_just_written) return;
  if (paging.page != 1) list_char('\f');
  const char* name = module_state_A03().name != nullptr ? module_state_A03().name : "";
  const int n = static_cast<int>(std::strlen(name)) + 1;
  const int before = kTitleColumn - n / 2;
  list_blanks(before);
  list_format("- %s -", name);
  const int printed = before + n + 3;
  if (before + n + 4 < kPageWordColumn + 1) list_blanks(kPageWordColumn - printed);
  list_format("  Page %4d\n\n", paging.page);
  ++paging.page;
  paging.line_count = 2;
  paging.header_just_written = true;
}

void set_page_line_count_A01(int count) { paging.line_count = count; }

void start_listing_page_A01() {
  if (paging.header_just_written) return;
  page_header_A01();
}

void set_listing_started_A01(bool started) { paging.started = started; }

std::string center_text_A03(const char* text, int width) {
  const int length = static_cast<int>(std::strlen(text));
  const int room = width > length ? width - length : 0;
  std::string out(static_cast<std::size_t>(room / 2), ' ');
  out += text;
  out.append(static_cast<std::size_t>(room - room / 2), ' ');
  return out;
}

void reset_listing_output_A01() { paging = Paging{}; }

}  // namespace assembler
