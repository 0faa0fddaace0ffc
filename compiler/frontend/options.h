// The run-time option list and the command-line machinery: option nodes
// registered at the start of each run (the target record decides which
// exist), the parser over the argument list, the combination rules, the
// command files and the usage text.
#pragma once

#include <cstdint>

#include "runtime/toolshared/argument_list.h"

namespace compiler {

// Flag bits of an option node.
enum OptionFlag : std::uint32_t {
  kNoArgument = 0x0001,
  kOptionalArgument = 0x0002,
  kNextWordArgument = 0x0004,
  kRequiredArgument = 0x0008,
  kOnce = 0x0010,
  kRepeatable = 0x0020,
  kExcludesHead = 0x0040,
  kRequiresHead = 0x0080,
  kRequiresHeadOrPrevious = 0x0100,
  kNoRelation = 0x0200,
  kGroupHead = 0x0400,
  kGroupMember = 0x0800,
  kApplyWhileParsing = 0x1000,
  kApplyAfterParsing = 0x2000,
  kGiven = 0x4000,
};

using OptionHandler = int (*)(const char* argument);

struct OptionNode {
  OptionNode* next;
  OptionNode* prev;
  char letter;
  const char* argument;
  const char* usage;
  OptionHandler handler;
  std::int32_t* variable;
  std::uint32_t flags;
};

// Front-end option variables that are not fields of the target record.
struct OptionVariables {
  std::int32_t object_named = 0;
  std::int32_t program_module = 1;
  std::int32_t statistics_on_console = 1;
  std::int32_t extensions = 0;
  std::int32_t xref_list = 0;
  std::int32_t xref_defines = 0;
  std::int32_t xref_functions = 0;
  std::int32_t xref_typedefs = 0;
  std::int32_t xref_dual_space = 0;
  std::int32_t list_mnemonics = 0;
  std::int32_t list_active_only = 0;
  std::int32_t list_includes = 0;
  std::int32_t formfeed_functions = 0;
  int page_lines = 0;
  int tab_size = 8;
  std::int32_t debug_level = 1;
  std::int32_t explain_declarations = 0;
  std::int32_t define_pending = 0;
  std::int32_t expected_module_crc = 0;  // bit 31: checksum test mode
  std::int32_t source_files = 0;         // counted source words and "-G"
  const char* module_name = nullptr;     // "-H", else the source base name
  const char* code_segment_name = nullptr;  // "-R"
};

inline constexpr int kMaxCommandFiles = 64;
inline constexpr int kMaxCommandWord = 1024;

struct CommandLineState {
  OptionNode* head = nullptr;     // empty node made by the first add_option
  OptionNode* last = nullptr;
  OptionNode* current = nullptr;  // set by apply_option_M00
  toolshared::ArgumentList arguments{nullptr, nullptr};
  toolshared::ArgumentWord* cursor = nullptr;
  const char* parsed_word = nullptr;  // the option word being parsed
  int command_files_read = 0;
};

bool checksum_test_mode();
// The console program registers "-G".
bool console_run();

void add_option(const char* usage, OptionHandler handler, std::int32_t* variable, std::uint32_t flags);
void add_choice_options(const char* prefix, const char* choices, std::int32_t* variable);
int choice_handler_M00(const char* argument);

void register_options_M00();
void make_argument_list_M00(int argc, char** argv);
void parse_options_M00();
void apply_option_M00(OptionNode* node, std::uint32_t when);
void apply_deferred_options_M00();
int read_command_file(const char* name);
void print_usage_M00();

// The option node of a letter, or null.
OptionNode* find_option(char letter);

[[noreturn]] void option_error_M00(const char* reason);

}  // namespace compiler
