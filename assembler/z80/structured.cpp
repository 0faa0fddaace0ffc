/*
 * Translates structured statements (IF, WHILE, REPEAT, SWITCH, FOR and their companions) into
 * plain Z80 compares and jumps on register A, then feeds those lines back to the assembler as an
 * expansion. structured_entry_B06 takes the rest of the line, structured_lines_B06 tokenises it
 * and runs one handler, and the handlers append to st.text through emit. Opening and closing
 * statements are linked by the frame stack in st: an opener pushes a frame with fresh labels, and
 * its closer needs that frame innermost, places the remaining labels and pops it. Handlers check
 * syntax and nesting before they emit, so a statement they refuse adds no lines.
 */
#include "assembler/z80/structured.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assembler/back_end.h"
#include "assembler/body_recorder.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/expansion.h"
#include "assembler/ident_tree.h"
#include "assembler/line_skippers.h"
#include "assembler/option_state.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/structured_lexer.h"

namespace assembler::z80 {
namespace {

enum Message : int {
  kInvalidSyntax = 0,
  kStringTooLong = 12,
  kElseifWithoutIf = 400,
  kElseTwice = 401,
  kElseWithoutIf = 402,
  kEndifWithoutIf = 403,
  kEndwWithoutWhile = 404,
  kUntilWithoutRepeat = 405,
  kBadStep = 406,
  kEndfWithoutFor = 407,
  kNothingToBreak = 408,
  kNothingToContinue = 409,
  kCaseAfterDefault = 410,
  kCaseOutsideSwitch = 411,
  kDefaultTwice = 412,
  kDefaultOutsideSwitch = 413,
  kEndsWithoutSwitch = 414,
  kCannotSolve = 415,
  kBreakCount = 416,
  kUnterminatedComment = 417,
  kElseifAfterElse = 422,
};

constexpr std::size_t kBreakCountText = 118;

// These values are matched against am->number of the keyword's identifier, so both sides must
// change together.
enum Keyword : int {
  kIf = -1, kElse = -2, kEndif = -3, kElseif = -4, kWhile = -5, kEndw = -6, kRepeat = -7, kUntil = -8,
  kSwitch = -9, kCase = -10, kDefault = -11, kEnds = -12, kFor = -13, kBreak = -14, kEndf = -15, kContinue = -16,
};

enum FrameKind : int { kIfFrame = 200, kWhileFrame = 201, kRepeatFrame = 202, kSwitchFrame = 203, kForFrame = 204 };

struct Frame {
  explicit Frame(FrameKind k) : kind(k) {}
  FrameKind kind;
  // Target of CONTINUE. IF and SWITCH frames leave it empty, which is how statement_continue
  // passes over them.
  std::string continue_label;
  std::string break_label;
  // IF
  std::string false_label, end_label;
  // end_used records that a branch jumps to end_label, so ENDIF places that label only when it is
  // needed.
  bool end_used = false, else_seen = false;
  // SWITCH
  std::string next_case;
  // no_fall_through is true when the next CASE needs no jump around its comparison: before the
  // first CASE, or after a BREAK that was not inside an IF.
  bool no_fall_through = true, default_seen = false;
  // FOR
  std::string step, body_label, test_label, limit;
  // Direction of the loop: true for TO, false for DOWNTO. It selects both the step instruction and
  // the closing jumps at ENDF.
  bool up = true;
};

struct GeneratedLines {
  std::vector<std::string> lines;
  std::size_t next = 0;
};

struct StructuredState {
  std::vector<Frame> frames;
  long label_counter = 0;
  std::string text;  // the statement's generated lines
  // The pool owns the line buffers, while free_list only points at those whose expansion has
  // ended. Holding them by unique_ptr keeps their addresses stable when the vector grows.
  std::vector<std::unique_ptr<GeneratedLines>> pool;
  std::vector<GeneratedLines*> free_list;
};

StructuredState st;

std::string new_label() {
  for (;;) {
    char name[32];
    // The counter advances even when the name is refused or not yet defined, so two calls in a row
    // give different labels. Names already in the identifier tree are skipped.
    std::snprintf(name, sizeof name, "_?%ld", st.label_counter++);
    if (search_ident_tree_A07(name) == nullptr) return name;
  }
}

// "%s\t%s\t%s%s\n" with the tabs expanded to the tab width.
void emit(const std::string& label, const char* mnemonic, const std::string& first, const std::string& second) {
  const std::string raw = label + "\t" + mnemonic + "\t" + first + second + "\n";
  const int width = options().tab_spacing > 0 ? options().tab_spacing : 8;
  std::string line;
  for (char c : raw) {
    if (c != '\t') {
      line += c;
      continue;
    }
    // Adds at least one space, so fields never run together. At width 8 a label of 4 characters is
    // padded to column 8, and one of 8 characters to column 16.
    do line += ' ';
    while (line.size() % static_cast<std::size_t>(width) != 0);
  }
  // A line that would overflow the limit is dropped whole, so st.text always ends at a line end,
  // which feed relies on when it splits the text.
  if (st.text.size() + line.size() > static_cast<std::size_t>(kGeneratedTextSize)) {
    internal_error_AI00("emit_line (B06)", "too much added to buffer", static_cast<int>(st.text.size()), 0);
    return;
  }
  st.text += line;
}

void label_line(const std::string& label) { emit(label, "", "", ""); }
void jump(const char* condition, const std::string& label) { emit("", "JP", condition, label); }

// ---- Statements -----------------------------------------------------------

struct Test {
  bool flag = false;
  std::string condition;  // flag or relation
  std::string operand;    // expression text or register
};

// Walks the tokens of one statement. The list must close with an SToken::end: no method steps over
// that kind, so i stays in range without bounds checks.
struct Parser {
  const std::vector<STok>& t;
  std::size_t i = 0;
  const STok& peek() const { return t[i]; }
  bool take(SToken kind, std::string* text = nullptr) {
    if (t[i].kind != kind) return false;
    if (text != nullptr) *text = t[i].text;
    ++i;
    return true;
  }
  bool take_a() {
    if (t[i].kind != SToken::reg || t[i].text != "A") return false;
    ++i;
    return true;
  }
  bool at_end() const { return t[i].kind == SToken::end; }
  // An expression text or one of B, C, D, E, H, L.
  bool operand(std::string* text) {
    if (take(SToken::expression, text)) return true;
    if (t[i].kind == SToken::reg && t[i].text != "A" && t[i].text != "F") return take(SToken::reg, text);
    return false;
  }
  // Accepts either a flag name alone or A, a relation and an operand. Both must use up the line,
  // so trailing text is a syntax error.
  bool test(Test* out) {
    if (take(SToken::flag, &out->condition)) {
      out->flag = true;
      return at_end();
    }
    return take_a() && take(SToken::relation, &out->condition) && operand(&out->operand) && at_end();
  }
};

// The jumps to the label when the test fails.
void emit_flag_jump(const std::string& line_label, const Test& test, const std::string& label) {
  // Pairs each flag name with the opposite JP condition, because the jump is taken when the test
  // fails: a test on Z gives JP NZ.
  static constexpr struct {
    const char* flag;
    const char* jump;
  } kFlags[] = {{"CC", "C,"}, {"CS", "NC,"}, {"Z", "NZ,"}, {"NZ", "Z,"}, {"P", "M,"}, {"M", "P,"}};
  for (const auto& f : kFlags)
    if (test.condition == f.flag) return emit(line_label, "JP", f.jump, label);
  internal_error_AI00("emit_opposite_cond (B06)", "unknown condition", 0, 0);
}

void emit_opposite(const Test& test, const std::string& label) {
  if (test.flag) return emit_flag_jump("", test, label);
  const std::string& r = test.condition;
  if (r == "==") jump("NZ,", label);
  if (r == "!=") jump("Z,", label);
  if (r == ">=") jump("M,", label);
  // Two jumps are needed, as a "greater" test fails both when A is below the operand (M) and when
  // it is equal (Z).
  if (r == ">") {
    jump("M,", label);
    jump("Z,", label);
  }
  if (r == "<") {
    jump("P,", label);
    jump("Z,", label);
  }
  if (r == "<=") {
    // Equal passes; above fails on the sign flag.
    emit("", "JR", "Z,", "$+5");
    jump("P,", label);
  }
}

void emit_compare(const std::string& label, const std::string& operand) { emit(label, "CP", operand, ""); }

void emit_test(const Test& test, const std::string& label) {
  if (!test.flag) emit_compare("", test.operand);
  emit_opposite(test, label);
}

// Only the innermost frame is looked at, so an ENDIF inside an open WHILE is reported as having no
// IF. The pointer goes into the frames vector and is invalid after a push or pop.
Frame* top(FrameKind kind) {
  if (st.frames.empty() || st.frames.back().kind != kind) return nullptr;
  return &st.frames.back();
}

bool syntax(bool ok) {
  if (!ok) report_error(kInvalidSyntax);
  return ok;
}

void statement_if(Parser& p) {
  Test test;
  if (!syntax(p.test(&test))) return;
  Frame f(kIfFrame);
  // Without ELSEIF or ELSE the code is just the test with a jump to false_label, the body, and
  // false_label at ENDIF; end_label then goes unused.
  f.false_label = new_label();
  f.end_label = new_label();
  emit_test(test, f.false_label);
  st.frames.push_back(f);
}

void statement_elseif(Parser& p) {
  Test test;
  if (!syntax(p.test(&test))) return;
  Frame* f = top(kIfFrame);
  if (f == nullptr) return report_error(kElseifWithoutIf);
  if (f->else_seen) return report_error(kElseifAfterElse);
  f->end_used = true;
  // The preceding branch must leave for the end before false_label is placed, or it would run on
  // into this test. The new false_label then serves the next ELSEIF, ELSE or ENDIF.
  jump("", f->end_label);
  label_line(f->false_label);
  f->false_label = new_label();
  emit_test(test, f->false_label);
}

void statement_else() {
  Frame* f = top(kIfFrame);
  if (f == nullptr) return report_error(kElseWithoutIf);
  if (f->else_seen) return report_error(kElseTwice);
  f->else_seen = true;
  f->end_used = true;
  jump("", f->end_label);
  label_line(f->false_label);
}

void statement_endif() {
  Frame* f = top(kIfFrame);
  if (f == nullptr) return report_error(kEndifWithoutIf);
  if (f->end_used) label_line(f->end_label);
  // ELSE has already placed false_label; placing it again would define the label twice.
  if (!f->else_seen) label_line(f->false_label);
  st.frames.pop_back();
}

void statement_while(Parser& p) {
  Test test;
  if (!syntax(p.test(&test))) return;
  Frame f(kWhileFrame);
  f.continue_label = new_label();
  f.break_label = new_label();
  if (test.flag) {
    // The jump carries the loop's top label.
    emit_flag_jump(f.continue_label, test, f.break_label);
  } else {
    // The comparison carries the top label, so that ENDW's jump back repeats the compare and not
    // only the conditional jump.
    emit_compare(f.continue_label, test.operand);
    emit_opposite(test, f.break_label);
  }
  st.frames.push_back(f);
}

void statement_endw() {
  Frame* f = top(kWhileFrame);
  if (f == nullptr) return report_error(kEndwWithoutWhile);
  jump("", f->continue_label);
  label_line(f->break_label);
  st.frames.pop_back();
}

void statement_repeat() {
  Frame f(kRepeatFrame);
  f.continue_label = new_label();
  f.break_label = new_label();
  label_line(f.continue_label);
  st.frames.push_back(f);
}

void statement_until(Parser& p) {
  Test test;
  if (!syntax(p.test(&test))) return;
  Frame* f = top(kRepeatFrame);
  if (f == nullptr) return report_error(kUntilWithoutRepeat);
  // The jump is taken when the test fails, so the loop repeats until the condition holds.
  emit_test(test, f->continue_label);
  label_line(f->break_label);
  st.frames.pop_back();
}

void statement_switch(Parser& p) {
  if (!syntax(p.take_a() && p.at_end())) return;
  // The frame starts with no_fall_through set and next_case empty, so the first CASE emits its
  // compare without a label or a jump around it. SWITCH itself generates no lines.
  Frame f(kSwitchFrame);
  f.break_label = new_label();
  st.frames.push_back(f);
}

void statement_case(Parser& p) {
  std::string low, high;
  bool ok = p.operand(&low);
  const bool range = ok && p.take(SToken::range);
  if (range) ok = p.operand(&high);
  if (!syntax(ok && p.at_end())) return;
  Frame* f = top(kSwitchFrame);
  if (f == nullptr) return report_error(kCaseOutsideSwitch);
  if (f->default_seen) return report_error(kCaseAfterDefault);
  std::string fall;
  // The preceding body runs on into this one, so it has to jump past the comparison. From counter
  // 0, SWITCH takes _?0 and CASE 1 takes _?1; without a BREAK, CASE 3 then gives JP _?2, "_?1 CP
  // 3", JP NZ,_?3 and the label _?2.
  if (!f->no_fall_through) {
    fall = new_label();
    jump("", fall);
  }
  // Must be saved before next_case is replaced: the old label goes on this comparison, the new one
  // is where its mismatch jumps.
  const std::string here = f->next_case;
  f->next_case = new_label();
  emit_compare(here, low);
  if (!range) {
    jump("NZ,", f->next_case);
  } else {
    // Below the low bound goes to the next case; then the high bound is compared, and equality
    // skips the JP P. With bounds 2 and 5, A = 5 enters the body and A = 6 leaves through JP P.
    jump("M,", f->next_case);
    emit_compare("", high);
    emit("", "JR", "Z,", "$+5");
    jump("P,", f->next_case);
  }
  if (!fall.empty()) label_line(fall);
  f->no_fall_through = false;
}

void statement_default() {
  Frame* f = top(kSwitchFrame);
  if (f == nullptr) return report_error(kDefaultOutsideSwitch);
  if (f->default_seen) return report_error(kDefaultTwice);
  f->default_seen = true;
  label_line(f->next_case);
  // Cleared so that ENDS does not place the label a second time.
  f->next_case.clear();
}

void statement_ends() {
  Frame* f = top(kSwitchFrame);
  if (f == nullptr) return report_error(kEndsWithoutSwitch);
  // Without a DEFAULT the last CASE still has a mismatch jump open, and it must land here.
  if (!f->next_case.empty()) label_line(f->next_case);
  label_line(f->break_label);
  st.frames.pop_back();
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

void statement_for(Parser& p) {
  Frame f(kForFrame);
  // The step is 1 when no BY is given. Start, limit and step have to be expressions, so unlike a
  // CASE operand none of them can be a register.
  std::string start, step = "1";
  bool ok = p.take_a();
  std::string relation;
  ok = ok && p.take(SToken::relation, &relation) && relation == "==";
  ok = ok && p.take(SToken::expression, &start);
  if (ok && p.take(SToken::to)) {
    f.up = true;
  } else if (ok && p.take(SToken::downto)) {
    f.up = false;
  } else {
    ok = false;
  }
  ok = ok && p.take(SToken::expression, &f.limit);
  if (ok && p.take(SToken::by)) ok = p.take(SToken::expression, &step);
  if (!syntax(ok && p.at_end())) return;
  step = trimmed(step);
  // Compared as text after trailing blanks are cut, so a symbol or "02" is refused even if its
  // value would fit.
  if (step != "1" && step != "2" && step != "3" && step != "4") return report_error(kBadStep);
  f.step = step;
  f.continue_label = new_label();
  f.break_label = new_label();
  f.body_label = new_label();
  f.test_label = new_label();
  emit("", "LD", "A,", start);
  // Entering at the test lets a loop whose start is already past the limit run zero times. The
  // test itself is not generated until ENDF, which is why the limit is kept as text in the frame.
  jump("", f.test_label);
  label_line(f.body_label);
  st.frames.push_back(f);
}

void statement_endf() {
  Frame* f = top(kForFrame);
  if (f == nullptr) return report_error(kEndfWithoutFor);
  // continue_label sits on the step, so CONTINUE still advances A before the test.
  if (f->step == "1")
    emit(f->continue_label, f->up ? "INC" : "DEC", "A", "");
  else if (f->up)
    emit(f->continue_label, "ADD", "A,", f->step);
  else
    emit(f->continue_label, "SUB", f->step, "");
  emit_compare(f->test_label, f->limit);
  // Counting up repeats while A is below or equal to the limit: from 1 to 3 the body runs with 1,
  // 2 and 3, and 4 falls through to break_label. Counting down needs only P, as an equal compare
  // also clears the sign flag.
  if (f->up) {
    jump("M,", f->body_label);
    jump("Z,", f->body_label);
  } else {
    jump("P,", f->body_label);
  }
  label_line(f->break_label);
  st.frames.pop_back();
}

// The n-th frame outward with a break label, IF frames passed.
void statement_break(Parser& p) {
  int n = 1;
  if (!p.at_end()) {
    std::string text;
    if (!syntax(p.take(SToken::expression, &text) && p.at_end())) return;
    // The count is read from a buffer of this size: a longer text cannot
    // be a count.
    if (text.size() > kBreakCountText) return report_error(kCannotSolve);
    text = trimmed(text);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The leading digit is checked because strtol would also take a sign or blanks, and the end
    // pointer refuses text such as "2x".
    if (text.empty() || text[0] < '0' || text[0] > '9' || end == nullptr || *end != '\0')
      return report_error(kCannotSolve);
    if (value < 1 || value > 3) return report_error(kBreakCount);
    n = static_cast<int>(value);
  }
  bool passed_if = false;
  for (auto it = st.frames.rbegin(); it != st.frames.rend(); ++it) {
    if (it->kind == kIfFrame) {
      passed_if = true;
      continue;
    }
    // IF frames do not use up the count: BREAK 2 in an IF inside two nested loops leaves the outer
    // loop.
    if (it->break_label.empty() || --n > 0) continue;
    // A BREAK inside an IF may not be reached, so the case body can still fall through and the
    // flag stays as it was.
    if (it->kind == kSwitchFrame && !passed_if) it->no_fall_through = true;
    jump("", it->break_label);
    return;
  }
  report_error(kNothingToBreak);
}

void statement_continue() {
  for (auto it = st.frames.rbegin(); it != st.frames.rend(); ++it)
    if (!it->continue_label.empty()) return jump("", it->continue_label);
  report_error(kNothingToContinue);
}

// The keywords whose handlers take the parser. For the others the rest of the line is neither
// tokenised nor checked for length.
bool reads_text(int keyword) {
  switch (keyword) {
    case kIf: case kElseif: case kWhile: case kUntil: case kSwitch: case kCase: case kFor: case kBreak: return true;
    default: return false;
  }
}

void run_statement(int keyword, Parser& p) {
  switch (keyword) {
    case kIf: return statement_if(p);
    case kElseif: return statement_elseif(p);
    case kElse: return statement_else();
    case kEndif: return statement_endif();
    case kWhile: return statement_while(p);
    case kEndw: return statement_endw();
    case kRepeat: return statement_repeat();
    case kUntil: return statement_until(p);
    case kSwitch: return statement_switch(p);
    case kCase: return statement_case(p);
    case kDefault: return statement_default();
    case kEnds: return statement_ends();
    case kFor: return statement_for(p);
    case kEndf: return statement_endf();
    case kBreak: return statement_break(p);
    case kContinue: return statement_continue();
    default: internal_error_AI00("structured_entry_B06", "Illegal case", keyword, 0);
  }
}

// ---- Feeding the lines --------------------------------------------------

bool next_generated(void* owner, ExpandedLine* line) {
  auto* g = static_cast<GeneratedLines*>(owner);
  // False tells the expansion that the lines are used up; line is left untouched then.
  if (g->next >= g->lines.size()) return false;
  const std::string& text = g->lines[g->next++];
  text.copy(line->text, text.size());
  line->text[text.size()] = '\0';
  line->length = static_cast<int>(text.size());
  return true;
}

// Called when an expansion is done with its buffer, which feed may then refill. The buffer must
// not be read after this.
void leave_generated(void* owner) { st.free_list.push_back(static_cast<GeneratedLines*>(owner)); }

void feed(const std::string& text) {
  GeneratedLines* g = nullptr;
  if (!st.free_list.empty()) {
    // A buffer still being read is never reused, because only leave_generated puts one on the free
    // list. This lets expansions nest, each with its own lines.
    g = st.free_list.back();
    st.free_list.pop_back();
  } else {
    st.pool.push_back(std::make_unique<GeneratedLines>());
    g = st.pool.back().get();
  }
  g->lines.clear();
  g->next = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    // The piece keeps its newline. find always succeeds because emit ends each line with one.
    g->lines.push_back(text.substr(at, end - at + 1));
    at = end + 1;
  }
  push_expansion(ExpansionKind::structured, g, ExpansionProducer{next_generated, leave_generated});
}

}  // namespace

std::string structured_lines_B06(int keyword, const std::string& text) {
  st.text.clear();
  std::vector<STok> tokens;
  // An unterminated comment is reported, but the statement still runs on the tokens that were
  // read.
  if (!structured_tokens(reads_text(keyword) ? text : std::string(), &tokens)) report_error(kUnterminatedComment);
  Parser p{tokens};
  run_statement(keyword, p);
  return st.text;
}

void structured_entry_B06(IdentNode* label) {
  IdentNode* keyword = current_ident();
  const int kind = keyword != nullptr && keyword->am != nullptr ? keyword->am->number : 0;
  record_opening_statement(label);
  // The text has to be fetched before end_consumed_statement closes the statement.
  const std::string text = rest_of_line();
  end_consumed_statement();
  if (reads_text(kind) && text.size() > static_cast<std::size_t>(kStatementBufferSize)) {
    set_number_argument_A01(kStatementBufferSize);
    user_error_A01(kStringTooLong, nullptr);
    return;
  }
  const std::string lines = structured_lines_B06(kind, text);
  // Statements that generate nothing, such as SWITCH or a refused one, push no expansion.
  if (!lines.empty()) feed(lines);
}

// Frees the pool as well, so no expansion may still be reading one of its buffers. Label numbering
// starts again at 0.
void reset_structured_B06() { st = StructuredState{}; }

}  // namespace assembler::z80

namespace assembler {

// The number of structures still open; anything above 0 at the end of the source means a missing
// closing statement.
int structured_depth_B00() { return static_cast<int>(z80::st.frames.size()); }

}  // namespace assembler
