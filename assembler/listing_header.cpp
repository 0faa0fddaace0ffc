/*
 * Prints the framed block that opens a listing, from one row of '#' to another. The frame is
 * worked out once per header and handed to each line printer, which pads its line to that width.
 * Some lines rely on padded format fields; the product and command lines instead count the column
 * they have reached and let close_line fill the rest.
 */
#include "assembler/listing_header.h"

#include <cstring>
#include <string>

#include "assembler/expr_internal.h"
#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/include_stack.h"
#include "assembler/listing_output.h"
#include "assembler/option_state.h"
#include "assembler/option_table.h"
#include "assembler/options.h"
#include "assembler/product.h"
#include "assembler/product_texts.h"
#include "runtime/toolshared/list_words.h"

namespace assembler {
namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kDateWidth = 21;
constexpr int kDateIndent = 45;
constexpr int kFieldLabelColumn = 29;

struct Frame {
  int width;  // W
  int inner;  // W - 2
};

// There are two frame widths: a list width of 132 or more gives 99 columns, anything narrower
// gives 79.
Frame frame() {
  const int width = options().list_width >= 132 ? 99 : 79;
  return Frame{width, width - 2};
}

const char* month_name(int month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : "???"; }

void hash_line(const Frame& f) {
  list_text(std::string(static_cast<std::size_t>(f.width), '#'));
  list_char('\n');
}

void empty_framed_line(const Frame& f) {
  list_char('#');
  list_blanks(f.inner);
  list_text("#\n");
}

// Pads the line from the column reached and closes it with '#'.
void close_line(const Frame& f, int column) {
  // The last column is kept for the '#': at width 79 and column 29, 79 - 1 - 29 = 49 blanks are
  // written.
  list_blanks(f.width - 1 - column);
  list_text("#\n");
}

void product_line(const Frame& f) {
  std::string line = "#     Vyr Systems ";
  line += kProcessorName;
  line += version_text_A01();
  const AssemblyDate& d = assembly_date_A08();
  char date[64];
  std::snprintf(date, sizeof date, " %02d/%s/%04d  %02d:%02d:%02d", d.day, month_name(d.month),
                d.years_since_1900 + 1900, d.hour, d.minute, d.second);
  list_text(line);
  int column = static_cast<int>(line.size());
  // With too little room left beside the product name, the line is closed and the date moves to a
  // framed line of its own. The column then restarts at 46, the '#' and 45 blanks, since
  // close_line pads from it.
  if (f.width - 1 - column < kDateWidth) {
    close_line(f, column);
    list_char('#');
    list_blanks(kDateIndent);
    column = 1 + kDateIndent;
  }
  list_text(date);
  close_line(f, column + static_cast<int>(std::strlen(date)));
}

void notice_line(const Frame& f) {
  const std::string notice = "     " + notice_text_A01();
  list_format("#%-*s#\n", f.inner, notice.c_str());
}

// The label must have 13 characters: 12 columns for the '#' field, 13 for the label and 4 for the
// equals sign with its blanks make 29, so a value field of width - 30 leaves one column for the
// closing '#'. A longer value is not cut and pushes the '#' outward.
void field_line(const Frame& f, const char* label, const char* value) {
  list_format("%-12s%s =  %-*s#\n", "#", label, f.width - 30, value != nullptr ? value : "");
}

std::string source_name() {
  const InputFile& input = current_input();
  return input.name != nullptr ? input.name : "";
}

// Counts the text, one column more, and one for each end of a variable's or command file's run of
// words. The column in command_line is advanced by this count, so it has to agree with what
// print_argument_word writes.
int framed_length(const toolshared::ArgumentWord& word) {
  int n = static_cast<int>(std::strlen(word.text)) + 1;
  if (word.flags & (toolshared::kFirstOfVariable | toolshared::kFirstOfCommandFile)) ++n;
  if (word.flags & (toolshared::kLastOfVariable | toolshared::kLastOfCommandFile)) ++n;
  return n;
}

void command_line(const Frame& f) {
  list_format("%-12sCommand line  =  ", "#");
  int column = kFieldLabelColumn;
  int used = 0;
  const toolshared::ArgumentWord* first = argument_list_A01().first;
  // The walk starts at the second word; the first is not shown.
  for (const toolshared::ArgumentWord* w = first != nullptr ? first->next : nullptr; w != nullptr; w = w->next) {
    const int length = framed_length(*w);
    // At width 79 a line takes 48 columns of words. The test of used keeps an overlong first word
    // from leaving an empty line before it.
    if (used > 0 && used + length > f.width - 31) {
      close_line(f, column);
      list_format("%-29s", "#");
      column = kFieldLabelColumn;
      used = 0;
    }
    // The word is written to the list file directly, so the text still buffered has to go out
    // first to keep the order.
    flush_listing_A01();
    toolshared::print_argument_word(host(), run_files().list, *w);
    column += length;
    used += length;
  }
  close_line(f, column);
}

}  // namespace

// Counts through the choices to the one at index options().processor and copies it without its key
// character, cut to 31 characters. The result lies in a static buffer that the next successful
// call overwrites. An index beyond the list, or a choice of a key alone, gives an empty string.
const char* processor_option_name_A01() {
  // The choices are "<key><name>" separated by commas.
  static char name[32];
  const char* choice = kProcessorChoices;
  for (int index = 0; choice != nullptr; ++index) {
    const char* end = std::strchr(choice, ',');
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - choice) : std::strlen(choice);
    if (index == options().processor && length > 1) {
      const std::size_t n = length - 1 < sizeof name - 1 ? length - 1 : sizeof name - 1;
      std::memcpy(name, choice + 1, n);
      name[n] = '\0';
      return name;
    }
    choice = end != nullptr ? end + 1 : nullptr;
  }
  return "";
}

void print_list_header_A01() {
  if (!listing_open_A01() || !options().list_header) return;
  const Frame f = frame();
  hash_line(f);
  empty_framed_line(f);
  product_line(f);
  notice_line(f);
  empty_framed_line(f);
  field_line(f, "Target option", processor_option_name_A01());
  field_line(f, "Source file  ", source_name().c_str());
  field_line(f, "List file    ", run_files().list_name);
  field_line(f, "Object file  ", run_files().object_name);
  command_line(f);
  empty_framed_line(f);
  hash_line(f);
  list_text("\n\n");
}

}  // namespace assembler
