// The statement-tree builder: one walk over a function's linear (postfix)
// CVM run re-links it in place. Every operator takes its operands from the
// records just before it, so a tree is complete when its root is reached;
// the walk keeps no stack of its own beyond the ?: label stack, whose depth
// the front end's ?: nesting limit bounds.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/statements.h"
#include "compiler/frontend/tree_builder.h"
#include "runtime/soft_float.h"

namespace compiler {
namespace {

// One case of a table switch as the code generator reads it, in value
// order, the default last.
TreeState& ts() { return tree_state(); }
const CfeData& cfe() { return run().cfe; }

[[noreturn]] void illegal(int op) { report_internal_error_M00("build_tree - M26", "illegal CVM", op, 0); }

bool is_conditional_jump(const CvmRecord* r) { return r->op == kOpJumpIfZero || r->op == kOpJumpIfNotZero; }
bool is_jump(const CvmRecord* r) { return r->op == kOpJump || is_conditional_jump(r); }
bool is_label(const CvmRecord* r) { return r != nullptr && r->op == kCvmLabel; }

// Takes a record out of the statement chain.
void unlink(CvmRecord* r) {
  if (r->prev != nullptr) r->prev->next = r->next;
  if (r->next != nullptr) r->next->prev = r->prev;
  r->next = r->prev = nullptr;
}

void link_before(CvmRecord* at, CvmRecord* r) {
  r->prev = at->prev;
  r->next = at;
  if (at->prev != nullptr) at->prev->next = r;
  at->prev = r;
}

void link_after(CvmRecord* at, CvmRecord* r) {
  r->prev = at;
  r->next = at->next;
  if (at->next != nullptr) at->next->prev = r;
  at->next = r;
}

// Deletes a statement-chain record, with its reference when it is a jump.
void delete_statement(CvmRecord* r) {
  if (is_jump(r)) delete_connection_M26(r, label_of(r));
  unlink(r);
  return_element_M26(r);
}

void fold_discards(CvmRecord* cursor);

// The record just before the cursor, taken out of the chain: labels before
// it move in front of the operand that precedes them, and a discard chain
// becomes a sequence around the last operand.
CvmRecord* take_operand(CvmRecord* cursor) {
  CvmRecord* before = cursor->prev;
  if (is_label(before)) {
    CvmRecord* first = before;
    while (is_label(first->prev)) first = first->prev;
    CvmRecord* operand = first->prev;
    if (operand == nullptr || operand == ts().enter) illegal(cursor->op);
    // The run first..before moves in front of the operand.
    CvmRecord* last = before;
    first->prev->next = cursor;
    cursor->prev = first->prev;
    first->prev = operand->prev;
    if (operand->prev != nullptr) operand->prev->next = first;
    last->next = operand;
    operand->prev = last;
  }
  before = cursor->prev;
  if (before != nullptr && before->op == kOpDiscard && ts().last_operand != nullptr &&
      ts().last_operand->prev == cursor) {
    fold_discards(cursor);
    before = cursor->prev;
  }
  if (before == nullptr || before == ts().enter || before->op >= -99 || before->op == kOpFunctionEnd)
    illegal(cursor->op);
  unlink(before);
  before->prev = cursor;
  ts().last_operand = before;
  return before;
}

// D (the -190 before the cursor) and the -190 records before it become a
// sequence whose left is the last operand taken.
void fold_discards(CvmRecord* cursor) {
  CvmRecord* d = cursor->prev;
  CvmRecord* first = d;
  while (first->prev != nullptr && first->prev->op == kOpDiscard) first = first->prev;
  CvmRecord* operand = ts().last_operand;
  CvmRecord* before = first->prev;
  if (before != nullptr) before->next = cursor;
  cursor->prev = before;
  CvmRecord* carried = new_tree_record(kOpDiscard, d->parst, 0, 0);
  carried->left = d->left;
  if (carried->left != nullptr) left_of(carried)->prev = carried;
  CvmRecord* chain = carried;
  if (first != d) {
    d->prev->next = carried;
    carried->prev = d->prev;
    chain = first;
  }
  d->op = kOpSequence;
  d->parst = operand->parst;
  d->right = chain;
  chain->prev = d;
  for (CvmRecord* r = chain; r != nullptr; r = r->next) r->info = reinterpret_cast<std::uintptr_t>(d);
  d->next = nullptr;
  replace_CVM_M26(operand, d);
  d->left = operand;
  operand->prev = d;
  operand->next = nullptr;
  ts().last_operand = d;
}

void unary_step(CvmRecord* c) {
  CvmRecord* operand = take_operand(c);
  c->left = operand;
  c->right = nullptr;
}

void binary_step(CvmRecord* c, bool exchange) {
  CvmRecord* first = take_operand(c);
  c->left = first;
  c->right = nullptr;
  CvmRecord* second = take_operand(c);
  // A fold may have put a sequence in the first operand's place.
  c->right = second;
  if (exchange) std::swap(c->left, c->right);
}

void swap_parst_aux(CvmRecord* c) { std::swap(c->parst, c->aux); }

Am* make_label(int kind) {
  Am* am = new_label(0, kind);
  return am;
}

// ---- calls ----

int return_parst(const FunctionDescriptor* d) {
  const int p = parst_of(d->return_type);
  return reduce_parst_M30(p);
}

const FunctionDescriptor* call_descriptor(const CvmRecord* call) {
  return reinterpret_cast<const FunctionDescriptor*>(call->value);
}

void argument_record(CvmRecord* c) {
  unary_step(c);
  CvmRecord* value = left_of(c);
  // Comma discards in front of the value become a sequence with it.
  if (c->prev != nullptr && c->prev->op == kOpDiscard) {
    CvmRecord* first = c->prev;
    while (first->prev != nullptr && first->prev->op == kOpDiscard) first = first->prev;
    CvmRecord* before = first->prev;
    CvmRecord* seq = new_tree_record(kOpSequence, value->parst, 0, 0);
    CvmRecord* last = c->prev;
    before->next = c;
    c->prev = before;
    last->next = nullptr;
    seq->right = first;
    first->prev = seq;
    for (CvmRecord* r = first; r != nullptr; r = r->next) r->info = reinterpret_cast<std::uintptr_t>(seq);
    seq->left = value;
    value->prev = seq;
    c->left = seq;
    seq->prev = c;
    value = seq;
  }
  if (c->op == kOpArgument && c->parst >= 16 && c->parst <= 31 && sizeof_type_M30(c->parst) != sizeof_type_M30(value->parst))
    insert_conversion(value, c->parst);
  CvmRecord* begin = c->prev;
  if (begin == nullptr || begin->op != -132) illegal(c->op);
  unlink(c);
  c->next = right_of(begin);
  if (c->next != nullptr) c->next->prev = c;
  begin->right = c;
  c->prev = begin;
  ts().cursor = begin;
}

void argument_step(CvmRecord* call) {
  GlobalHooks& g = global_X00();
  if (CvmRecord* first = right_of(call)) first->prev = call;
  if (g.call_hook != nullptr) g.call_hook(call, ts().enter);
  if (g.argument_order_filter != nullptr && g.argument_order_filter(call) != 0) return;
  CvmRecord* reversed = nullptr;
  for (CvmRecord* r = right_of(call); r != nullptr;) {
    CvmRecord* next = r->next;
    r->next = reversed;
    if (reversed != nullptr) reversed->prev = r;
    reversed = r;
    r = next;
  }
  call->right = reversed;
  if (reversed != nullptr) reversed->prev = call;
}

// The callee (the cursor) becomes the left of the call-begin record before
// it, which becomes the call.
CvmRecord* call_step(CvmRecord* callee) {
  CvmRecord* begin = callee->prev;
  if (begin == nullptr || begin->op != -132) illegal(callee->op);
  unlink(callee);
  begin->left = callee;
  callee->prev = begin;
  begin->op = kOpCall;
  ts().cursor = begin;
  return begin;
}

void direct_call(CvmRecord* c) {
  Am* function = reinterpret_cast<Am*>(c->value);
  c->op = kOpStaticAddress;
  c->aux = 0;
  const Type* t = unqualified_type(function->type);
  const int code = attr_to_ptr_parst_M30(descriptor(t)->code_memory);
  c->parst = code >= 24 ? code : run().declarations.default_code_pointer;
  c->left = c->right = nullptr;
  CvmRecord* call = call_step(c);
  argument_step(call);
  add_info_rec(c);
  check_return_size(call);
}

void indirect_call(CvmRecord* c) {
  CvmRecord* callee = c->prev;
  const int pointer = c->parst;
  unlink(c);
  free_CVM_M26(c);
  if (callee->parst != pointer) {
    // The callee's record moves into a copy; the old record converts it.
    CvmRecord* copy = alloc_CVM_M26();
    *copy = *callee;
    if (copy->left != nullptr) left_of(copy)->prev = copy;
    if (copy->right != nullptr) right_of(copy)->prev = copy;
    std::memset(static_cast<void*>(&callee->left), 0, sizeof(CvmRecord) - offsetof(CvmRecord, left));
    callee->flags = 0;
    callee->op = kOpConversion;
    callee->parst = pointer;
    callee->aux = copy->parst;
    callee->left = copy;
    copy->prev = callee;
    copy->next = nullptr;
  }
  CvmRecord* call = call_step(callee);
  argument_step(call);
  check_return_size(call);
}

void intrinsic_call(CvmRecord* c) {
  const int count = c->aux;
  CvmRecord* chain = nullptr;
  for (int i = 0; i < count; ++i) {
    CvmRecord* arg = take_operand(c);
    arg->next = chain;
    if (chain != nullptr) chain->prev = arg;
    chain = arg;
  }
  c->left = chain;
  if (chain != nullptr) chain->prev = c;
  c->right = nullptr;
  c->aux = c->parst;
  Am* function = reinterpret_cast<Am*>(c->value);
  const FunctionDescriptor* d = descriptor(unqualified_type(function->type));
  c->parst = return_parst(d);
  if (c->parst == kVoid && (c->next == nullptr || c->next->op != kOpDiscard)) {
    CvmRecord* discard = new_tree_record(kOpDiscard, kVoid, 0, 0);
    replace_CVM_M26(c, discard);
    discard->left = c;
    c->prev = discard;
    ts().cursor = discard;
    return;
  }
  if (c->parst != kVoid) check_intrinsic_return_size(c, d);
}

// ---- ?: records ----

CvmRecord* chain_of(std::initializer_list<CvmRecord*> records, CvmRecord* parent) {
  CvmRecord* first = nullptr;
  CvmRecord* last = nullptr;
  for (CvmRecord* r : records) {
    r->next = nullptr;
    r->prev = last != nullptr ? last : parent;
    if (last != nullptr) last->next = r;
    else first = r;
    last = r;
  }
  return first;
}

CvmRecord* placed_label(int kind) {
  CvmRecord* l = alloc_label_CVM_M26(make_label(kind));
  l->word = 0;
  return l;
}

// A truth value as a ?: over the constants 1 and 0 with three labels.
void expand_qmark_value(CvmRecord* q) {
  add_qmark(ts().qmarks, q);
  CvmRecord* one = new_tree_record(kOpConstant, q->parst, 0, 1);
  CvmRecord* zero = new_tree_record(kOpConstant, q->parst, 0, 0);
  CvmRecord* l20 = placed_label(20);
  CvmRecord* l21 = placed_label(21);
  CvmRecord* l22 = placed_label(22);
  q->right = chain_of({one, zero, l20, l21, l22}, q);
  q->value = reinterpret_cast<std::intptr_t>(label_am(l21));
  setup_label(q, label_am(l21));
}

int logical_parst() { return reduce_parst_M30(cfe().log_type); }

// The labels after J: all but the last hand their references on; the last
// one gets the kind. With none, a new label stands there.
CvmRecord* merge_labels(CvmRecord* after, int kind) {
  CvmRecord* l = after->next;
  if (!is_label(l)) {
    CvmRecord* fresh = placed_label(kind);
    link_after(after, fresh);
    return fresh;
  }
  while (is_label(l->next)) {
    Am* from = label_am(l);
    Am* to = label_am(l->next);
    while (RefLink* link = static_cast<RefLink*>(l->right)) {
      CvmRecord* r = link->record;
      delete_connection_M26(r, from);
      r->value = reinterpret_cast<std::intptr_t>(to);
      setup_label(r, to);
    }
    CvmRecord* next = l->next;
    unlink(l);
    free_CVM_M26(l);
    l = next;
  }
  label_am(l)->type_word = kind;
  return l;
}

// The value after a label: a run of discards and the value record after it
// become one sequence.
CvmRecord* take_value(CvmRecord* label) {
  CvmRecord* v = label->next;
  if (v == nullptr) illegal(kCvmLabel);
  if (v->op != kOpDiscard) return v;
  CvmRecord* last = v;
  while (last->next != nullptr && last->next->op == kOpDiscard) last = last->next;
  CvmRecord* value = last->next;
  if (value == nullptr || value->op >= -99) illegal(kOpDiscard);
  // v becomes the sequence; a new discard carries its expression.
  CvmRecord* carried = new_tree_record(kOpDiscard, v->parst, 0, 0);
  carried->left = v->left;
  if (carried->left != nullptr) left_of(carried)->prev = carried;
  CvmRecord* rest = v->next != value ? v->next : nullptr;
  // Unlink rest..last and value from the chain; v takes value's place.
  v->next = value->next;
  if (value->next != nullptr) value->next->prev = v;
  if (rest != nullptr) last->next = nullptr;
  carried->next = rest;
  if (rest != nullptr) rest->prev = carried;
  v->op = kOpSequence;
  v->parst = value->parst;
  v->right = carried;
  carried->prev = v;
  for (CvmRecord* r = carried; r != nullptr; r = r->next) r->info = reinterpret_cast<std::uintptr_t>(v);
  v->left = value;
  value->prev = v;
  value->next = nullptr;
  return v;
}

bool has_side_effects(const CvmRecord* root);

void convert_values(CvmRecord* q, bool& converted) {
  if (converted) return;
  converted = true;
  CvmRecord* first = right_of(q);
  CvmRecord* second = first->next;
  for (CvmRecord* v : {first, second})
    if (v->parst != q->parst) insert_conversion(v, q->parst);
}

bool in_set(const std::vector<Am*>& set, const Am* am) {
  for (const Am* a : set)
    if (a == am) return true;
  return false;
}

void invert_jump(CvmRecord* j) { j->op = j->op == kOpJumpIfZero ? kOpJumpIfNotZero : kOpJumpIfZero; }

// The main shape: J, the first label, the first value, the closing jump and
// discard, the second label, the second value, the end label.
CvmRecord* rebuild_qmark(CvmRecord* j) {
  CvmRecord* q = j;
  q->op = j->op == kOpJumpIfZero ? kOpQmarkIfZero : kOpQmarkIfNotZero;
  add_qmark(ts().qmarks, q);
  CvmRecord* first_label = merge_labels(q, 20);
  CvmRecord* first_value = take_value(first_label);
  CvmRecord* close = first_value->next;
  if (close == nullptr || close->op != kOpJump) illegal(close != nullptr ? close->op : 0);
  CvmRecord* discard = close->next;
  delete_statement(close);
  if (discard == nullptr || discard->op != kOpDiscard) illegal(discard != nullptr ? discard->op : 0);
  q->parst = discard->parst;
  unlink(discard);
  free_CVM_M26(discard);
  CvmRecord* second_label = merge_labels(first_value, 21);
  CvmRecord* second_value = take_value(second_label);
  CvmRecord* end_label = second_value->next;
  if (!is_label(end_label)) illegal(end_label != nullptr ? end_label->op : 0);
  CvmRecord* after = end_label->next;
  for (CvmRecord* r : {first_value, first_label, second_label, second_value, end_label}) unlink(r);
  q->next = after;
  if (after != nullptr) after->prev = q;
  for (CvmRecord* l : {first_label, second_label, end_label}) l->info = 0, l->word = 0;
  q->right = chain_of({first_value, second_value, first_label, second_label, end_label}, q);
  // Backward search for the jumps of && and || operands into the construct.
  std::vector<Am*> set{label_am(first_label), label_am(second_label)};
  CvmRecord* earliest = nullptr;
  bool converted = false;
  for (CvmRecord* s = q->prev; s != nullptr && s != ts().enter;) {
    if (is_label(s)) {
      set.push_back(label_am(s));
      s = s->prev;
      continue;
    }
    if (s->op == kOpJump) {
      CvmRecord* run_first = s;
      while (run_first->prev != nullptr && run_first->prev->op == kOpJump) run_first = run_first->prev;
      for (CvmRecord* r = s; r != run_first;) {
        CvmRecord* prev = r->prev;
        delete_statement(r);
        r = prev;
      }
      CvmRecord* cj = run_first->prev;
      if (cj == nullptr || !is_conditional_jump(cj)) report_internal_error_M00("quest_label - M26", "No jump!", 0, 0);
      invert_jump(cj);
      delete_connection_M26(cj, label_of(cj));
      cj->value = run_first->value;
      setup_label(cj, label_of(cj));
      delete_statement(run_first);
      s = cj;
    }
    if (is_conditional_jump(s) && in_set(set, label_of(s))) {
      earliest = s;
      s = s->prev;
      continue;
    }
    convert_values(q, converted);
    if (s->op != kOpDiscard) break;
    CvmRecord* run_first = s;
    while (run_first->prev != nullptr && run_first->prev->op == kOpDiscard) run_first = run_first->prev;
    CvmRecord* j2 = run_first->prev;
    while (is_label(j2)) j2 = j2->prev;
    if (j2 == nullptr || !is_jump(j2) || !in_set(set, label_of(j2))) break;
    s = run_first->prev;
  }
  convert_values(q, converted);
  if (earliest == nullptr) return q;
  CvmRecord* e = alloc_CVM_M26();
  e->op = kOpControlExpression;
  e->parst = q->parst;
  CvmRecord* before = earliest->prev;
  CvmRecord* last = q->prev;
  CvmRecord* after_q = q->next;
  last->next = nullptr;
  e->right = earliest;
  earliest->prev = e;
  for (CvmRecord* r = earliest; r != nullptr; r = r->next)
    if (is_jump(r) || r->op == kOpDiscard) r->info = reinterpret_cast<std::uintptr_t>(e);
  e->left = q;
  q->prev = e;
  q->next = nullptr;
  e->prev = before;
  if (before != nullptr) before->next = e;
  e->next = after_q;
  if (after_q != nullptr) after_q->prev = e;
  return e;
}

bool has_side_effects(const CvmRecord* root) {
  std::vector<const CvmRecord*> work{root};
  while (!work.empty()) {
    const CvmRecord* r = work.back();
    work.pop_back();
    if (r == nullptr || r->op >= -99) continue;
    switch (r->op) {
      case kOpCall: case -131: case kOpStore: case -199: case -180:
        return true;
      default:
        if ((r->op >= -169 && r->op <= -155) || (r->op >= -201 && r->op <= -195) || (r->op <= -211 && r->op >= -228))
          return true;
        break;
    }
    work.push_back(left_of(r));
    if (r->op != kCvmLabel) work.push_back(right_of(r));
    if (r != root) work.push_back(r->next);
  }
  return false;
}

// A condition that can be reached but is dropped with its jump keeps its
// effects as an evaluate-and-discard statement.
void drop_condition(CvmRecord* jump) {
  CvmRecord* condition = left_of(jump);
  delete_connection_M26(jump, label_of(jump));
  if (condition != nullptr && has_side_effects(condition)) {
    CvmRecord* d = new_tree_record(kOpDiscard, condition->parst, 0, 0);
    d->left = condition;
    condition->prev = d;
    jump->left = nullptr;
    link_before(jump, d);
  }
  unlink(jump);
  return_element_M26(jump);
}

// A label the reduced shapes delete must have no reference left.
void delete_label(CvmRecord* l) {
  if (label_am(l)->ref_count != 0) report_internal_error_M00("quest_label - M26", "Label has reference", label_am(l)->ref_count, 0);
  unlink(l);
  free_CVM_M26(l);
}

// Deletes a record of a part of the construct that cannot be reached, so
// nothing of it is kept for its effects.
void delete_unreached(CvmRecord* r) {
  if (is_label(r)) delete_label(r);
  else delete_statement(r);
}

// A jump after J: the construct reduces to its second value.
CvmRecord* reduce_jump_after(CvmRecord* j) {
  while (j->next != nullptr && j->next->op == kOpJump) delete_statement(j->next);
  CvmRecord* r = j->next;
  drop_condition(j);
  // The first label and the first value up to the closing jump.
  // Nothing jumps to the first label, so the first value is never reached.
  while (r != nullptr && r->op != kOpJump) {
    CvmRecord* next = r->next;
    delete_unreached(r);
    r = next;
  }
  if (r == nullptr) illegal(0);
  CvmRecord* discard = r->next;
  delete_statement(r);
  CvmRecord* second_label = discard->next;
  delete_statement(discard);
  CvmRecord* value = second_label->next;
  delete_label(second_label);
  CvmRecord* end = value->next;
  delete_label(end);
  return value;
}

// A jump before J: J cannot be reached; the value after T stays.
CvmRecord* reduce_jump_before(CvmRecord* j) {
  CvmRecord* run_last = j->prev;
  CvmRecord* run_first = run_last;
  while (run_first->prev != nullptr && run_first->prev->op == kOpJump) run_first = run_first->prev;
  Am* target = label_of(run_first);
  while (run_first->prev != nullptr && is_conditional_jump(run_first->prev) && label_of(run_first->prev) == label_of(run_last))
    drop_condition(run_first->prev);
  for (CvmRecord* r = run_first; r != j;) {
    CvmRecord* next = r->next;
    delete_statement(r);
    r = next;
  }
  CvmRecord* r = j->next;
  delete_statement(j);
  CvmRecord* value = nullptr;
  while (r != nullptr && r->op != kOpJump) {
    CvmRecord* next = r->next;
    if (is_label(r) && label_am(r) == target) {
      value = next;
      delete_label(r);
      r = next == nullptr ? nullptr : next->next;
      continue;
    }
    delete_unreached(r);
    r = next;
  }
  if (r == nullptr) illegal(0);
  CvmRecord* discard = r->next;
  delete_statement(r);
  CvmRecord* second_label = discard->next;
  delete_statement(discard);
  const bool second_is_target = label_am(second_label) == target;
  CvmRecord* after = second_label->next;
  delete_label(second_label);
  if (second_is_target) value = after;
  for (CvmRecord* x = value->next; x != nullptr;) {
    CvmRecord* next = x->next;
    const bool end = is_label(x) && x->next != nullptr && !is_label(x->next);
    delete_unreached(x);
    if (end || next == nullptr) break;
    x = next;
  }
  return value;
}

// Closes the innermost open ?: when the label is the one on top of the
// stack; the result is the construct's record.
CvmRecord* quest_label(Am* label) {
  TreeState& t = ts();
  if (t.qmark_depth == 0 || t.qmark_labels[t.qmark_depth - 1] != label) return nullptr;
  --t.qmark_depth;
  CvmRecord* j = t.cursor;
  while (j != nullptr && !is_conditional_jump(j)) j = j->prev;
  if (j == nullptr || j == t.enter) illegal(kOpJump);
  if (j->next != nullptr && j->next->op == kOpJump) return reduce_jump_after(j);
  if (j->prev != nullptr && j->prev->op == kOpJump) return reduce_jump_before(j);
  return rebuild_qmark(j);
}

// ---- compares ----

// Bytes of an integer tree type (char, int and long, either sign); 0 for
// any other.
int integer_bytes(int parst) {
  return parst == 1 || parst == 2 ? 1 : parst == 3 || parst == 4 ? 2 : parst == 5 || parst == 6 ? 4 : 0;
}

// Whether the left operand of comparison c is never negative as the
// comparison reads it: the comparison is unsigned, or the operand is an
// unsigned one narrower than the comparison (widened with zeros). An
// unsigned operand of the comparison's own size taken as signed, as in
// (int)u, may be negative.
bool never_negative_operand(const CvmRecord* c, const CvmRecord* left) {
  const auto is_unsigned = [](int p) { return p == 2 || p == 4 || p == 6; };
  if (is_unsigned(c->parst)) return true;
  return is_unsigned(left->parst) && integer_bytes(left->parst) < integer_bytes(c->parst);
}

void compare_tail(CvmRecord* c) {
  CvmRecord* right = right_of(c);
  CvmRecord* left = left_of(c);
  if (never_negative_operand(c, left) && (c->op == -171 || c->op == -174) && right->op == kOpConstant &&
      right->value == 0) {
    CvmRecord* next = c->next;
    const bool jump = next != nullptr && is_conditional_jump(next);
    if (c->op == -174 && jump) invert_jump(next);
    if (!jump) {
      CvmRecord* test = new_tree_record(c->op == -171 ? -203 : -202, logical_parst(), 0, 0);
      link_after(c, test);
    }
    replace_CVM_M26(c, left);
    c->left = nullptr;
    return_element_M26(right);
    free_CVM_M26(c);
    return;
  }
  CvmRecord* next = c->next;
  if (next != nullptr && (next->op == -203 || next->op == -202 || is_conditional_jump(next))) return;
  CvmRecord* q = new_tree_record(kOpQmarkIfZero, logical_parst(), 0, 0);
  replace_CVM_M26(c, q);
  q->left = c;
  c->prev = q;
  expand_qmark_value(q);
}

// ---- bit-field sequences ----

int bit_field_op(int op) {
  switch (op) {
    case -149: return -217; case -150: return -218; case -151: return -219; case -152: return -220;
    case -153: return -221; case -160: return -222; case -161: return -223; case -164: return -224;
    case -165: return -225; case -166: return -226;
    default: return op;
  }
}

// The address names a volatile object, perhaps offset or converted.
bool volatile_place(const CvmRecord* r) {
  switch (r->op) {
    case kOpStaticAddress: case kOpFrameAddress: {
      const AddressRecord* a = address_record(r);
      return a != nullptr && a->am != nullptr && is_volatile_type(a->am->type);
    }
    case kOpPointerAdd: case kOpPointerSubtract: case kOpConversion:
      for (const CvmRecord* operand : {left_of(r), right_of(r)})
        if (operand != nullptr && volatile_place(operand)) return true;
      return false;
    default: return false;
  }
}

// The address is computed again without effect: constants, addresses,
// loads of objects that are not volatile and the arithmetic over them.
bool evaluates_again(const CvmRecord* r) {
  for (; r != nullptr; r = r->next) {
    if (r->op == kOpLoadIndirect && (is_volatile_load(r) || volatile_place(left_of(r)))) return false;
    switch (r->op) {
      case kOpConstant: case kOpStaticAddress: case kOpFrameAddress: case kOpLoadIndirect: case kOpPointerAdd:
      case kOpPointerSubtract: case kOpConversion: case -149: case -150: case -151: case -160: case -161: case -164:
      case -165: case -166:
        break;
      default: return false;
    }
    if (!evaluates_again(left_of(r)) || !evaluates_again(right_of(r))) return false;
  }
  return true;
}

CvmRecord* tree_node(std::int32_t op, std::int32_t parst, std::int32_t aux, std::intptr_t value, CvmRecord* left,
                     CvmRecord* right) {
  CvmRecord* n = new_tree_record(op, parst, aux, value);
  n->left = left;
  n->right = right;
  for (CvmRecord* operand : {left, right}) {
    if (operand == nullptr) continue;
    operand->prev = n;
    operand->next = nullptr;
  }
  return n;
}

CvmRecord* converted_node(CvmRecord* value, int to) {
  return value->parst == to ? value : tree_node(kOpConversion, to, value->parst, 0, value, nullptr);
}

// A field's quotient or remainder in a type of its own: the store r of the
// field's value, read through a copy of the address, converted to that
// type, divided, and converted back.
void field_division(CvmRecord* r, std::int32_t plain, int common) {
  CvmRecord* address = left_of(r);
  CvmRecord* value = right_of(r);
  value->prev = nullptr;
  CvmRecord* load = tree_node(-181, r->parst, r->aux, r->value, copy_tree_M26(address), nullptr);
  load->flags = r->flags & kRecordVolatile;
  CvmRecord* quotient = tree_node(plain, common, 0, 0, converted_node(load, common), value);
  CvmRecord* back = converted_node(quotient, r->parst);
  r->op = -180;
  r->right = back;
  back->prev = r;
  back->next = nullptr;
}

void bit_field_sequence(CvmRecord* c) {
  const bool increment = c->op == -206;
  CvmRecord* r = c->next;
  int plain = 0;
  int plain_parst = 0;
  std::int32_t step = 0;
  // The records up to the final bit-field store are the front end's own.
  while (r != nullptr && r->op != -180) {
    if (r->op == kOpConstant && increment && step == 0) step = static_cast<std::int32_t>(r->value);
    else if (r->op != -181 && r->op != -207 && r->op != kOpConstant) plain = r->op, plain_parst = r->parst;
    if (r->op == kOpFunctionEnd) illegal(c->op);
    r = r->next;
  }
  if (r == nullptr) illegal(c->op);
  for (CvmRecord* x = c; x != r;) {
    CvmRecord* next = x->next;
    unlink(x);
    free_CVM_M26(x);
    x = next;
  }
  ts().cursor = r;
  if (!increment) {
    r->op = bit_field_op(plain);
    binary_step(r, false);
    // A quotient or remainder in a type of its own, and any operation in
    // a floating type.
    const bool floating = is_floating_parst(plain_parst) && plain >= -152 && plain <= -149;
    const bool in_own_type = plain == -152 || plain == -153 || floating;
    if (in_own_type && plain_parst != r->parst) {
      // Otherwise the optimizer keeps the address in a temporary.
      if (evaluates_again(left_of(r))) {
        field_division(r, plain, plain_parst);
      } else if (floating) {
        // The field's routines take the value in the field's type.
        CvmRecord* value = right_of(r);
        CvmRecord* converted = converted_node(value, r->parst);
        r->right = converted;
        converted->prev = r;
        converted->next = nullptr;
      }
    }
    return;
  }
  CvmRecord* k = r->next;
  if (k != nullptr && k->op == kOpConstant && k->value == -step && k->next != nullptr && k->next->op == -149) {
    CvmRecord* add = k->next;
    unlink(k);
    free_CVM_M26(k);
    unlink(add);
    free_CVM_M26(add);
    r->op = step == 1 ? -213 : -214;
  } else {
    r->op = step == 1 ? -215 : -216;
  }
  unary_step(r);
}

// A bit-field store whose value is a store of a constant into another
// field: the inner store becomes a statement of its own before it, and the
// outer one stores the constant as the inner field holds it.
void split_chained_field_store(CvmRecord* outer) {
  CvmRecord* inner = right_of(outer);
  if (inner == nullptr || inner->op != -180) return;
  const CvmRecord* k = right_of(inner);
  if (k == nullptr || k->op != kOpConstant) return;
  CvmRecord* value = new_tree_record(kOpConstant, k->parst, k->aux, k->value);
  const int inner_width = inner->aux & 0xff;
  if (inner_width < (outer->aux & 0xff) && inner_width > 0 && inner_width < 32) {
    const std::uint32_t mask = (std::uint32_t{1} << inner_width) - 1;
    std::uint32_t v = static_cast<std::uint32_t>(value->value) & mask;
    if (is_signed_parst(inner->parst) && (v & (std::uint32_t{1} << (inner_width - 1))) != 0) v |= ~mask;
    value->value = static_cast<std::int32_t>(v);
  }
  replace_CVM_M26(inner, value);
  CvmRecord* statement = new_tree_record(kOpDiscard, inner->parst, 0, 0);
  statement->left = inner;
  inner->prev = statement;
  inner->next = nullptr;
  link_before(outer, statement);
}

// Statement information before a label belongs to the code after the
// label: it moves to just before the next line marker or step mark.
void move_statement_position(CvmRecord* info) {
  if (!is_label(info->next)) return;
  CvmRecord* at = info->next;
  while (at != nullptr && at->op != kOpFunctionEnd && at->op != kOpLineMarker && at->op != -210 && at->op != -209)
    at = at->next;
  if (at == nullptr || at->op == kOpFunctionEnd) return;
  ts().cursor = info->prev;
  unlink(info);
  link_before(at, info);
}

// ---- the walk ----

void step(CvmRecord* c) {
  TreeState& t = ts();
  const int op = c->op;
  switch (op) {
    case -239: case -210: case -128: case -125: case -124: case -123:
      c->left = c->right = nullptr;
      c->info = 0;
      return;
    case -209:
      c->left = c->right = nullptr;
      c->info = 0;
      if ((cfe().debug_flags & 3) == 1) {
        t.cursor = c->prev;
        unlink(c);
        free_CVM_M26(c);
      }
      return;
    case -208: case -206:
      bit_field_sequence(c);
      return;
    case -207:
      report_internal_error_M00("build_tree - M26", "CVM_swap", op, 0);
    case -205: case -204:
      swap_parst_aux(c);
      binary_step(c, true);
      normalize_pointer_add(c);
      return;
    case -203: case -202:
      unary_step(c);
      c->parst = logical_parst();
      c->op = op == -203 ? kOpQmarkIfZero : kOpQmarkIfNotZero;
      expand_qmark_value(c);
      return;
    case -201: case -200:
      swap_parst_aux(c);
      binary_step(c, false);
      fold_compound_assignment(c);
      return;
    case -169: case -168: case -167: case -163: case -162: case -159: case -158: case -157: case -156: case -155:
      binary_step(c, false);
      fold_compound_assignment(c);
      return;
    case -199:
      binary_step(c, false);
      c->parst = left_of(c)->parst;
      return;
    case kOpStore:
      binary_step(c, false);
      insert_store_conversion(c);
      return;
    case kOpLoadIndirect:
      unary_step(c);
      c->aux = 0;
      c->value = 0;
      return;
    case -192: {
      unary_step(c);
      CvmRecord* pointer = left_of(c);
      const int offset_parst = get_ptr_opr_size_M26(pointer->parst);
      CvmRecord* k = new_tree_record(kOpConstant, offset_parst, 0, c->aux);
      CvmRecord* add = new_tree_record(kOpPointerAdd, pointer->parst, offset_parst, 0);
      add->left = pointer;
      pointer->prev = add;
      add->right = k;
      k->prev = add;
      c->left = add;
      add->prev = c;
      c->op = kOpLoadIndirect;
      c->aux = 0;
      c->value = 0;
      return;
    }
    case -191:
      c->op = kOpPointerAdd;
      swap_parst_aux(c);
      binary_step(c, false);
      normalize_pointer_add(c);
      return;
    case kOpDiscard:
      c->info = 0;
      unary_step(c);
      return;
    case -198: case -197: case -196: case -195:
      unary_step(c);
      return;
    case -189:
      unary_step(c);
      c->info = 0;
      return;
    case -188: {
      CvmRecord* call = c->prev;
      if (call == nullptr) illegal(op);
      call->parst = c->parst;
      unlink(c);
      free_CVM_M26(c);
      t.cursor = call;
      return;
    }
    case kOpStructArgument: case kOpArgument:
      argument_record(c);
      return;
    case kOpCall:
      indirect_call(c);
      return;
    case -133:
      direct_call(c);
      return;
    case -132:
      c->parst = return_parst(call_descriptor(c));
      c->right = nullptr;
      c->left = nullptr;
      return;
    case -131:
      intrinsic_call(c);
      return;
    case -185: case -184: {
      Am* am = reinterpret_cast<Am*>(c->value);
      CvmRecord* load = new_tree_record(op == -185 ? kOpFrameAddress : kOpStaticAddress, 0, 0, c->value);
      load->aux = op == -185 ? am->value : 0;
      load->parst = address_parst_of(load);
      unary_step(c);
      c->right = c->left;
      c->left = load;
      load->prev = c;
      c->op = kOpStore;
      c->value = 0;
      split_address_constant(load);
      insert_store_conversion(c);
      return;
    }
    case -183: case -177: {
      Am* am = reinterpret_cast<Am*>(c->value);
      CvmRecord* load = new_tree_record(op == -183 ? kOpFrameAddress : kOpStaticAddress, 0, 0, c->value);
      load->aux = op == -183 ? am->value : 0;
      load->parst = address_parst_of(load);
      c->left = load;
      load->prev = c;
      c->right = nullptr;
      c->op = kOpLoadIndirect;
      c->aux = 0;
      c->value = 0;
      split_address_constant(load);
      return;
    }
    case kOpFrameAddress: case kOpStaticAddress: {
      Am* am = reinterpret_cast<Am*>(c->value);
      c->aux = op == kOpFrameAddress ? am->value : 0;
      c->left = c->right = nullptr;
      c->parst = address_parst_of(c);
      split_address_constant(c);
      return;
    }
    case kOpConstant:
      c->left = c->right = nullptr;
      c->aux = 0;
      return;
    case -181:
      unary_step(c);
      return;
    case -180:
      binary_step(c, false);
      split_chained_field_store(c);
      return;
    case -176: case -175: case -174: case -173: case -172: case -171:
      binary_step(c, true);
      insert_pointer_cast(c);
      warn_constant_compare(c);
      compare_tail(c);
      return;
    case kOpConversion: {
      CvmRecord* before = c->prev;
      if (before != nullptr && before->op == kOpConstant && before->value == 0 && is_integer_parst(before->parst) &&
          !is_floating_parst(c->parst) && !is_floating_parst(c->aux)) {
        before->parst = c->aux;
        unlink(c);
        free_CVM_M26(c);
        t.cursor = before;
        return;
      }
      swap_parst_aux(c);
      unary_step(c);
      opt_cast_add_etc(c);
      return;
    }
    case -166: case -161: case -160: case -153: case -152: case -151: case -150: case -149:
      binary_step(c, true);
      if (op == -149 && cfe().add_of_negation) add_negate_to_subtract(c);
      if (op == -150) minus_one_to_complement(c);
      if (op == -153) unsigned_mod_to_and(c);
      if (op == -161 || op == -160) shift_count_check(c);
      return;
    case -165: case -164:
      binary_step(c, true);
      return;
    case -154: {
      binary_step(c, true);
      for (CvmRecord* operand : {left_of(c), right_of(c)}) {
        if (operand->op == kOpConversion) operand->parst = c->parst;
        else insert_conversion(operand, c->parst);
      }
      c->op = -150;
      return;
    }
    case -148: case -147:
      unary_step(c);
      opt_neg_not(c);
      return;
    case kOpFunctionEnd:
      c->left = c->right = nullptr;
      c->info = 0;
      t.end = c;
      return;
    case kOpReturn: {
      Am* function = function_entry_am(t.enter);
      c->value = reinterpret_cast<std::intptr_t>(descriptor(unqualified_type(function->type)));
      c->left = c->right = nullptr;
      return;
    }
    case kOpFunctionEnter:
      report_internal_error_M00("build_tree - M26", "illegal CVM", op, 0);
    case -143: case -142: case -141: case -140: {
      c->info = 0;
      const auto* node = reinterpret_cast<const CaseNode*>(c->value);
      setup_label(c, node->target);
      if (node->previous_test == nullptr) unary_step(c);
      else c->left = c->right = nullptr;
      return;
    }
    case -139: case -138: {
      unary_step(c);
      c->info = 0;
      // The code generator reads the case list as case entries: the label
      // am in place of the label CVM, and a word pair it may write.
      SwitchCaseEntry* head = nullptr;
      SwitchCaseEntry** tail = &head;
      for (const auto* k = reinterpret_cast<const CaseRecord*>(c->value); k != nullptr; k = k->next) {
        setup_label(c, label_am(k->label));
        auto* e = static_cast<SwitchCaseEntry*>(arena_alloc_M00(sizeof(SwitchCaseEntry)));
        *e = SwitchCaseEntry{nullptr, label_am(k->label), nullptr, k->value};
        *tail = e;
        tail = &e->next;
      }
      c->value = reinterpret_cast<std::intptr_t>(head);
      return;
    }
    case kOpJumpIfNotZero: case kOpJumpIfZero:
      unary_step(c);
      c->info = 0;
      warn_jump_condition(c);
      rewrite_load_bit(c);
      fold_bit_test_jump(c);
      test_bit_field_jump(c);
      setup_label(c, label_of(c));
      return;
    case kOpJump:
      c->left = c->right = nullptr;
      setup_label(c, label_of(c));
      if (c->next != nullptr && c->next->op == kOpDiscard) {
        if (t.qmark_depth >= kMaxQmarkNesting)
          report_internal_error_M00("build_tree - M26", "Too many nested ?-mark operators", t.qmark_depth, 0);
        t.qmark_labels[t.qmark_depth++] = label_of(c);
        t.cursor = c->next;
        t.cursor->left = t.cursor->right = nullptr;
      }
      return;
    case kOpLineMarker:
      set_current_line_M26(c);
      c->left = c->right = nullptr;
      if (t.first_line == nullptr) t.first_line = c;
      return;
    case kCvmStatementPosition:
      move_statement_position(c);
      return;
    case kCvmSourceLine:
    case kCvmAlternative:
      return;
    case kCvmLabel:
      c->info = 0;
      c->word = 0;
      return;
    default:
      illegal(op);
  }
}

}  // namespace

CvmRecord* build_tree(CvmRecord* enter) {
  TreeState& t = ts();
  t.enter = enter;
  t.end = nullptr;
  t.cursor = enter;
  t.last_operand = nullptr;
  t.qmark_depth = 0;
  t.first_line = nullptr;
  t.frame_objects.clear();
  t.frame_objects_known = false;
  free_qmark_list(t.qmarks);
  free_qmark_list(t.hidden);
  enter->left = enter->right = nullptr;
  // Jumps may name labels that stand later in the run: every label CVM is
  // known to its am, with an empty reference chain, before the walk.
  for (CvmRecord* r = enter->next; r != nullptr && r->op != kOpFunctionEnd; r = r->next) {
    if (r->op != kCvmLabel || r->left == nullptr) continue;
    r->right = nullptr;
    label_am(r)->label_cvm = r;
    label_am(r)->ref_count = 0;
  }
  for (;;) {
    CvmRecord* c = t.cursor->next;
    if (c == nullptr) illegal(0);
    t.cursor = c;
    const bool label = c->op == kCvmLabel;
    step(c);
    if (c->op == kOpFunctionEnd && t.end == c) return t.first_line;
    if (label) continue;
    while (t.cursor->next != nullptr && is_label(t.cursor->next)) {
      CvmRecord* result = quest_label(label_am(t.cursor->next));
      if (result == nullptr) break;
      t.cursor = result;
    }
  }
}

}  // namespace compiler

