#include "compiler/frontend/list_file.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "compiler/frontend/host.h"
#include "compiler/frontend/product.h"
#include "compiler/frontend/run_context.h"
#include "runtime/toolshared/list_words.h"

namespace compiler {
namespace {

constexpr int kFrameWidth = 78;
constexpr int kFrameInner = 76;
constexpr const char* kMonthNames[] = {"???", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

ListState& ls() { return run().list; }
std::FILE* list_file() { return run().cfe.list_file; }

std::string formatted(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

void frame_end_line() {
  list_fill_M00(' ', kFrameWidth - 1 - ls().column);
  list_char('#');
  list_newline_M00();
  ls().column = 0;
}

void frame_start_line() {
  list_char('#');
  list_fill_M00(' ', ls().indent - 1);
  ls().column = ls().indent;
}

// Text of the frame: one that would pass column 76 starts a new line
// when it fits on one.
void frame_text(const std::string& text) {
  int length = static_cast<int>(text.size());
  if (ls().column + length > kFrameInner && length < kFrameInner - ls().indent) {
    frame_end_line();
    frame_start_line();
  }
  list_text("%s", text.c_str());
  ls().column += length;
}

void frame_rule() {
  list_fill_M00('#', kFrameWidth);
  list_newline_M00();
}

void empty_frame_line() {
  list_char('#');
  list_fill_M00(' ', kFrameInner);
  list_char('#');
  list_newline_M00();
}

// The entry at an index of a choice list, without its letter.
std::string choice_name(const char* list, int index) {
  const char* entry = list;
  for (int i = 0; i < index && entry != nullptr; ++i) {
    entry = std::strchr(entry, ',');
    if (entry != nullptr) ++entry;
  }
  if (entry == nullptr || *entry == '\0') return {};
  const char* end = std::strchr(entry, ',');
  std::size_t length = end != nullptr ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
  return length > 0 ? std::string(entry + 1, length - 1) : std::string();
}

int word_width(const toolshared::ArgumentWord& word) {
  int width = static_cast<int>(std::strlen(word.text)) + 1;
  for (int bit = 1; bit <= 8; bit <<= 1)
    if (word.flags & bit) ++width;
  return width;
}

void command_line_words(const toolshared::ArgumentWord* first) {
  for (const toolshared::ArgumentWord* word = first; word != nullptr; word = word->next) {
    int width = word_width(*word);
    if (ls().column + width > kFrameInner + 1 && ls().column > 26) {
      frame_end_line();
      list_char('#');
      list_fill_M00(' ', 25);
      ls().column = 26;
    }
    toolshared::print_argument_word(host(), list_file(), *word);
    ls().column += width;
  }
}

void notice_lines() {
  std::string notice = notice_line(run().cfe.notice_year);
  list_char('#');
  list_fill_M00(' ', kFrameWidth - 3 - static_cast<int>(notice.size()));
  list_text("%s #", notice.c_str());
  list_newline_M00();
}

}  // namespace

void list_text(const char* format, ...) {
  if (list_file() == nullptr) return;
  va_list args;
  va_start(args, format);
  std::string text = formatted(format, args);
  va_end(args);
  if (!text.empty()) host().fprintf(list_file(), "%s", text.c_str());
}

void list_char(int c) {
  if (list_file() != nullptr) host().putc(c, list_file());
}

void list_fill_M00(int c, int count) {
  for (int i = 0; i < count; ++i) list_char(c);
}

void list_newline_M00() {
  if (list_file() == nullptr) return;
  list_char('\n');
  ++ls().lines_on_page;
  if (run().options.page_lines == ls().lines_on_page) new_page_M00();
}

void new_page_M00() {
  if (list_file() == nullptr || ls().lines_on_page == 2) return;
  const char* base = run().files.source_base_name;
  int length = static_cast<int>(std::strlen(base));
  int before = 48 - (length + 1) / 2;
  list_char('\f');
  list_fill_M00(' ', before);
  list_text("- %s -", base);
  list_fill_M00(' ', 87 - before - length);
  list_text("Page %4d\n\n", static_cast<int>(ls().page_number++));
  ls().lines_on_page = 2;
}

void list_header_M00(const toolshared::ArgumentWord* first_argument) {
  if (list_file() == nullptr) return;
  const CfeData& cfe = run().cfe;
  const std::tm& t = run().compile_time;
  if (run().options.page_lines != 0) new_page_M00();
  frame_rule();
  empty_frame_line();
  ls().indent = 2;
  ls().column = 0;
  frame_text(std::string("# Vyr ") + cfe.family + " C-Compiler V" + cfe.revision + "/" + kHostWord);
  frame_end_line();
  empty_frame_line();
  ls().indent = 26;
  char time[64];
  int month = t.tm_mon + 1;
  std::snprintf(time, sizeof time, "%02d/%s/%04d  %02d:%02d:%02d", t.tm_mday,
                kMonthNames[month >= 1 && month <= 12 ? month : 0], t.tm_year + 1900, t.tm_hour, t.tm_min,
                t.tm_sec);
  frame_text("#       Compile time  =  ");
  frame_text(time);
  frame_end_line();
  if (cfe.processor_list != nullptr) {
    frame_text("#       Target option =  ");
    frame_text(choice_name(cfe.processor_list, cfe.processor_option));
    frame_end_line();
  }
  if (cfe.model_list != nullptr) {
    if (run().behaviour.memory_model_lines != nullptr) {
      while (const char* line = run().behaviour.memory_model_lines()) {
        frame_text(line);
        frame_end_line();
      }
    } else {
      frame_text("#       Memory model  =  ");
      frame_text(choice_name(cfe.model_list, cfe.memory_model));
      frame_end_line();
    }
  }
  const RunFiles& files = run().files;
  const struct {
    const char* label;
    const char* name;
  } names[] = {
      {"#       Source file   =  ", cfe.source_file_name},
      {"#       List file     =  ", files.list_name},
      {"#       Object file   =  ", files.object_name},
      {"#       ASM file      =  ", files.asm_handle != nullptr ? files.asm_name : nullptr},
  };
  for (const auto& entry : names) {
    if (entry.name == nullptr) continue;
    frame_text(entry.label);
    frame_text(entry.name);
    frame_end_line();
  }
  frame_text("#       Command line  =  ");
  command_line_words(first_argument);
  frame_end_line();
  empty_frame_line();
  notice_lines();
  frame_rule();
  list_newline_M00();
}

void list_source_line_M00(const char* text, std::int32_t line) {
  list_text("%7d            ", static_cast<int>(line));
  for (const char* p = text; *p != '\0' && *p != '\n'; ++p) list_char(static_cast<unsigned char>(*p));
  list_newline_M00();
}

void function_end_page_M00() {
  if (run().options.formfeed_functions && !run().options.list_mnemonics) new_page_M00();
}

}  // namespace compiler
