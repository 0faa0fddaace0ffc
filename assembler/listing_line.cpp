/*
 * Prints one statement as a listing line, field by field from left to right, and keeps in one
 * file-wide state what a line needs from those before it, such as the last source line number, the
 * cycle total and the code decoder. print_listing_line_A01 counts the column as it goes because
 * print_text breaks the text by it, so a changed field width must be matched there. Lines have to
 * be printed in listing order, since printing advances the expansion count and the cycle total.
 * start_module_lines_A01 belongs before a module's first line.
 */
#include "assembler/listing_line.h"

#include <cstring>

#include "assembler/core_services.h"
#include "assembler/expression.h"
#include "assembler/labels.h"
#include "assembler/listing_code_column.h"
#include "assembler/listing_output.h"
#include "assembler/object_buffer.h"
#include "assembler/option_state.h"
#include "assembler/statement_parts.h"

namespace assembler {
namespace {

constexpr int kCycleWidth = 8;
constexpr int kLocationWidth = 6;
constexpr int kCodeWidth = 8;
constexpr int kLineNumberWidth = 7;
constexpr std::uint32_t kNoCodeColumn = 0x2000;
constexpr std::uint32_t kSeveralCodeLines = 0x4;
constexpr std::uint32_t kCycleCounts = 0x80;
constexpr std::uint32_t kIndividualCycles = 0x10000;

// last_source_line has a meaning only while source_line_printed is true, which is why the start of
// a module can leave it alone.
struct LineState {
  std::int32_t last_source_line = 0;
  bool source_line_printed = false;
  int expansion = 0;
  std::int32_t module_cycles = 0;
  bool half_cycle = false;
  bool module_has_diagnostics = false;
  CodeColumn code;
};

LineState state;

constexpr char kBlankRun[] = "                ";
static_assert(sizeof kBlankRun - 1 == kListRoomSlack);

// A line number of at most seven digits, right-aligned in its field, and
// the four blanks behind it, written in place two digits at a time.
void plain_line_number(std::uint32_t value) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  constexpr std::size_t kField = kLineNumberWidth + 4;
  static_assert(kField <= kListRoomSlack);
  char* out = list_room(kField);
  // The field has 11 columns but 16 blanks are stored, as one fixed-size copy. Only 11 are
  // committed, so later output overwrites the surplus; list_room must provide for that slack.
  std::memcpy(out, kBlankRun, kListRoomSlack);
  char* p = out + kLineNumberWidth;
  // Fills from the right: 12345 stores "45", then "23", and the remaining 1 goes in as a single
  // digit. Zero skips the loop and gives one '0'.
  while (value >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * value, 2);
  } else {
    *--p = static_cast<char>('0' + value);
  }
  list_commit(kField);
}

const MachineRecord* machine_record_of(const StatementRecord* s) {
  const ChainRecord* next = s != nullptr ? s->next : nullptr;
  return is_machine_record(next) ? static_cast<const MachineRecord*>(next) : nullptr;
}

void line_number_field(const StatementRecord* s, bool diagnostic) {
  if (diagnostic) {
    list_blanks(kLineNumberWidth + 4);
    return;
  }
  const std::int32_t line = s->line_number;
  if (s->generated_flags == 0) {
    // A number of eight digits or more would make plain_line_number write in front of its field,
    // so it takes the general path, as a negative one does.
    if (line >= 0 && line < 10000000) {
      plain_line_number(static_cast<std::uint32_t>(line));
    } else {
      list_number(line, kLineNumberWidth);
      list_bytes("    ", 4);
    }
    state.last_source_line = line;
    state.source_line_printed = true;
    state.expansion = 0;
    return;
  }
  ++state.expansion;
  if (state.source_line_printed)
    list_number(state.last_source_line, kLineNumberWidth);
  else
    list_blanks(kLineNumberWidth > 1 ? kLineNumberWidth : 1);
  list_char('.');
  list_number(state.expansion, 2, NumberAlign::left);
  list_char(' ');
}

// The statement's count by its cycle mode; the mean of an odd sum rounds
// down and up in turn.
std::int32_t statement_cycles(const StatementRecord* s) {
  switch (s->cycle_mode) {
    case 2:
      state.half_cycle = false;
      return s->min_cycles;
    case 3: {
      // With 7 and 12 cycles the sum is 19: the first such statement counts 9 and the next 10, so
      // the pair adds up to 19. An even sum leaves the carry as it is, while the other modes clear
      // it.
      const std::int32_t sum = s->min_cycles + s->max_cycles;
      std::int32_t mean = sum / 2;
      if (sum % 2 != 0) {
        if (state.half_cycle) ++mean;
        state.half_cycle = !state.half_cycle;
      }
      return mean;
    }
    default:
      state.half_cycle = false;
      return s->max_cycles;
  }
}

