/*
 * Expands repeat blocks in two steps. REPT, REPTI and REPTC open the block, read the header, end
 * the statement and record the body in a RepeatBlock; run_block then pushes it on the expansion
 * reader, which draws lines through repeat_next_line and gives the block back through
 * repeat_leave. The reader holds the block as an untyped owner pointer, so the pool in r must keep
 * its address stable until then.
 */
#include "assembler/repeats.h"

#include <memory>

#include "assembler/block_stack.h"
#include "assembler/body_recorder.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/directive_support.h"
#include "assembler/expansion.h"
#include "assembler/generated_lines.h"
#include "assembler/line_skippers.h"
#include "assembler/macro_trace.h"
#include "assembler/option_state.h"
#include "assembler/statement_record.h"
#include "assembler/avm_records.h"

namespace assembler {
namespace {

enum Message : int {
  kInvalidSyntax = 0,
  kMissingDelimiter = 13,
  kEndrWithoutStart = 68,
  kNegativeCount = 74,
  kUnbalanced = 75,
  kEndMissing = 76,
  kEndOfRepeatExpected = 79,
};

enum RepeatKind : int { kReptc = 1, kRepti = 2, kRept = 3 };

constexpr std::size_t kHeaderLimit = 2045;
constexpr std::size_t kBodyLineLimit = 2045;

// For REPTI and REPTC count equals items.size(), one item per iteration; for REPT formal and items
// stay empty. The fields iteration and next are the read position.
struct RepeatBlock {
  int kind = kRept;
  std::int32_t count = 0;
  std::int32_t iteration = 0;
  std::string formal;
  std::vector<std::string> items;
  std::vector<std::string> lines;
  std::size_t next = 0;
};

// blocks owns the memory and free_list only borrows from it. Growing the vector moves the
// unique_ptrs, not the blocks they point to.
struct RepeatState {
  std::vector<std::unique_ptr<RepeatBlock>> blocks;
  std::vector<RepeatBlock*> free_list;
};

RepeatState r;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

void trim_start(std::string* s) {
  std::size_t at = 0;
  while (at < s->size() && blank((*s)[at])) ++at;
  s->erase(0, at);
}
void trim_end(std::string* s) {
  while (!s->empty() && (blank(s->back()) || s->back() == '\r' || s->back() == '\n')) s->pop_back();
}

RepeatBlock* take_block() {
  // A recycled block is overwritten with a fresh one, or it would start with old lines and an old
  // read position.
  if (!r.free_list.empty()) {
    RepeatBlock* b = r.free_list.back();
    r.free_list.pop_back();
    *b = RepeatBlock{};
    return b;
  }
  r.blocks.push_back(std::make_unique<RepeatBlock>());
  return r.blocks.back().get();
}

void replace_all(std::string* line, const std::string& formal, const std::string& item) {
  // An empty formal would be found at every position without moving on, and the loop below would
  // not end.
  if (formal.empty()) return;
  std::string out;
  std::size_t at = 0;
  // The search runs over the original line and goes on after each match, so inserted text is not
  // searched again: formal X with item XY turns "DB X,X" into "DB XY,XY".
  for (std::size_t found; (found = line->find(formal, at)) != std::string::npos; at = found + formal.size()) {
    out.append(*line, at, found - at);
    out += item;
  }
  out.append(*line, at, std::string::npos);
  *line = out;
}

bool repeat_next_line(void* owner, ExpandedLine* line) {
  auto* b = static_cast<RepeatBlock*>(owner);
  if (b->lines.empty()) return false;
  // The wrap to the next iteration happens on the call after the last line. Two lines with count 3
  // give six lines; the seventh call raises iteration to 3 and returns false.
  if (b->next >= b->lines.size()) {
    ++b->iteration;
    b->next = 0;
  }
  if (b->iteration >= b->count) return false;
  std::string text = b->lines[b->next++];
  if (b->kind != kRept) replace_all(&text, b->formal, b->items[static_cast<std::size_t>(b->iteration)]);
  // Substitution can lengthen a line beyond the buffer size; the cut keeps a newline as the last
  // character. The terminator may land at index kExpandedLineSize, so line->text needs that one
  // extra place.
  if (text.size() > static_cast<std::size_t>(kExpandedLineSize)) {
    text.resize(static_cast<std::size_t>(kExpandedLineSize) - 1);
    text += '\n';
  }
  text.copy(line->text, text.size());
  line->text[text.size()] = '\0';
  line->length = static_cast<int>(text.size());
  return true;
}

// Must run once per block: a second call would list it twice and hand it to two users.
void repeat_leave(void* owner) { r.free_list.push_back(static_cast<RepeatBlock*>(owner)); }

// The body up to the ENDR that matches the header; false when the body
// ended the source (END) instead.
bool record_body(RepeatBlock* b) {
  // Counts the repeat headers inside the body. An inner REPT raises it to 1, its ENDR brings it
  // back to 0, and the next ENDR closes this block.
  int depth = 0;
  std::string line;
  for (;;) {
    bool too_long = false;
    if (!read_body_line(&line, kBodyLineLimit, &too_long)) {
      user_error_A01(kEndMissing, nullptr);
      fatal_exit_A01();
    }
    record_body_line(true);
    if (line_has_word(line, "END", true)) {
      user_error_A01(kUnbalanced, nullptr);
      // No ENDR will come to close the block, so it is popped before the END line is queued for
      // reading.
      pop_block_A10(kRepeatBlock);
      // The END statement is carried out where it stands.
      trim_end(&line);
      push_generated_line(line.c_str(), false, true, options().listing_flags);
      return false;
    }
    if (line_has_word(line, "ENDM", true) || line_has_word(line, "ENDMAC", true)) {
      user_error_A01(kEndOfRepeatExpected, nullptr);
      fatal_exit_A01();
    }
    if (line_has_word(line, "ENDR", true)) {
      if (depth == 0) {
        pop_block_A10(kRepeatBlock);
        return true;
      }
      --depth;
    } else if (line_has_word(line, "REPT", true) || line_has_word(line, "REPTI", true) ||
               line_has_word(line, "REPTC", true)) {
      ++depth;
    }
    // Inner headers and their ENDRs are stored like other lines, because the inner block is
    // recorded again when they are read back; the closing ENDR is not stored.
    b->lines.push_back(line);
  }
}

const char* title_of(int kind) {
  switch (kind) {
    case kReptc: return "REPTC ";
    case kRepti: return "REPTI ";
    default: return "REPT ";
  }
}

void run_block(RepeatBlock* b) {
  // The body is recorded even when the count is 0; otherwise its lines would be assembled as
  // ordinary source.
  const bool complete = record_body(b);
  if (options().macro_trace != 0) trace_repeat(title_of(b->kind), b->count, b->formal, b->items, b->lines);
  // A block that is not pushed gets no call from the reader, so it is returned to the pool here.
  if (!complete || b->count <= 0 || b->lines.empty()) {
    repeat_leave(b);
    return;
  }
  push_expansion(ExpansionKind::repeat, b, ExpansionProducer{repeat_next_line, repeat_leave});
}

void open_block(IdentNode* label) {
  record_opening_statement(label);
  StatementRecord* s = current_statement_A08();
  push_block_A10(kRepeatBlock, s != nullptr ? &s->line : nullptr, 1);
}

void list_header(int kind, IdentNode* label) {
  open_block(label);
  std::string header = rest_of_line();
  if (header.size() > kHeaderLimit) header.resize(kHeaderLimit);
  RepeatBlock* b = take_block();
  b->kind = kind;
  b->items = kind == kRepti ? repti_items(header, &b->formal) : reptc_items(header, &b->formal);
  // After the error the count is 0: the body is still consumed, and nothing is expanded.
  if (b->items.empty()) user_error_A01(kInvalidSyntax, nullptr);
  b->count = static_cast<std::int32_t>(b->items.size());
  end_consumed_statement();
  run_block(b);
}

}  // namespace

// Splits at commas outside quotes and drops the quotes: X,"a,b",c gives formal X and the items a,b
// and c. Blanks around items stay.
std::vector<std::string> repti_items(const std::string& header, std::string* formal) {
  std::string text = header;
  trim_start(&text);
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  bool was_quoted = false;
  auto close_part = [&] {
    // Empty fields are skipped unless they were quoted, so X,,"" has one item, the empty string.
    if (!part.empty() || was_quoted) parts.push_back(part);
    part.clear();
    was_quoted = false;
  };
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      was_quoted = true;
      continue;
    }
    if (c == ',' && !quoted) {
      close_part();
      continue;
    }
    part += c;
  }
  close_part();
  formal->clear();
  if (parts.empty()) return {};
  *formal = parts.front();
  trim_end(formal);
  parts.erase(parts.begin());
  return parts;
}

