/*
 * Turns command-line words into option rows and acts on them. The constructor links one row per
 * table entry into a list; parse matches each option word to a row, stores its argument, marks it
 * seen and applies at once the rows that ask for it. apply_passes must follow parse, since it
 * walks the same list for seen rows, checks the group rules and applies the remaining rows in two
 * passes. Each application goes through apply_option_row, which flips the row's flag byte and
 * calls its handlers with the message context set.
 */
#include "linker/driver/option_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linker/driver/diagnostics.h"
#include "linker/driver/input_files.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

OptionSource current_source = OptionSource::kCommandLine;
ArgumentWord* parse_cursor = nullptr;

bool is_name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool seen(const OptionRow* row) { return row != nullptr && (row->flags & kSeen) != 0; }

void report_with_names(std::int32_t error, const OptionRow* row, const OptionRow* head,
                       const OptionRow* nearer_head) {
  diag_text_arg(3, row->name);
  diag_text_arg(4, head->name);
  if (nearer_head != nullptr) diag_text_arg(5, nearer_head->name);
  report_error(error);
}

// Usage order: the second character of the help text, compared in lower
// case first and as written when that ties ("-A" before "-a").
bool usage_before(const OptionRow* a, const OptionRow* b) {
  unsigned char ca = static_cast<unsigned char>(a->spec->help[1]);
  unsigned char cb = static_cast<unsigned char>(b->spec->help[1]);
  int la = std::tolower(ca), lb = std::tolower(cb);
  if (la != lb) return la < lb;
  return ca < cb;
}

}  // namespace

void set_option_source(OptionSource source) { current_source = source; }
OptionSource option_source() { return current_source; }
ArgumentWord* current_argument_word() { return parse_cursor; }

// "-o file" gives "-o", and "--misrac1998[=arg" gives "--misrac1998" because "[" is no name
// character. The view points into the help text and copies nothing.
std::string_view option_name(const char* help) {
  std::size_t length = std::strlen(help);
  if (length < 2) return std::string_view(help, length);
  if (help[1] != '-') return std::string_view(help, 2);
  std::size_t end = 2;
  while (end < length && is_name_character(help[end])) ++end;
  return std::string_view(help, end);
}

OptionTable::OptionTable() {
  OptionRow* last = &head_;
  OptionRow* head = nullptr;
  for (int i = 0; i < kOptionCount; ++i) {
    // A deque keeps its elements in place when it grows at the end. The pointers between rows rely
    // on that, as insert_copy adds rows after these links are made.
    OptionRow& row = rows_.emplace_back();
    row.spec = &kOptionTable[i];
    row.name = option_name(row.spec->help);
    row.flags = row.spec->flags;
    row.last_copy = &row;
    // Taken before this row can become the head itself, so a head points to the head before it.
    row.group_head = head;
    row.prev = last;
    last->next = &row;
    last = &row;
    options_[i] = &row;
    if (row.flags & kGroupHead) head = &row;
  }
}

const OptionRow* OptionTable::find(std::string_view name) const {
  for (const OptionRow* row : options_) {
    if (row->name == name) return row;
  }
  return nullptr;
}

// The first option in table order whose name the word spells; a name longer
// than two characters must end the word or be followed by "=".
OptionRow* OptionTable::match(const char* word) const {
  for (OptionRow* row : options_) {
    std::string_view rest = row->name.substr(1);
    if (std::strncmp(word + 1, rest.data(), rest.size()) != 0) continue;
    char after = word[row->name.size()];
    // "--misrac2004=all" begins with "--misrac", but the "2" after that name rejects the row and
    // the search goes on to "--misrac2004". Two-character names skip the test, so "-ws" matches
    // "-w".
    if (row->name.size() > 2 && after != '\0' && after != '=') continue;
    return row;
  }
  return nullptr;
}

// A repeated option gets a copy of its row after its last copy, so every
// occurrence keeps its own argument and all of them stay in table order.
OptionRow* OptionTable::insert_copy(OptionRow* row) {
  OptionRow& copy = rows_.emplace_back();
  copy.spec = row->spec;
  copy.name = row->name;
  // Taken from the spec and not from the first row, so the copy starts without kSeen. Only the
  // first row tracks the last copy, and match returns that first row.
  copy.flags = row->spec->flags;
  copy.group_head = row->group_head;
  OptionRow* after = row->last_copy;
  copy.prev = after;
  copy.next = after->next;
  if (after->next != nullptr) after->next->prev = &copy;
  after->next = &copy;
  row->last_copy = &copy;
  return &copy;
}