void print_cycles(const StatementRecord* s, const MachineRecord* m) {
  const std::uint32_t flags = s->listing_flags;
  if ((flags & kCycleCounts) && !state.module_has_diagnostics && m != nullptr) {
    const ChainRecord* before = m->previous;
    // The machine record must directly follow a statement record in the chain; otherwise an error
    // is reported and the total stays unchanged.
    if (before == nullptr || before->tag != kStatementTag) {
      internal_error_AI00("print_cycles in A01", "Not an AVM record", 0, 0);
      return;
    }
    const bool has_form = s->form != nullptr;
    // Unless individual counts are asked for, the total is shown as it stood before the statement:
    // after statements of 11 and 7 cycles, the third line shows 18. The total grows in both modes,
    // and a statement without a form adds 0.
    const std::int32_t before_statement = state.module_cycles;
    const std::int32_t count = has_form ? statement_cycles(s) : 0;
    state.module_cycles += count;
    if (!(flags & kIndividualCycles))
      list_format("%*lu ", kCycleWidth, static_cast<unsigned long>(static_cast<std::uint32_t>(before_statement)));
    else if (has_form)
      list_format("%*lu ", kCycleWidth, static_cast<unsigned long>(static_cast<std::uint32_t>(count)));
    else
      list_format("%*c ", kCycleWidth, ' ');
    return;
  }
  if (options().show_cycle_column) list_format("%*c ", kCycleWidth, ' ');
}

// The value of a statement's first label when it is absolute, else the
// statement's start offset.
void list_PC(const StatementRecord* s, int width) {
  if (width > 9) {
    internal_error_AI00("list_PC an A01", "Wrong width", width, 0);
    return;
  }
  // end_offset lies behind the statement's code, so taking off the size gives its start.
  std::uint32_t value = static_cast<std::uint32_t>(s->end_offset) - static_cast<std::uint32_t>(s->size);
  const LabelListCell* labels = s->labels();
  const LabelRecord* label = labels != nullptr ? label_of(labels->label) : nullptr;
  if (label != nullptr && label->expression != nullptr && label->expression->state == kAbsolute)
    value = static_cast<std::uint32_t>(label->expression->value);
  // Cuts the value to the field's digits, 24 bits at width 6, which also keeps value >> 16 below
  // within the table's 256 pairs. Widths 8 and 9 skip the mask because a shift by 32 bits or more
  // is undefined.
  if (width < 8) value &= (1u << (4 * width)) - 1;
  if (width != kLocationWidth) {
    list_hex(value, width);
    list_char(' ');
    return;
  }
  // The masked value has exactly the field's digits, leading zeros kept.
  static_assert(kLocationWidth == 6);
  char* out = list_room(kLocationWidth + 1);
  std::memcpy(out, &kListHexPairs[2 * (value >> 16)], 2);
  std::memcpy(out + 2, &kListHexPairs[2 * (value >> 8 & 0xFF)], 2);
  std::memcpy(out + 4, &kListHexPairs[2 * (value & 0xFF)], 2);
  out[kLocationWidth] = ' ';
  list_commit(kLocationWidth + 1);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

int next_column(int column, char c) {
  if (c != '\t') return column + 1;
  // Column 27 with tab stops of 8 moves to (27 / 8 + 1) * 8 = 32. The column counts from the start
  // of the listing line, not of the text.
  const int tab = options().tab_spacing > 0 ? options().tab_spacing : 8;
  return (column / tab + 1) * tab;
}

// Where a comment starts in the text of that length (up to its new line),
// searched from the operand column after its blanks up to the limit; 0 for
// none.
int comment_column(const StatementRecord* s, const char* text, int length, int limit) {
  int i = s->operand_column;
  if (i > length) return 0;
  while (i < length && is_blank(text[i])) ++i;
  const int end = length < limit ? length : limit;
  // The limit can lie before i; without this test the negative difference would become a huge size
  // for memchr.
  if (i >= end) return 0;
  const void* found = std::memchr(text + i, ';', static_cast<std::size_t>(end - i));
  return found != nullptr ? static_cast<int>(static_cast<const char*>(found) - text) : 0;
}

int continuation_indent(const StatementRecord* s, const char* text, int length, bool diagnostic, bool has_code) {
  const int width = options().list_width;
  const bool cycles = options().show_cycle_column;
  // Without the cycle column a source line's text starts at column 27, which is 16 + 11. A comment
  // at offset 40 of the text then gives an indent of 67, so the broken-off rest stands under the
  // comment.
  int indent = 16;
  if (has_code) indent += comment_column(s, text, length, width - (cycles ? 45 : 37));
  if (!diagnostic) indent += 11 + (cycles ? 8 : 0);
  // An indent that would leave five columns or fewer is dropped, so that the next line has room to
  // take text before it breaks again.
  return indent >= width - 5 ? 0 : indent;
}

int word_length(const char* p) {
  int n = 0;
  while (p[n] != '\0' && p[n] != '\n' && !is_blank(p[n])) ++n;
  return n;
}

// The text from the column reached, broken at the list width or, within
// its last ten columns, before a word that would not fit; the lines after
// a break are indented as continuation_indent says.
// The characters between two breaks go to the file as one run.
void print_text(const StatementRecord* s, const char* text, std::size_t length, int column, bool diagnostic,
                bool has_code) {
  // The loop further down breaks no earlier than column width - 10, and without tabs each
  // character takes one column, so a text that ends by then can be written whole.
  const int width = options().list_width;
  // A text without tabs that ends before the last ten columns has no break.
  if (column + static_cast<long>(length) <= width - 10 && std::memchr(text, '\t', length) == nullptr) {
    list_bytes(text, length);
    return;
  }
  const int indent = continuation_indent(s, text, static_cast<int>(length), diagnostic, has_code);
  const char* run = text;
  for (const char* p = text; *p != '\0' && *p != '\n'; ++p) {
    bool wrap = column >= width;
    // At width 80, a blank at column 74 keeps a following word of five characters on the line,
    // since 75 + 5 = 80, but breaks before one of six.
    if (!wrap && is_blank(*p) && column >= width - 10) wrap = next_column(column, *p) + word_length(p + 1) > width;
    if (wrap) {
      list_bytes(run, static_cast<std::size_t>(p - run));
      list_newline_A01();
      list_blanks(indent);
      column = indent;
      run = p;
      // The blank at a break is dropped. Another character becomes the first of the new line and
      // is counted below.
      if (is_blank(*p)) {
        run = p + 1;
        continue;
      }
    }
    column = next_column(column, *p);
  }
  const char* end = run;
  while (*end != '\0' && *end != '\n') ++end;
  list_bytes(run, static_cast<std::size_t>(end - run));
}

}  // namespace

