/*
 * Runs the real scanner on a text in a scratch directory and turns what it produces into strings
 * that tests can compare. A Harness resets the run when built, open() makes a file the current
 * input, and scan() or front() then pull tokens through the shared collect(). Each token is stored
 * with the diagnostics printed since the previous one, found by a mark in the test host's console.
 * The scanner state is global, so a new Harness starts a new run even while an older one still
 * exists. describe() renders the tokens as one line each.
 */
#include "scanner_harness.h"

#include <cstdio>
#include <regex>

#include "assembler/char_sources.h"
#include "assembler/diagnostic_seams.h"
#include "assembler/ident_tree.h"
#include "assembler/include_stack.h"
#include "assembler/run.h"
#include "assembler/scanner.h"
#include "assembler/source_input.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "platform/paths.h"
#include "test_host.h"

namespace assembler {
// The record seam hands out a pointer to this type, so it has to be defined in the assembler
// namespace. For these tests it consists of a severity alone.
struct StatementRecord {
  int severity = 0;
};
}  // namespace assembler

namespace scanner_test {
namespace {

// Has static storage, so the pointer given out by the seam stays valid however long the seam is
// installed.
assembler::StatementRecord record;

assembler::RecordSeam records() {
  assembler::RecordSeam seam = assembler::empty_record_seam();
  seam.nearest_statement = [] { return &record; };
  return seam;
}

// The diagnostics in a piece of console text, one per line.
std::string diagnostics_in(const std::string& console) {
  // Matches up to the end of a line and leaves all other console text out. It is static because
  // building a regex is costly and this runs once for each token.
  static const std::regex pattern(R"(((Error|Warning)\[\d+\]: [^\n]*)|(Diagnostic: [^\n]*))");
  std::string notes;
  for (std::sregex_iterator it(console.begin(), console.end(), pattern), end; it != end; ++it) {
    // Puts the line break between diagnostics and none at the end, so a single one compares equal
    // to its plain text.
    if (!notes.empty()) notes += "\n";
    notes += it->str();
  }
  return notes;
}

}  // namespace

// The scratch directory comes first, because open() writes its source under a relative name.
Harness::Harness() {
  assembler_test::enter_scratch_directory();
  assembler_test::install_test_host();
  assembler::reset_run_A01();
  assembler::set_record_seam(records());
}

// The run never closes a file the harness opened (it is not the run's source
// file), and a fatal stop or the next harness's reset forgets it: the harness
// closes what it opened, after the include files still open above it.
Harness::~Harness() {
  assembler::set_record_seam(assembler::empty_record_seam());
  assembler::forget_include_files_A01();
  for (std::FILE* file : files_) std::fclose(file);
}

void Harness::open(const std::string& text, const std::string& name) {
  assembler_test::write_file(platform::host_path(name), text);
  // Static so that the name passed to set_source_as_current_input remains valid after open()
  // returns. The next open() overwrites it.
  static std::string stored_name;
  stored_name = name;
  std::FILE* file = assembler_test::test_host_table().fopen(stored_name.c_str(), "rt");
  // A failed open is not recorded, because the destructor passes each entry to fclose, which must
  // not get a null pointer.
  if (file != nullptr) files_.push_back(file);
  assembler::set_source_as_current_input(file, stored_name.c_str());
  assembler::init_source_input_A05();
}

// Moves the mark to the end, so each piece of text is reported once. The console must not become
// shorter than the mark, or substr throws.
std::string Harness::take_notes() {
  const std::string& console = assembler_test::test_host().console;
  std::string piece = console.substr(seen_);
  seen_ = console.size();
  return diagnostics_in(piece);
}

template <class Reader>
std::vector<Token> Harness::collect(Reader read, int lines) {
  std::vector<Token> tokens;
  // Ends the loop after 10000 tokens, so a scanner that never reaches an end of line or of input
  // fails the test instead of hanging it.
  for (int guard = 0; guard < 10000; ++guard) {
    Token token{};
    try {
      token.code = read();
    } catch (const assembler_test::TestExit& exit) {
      // The token being read is lost with the stop, so its diagnostics are added to the last
      // complete token. If there is none, they stay unread for the caller's take_notes().
      stopped_ = true;
      exit_status_ = exit.status;
      if (!tokens.empty()) tokens.back().notes += take_notes();
      return tokens;
    }
    const assembler::ScannerState& s = assembler::scanner();
    assembler::IdentNode* node = assembler::current_ident();
    token.kind = node != nullptr && node->am != nullptr ? node->am->kind : -1;
    token.value = s.token_value;
    // The stored length counts the terminating zero, hence the minus 1: 'AB' has length 3 and
    // gives "AB/3/0", the last part being the quote kind.
    if (token.code == assembler::kStringToken && s.string != nullptr)
      token.text = std::string(s.string->text, static_cast<std::size_t>(s.string->length - 1)) + "/" +
                   std::to_string(s.string->length) + "/" + std::to_string(s.string->quote_kind);
    else if (node != nullptr && token.code >= assembler::kMnemonicKind)
      token.text = node->name;
    else
      token.text = s.token_text;
    token.notes = take_notes();
    tokens.push_back(token);
    // A registered delimiter arrives with the general delimiter code and carries its own token
    // code as value. Without this step a registered new line (value 59) would not count as an end
    // of line.
    int carried = token.code;
    if (node != nullptr && node->am != nullptr && token.code == assembler::kDelimiterKind)
      carried = static_cast<int>(node->am->value);
    if (carried == assembler::kEndOfInputToken) break;
    // The count goes down at ends of line only, as the left side is tested first. If lines is 0 it
    // becomes -1 and this stop does not trigger.
    if (carried == assembler::kEndOfLineToken && --lines == 0) break;
  }
  return tokens;
}

std::vector<Token> Harness::scan(int lines) { return collect(assembler::lex_token, lines); }
std::vector<Token> Harness::front(int lines) { return collect(assembler::get_next_token, lines); }

// Codes without a form of their own print as bare numbers, such as "59". Those from kMnemonicKind
// up to 99 add the spelling, such as "81:(".
std::string describe(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    std::string line;
    switch (t.code) {
      case assembler::kIdentToken: line = "name:" + t.text; break;
      case assembler::kIntegerToken: line = "int:" + std::to_string(t.value); break;
      case assembler::kFloatToken: line = "float:" + t.text; break;
      case assembler::kCharToken: line = "char:" + std::to_string(t.value); break;
      case assembler::kStringToken: line = "string:" + t.text; break;
      default:
        line = std::to_string(t.code);
        if (t.code >= assembler::kMnemonicKind && t.code < 100) line += ":" + t.text;
        break;
    }
    if (!t.notes.empty()) line += " [" + t.notes + "]";
    out += line + "\n";
  }
  return out;
}

}  // namespace scanner_test
