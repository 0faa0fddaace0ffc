// Parsing the word list, the combination checks and the application of
// option entries.
#include <cstring>

#include "assembler/core_services.h"
#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/option_state.h"
#include "assembler/options.h"

namespace assembler {
namespace {

// The cursor follows the word being handled. Parsing starts at the word after first, so the first
// word is never read as an option or a source.
toolshared::ArgumentList words{nullptr, nullptr};

[[noreturn]] void option_error(const char* word, const char* text) {
  fatal_text("Error in command line option '%s': %s\n", word, text);
  fatal_exit_A01();
}

// Scans to the end of the list, so entries with the same letter need not be adjacent; without a
// later match the entry itself comes back.
OptionEntry* last_with_letter(OptionEntry* entry) {
  OptionEntry* found = entry;
  for (OptionEntry* e = entry->next; e != nullptr; e = e->next)
    if (e->letter == entry->letter) found = e;
  return found;
}

// A repeated option gets an entry of its own behind the last one with its letter. The copy keeps
// the variable, handler and other flags but starts as not given and without an argument, which
// parse_option_word then fills in.
OptionEntry* copy_entry(OptionEntry* entry) {
  auto* copy = static_cast<OptionEntry*>(get_memory_AI00(sizeof(OptionEntry)));
  *copy = *entry;
  copy->flags &= ~static_cast<std::uint32_t>(kGiven);
  copy->argument = nullptr;
  insert_option_after_A01(last_with_letter(entry), copy);
  return copy;
}

// Handles one option word; returns the word the parser continues after.
toolshared::ArgumentWord* parse_option_word(toolshared::ArgumentWord* word) {
  const char* text = word->text;
  if (text[1] == '\0') option_error(text, "'-' not succeeded by character");
  OptionEntry* entry = find_option_A01(text[1]);
  if (entry == nullptr) option_error(text, "No such option");
  if (entry->flags & kGiven) {
    if (entry->flags & kOnce) option_error(text, "Option multiply defined");
    entry = copy_entry(entry);
  }
  const char* rest = text + 2;
  // Neither kind may carry text in the option word itself. The empty argument stays for an option
  // without one and is replaced below when the next word supplies it.
  if (entry->flags & (kNoArgument | kNextWordArgument)) {
    if (*rest != '\0') option_error(text, "Illegal characters specified");
    entry->argument = "";
  } else {
    // Where kArgumentInWord is not set, the text may be missing: the argument is then an empty
    // string, not null.
    if ((entry->flags & kArgumentInWord) && *rest == '\0') option_error(text, "Argument missing");
    entry->argument = rest;
  }
  entry->flags |= kGiven;
  if (entry->flags & kNextWordArgument) {
    toolshared::ArgumentWord* next = word->next;
    if (next == nullptr) option_error(text, "Argument missing");
    if (next->text[0] == '-') option_error(text, "Argument started with '-'");
    entry->argument = next->text;
    // Returning the consumed word makes the caller continue behind it; otherwise the argument
    // would be opened as a source file.
    word = next;
  }
  // Command files insert their words behind the current one.
  words.cursor = word;
  apply_option_A01(*entry, kApplyAtOnce);
  return word;
}

OptionEntry* earlier_group_head(OptionEntry* entry) {
  for (OptionEntry* e = entry->previous; e != nullptr; e = e->previous)
    if (e->flags & kGroupHead) return e;
  return nullptr;
}

bool given(const OptionEntry* entry) { return entry != nullptr && (entry->flags & kGiven); }

// The nearest earlier group head must be given or, with kRequiresGroupHeadOrPrevious, the head
// before that one. If heads 'A' and 'B' precede the entry in that order and neither is given,
// remembered becomes 'B' and head 'A', so the message asks for '-A' or '-B'.
void check_requirements(OptionEntry* entry) {
  OptionEntry* head = earlier_group_head(entry);
  char remembered = '\0';
  if ((entry->flags & kRequiresGroupHeadOrPrevious) && !given(head) && head != nullptr) {
    remembered = head->letter;
    head = earlier_group_head(head);
  }
  if (given(head)) return;
  console_text("\nError in command line: ");
  console_text("Option '-%c' also requires the '-%c' ", entry->letter, head != nullptr ? head->letter : '?');
  if (remembered != '\0') console_text("or the '-%c' ", remembered);
  console_text("option\n");
  fatal_exit_A01();
}

}  // namespace

toolshared::ArgumentList& argument_list_A01() { return words; }

// Words act from left to right: a source is opened when it is met, so an option applied at once
// takes effect before the sources behind it but after those in front.
void parse_command_line_A01() {
  for (toolshared::ArgumentWord* word = words.first != nullptr ? words.first->next : nullptr;
       word != nullptr; word = word->next) {
    words.cursor = word;
    if (word->text[0] != '-') {
      open_source_file(word->text);
      ++options().source_files;
      continue;
    }
    word = parse_option_word(word);
  }
  if (options().source_files == 0) {
    console_text("\nError in command line: No source file specified\n");
    fatal_exit_A01();
  }
}

// Needs the final kGiven marks, hence a completed parse. Checking and applying alternate in list
// order, so earlier entries have already taken effect when a later one fails.
void check_options_A01() {
  for (OptionEntry* entry = first_option_A01(); entry != nullptr; entry = entry->next) {
    if (!given(entry)) continue;
    if (entry->flags & kExcludesGroupHead) {
      OptionEntry* head = earlier_group_head(entry);
      if (given(head)) {
        console_text("\nError in command line: ");
        console_text("Option '-%c' cannot be combined with the '-%c' option\n", head->letter, entry->letter);
        fatal_exit_A01();
      }
    }
    if (entry->flags & (kRequiresGroupHead | kRequiresGroupHeadOrPrevious)) check_requirements(entry);
    apply_option_A01(*entry, kApplyAfterParse);
  }
}

namespace {
// Set only while a handler runs, which lets the handler find out through applying_option_A01 which
// entry it is working for.
OptionEntry* applying = nullptr;
}

OptionEntry* applying_option_A01() { return applying; }

void apply_option_A01(OptionEntry& entry, std::uint32_t phase) {
  if (!(entry.flags & phase)) return;
  // The variable is toggled, not set: 0 becomes 1 and any other value becomes 0, so a second
  // application turns a 1 back to 0.
  if (entry.variable != nullptr) *entry.variable = *entry.variable == 0 ? 1 : 0;
  if (entry.handler == nullptr) return;
  applying = &entry;
  // A handler receives an empty string in place of a null argument; a nonzero result means the
  // argument was invalid and ends the run.
  int invalid = entry.handler(entry.argument != nullptr ? entry.argument : "");
  applying = nullptr;
  if (invalid == 0) return;
  fatal_text("Error in command line: ");
  console_text("Invalid argument to option '-%c'\n", entry.letter);
  fatal_exit_A01();
}

void reset_command_line_A01() {
  words = toolshared::ArgumentList{nullptr, nullptr};
  applying = nullptr;
}

}  // namespace assembler
