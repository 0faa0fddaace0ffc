// The option table at run time: one row per option in table order, plus one
// copy per repeated occurrence right after the rows of that option. The
// parser matches words against it and records what it saw; the apply passes
// then act on the rows in table order.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "linker/driver/argument_list.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/option_table_data.h"

namespace linker {

enum OptionBits : std::uint32_t {
  kNoArgument = 0x1,
  kNextWordArgument = 0x4,
  kArgumentRequired = 0x8,
  kOnlyOnce = 0x10,
  kExcludesHead = 0x40,
  kRequiresHead = 0x80,
  kExcludesBothHeads = 0x100,
  kGroupHead = 0x400,
  kApplyWhileParsing = 0x1000,
  kApplyFirstPass = 0x2000,
  kSeen = 0x4000,
  kApplySecondPass = 0x8000,
  kHidden = 0x10000,
};

struct OptionRow {
  OptionRow* next = nullptr;
  OptionRow* prev = nullptr;
  const OptionSpec* spec = nullptr;
  std::string_view name;        // a prefix of the help text
  const char* word = nullptr;   // the whole word that set the row
  const char* argument = nullptr;
  std::uint32_t flags = 0;
  int position = 0;             // number of the word, from 1
  MessagePosition source;
  OptionRow* last_copy = nullptr;   // first row of an option: its last copy
  OptionRow* group_head = nullptr;  // nearest group head before the option
};

// Where the option being applied came from; "-c" and "-F" word their
// messages by it.
enum class OptionSource { kCommandLine, kEnvironment };
void set_option_source(OptionSource source);
OptionSource option_source();

// The name an option row takes from its help text: the first two
// characters, or "--" and the letters, digits and "_" after it.
std::string_view option_name(const char* help);

class OptionTable {
 public:
  OptionTable();
  OptionTable(const OptionTable&) = delete;
  OptionTable& operator=(const OptionTable&) = delete;

  // Reads every word after the first; input-file words are registered,
  // options recorded and, when their row says so, applied at once.
  void parse(ArgumentWord* first);
  // The first pass (with the group rules), then the second pass.
  void apply_passes();
  void print_usage() const;

  // The first row of an option, and the list in table order.
  const OptionRow* find(std::string_view name) const;
  const OptionRow* first_row() const { return head_.next; }

 private:
  OptionRow* match(const char* word) const;
  OptionRow* insert_copy(OptionRow* row);
  void apply_first_pass_row(OptionRow* row);

  std::deque<OptionRow> rows_;
  OptionRow head_;
  OptionRow* options_[kOptionCount];
};

void apply_option_row(OptionRow* row);

// The word the parser is at (for the command-file reader, which inserts the
// file's words after it); null outside the parse.
ArgumentWord* current_argument_word();

}  // namespace linker
