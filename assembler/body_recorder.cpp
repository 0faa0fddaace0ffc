#include "assembler/body_recorder.h"

#include <cctype>

#include "assembler/avm_records.h"
#include "assembler/char_sources.h"
#include "assembler/ident_tree.h"
#include "assembler/line_skippers.h"
#include "assembler/option_state.h"
#include "assembler/scanner.h"
#include "assembler/statement_record.h"

namespace assembler {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

bool word_at(const std::string& line, std::size_t at, const char* word) {
  for (; *word != '\0'; ++word, ++at) {
    if (at >= line.size()) return false;
    if (std::toupper(static_cast<unsigned char>(line[at])) != *word) return false;
  }
  if (at >= line.size()) return true;
  const char c = line[at];
  return blank(c) || c == ',' || c == '\n' || c == '\r' || c == ';';
}

}  // namespace

void record_opening_statement(IdentNode* label) {
  StatementRecord* r = current_statement_A08();
  if (r == nullptr || r->kind != kUnclassified) new_avm_record_A08(1);
  dump_asm_op_A08(kEmptyLine, current_ident(), single_label_list(label));
}

std::string rest_of_line() {
  std::string text;
  for (int c = current_char(); c != '\n' && c != -1; c = current_char()) {
    text += static_cast<char>(c);
    advance_char();
  }
  return text;
}

bool read_body_line(std::string* line, std::size_t max_length, bool* too_long) {
  line->clear();
  *too_long = false;
  for (;;) {
    const int c = get_char_A05();
    if (c == -1) return false;
    if (c == '\n') break;
    if (line->size() < max_length)
      *line += static_cast<char>(c);
    else
      *too_long = true;
  }
  *line += '\n';
  return true;
}

void record_body_line(bool listed) {
  new_avm_record_A08(1);
  dump_asm_op_A08(kEmptyLine, nullptr, nullptr);
  if (!listed)
    if (StatementRecord* r = current_statement_A08()) r->listing_flags &= ~static_cast<std::uint32_t>(kListOn);
}

bool line_has_word(const std::string& line, const char* word, bool first_column) {
  if (line.empty() || line[0] == ';') return false;
  if (first_column && word_at(line, 0, word)) return true;
  std::size_t at = 1;
  if (!blank(line[0]))
    while (at < line.size() && !blank(line[at]) && line[at] != '\n') ++at;
  while (at < line.size() && blank(line[at])) ++at;
  return at < line.size() && line[at] != ';' && word_at(line, at, word);
}

void end_consumed_statement() {
  set_current_char('\n');
  skip_statement_rest();
}

}  // namespace assembler
