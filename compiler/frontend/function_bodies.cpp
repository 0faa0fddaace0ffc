// A function body: its frame of labels and returns, the blocks with their
// declarations, the statement dispatch by the first token, user labels,
// the emitters every statement shares and the if statement.
#include <algorithm>
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/source_input.h"
#include "compiler/frontend/statements.h"

namespace compiler {
namespace {

ScannerState& sc() { return run().scanner; }
int tok() { return run().scanner.token.code; }
int next() { return scan_M07(); }
// The low two bits of debug_flags select how step marks are written: 1 gives one -209 at chosen
// places, 2 gives debug_level of them, 3 gives a -210, and 0 gives none.
CfeData& cfe() { return run().cfe; }
bool debugging() { return cfe().debug_flags != 0; }
int flavour() { return cfe().debug_flags & 3; }

// Autos start at this offset without -d, so the frame size is the maximum
// less the start.
constexpr std::int32_t kAutoBase = 100000000;

enum Token : int {
  kColonToken = 43, kOpenParen = 49, kCloseParen = 50, kElseKw = 78, kTypeNameToken = 92, kStatementKw = 199,
};

// Declarations are read at the head of a block by compound_statement, so a token of this set that
// reaches dispatch stands where a statement is due and gets error 81.
bool is_declaration_keyword(int code) {
  switch (code) {
    case 63: case 64: case 65: case 66: case 69: case 70: case 71: case 73: case 74: case 75: case 79: case 82:
    case 83: case 84: case 86: case 88: case 89: case 90: case 91: case 106: case 107: case 108: case kTypeNameToken:
      return true;
    default: return code >= 120 && code <= 131;
  }
}

bool is_keyword(int code) { return (code >= 60 && code <= 91) || (code >= 106 && code <= 108) || (code >= 120 && code <= 131); }

void error_and_recover(int n) { error_and_skip_M00(n, 0); }

// The position a statement-information record takes.
void set_start(CvmRecord* r) {
  // The record has no position fields of its own: the column travels as an integer in the pointer
  // field right, the line in info. set_end puts the end column in word and the end line in parst,
  // so the two calls don't overwrite each other.
  const TokenPosition& p = sc().current;
  r->right = reinterpret_cast<void*>(static_cast<std::intptr_t>(p.column));
  r->info = static_cast<std::uintptr_t>(p.line);
  r->aux = 0;
}

void set_end(CvmRecord* r) {
  const TokenPosition& p = sc().current;
  r->word = p.column;
  r->parst = static_cast<std::int32_t>(p.line);
  r->value = 0;
}

// Zero means that no usable line exists; the callers answer it with error 34.
std::int32_t info_line() {
  // Inside an include file the line counts only with -ri.
  if (include_depth() > 0 && !(cfe().debug_flags & 0x8)) return 0;
  return sc().current.line;
}

}  // namespace

StatementState& statements() { return run().statements; }

CvmRecord* list_tail() { return run().module.list_tail; }
bool no_errors() { return run().diagnostics.error_count == 0; }

// The record is zeroed first, so fields not set here are null or 0. Numbers come from a counter
// raised before use, so a next_label of 7 yields label 8. The kind is kept only for segment 0.
Am* new_label(int segment, int kind) {
  auto* am = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
  std::memset(static_cast<void*>(am), 0, sizeof(Am));
  am->scope_level = -2;
  am->segment = segment;
  am->type_word = segment == 0 ? kind : 0;
  am->label_number = ++es().next_label;
  am->type = run().declarations.simple + kErrorType;
  return am;
}

// Places the label at the current list tail and links both ways: the record points to the label,
// and label_cvm points back to the record.
void emit_label(Am* label) {
  CvmRecord* r = append_CVM(-3);
  r->left = label;
  r->value = reinterpret_cast<std::intptr_t>(label);
  label->label_cvm = r;
}

void emit_jump(Am* label) {
  CvmRecord* r = append_CVM(-135);
  r->value = reinterpret_cast<std::intptr_t>(label);
}

void emit_step_mark() {
  if (flavour() == 1) append_CVM(-209);
}

// last_return names the -145 record itself, not the step marks that may follow it, because
// function_end inserts the exit label directly in front of that record.
void emit_return() {
  StatementState& s = statements();
  ++s.return_count;
  s.last_return = append_CVM(-145);
  if (flavour() == 2)
    for (int i = 0; i < run().options.debug_level; ++i) append_CVM(-209);
}

// Bit 1 opens a -4 record at the current token and leaves it in pending_info, half filled, until
// next_statement_token or statement_info_end adds the kind and the end. Bit 2 writes the step
// marks. Without debugging nothing is recorded.
void statement_info(int flags) {
  if (!debugging()) return;
  StatementState& s = statements();
  if (flags & 1) {
    if (info_line() == 0) report_error_M00(34);
    s.pending_info = append_CVM(-4);
    set_start(s.pending_info);
  }
  if (flags & 2) {
    if (flavour() == 2)
      for (int i = 0; i < run().options.debug_level; ++i) append_CVM(-209);
    else if (flavour() == 3)
      append_CVM(-210);
  }
}

// The statement of a function's closing brace: a return statement (kind 13)
// on the brace's line, so a debugger sees the function end where control
// falls off it.
void statement_info_end(int flags) {
  statement_info(flags);
  StatementState& s = statements();
  if (!debugging() || s.pending_info == nullptr) return;
  CvmRecord* r = s.pending_info;
  r->left = reinterpret_cast<void*>(static_cast<std::intptr_t>(13));
  // The end line is copied from the start line, so the record covers the brace's line alone.
  r->parst = static_cast<std::int32_t>(r->info);
  r->word = sc().current.column;
  r->value = r->aux;
  s.pending_info = nullptr;
}

// Completes the pending record with its kind and then scans. The end position is read from the
// current token, so it must be taken before next(), while the closing semicolon or parenthesis is
// still current.
void next_statement_token(int kind) {
  StatementState& s = statements();
  if (debugging() && s.pending_info != nullptr) {
    if (info_line() == 0) report_error_M00(34);
    s.pending_info->left = reinterpret_cast<void*>(static_cast<std::intptr_t>(kind));
    set_end(s.pending_info);
    s.pending_info = nullptr;
  }
  next();
}

void unreachable_warning() {
  StatementState& s = statements();
  if (s.reachable == 0 && cfe().global_typecheck) report_warning_M00(20);
  // Setting the flag back limits the warning to the first statement of a dead stretch; the
  // statements behind it count as reachable.
  s.reachable = 1;
}

// Unlinks the records behind after up to the list tail, but keeps those with op -2 in their order.
// From A, -3, -2, -135 with after at A, the list becomes A, -2. The record after must lie at or
// before the tail; if it is the tail, nothing is dropped. Callers must also restore any state that
// points to a dropped record, such as last_return.
void drop_cvms_after(CvmRecord* after) {
  ModuleState& m = run().module;
  CvmRecord* end = m.list_tail->next;
  CvmRecord* keep = after;
  for (CvmRecord* r = after->next; r != end;) {
    CvmRecord* following = r->next;
    if (r->op == -2) {
      keep->next = r;
      r->prev = keep;
      keep = r;
    }
    r = following;
  }
  keep->next = end;
  if (end != nullptr) end->prev = keep;
  m.list_tail = keep;
  m.current = keep;
}

// Goto and definition may come in either order: whichever names the label first creates it, and
// the other finds it under the same symbol node. The name is taken from the current token, so that
// must be the label's identifier.
Am* user_label(bool define) {
  StatementState& s = statements();
  const SymbolNode* node = sc().token.node;
  UserLabel& e = s.user_labels[node];
  if (e.label == nullptr) {
    e.label = new_label(0, kUserLabel);
    e.name = node->name;
    e.order = ++s.user_label_order;
  }
  if (define) {
    if (e.defined != 0) {
      cfe().msg_text = e.name;
      report_error_M00(74);
    } else {
      // Keeps how the label was met: 1 when control could not fall into it, 2 when it could.
      // function_end picks warning 21 or 13 for an unused label by this, so reachable must not be
      // raised before this call. A duplicate gets error 74 and leaves the first mark.
      e.defined = 1 + s.reachable;
    }
  } else {
    ++e.uses;
  }
  return e.label;
}

namespace {

void expression_statement() {
  statement_info(1);
  if (full_expression(0) != 0) {
    if (tok() == kSemicolon) next();
    return;
  }
  if (tok() != kSemicolon) {
    error_and_recover(44);
    if (tok() == kSemicolon) next();
    return;
  }
  next_statement_token(12);
}

// A leading identifier is either a label or the start of an expression, which only the next token
// decides. That token is read ahead; without a colon it is handed back to the scanner and the
// identifier becomes current again.
void identifier_statement() {
  StatementState& s = statements();
  const TokenValue name = sc().token;
  const bool bit_mode = sc().bit_selection;
  next();
  sc().bit_selection = bit_mode;
  if (tok() == kColonToken) {
    sc().token = name;  // the label's own name
    Am* label = user_label(true);
    emit_label(label);
    next();
    s.reachable = 1;
    // Tells an enclosing if that its branch holds a label. Such a branch can be entered by a goto,
    // so it must be kept even when a constant condition would drop it.
    s.labelled = 1;
    statement();
    return;
  }
  unreachable_warning();
  if (tok() == kIdentifier) {
    cfe().msg_text = name.node->name;
    error_and_recover(30);
    if (tok() == kSemicolon) next();
    return;
  }
  if (is_keyword(tok())) {
    error_and_recover(0);
    if (tok() == kSemicolon) next();
    return;
  }
  backup_scan_M07(tok(), kIdentifier);
  sc().token = name;
  expression_statement();
}

void dispatch(int code);

}  // namespace

void statement() {
  // Statements nest without braces too (if, else, loops, labels); the
  // depth is bounded so that no input exhausts the host stack.
  StatementState& s = statements();
  // The count goes up here and down after dispatch, and function_begin sets it to 0. Nested
  // statements must therefore be parsed through statement(), not by a direct call of dispatch, or
  // they escape the limit.
  if (++s.nesting > kMaxStatementNesting) {
    cfe().msg_text = "statement nesting deeper than 256";
    report_error_M00(105);
    fatal_abort_M00();
  }
  dispatch(tok());
  --s.nesting;
}

namespace {

void dispatch(int code) {
  StatementState& s = statements();
  if (code == kIdentifier) return identifier_statement();
  if (is_declaration_keyword(code)) {
    next();
    error_and_recover(81);
    if (tok() == kSemicolon) next();
    return;
  }
  if ((code >= 17 && code <= 41) || code == 44 || code == 45) {
    error_and_recover(79);
    if (tok() == kSemicolon) next();
    return;
  }
  switch (code) {
    case 42: case 43: case kComma: case 52: case kCloseBrace:
      error_and_recover(80);
      if (tok() == kSemicolon) next();
      return;
    case kSemicolon:
      unreachable_warning();
      next();
      return;
    case kCloseParen:
      error_and_recover(110);
      if (tok() == kSemicolon) next();
      return;
    case kOpenBrace:
      // compound_statement stops at the closing brace without consuming it, so the brace is
      // skipped here. For a function body it stays current, which lets function_end record its
      // position.
      compound_statement();
      next();
      return;
    case kEndOfInputToken:
      report_error_M00(4);
      return;
    case 60: statement_info(3); unreachable_warning(); return goto_statement();
    case 67: statement_info(3); unreachable_warning(); return break_statement();
    case 68: statement_info(3); unreachable_warning(); return continue_statement();
    case 72: statement_info(3); unreachable_warning(); return return_statement();
    case 85: statement_info(3); unreachable_warning(); return switch_statement_M15();
    case kStatementKw: statement_info(3); unreachable_warning(); return keyword_statement();
    case 61: unreachable_warning(); return do_statement();
    case 87: unreachable_warning(); return while_statement();
    case 80: statement_info(1); unreachable_warning(); return for_statement();
    // No statement_info here: if_statement opens the record itself after noting the list tail, so
    // that a dropped branch takes its position record along.
    case 81: unreachable_warning(); return if_statement();
    case 76: return case_label();
    case 77: return default_label();
    case kElseKw:
      report_error_M00(82);
      next();
      return statement();
    default:
      (void)s;
      statement_info(3);
      unreachable_warning();
      expression_statement();
  }
}

}  // namespace

void compound_statement() {
  StatementState& s = statements();
  DeclarationState& d = run().declarations;
  const std::int32_t saved_offset = s.auto_offset;
  push_block_level();
  next();
  // Remembers the tail before the declarations add records, so the scope record can be inserted in
  // front of them.
  CvmRecord* tail = list_tail();
  while (tok() != kCloseBrace && tok() != kEndOfInputToken && external_declaration() != 0) {
  }
  // The debugger's scope of the block stands in front of its declarations'
  // records: a function's outermost block always has one, an inner one
  // when it declared names.
  const int level = d.block_level;
  // Must be worked out before pop_block_level, while the block's level mark is still the last one.
  const bool declared = d.saved.size() > static_cast<std::size_t>(d.level_marks.back());
  CvmRecord* scope = nullptr;
  if (debugging() && (declared || level <= 2)) {
    ModuleState& m = run().module;
    CvmRecord* end = m.list_tail;
    // Moving the tail back makes the new record go in behind the old position. If the declarations
    // added no records, the scope record is now the last one and becomes the tail; otherwise the
    // former tail stays valid.
    m.list_tail = tail;
    scope = new_list_record(level < 3 ? -123 : -124);
    m.list_tail = end == tail ? scope : end;
  }
  while (tok() != kCloseBrace) {
    if (tok() == kEndOfInputToken) {
      report_error_M00(4);
      break;
    }
    const std::uint32_t before = sc().tokens_read;
    statement();
    // Recovery stops at a token a statement can start with; one that did
    // not move on is skipped, so no input loops.
    if (sc().tokens_read == before && tok() != kCloseBrace) next();
  }
  if (scope != nullptr && level > 2) append_CVM(-125);
  // The number is read before and after pop_block_level, and the two values bound the block's
  // locals. With 5 before and 8 after, parst is 5 and aux is 7; with no change, aux is one less
  // than parst, an empty range.
  const int first_local = d.local_number;
  pop_block_level();
  if (scope != nullptr) {
    scope->value = reinterpret_cast<std::intptr_t>(s.function);
    scope->parst = first_local;
    scope->aux = d.local_number - 1;
    if (level <= 2) d.function_scope = scope;
  }
  // Sibling blocks share the frame space.
  s.auto_offset = saved_offset;
}

// Parses both branches whatever the condition, then drops the dead one. In k, 0 means the
// condition is decided at run time, 1 that it is constantly false, -1 that it is constantly true.
// A label inside a branch turns k to 0, since a goto may enter it.
void if_statement() {
  StatementState& s = statements();
  LoopState saved = s.loop;
  const int saved_returns = s.return_count;
  CvmRecord* saved_last_return = s.last_return;
  const int saved_labelled = s.labelled;
  const std::int32_t errors = run().diagnostics.error_count;
  s.labelled = 0;
  Am* then_label = new_label(0, kThenLabel);
  Am* else_label = new_label(0, kElseLabel);
  s.loop.then_label = then_label;
  s.loop.else_label = else_label;
  // The tail is noted before the condition, so for k == 1 the drop removes the position record,
  // the condition and the first branch together.
  CvmRecord* tail = list_tail();
  statement_info(3);
  int k = 0;
  next();
  if (tok() != kOpenParen) {
    error_and_recover(47);
  } else {
    next();
    es().condition_false = else_label;
    es().condition_true = then_label;
    if (full_expression(2) == 0) {
      k = es().condition_code;
      if (tok() != kCloseParen) {
        error_and_recover(48);
        k = 0;
      } else {
        if (k == -1) emit_step_mark();
        next_statement_token(8);
      }
    }
  }
  // Any error since the start, in the condition or its parentheses, makes the constant result
  // unusable: k becomes 0 and nothing is dropped. If recovery stopped at else, there is no first
  // branch to parse.
  const bool condition_failed = run().diagnostics.error_count != errors;
  if (condition_failed) k = 0;
  if (k == 0) emit_label(then_label);
  if (!(condition_failed && tok() == kElseKw)) {
    if (condition_failed && tok() == kSemicolon) next();
    else statement();
  }
  int then_labelled = s.labelled;
  if (s.labelled) k = 0;
  const int r1 = s.reachable;
  int else_labelled = 0;
  if (tok() == kElseKw) {
    Am* end_label = nullptr;
    CvmRecord* tail2 = nullptr;
    if (k == 1) {
      drop_cvms_after(tail);
      // The returns of the dropped branch no longer exist. Without this, last_return could point
      // to an unlinked record and function_end would hang the exit label on it.
      s.return_count = saved_returns;
      s.last_return = saved_last_return;
    } else {
      tail2 = list_tail();
      // The jump is written for k == -1 as well, because it is not yet known whether the else
      // branch holds a label. If it does, the jump is needed to pass over it; if not, the jump
      // goes with everything behind tail2.
      if (r1 || k == -1) {
        end_label = new_label(0, kEndIfLabel);
        emit_jump(end_label);
      }
      emit_label(else_label);
    }
    next();
    s.reachable = 1;
    s.labelled = 0;
    const int returns_before_else = s.return_count;
    CvmRecord* last_before_else = s.last_return;
    statement();
    else_labelled = s.labelled;
    if (s.labelled) {
      if (k == 1) k = 0;
      if (k == -1) k = 0;
    }
    s.reachable = s.reachable || r1;
    if (k == -1 && tail2 != nullptr) {
      drop_cvms_after(tail2);
      s.return_count = returns_before_else;
      s.last_return = last_before_else;
      s.reachable = r1;
    } else if (k == 0 && end_label != nullptr) {
      emit_label(end_label);
    }
  } else {
    if (k == 1) {
      drop_cvms_after(tail);
      s.return_count = saved_returns;
      s.last_return = saved_last_return;
    } else if (k == 0) {
      emit_label(else_label);
    }
    // Without else, a false condition passes over the branch, so control goes on behind it. Only a
    // constantly true condition makes this depend on how the branch ended.
    s.reachable = k == -1 ? r1 : 1;
  }
  s.loop.then_label = saved.then_label;
  s.loop.else_label = saved.else_label;
  // Labels of both branches are passed outward, so an enclosing if doesn't drop them either.
  s.labelled = saved_labelled | then_labelled | else_labelled;
}

namespace {

void function_begin(Am* function) {
  StatementState& s = statements();
  s.function = function;
  s.nesting = 0;
  s.descriptor = descriptor(unqualified_type(function->type));
  s.reachable = 1;
  s.labelled = 0;
  s.return_count = 0;
  s.last_return = nullptr;
  s.pending_info = nullptr;
  s.loop = LoopState{};
  s.sw = SwitchState{};
  s.loop_weight = 1;
  s.user_labels.clear();
  if (cfe().static_autos) {
    // Static autos are laid out in the temp segment behind what earlier functions took;
    // function_end writes the maximum back as the new size.
    s.auto_offset = run().module.segments[kTempSegment].size;
  } else {
    s.auto_offset = kAutoBase;
  }
  s.auto_maximum = s.auto_offset;
  if (!s.first_function_done && flavour() == 2)
    for (int i = 0; i < run().options.debug_level; ++i) append_CVM(-209);
  s.first_function_done = true;
  // The function symbol serves as its own label here. This record has to come before the -144
  // entry record.
  CvmRecord* label = append_CVM(-3);
  label->left = function;
  label->value = reinterpret_cast<std::intptr_t>(function);
  if (debugging()) {
    CvmRecord* info = append_CVM(-4);
    info->left = reinterpret_cast<void*>(static_cast<std::intptr_t>(14));
    set_start(info);
    set_end(info);
    s.descriptor->positions[0] = static_cast<std::int16_t>(info->info);
    s.descriptor->positions[1] = static_cast<std::int16_t>(reinterpret_cast<std::intptr_t>(info->right));
  }
  CvmRecord* enter = append_CVM(-144);
  enter->value = reinterpret_cast<std::intptr_t>(function);
}

bool is_void(const Type* t) { return unqualified_type(t)->kind == kVoid; }

void function_end() {
  StatementState& s = statements();
  // These pointers lead into user_labels, so the table may be cleared only after the messages are
  // out. Sorting by order reports labels in the sequence of their first mention.
  std::vector<const UserLabel*> labels;
  labels.reserve(s.user_labels.size());
  for (const auto& [node, e] : s.user_labels) labels.push_back(&e);
  std::sort(labels.begin(), labels.end(), [](const UserLabel* a, const UserLabel* b) { return a->order < b->order; });
  for (const UserLabel* e : labels) {
    cfe().msg_text = e->name;
    if (e->defined == 0) report_error_M00(77);
    else if (e->uses == 0 && cfe().global_typecheck) report_warning_M00(e->defined == 1 ? 21 : 13);
  }
  s.user_labels.clear();
  // Control can fall off the end, so an implicit return is added. Warning 22 follows for a
  // function that is neither void nor main when global_typecheck is on.
  if (s.reachable) {
    if (debugging() && s.pending_info == nullptr) {
      statement_info_end(3);
      if (s.return_count > 0) emit_step_mark();
    }
    emit_return();
    if (cfe().global_typecheck && s.function->name != run().symbols.main_node && !is_void(s.descriptor->return_type))
      report_warning_M00(22);
  } else {
    s.reachable = 1;
  }
  if (cfe().static_autos) {
    run().module.segments[kTempSegment].size = s.auto_maximum;
    s.descriptor->auto_size = 0;
  } else {
    std::int32_t maximum = s.auto_maximum;
    const int align = cfe().stack_align;
    // Rounds up to a multiple of the alignment before the base is taken off. With an alignment of
    // 4 and a maximum of 100000010, this gives 100000012 and a frame of 12 bytes.
    if (align > 1) maximum = (maximum + align - 1) / align * align;
    s.descriptor->auto_size = maximum - kAutoBase;
  }
  append_CVM(-146);
  // With two or more returns, the last one gets a label placed just before its -145 record, and
  // the descriptor keeps it as exit_label. The -146 record already stands behind, so the saved
  // tail can be put back unchanged.
  if (s.return_count >= 2 && s.last_return != nullptr) {
    Am* exit = new_label(0, kExitLabel);
    CvmRecord* at = s.last_return->prev;
    ModuleState& m = run().module;
    CvmRecord* saved_tail = m.list_tail;
    m.list_tail = at;
    emit_label(exit);
    m.list_tail = saved_tail;
    s.descriptor->exit_label = exit;
  }
  s.descriptor->return_count = static_cast<std::int16_t>(s.return_count);
  s.function = nullptr;
}

}  // namespace

// function_begin has to run first, since it resets the state the statements add to, and
// function_end last, while the closing brace is still the current token. The scanner flag is put
// back to its former value rather than cleared.
void function_body(Am* function) {
  const bool saved = sc().in_function_body;
  sc().in_function_body = true;
  function_begin(function);
  StatementState& s = statements();
  const std::int32_t saved_offset = s.auto_offset;
  compound_statement();
  s.auto_offset = saved_offset;
  function_end();
  sc().in_function_body = saved;
}

}  // namespace compiler
