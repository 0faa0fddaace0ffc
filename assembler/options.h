// The assembler's options: a list of entries registered at the start of
// every run (the back end adds its own), walked by the parser, the checks
// and the usage printer.
#pragma once

#include <cstdint>

#include "runtime/toolshared/argument_list.h"

namespace assembler {

enum OptionFlag : std::uint32_t {
  kNoArgument = 0x01,
  kOptionalArgument = 0x02,
  kNextWordArgument = 0x04,
  kArgumentInWord = 0x08,
  kOnce = 0x10,
  kExcludesGroupHead = 0x40,
  kRequiresGroupHead = 0x80,
  kRequiresGroupHeadOrPrevious = 0x100,
  kGroupHead = 0x400,
  kApplyAtOnce = 0x1000,
  kApplyAfterParse = 0x2000,
  kGiven = 0x4000,
};

// Returns 0 for a valid argument.
using OptionHandler = int (*)(const char* argument);

struct OptionEntry {
  OptionEntry* next;
  OptionEntry* previous;
  char letter;             // second character of the usage text
  const char* argument;    // found by the parser
  const char* usage;       // may be null
  OptionHandler handler;   // may be null
  int* variable;           // toggled on each application; may be null
  std::uint32_t flags;
  const char* choice_key;  // choice entries only
  int choice_index;
};

void add_option_A01(const char* usage, OptionHandler handler, int* variable, std::uint32_t flags);
void add_choice_option_A01(const char* usage_prefix, const char* choices, int* variable);
void register_options_A01();

// The first entry after the head; null before registration.
OptionEntry* first_option_A01();
OptionEntry* find_option_A01(char letter);
// Links an entry in behind another one (the parser's copies of repeated
// options).
void insert_option_after_A01(OptionEntry* where, OptionEntry* entry);
void reset_option_list_A01();

// The word list of the run and the parser's place in it.
toolshared::ArgumentList& argument_list_A01();

void parse_command_line_A01();
void check_options_A01();
void apply_option_A01(OptionEntry& entry, std::uint32_t phase);
// The entry whose handler is running (choice handlers compare its keys).
OptionEntry* applying_option_A01();
void reset_command_line_A01();
void print_usage_A01();

int set_warning_switches_A01(const char* text);
void set_warning_range_A01(bool on, int low, int high);

enum class CommandSource { file, variable };
inline constexpr const char* kExtensionVariable = "DARO80";
inline constexpr int kMaxCommandFiles = 64;
inline constexpr int kMaxCommandWord = 1024;
// Reads a command file (its name) or the extension variable (its text) and
// inserts the words behind the current word.
int read_command_file_A01(const char* argument, CommandSource source);
// The words of the command line itself obey the command files' limit: a
// longer word is the same fatal error, never an oversized request.
void check_command_line_words_A01(int argc, char** argv);
void reset_command_files_A01();


}  // namespace assembler