std::vector<std::string> reptc_items(const std::string& header, std::string* formal) {
  std::string text = header;
  trim_start(&text);
  trim_end(&text);
  formal->clear();
  const std::size_t comma = text.find(',');
  // Without a comma there is a formal but no item, which list_header reports.
  if (comma == std::string::npos) {
    *formal = text;
    return {};
  }
  *formal = text.substr(0, comma);
  trim_end(formal);
  std::string rest = text.substr(comma + 1);
  std::string chars;
  // With quotes only the text between the first two counts: C,"ab" gives a and b.
  const std::size_t quote = rest.find('"');
  if (quote != std::string::npos) {
    const std::size_t close = rest.find('"', quote + 1);
    if (close == std::string::npos) {
      user_error_A01(kMissingDelimiter, nullptr);
      chars = rest.substr(quote + 1);
    } else {
      chars = rest.substr(quote + 1, close - quote - 1);
    }
  } else {
    // Without quotes the text ends at a semicolon, and the blanks before it go too: C,ab ;x gives
    // a and b. A leading blank is an item of its own.
    const std::size_t semicolon = rest.find(';');
    chars = semicolon == std::string::npos ? rest : rest.substr(0, semicolon);
    if (semicolon != std::string::npos)
      while (!chars.empty() && (chars.back() == ' ' || chars.back() == '\t')) chars.pop_back();
  }
  std::vector<std::string> items;
  for (char c : chars) items.emplace_back(1, c);
  return items;
}

void rept_directive_A10(IdentNode* label) {
  open_block(label);
  bool ok = false;
  std::int32_t count = constant_operand_A10(0, &ok);
  // An unusable or negative count becomes 0, so the body is still read up to its ENDR and then
  // dropped.
  if (!ok) count = 0;
  if (count < 0) {
    user_error_A01(kNegativeCount, nullptr);
    count = 0;
  }
  skip_statement_rest();
  RepeatBlock* b = take_block();
  b->kind = kRept;
  b->count = count;
  end_consumed_statement();
  run_block(b);
}

void repti_directive_A10(IdentNode* label) { list_header(kRepti, label); }
void reptc_directive_A10(IdentNode* label) { list_header(kReptc, label); }

// record_body consumes the ENDRs that close a block, so one that runs as a statement has no
// header.
void endr_directive_A10(IdentNode* label) {
  record_opening_statement(label);
  user_error_A01(kEndrWithoutStart, nullptr);
  skip_statement_rest();
}

// Frees every block, so the expansion reader must not hold one any more.
void reset_repeats_A10() { r = RepeatState{}; }

}  // namespace assembler