void print_listing_line_A01(StatementRecord* s, const char* text, bool diagnostic) {
  if (s == nullptr) return;
  if (text == nullptr) text = "";
  // A diagnostic line is treated as having no machine record: location and code stay blank and no
  // code lines follow.
  const MachineRecord* m = diagnostic ? nullptr : machine_record_of(s);
  line_number_field(s, diagnostic);
  int column = kLineNumberWidth + 4;
  if (!diagnostic) {
    print_cycles(s, m);
    if (options().show_cycle_column) column += kCycleWidth + 1;
  }
  bool remain = false;
  if (m == nullptr) {
    list_blanks(kLocationWidth + 1 + kCodeWidth);
  } else {
    list_PC(s, kLocationWidth);
    // With the code column off, remain stays false, so neither the '*' nor further code lines
    // appear.
    if (s->listing_flags & kNoCodeColumn)
      list_blanks(kCodeWidth);
    else
      remain = print_code_field_A01(state.code, m, s->size, kCodeWidth, true);
  }
  column += kLocationWidth + 1 + kCodeWidth;
  const bool several = (s->listing_flags & kSeveralCodeLines) != 0;
  // The '*' tells that the statement has more code bytes than the field shows and that they are
  // not listed on lines of their own.
  list_char(remain && !several ? '*' : ' ');
  ++column;
  const bool has_code = m != nullptr && s->size > 0;
  // The text up to its new line (or its end).
  const std::size_t length = static_cast<std::size_t>(strchrnul(text, '\n') - text);
  print_text(s, text, length, column, diagnostic, has_code);
  list_newline_A01();
  // Each pass goes on from the decoder position left in state.code, so no other statement's code
  // may be printed in between. A field holds 8 characters, or four bytes: ten value bytes take the
  // first line and two more.
  while (remain && several) {
    // 18 is the 11 columns of the line number and the 7 of the location; the cycle column adds 9.
    list_blanks(options().show_cycle_column ? 27 : 18);
    remain = print_code_field_A01(state.code, m, s->size, kCodeWidth, false);
    list_newline_A01();
  }
  if (options().xref_double_spacing) list_newline_A01();
}

std::int32_t module_cycles_A01() { return state.module_cycles; }
// The new total counts from the next statement on; the half-cycle carry is not touched.
void set_module_cycles_A01(std::int32_t total) { state.module_cycles = total; }
void set_module_has_diagnostics_A01(bool has) { state.module_has_diagnostics = has; }

// The diagnostics flag is left as it is; only its setter and the full reset change it.
void start_module_lines_A01() {
  state.module_cycles = 0;
  state.half_cycle = false;
  state.source_line_printed = false;
  state.expansion = 0;
}

void reset_listing_line_A01() { state = LineState{}; }

}  // namespace assembler
