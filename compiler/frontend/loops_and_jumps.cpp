// The loops (while, do, for) with their labels and constant conditions,
// and the jumps: goto, break, continue, return and the statement of
// keyword 199 that hands its text to the back end.
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/statements.h"

namespace compiler {
namespace {

int tok() { return run().scanner.token.code; }
int next() { return scan_M07(); }

enum Token : int { kOpenParen = 49, kCloseParen = 50, kWhileKw = 87 };

// Reports a missing token; the statement goes on where recovery stopped.
bool expect(int code, int error) {
  // The token is only checked, not consumed: on success the caller must still advance past it,
  // with whichever scan call suits what follows.
  if (tok() == code) return true;
  error_and_skip_M00(error, 0);
  return false;
}

// The running total of errors; callers compare two snapshots of it to learn whether a stretch of
// parsing failed.
std::int32_t errors() { return run().diagnostics.error_count; }

// The weight a use of a named object counts with: four times per loop
// level, held where the 16-bit value would wrap.
void raise_loop_weight() {
  StatementState& s = statements();
  // A weight of 4 becomes 16, but 16384 shifted by 2 is 65536, which wraps to 0 in 16 bits and
  // fails the comparison, so 16384 stays.
  const std::uint16_t raised = static_cast<std::uint16_t>(s.loop_weight << 2);
  if (raised > s.loop_weight) s.loop_weight = raised;
}

struct SavedLoop {
  LoopState loop;
  std::uint16_t weight;
};

// Copies the enclosing loop's labels and used flags together with the weight, so that nested loops
// put them back in turn. Only the two flags are cleared here; the caller sets labels of its own.
SavedLoop enter_loop() {
  StatementState& s = statements();
  SavedLoop saved{s.loop, s.loop_weight};
  s.loop.break_used = false;
  s.loop.continue_used = false;
  return saved;
}

// Ends a loop whose condition jumps to the break label and whose back
// jump goes to the given label.
void loop_end(int code, CvmRecord* tail, Am* back, CvmRecord* last_return, int return_count) {
  StatementState& s = statements();
  // Code 1 is a constant-false condition. With no label inside, nothing can enter the loop, so its
  // records are dropped back to the tail. The return count and last return go back too, because
  // they may count returns of the dropped body.
  if (code == 1 && !s.labelled) {
    drop_cvms_after(tail);
    s.return_count = return_count;
    s.last_return = last_return;
    s.reachable = 1;
    return;
  }
  if (code == 0) {
    emit_jump(back);
    emit_label(s.loop.break_label);
    s.reachable = 1;
    return;
  }
  // Left here are the constant-true loop, whose end is reached only through a break, and the
  // constant-false one that was kept for a label in it.
  emit_jump(back);
  // A constant-false condition around a label still jumps to the exit, so
  // the exit is listed then too.
  if (s.loop.break_used || code == 1) {
    emit_label(s.loop.break_label);
    s.reachable = 1;
  } else {
    s.reachable = 0;
  }
}

}  // namespace

void while_statement() {
  StatementState& s = statements();
  const SavedLoop saved = enter_loop();
  const int labelled_before = s.labelled;
  // Cleared so that the loop sees only labels met inside itself. The old value is merged back at
  // the end, so an outer loop also counts the labels of its inner loops.
  s.labelled = 0;
  raise_loop_weight();
  s.loop.break_label = new_label(0, kWhileExitLabel);
  s.loop.continue_label = new_label(0, kWhileContinueLabel);
  s.loop.then_label = new_label(0, kThenLabel);
  s.loop.else_label = s.loop.break_label;
  // Taken before the continue label is listed, so that dropping the loop removes that label along
  // with the condition and the body.
  CvmRecord* tail = list_tail();
  CvmRecord* last_return = s.last_return;
  const int return_count = s.return_count;
  statement_info(1);
  const std::int32_t before = errors();
  int code = 0;
  next();
  if (expect(kOpenParen, 47)) {
    next();
    emit_label(s.loop.continue_label);
    statement_info(2);
    es().condition_false = s.loop.else_label;
    es().condition_true = s.loop.then_label;
    if (full_expression(2) == 0 && expect(kCloseParen, 48)) {
      code = es().condition_code;
      if (code == -1) emit_step_mark();
      next_statement_token(11);
    }
  }
  // After an error in the head the condition code is not used; the loop is then finished like one
  // with an ordinary condition.
  if (errors() != before) code = 0;
  if (code == 0) emit_label(s.loop.then_label);
  statement();
  s.loop_weight = saved.weight;
  loop_end(code, tail, s.loop.continue_label, last_return, return_count);
  const int labelled = s.labelled;
  // The saved state may come back only after loop_end, which still reads this loop's break label
  // and its used flag.
  s.loop = saved.loop;
  s.labelled = labelled_before | labelled;
}

void do_statement() {
  StatementState& s = statements();
  const SavedLoop saved = enter_loop();
  const int labelled_before = s.labelled;
  s.labelled = 0;
  s.loop.break_label = new_label(0, kDoExitLabel);
  s.loop.continue_label = new_label(0, kDoContinueLabel);
  // The condition's true exit is the top of the body, so the condition itself makes the jump back
  // and loop_end is not needed.
  Am* top = new_label(0, kThenLabel);
  s.loop.then_label = top;
  s.loop.else_label = s.loop.break_label;
  raise_loop_weight();
  next();
  emit_label(top);
  statement();
  statement_info(3);
  const std::int32_t before = errors();
  int code = 0;
  if (tok() != kWhileKw) {
    error_and_skip_M00(73, 0);
  } else {
    next();
    if (expect(kOpenParen, 47)) {
      next();
      if (s.loop.continue_used) emit_label(s.loop.continue_label);
      else unreachable_warning();
      es().condition_true = top;
      es().condition_false = s.loop.break_label;
      if (full_expression(3) == 0 && expect(kCloseParen, 48)) {
        code = es().condition_code;
        next();
        if (expect(kSemicolon, 44)) next_statement_token(3);
      }
    }
  }
  if (errors() != before) {
    code = 0;
    if (tok() == kSemicolon) next();
  }
  if (code == 0 || s.loop.break_used) emit_label(s.loop.break_label);
  s.reachable = code == 1 ? (s.loop.break_used ? 1 : 0) : 1;
  // A constant-false condition drops its jump back, so the body runs once.
  const int labelled = s.labelled;
  s.loop_weight = saved.weight;
  s.loop = saved.loop;
  s.labelled = labelled_before | labelled;
}

void for_statement() {
  StatementState& s = statements();
  const SavedLoop saved = enter_loop();
  const int labelled_before = s.labelled;
  s.labelled = 0;
  Am* exit = new_label(0, kForExitLabel);
  s.loop.break_label = exit;
  s.loop.else_label = exit;
  const std::int32_t before = errors();
  // Gives up on a faulty head. Each call comes before the body is read, so the old label flag is
  // restored as it was, with nothing to merge.
  auto stop = [&] {
    s.loop_weight = saved.weight;
    s.loop = saved.loop;
    s.labelled = labelled_before;
    if (tok() == kSemicolon) next();
  };
  next();
  if (!expect(kOpenParen, 47)) return stop();
  next();
  if (tok() == kSemicolon) {
    next();
  } else {
    statement_info(2);
    if (full_expression(0) != 0 || !expect(kSemicolon, 44)) return stop();
    next_statement_token(4);
    statement_info(1);
  }
  // The first clause runs once and so keeps the outer weight. The tail is also taken after it: a
  // constant-false condition drops the loop but leaves the first clause in the list.
  raise_loop_weight();
  CvmRecord* tail = list_tail();
  CvmRecord* last_return = s.last_return;
  const int return_count = s.return_count;
  Am* top = new_label(0, kForTopLabel);
  // Without a third clause a continue goes straight to the top; with one, the label is replaced
  // below by one placed in front of that clause.
  s.loop.continue_label = top;
  emit_label(top);
  statement_info(2);
  int code = 0;
  if (tok() == kSemicolon) {
    // An empty condition counts as constant true, code -1, and needs no label for its true exit.
    emit_step_mark();
    code = -1;
  } else {
    Am* then_label = new_label(0, kThenLabel);
    s.loop.then_label = then_label;
    es().condition_false = exit;
    es().condition_true = then_label;
    if (full_expression(2) != 0) return stop();
    code = es().condition_code;
    if (code == 0) emit_label(then_label);
    if (!expect(kSemicolon, 44)) return stop();
  }
  next_statement_token(5);
  CvmRecord* third_begin = nullptr;
  CvmRecord* third_end = nullptr;
  if (tok() == kCloseParen) {
    next_statement_token(5);
  } else {
    // The clause's records are those after this one up to third_end; if both are the same record,
    // the clause listed nothing.
    third_begin = list_tail();
    statement_info(3);
    if (full_expression(0) != 0) return stop();
    third_end = list_tail();
    if (!expect(kCloseParen, 48)) return stop();
    s.loop.continue_label = new_label(0, kForTopLabel);
    next_statement_token(6);
  }
  if (errors() != before) return stop();
  CvmRecord* body_begin = list_tail();
  statement();
  const bool third_listed = third_begin != nullptr && third_end != third_begin;
  // If the body listed nothing, the clause is already last. Moving it then would link its last
  // record to its own first one.
  if (no_errors() && third_listed && list_tail() != body_begin) {
    if (s.loop.continue_used) emit_label(s.loop.continue_label);
    // The third clause runs after the body: its records move to the end.
    ModuleState& m = run().module;
    // With T the record before the clause, T-c1-c2-b1-b2 becomes T-b1-b2-c1-c2. The end is read
    // after the continue label is listed, so a continue lands in front of the clause.
    CvmRecord* first = third_begin->next;
    CvmRecord* last = third_end;
    CvmRecord* after = last->next;
    third_begin->next = after;
    if (after != nullptr) after->prev = third_begin;
    CvmRecord* end = m.list_tail;
    CvmRecord* end_next = end->next;
    end->next = first;
    first->prev = end;
    last->next = end_next;
    if (end_next != nullptr) end_next->prev = last;
    // Tail and insertion point both move to the clause's end, so that the back jump made by
    // loop_end follows the clause.
    m.list_tail = last;
    m.current = last;
  }
  loop_end(code, tail, top, last_return, return_count);
  const int labelled = s.labelled;
  s.loop_weight = saved.weight;
  s.loop = saved.loop;
  s.labelled = labelled_before | labelled;
}

void goto_statement() {
  StatementState& s = statements();
  next();
  if (tok() != kIdentifier) {
    error_and_skip_M00(16, 0);
    if (tok() == kSemicolon) next();
    return;
  }
  emit_jump(user_label(false));
  next();
  if (!expect(kSemicolon, 44)) return;
  next_statement_token(7);
  s.reachable = 0;
}

namespace {

void jump_statement(bool is_break) {
  StatementState& s = statements();
  Am* target = is_break ? s.loop.break_label : s.loop.continue_label;
  next();
  // Without a target label there is nothing to jump to: the error is reported, and the statement
  // is still read through its semicolon.
  if (target == nullptr) {
    report_error_M00(is_break ? 76 : 75);
  } else {
    emit_jump(target);
    (is_break ? s.loop.break_used : s.loop.continue_used) = true;
    s.reachable = 0;
  }
  if (!expect(kSemicolon, 44)) return;
  next_statement_token(is_break ? 1 : 2);
}

}  // namespace

void break_statement() { jump_statement(true); }
void continue_statement() { jump_statement(false); }

void return_statement() {
  StatementState& s = statements();
  next_statement_token(12);
  if (tok() == kSemicolon) {
    const FunctionDescriptor* f = s.descriptor;
    // A return without a value gets the warning only if type checking is on and the function's
    // type, stripped of qualifiers, is not void.
    if (run().cfe.global_typecheck && f != nullptr && unqualified_type(f->return_type)->kind != kVoid)
      report_warning_M00(16);
    next_statement_token(9);
  } else {
    if (full_expression(1) != 0) {
      if (tok() == kSemicolon) next();
      return;
    }
    if (!expect(kSemicolon, 44)) return;
    statement_info(3);
    next_statement_token(9);
  }
  emit_return();
  s.reachable = 0;
}

void keyword_statement() {
  StatementState& s = statements();
  next_statement_token(12);
  append_CVM(-126);
  if (!expect(kOpenParen, 47)) return;
  next();
  if (tok() != kStringLiteral) {
    error_and_skip_M00(0, 0);
    return;
  }
  CvmRecord* text = append_CVM(-239);
  const TokenValue& t = run().scanner.token;
  // The pointer must be taken before the next scan, which replaces the token that t refers to.
  text->value = reinterpret_cast<std::intptr_t>(t.text);
  next();
  if (!expect(kCloseParen, 48)) return;
  next();
  if (!expect(kSemicolon, 44)) return;
  next();
  // Set only once the whole statement has been read; each error path above returns before it.
  if (s.descriptor != nullptr) s.descriptor->flags |= 0x80000;
}

}  // namespace compiler