namespace compiler {
namespace {

[[noreturn]] void not_copyable(const char* function, int op) {
  report_internal_error_M00(function, "This kind of element is not implemented", op, 0);
}

// One record's own copy: a floating constant gets its own value, an address
// load its own address record; jumps and ?: records wait in the pending
// links for the copies of their labels.
CvmRecord* copy_record(const CvmRecord* r, CvmRecord* parent, const char* function) {
  TreeState& t = ts();
  if (r->op == kCvmLabel) {
    Am* old_label = label_am(r);
    Am* label = new_label(old_label->segment, old_label->type_word);
    CvmRecord* copy = alloc_label_CVM_M26(label);
    copy->word = 0;
    copy->prev = parent;
    for (RefLink** at = &t.pending; *at != nullptr;) {
      RefLink* link = *at;
      if (label_of(link->record) == old_label) {
        link->record->value = reinterpret_cast<std::intptr_t>(label);
        setup_label(link->record, label);
        *at = link->next;
        link->next = t.free_links;
        t.free_links = link;
      } else {
        at = &link->next;
      }
    }
    return copy;
  }
  if (r->op >= -99) not_copyable(function, r->op);
  CvmRecord* copy = alloc_CVM_M26();
  *copy = *r;
  copy->prev = parent;
  copy->next = nullptr;
  copy->left = copy->right = nullptr;
  if (r->op == kOpConstant && is_floating_parst(r->parst) && r->value != 0) {
    auto* value = static_cast<float_record*>(arena_alloc_M00(sizeof(float_record)));
    *value = *reinterpret_cast<const float_record*>(r->value);
    copy->value = reinterpret_cast<std::intptr_t>(value);
  }
  if ((r->op == kOpStaticAddress || r->op == kOpFrameAddress) && r->value != 0) {
    AddressRecord* a = alloc_addr_rec_M30();
    *a = *address_record(r);
    copy->value = reinterpret_cast<std::intptr_t>(a);
  }
  const bool names_label = is_conditional_jump(r) || r->op == kOpJump || r->op == kOpQmarkIfZero || r->op == kOpQmarkIfNotZero;
  if (names_label) {
    RefLink* link = t.free_links;
    if (link != nullptr) t.free_links = link->next;
    else link = static_cast<RefLink*>(arena_alloc_M00(sizeof(RefLink)));
    link->record = copy;
    link->next = t.pending;
    t.pending = link;
  }
  if (r->op == kOpQmarkIfZero || r->op == kOpQmarkIfNotZero) add_qmark(t.qmarks, copy);
  return copy;
}

// Copies the record, its operands and its next chain, breadth by work list
// so that no input depth reaches the host stack.
CvmRecord* copy_chain(const CvmRecord* first, CvmRecord* parent, const char* function) {
  struct Work {
    const CvmRecord* from;
    CvmRecord* parent;
    void** slot;  // where the copy goes: the parent's left, right or next
  };
  CvmRecord* result = nullptr;
  std::vector<Work> work{{first, parent, reinterpret_cast<void**>(&result)}};
  while (!work.empty()) {
    Work w = work.back();
    work.pop_back();
    CvmRecord* copy = copy_record(w.from, w.parent, function);
    *w.slot = copy;
    if (w.from->next != nullptr)
      work.push_back({w.from->next, copy, reinterpret_cast<void**>(&copy->next)});
    if (w.from->op < -99 && w.from->op != kCvmLabel) {
      // Operands: the right subtree first, then the left one.
      if (w.from->left != nullptr) work.push_back({left_of(w.from), copy, &copy->left});
      if (w.from->right != nullptr) work.push_back({right_of(w.from), copy, &copy->right});
    }
  }
  return result;
}

void free_pending() {
  TreeState& t = ts();
  while (RefLink* link = t.pending) {
    t.pending = link->next;
    link->next = t.free_links;
    t.free_links = link;
  }
}

bool is_address_chain(const CvmRecord* r) {
  while (r->op == kOpPointerAdd || r->op == kOpPointerSubtract) {
    if (right_of(r) == nullptr || right_of(r)->op != kOpConstant) return false;
    r = left_of(r);
  }
  return r->op == kOpConstant || r->op == kOpStaticAddress || r->op == kOpFrameAddress;
}

}  // namespace

CvmRecord* copy_all_M26(CvmRecord* record, CvmRecord* parent) { return copy_chain(record, parent, "copy_all - M26"); }

CvmRecord* copy_tree_M26(CvmRecord* record) {
  free_pending();
  if (record->op >= -99 || record->op == kCvmLabel) not_copyable("copy_tree_M26", record->op);
  if (is_conditional_jump(record)) report_internal_error_M00("copy_tree_M26", "Jump_cc is not implemented", record->op, 0);
  CvmRecord* saved_next = record->next;
  record->next = nullptr;
  CvmRecord* copy = copy_chain(record, nullptr, "copy_all - M26");
  record->next = saved_next;
  free_pending();
  return copy;
}

CvmRecord* copy_simple_expr_M26(CvmRecord* record) {
  if (is_address_chain(record)) return copy_tree_M26(record);
  if (auto check = run().behaviour.copy_expression_check; check != nullptr && check(record) != 0)
    return copy_tree_M26(record);
  return nullptr;
}

}  // namespace compiler