void OptionTable::parse(ArgumentWord* first) {
  int number = 0;
  for (ArgumentWord* word = first->next; word != nullptr; word = word->next) {
    ++number;
    parse_cursor = word;
    const char* text = word->text;
    if (text[0] != '-') {
      // The words are pool copies, kept for the run.
      register_input_file(text, 1, 0, true);
      continue;
    }
    diag_text_arg(3, text);
    set_message_position(word->position());
    if (text[1] == '\0') {
      report_error(37);
      continue;
    }
    OptionRow* row = match(text);
    if (row == nullptr) {
      report_error(36);
      continue;
    }
    if (seen(row)) {
      if (row->flags & kOnlyOnce) {
        diag_text_arg(4, row->name);
        report_error(38);
        continue;
      }
      row = insert_copy(row);
    }
    row->word = text;
    row->source = word->position();

    const char* rest = text + row->name.size();
    row->argument = "";
    if (row->flags & (kNoArgument | kNextWordArgument)) {
      if (*rest != '\0') report_error(39);
    } else if (*rest == '\0') {
      if (row->flags & kArgumentRequired) report_error(40);
    } else if (row->name.size() > 2) {
      if (*rest != '=') report_error(40);
      row->argument = rest + 1;
    } else {
      row->argument = rest;
    }
    row->flags |= kSeen;
    row->position = number;

    if (row->flags & kNextWordArgument) {
      ArgumentWord* next = word->next;
      if (next == nullptr) {
        report_error(40);
      } else if (next->text[0] == '-') {
        report_error(41);
      } else {
        row->argument = next->text;
        // Moving word on keeps the argument from being read as an input file. The cursor moves
        // too, so words inserted after it by a command file follow the file's name, and the loop
        // reaches them through word->next.
        word = next;
        parse_cursor = word;
        ++number;
      }
    }
    if (row->flags & kApplyWhileParsing) apply_option_row(row);
  }
  parse_cursor = nullptr;
  clear_message_position();
  const std::vector<InputFileRequest>& inputs = registered_input_files();
  if (inputs.empty() || inputs.front().name.empty()) report_error(29);
}

// Checks a seen row against its group head, then applies it if it belongs to this pass. Rows of
// other passes come here too, so "-y", applied during the parse, is still checked against "-Y"
// now.
void OptionTable::apply_first_pass_row(OptionRow* row) {
  const OptionRow* head = row->group_head;
  if ((row->flags & kRequiresHead) && head != nullptr && !seen(head)) {
    report_with_names(30, row, head, nullptr);
  }
  if ((row->flags & kExcludesHead) && seen(head)) report_with_names(31, row, head, nullptr);
  if ((row->flags & kExcludesBothHeads) && head != nullptr) {
    if (!seen(head)) {
      if (row->flags & kApplyFirstPass) apply_option_row(row);
      return;
    }
    const OptionRow* farther = head->group_head;
    if (seen(farther)) report_with_names(32, row, farther, head);
  }
  if (row->flags & kApplyFirstPass) apply_option_row(row);
}

// The second pass starts once the first has gone through the whole list, so its handlers run after
// the first-pass handlers, whatever order the words had.
void OptionTable::apply_passes() {
  for (OptionRow* row = head_.next; row != nullptr; row = row->next) {
    if (seen(row)) apply_first_pass_row(row);
  }
  for (OptionRow* row = head_.next; row != nullptr; row = row->next) {
    if (seen(row) && (row->flags & kApplySecondPass)) apply_option_row(row);
  }
}

void apply_option_row(OptionRow* row) {
  const OptionSpec& spec = *row->spec;
  // Inverting serves both start values: "-G" takes its byte from 1 to 0, "-B" from 0 to 1.
  // Applying a row twice would undo it.
  if (spec.flag != nullptr) *spec.flag = *spec.flag == 0 ? 1 : 0;
  diag_text_arg(3, row->word);
  set_message_position(row->source);
  set_option_source(OptionSource::kCommandLine);
  const char* argument = row->argument != nullptr ? row->argument : "";
  if (spec.positioned_handler != nullptr) spec.positioned_handler(argument, row->position);
  if (spec.handler != nullptr) spec.handler(argument);
  clear_message_position();
}

void OptionTable::print_usage() const {
  std::fputs("Usage:        tovik {<options>} <sourcefiles> {<options>}\n"
             "Environment:  TOVIK_ENVPAR\n"
             "Options (in alphabetical order):\n\n",
             stdout);
  auto** order = static_cast<const OptionRow**>(heap_alloc_counted(sizeof(OptionRow*) * kOptionCount));
  int count = 0;
  for (const OptionRow* row : options_) {
    // The array has room for every option, but hidden rows are left out, so only the first count
    // slots are set.
    if (!(row->flags & kHidden)) order[count++] = row;
  }
  // Stable, so options with the same second character keep table order.
  std::stable_sort(order, order + count, usage_before);
  for (int i = 0; i < count; ++i) std::printf("%s\n", order[i]->spec->help);
  std::free(order);
}

}  // namespace linker
