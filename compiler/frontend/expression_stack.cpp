// The expression stack and its entry points: operand and operator lists
// reused from one expression to the next, full and constant expressions,
// primary expressions with the module's string literals, and the postfix
// operators.
#include <cstdio>
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"

namespace compiler {

// Parses C expressions into two linked lists kept in the expression state: operand elements, with
// s.top as the current operand, and operators that point at the elements they use and produce. A
// reader leaves its operand on top and returns 0, or returns 1 on failure, so callers take
// es().top right after a successful call. Moving top or last back shortens a list, and the nodes
// beyond stay linked for the next push. full_expression resets both lists and passes the finished
// operators on to CVM generation, while constant_expression can run inside another expression and
// restores its state. Operators stand in evaluation order, so calls splice the list with
// move_operators.
int advance() { return scan_M07(); }

// Relies on flag 0x10000, which undeclared_identifier sets in the descriptor of an implicitly
// declared function. A call through a pointer is not intrinsic, because call_expr makes its callee
// a computed element.
bool is_intrinsic_call(const Element* callee) {
  if (callee->kind != kAddressElement || callee->am == nullptr) return false;
  const Type* t = unqualified_type(callee->type);
  return t->kind == kFunction && (descriptor(t)->flags & 0x10000) != 0;
}

namespace {

CfeData& cfe() { return run().cfe; }

// No constructor runs, so T must be a type for which all-zero bytes are a valid start state.
template <typename T>
T* make() {
  auto* p = static_cast<T*>(arena_alloc_M00(sizeof(T)));
  std::memset(static_cast<void*>(p), 0, sizeof(T));
  return p;
}

// The bottom element and the anchor operator live as long as the module.
void start_stack() {
  ExpressionState& s = es();
  // Both entry points call this, and just the first call does the work; the later ones keep the
  // nodes already allocated.
  if (s.started) return;
  s.started = true;
  s.bottom = make<Element>();
  s.bottom->type = simple_type(kErrorType);
  s.top = s.bottom;
  // The anchor keeps s.last non-null, so push_operator can link through it without a test. An
  // operator list is empty when s.last equals the anchor.
  s.anchor = make<Operator>();
  s.anchor->op = kDropOp;
  s.last = s.anchor;
  s.one = new_float_G03();
  long_to_float_G03(1, s.one);
  s.minus_one = new_float_G03();
  long_to_float_G03(-1, s.minus_one);
}

}  // namespace

// Takes the spare node after the top if there is one, and allocates only at the end of the chain.
// An element above a lowered top is therefore overwritten by a later push, so a pointer to it must
// not be kept past that point.
Element* push_element(int kind, Type* type) {
  ExpressionState& s = es();
  Element* e = s.top->next;
  if (e == nullptr) {
    e = make<Element>();
    e->prev = s.top;
    s.top->next = e;
  }
  // The node may hold data of an earlier operand, so each field except the links is reset. Callers
  // set am, value or real afterwards.
  e->kind = kind;
  e->am = nullptr;
  e->type = type;
  e->address_parst = 0;
  e->value = 0;
  e->real = nullptr;
  s.top = e;
  return e;
}

// Serves integral constants: the value goes into value and real stays null. Floating constants are
// pushed by primary_expr, which fills real instead.
Element* push_constant(Type* type, std::int32_t value) {
  Element* e = push_element(kConstantElement, type);
  e->value = value;
  return e;
}

// Appends after s.last and reuses spare nodes as push_element does. Operands are referred to by
// pointer, so reordering the element list does not disturb operators already built.
Operator* push_operator(int op, Element* left, Element* right, Element* result) {
  ExpressionState& s = es();
  Operator* o = s.last->next;
  if (o == nullptr) {
    o = make<Operator>();
    o->prev = s.last;
    s.last->next = o;
  }
  o->op = op;
  o->left = left;
  o->right = right;
  o->result = result;
  o->extra = 0;
  s.last = o;
  return o;
}

// The element must lie between the bottom and the top, since both of its neighbours are followed
// without a null test. With P, e, T and spare node S in the list, the result is P, T, e, S and e
// is the top.
void element_to_top(Element* e) {
  ExpressionState& s = es();
  if (e == s.top) return;
  e->prev->next = e->next;
  e->next->prev = e->prev;
  e->prev = s.top;
  e->next = s.top->next;
  if (e->next != nullptr) e->next->prev = e;
  s.top->next = e;
  s.top = e;
}

// q A B becomes q B A, where A runs from after q to p and B from after p
// to the last operator; p becomes the last operator.
void move_operators(Operator* p, Operator* q) {
  ExpressionState& s = es();
  // With p equal to q the range A is empty, and with p last the range B is empty; nothing has to
  // move then. Past this test both first pointers are real operators.
  if (p == q || p == s.last) return;
  Operator* a_first = q->next;
  Operator* b_first = p->next;
  Operator* b_last = s.last;
  Operator* spare = b_last->next;  // the reusable elements beyond the list
  q->next = b_first;
  b_first->prev = q;
  b_last->next = a_first;
  a_first->prev = b_last;
  // The spare nodes are hung behind the new last operator. Otherwise they would stay linked behind
  // B, in the middle of the list, or be lost for reuse.
  p->next = spare;
  if (spare != nullptr) spare->prev = p;
  s.last = p;
}

void cut_operators(Operator* p) { es().last = p; }

// Looks at the last operator alone. A caller may then change that operator in place, as
// member_access does, because nothing has been listed after it.
Operator* last_producer(const Element* e) {
  Operator* last = es().last;
  return last != es().anchor && last->result == e ? last : nullptr;
}

int expression_error(int n) {
  error_and_skip_M00(n, es().recovery);
  return 1;
}

// Lowering the snapshot makes it differ from the error count, just as a new error would. With both
// at 3 the snapshot becomes 2, so the later equality tests fail; from 0 it becomes -1, which also
// stops CVM generation. Repeated calls only widen the gap.
void quiet_failure() { --es().error_snapshot; }

// Bounds the recursion of the parser, so that deeply nested source ends in a diagnostic and not in
// an exhausted call stack.
void enter_nesting() {
  if (++es().nesting > kMaxExpressionNesting) {
    cfe().msg_text = "expression nesting deeper than 256";
    report_error_M00(105);
    fatal_abort_M00();
  }
}

void leave_nesting() { --es().nesting; }

// On failure the level stays raised. That does no harm, since full_expression starts again from
// zero and constant_expression puts back the count it saved.
int nested(int (*read)()) {
  enter_nesting();
  if (read() != 0) return 1;
  leave_nesting();
  return 0;
}

// ---- entry points ----

namespace {

// Makes the value a computed one of its own type (op 53) unless the last
// operator computed it; with drop, evaluates and drops it (op 45).
void finish_value(bool drop) {
  ExpressionState& s = es();
  Element* value = s.top;
  // In "a, b" with plain variables, a has no producing operator and gets a copy first, while the
  // result of i++ is already computed by the last operator and is used as it is. The kind test
  // depends on the numeric order of the element kinds.
  if (last_producer(value) == nullptr || value->kind < kComputedElement || value->kind == kLabelObjectElement) {
    Element* copy = push_element(kComputedElement, value->type);
    push_operator(kCopyOp, value, nullptr, copy);
    value = copy;
  }
  if (drop) push_operator(kDropOp, value, nullptr, nullptr);
}

}  // namespace

int expression(int single, int discard) {
  if (assignment_expr() != 0) return 1;
  bool comma = false;
  while (token() == kComma) {
    if (single != 0) {
      // A comma in a constant context ends the expression.
      break;
    }
    comma = true;
    // A constant on the left of a comma has no effect to keep, so no operator is listed for it.
    if (!is_constant(es().top)) finish_value(true);
    advance();
    if (assignment_expr() != 0) return 1;
  }
  // With a comma the last value is also turned into a computed one, so "(a, b)" gives a copy of b
  // and not the variable. When discard is set, the same call drops the value as well.
  if (comma || discard != 0) finish_value(discard != 0);
  return 0;
}

namespace {

bool is_true_constant(const Element* e) {
  if (is_float_parst(parst_of(e->type))) return !is_zero_float_G03(e->real);
  // The stored value may be wider than its type, so it is reduced first: 0x100 in an unsigned
  // 8-bit type counts as false.
  return normalized_value(e->value, parst_of(e->type)) != 0;
}

// What a statement does with its expression's value: the condition's
// jump, the returned value, the switch selector.
int finish_statement_expression(int kind) {
  ExpressionState& s = es();
  Element* value = s.top;
  switch (kind) {
    case 1: {
      const FunctionDescriptor* f = run().declarations.current_function;
      Type* target = f != nullptr ? f->return_type : simple_type(kInt);
      if (comp_test_M20(value, target, 2) != 0) return expression_error(131);
      // The compatibility test may have pushed a conversion, so the value to return is read from
      // the top again.
      value = s.top;
      Element* object = push_element(kAddressElement, target);
      object->am = f != nullptr ? f->hidden_return : nullptr;
      Element* result = push_element(kComputedElement, target);
      push_operator(kReturnOp, value, object, result);
      return 0;
    }
    case 2: case 3: {
      if (type_required_M16(value->type, 3) != 0) return 1;
      const bool jump_when_zero = kind == 2;
      Am* target = jump_when_zero ? s.condition_false : s.condition_true;
      if (is_constant(value) && value->kind != kErrorElement && parst_of(value->type) != kErrorType) {
        // For kind 2, a constant 0 gives false != true, so the jump is taken and listed without a
        // condition. A constant 1 gives true != true, so nothing is listed and control falls
        // through. condition_code tells the caller which happened: 1 jumps, -1 does not, and 0
        // stays for a condition decided at run time.
        const bool jumps = is_true_constant(value) != jump_when_zero;
        s.condition_code = jumps ? 1 : -1;
        if (jumps) push_operator(kJumpOp, nullptr, nullptr, label_element(target));
        return 0;
      }
      condition_jump(jump_when_zero ? kJumpZeroOp : kJumpNonZeroOp, target);
      return 0;
    }
    case 4: {
      if (type_required_M16(value->type, 0) != 0) return 1;
      // The switch operator takes a computed value, so a constant or a plain variable is copied
      // into one first.
      if (is_constant(value) || last_producer(value) == nullptr) {
        Element* copy = push_element(kComputedElement, value->type);
        push_operator(kCopyOp, value, nullptr, copy);
        value = copy;
      }
      push_operator(kSwitchOp, value, nullptr, nullptr);
      return 0;
    }
    case 5: {
      if (comp_test_M20(value, s.initializer_type, 3) != 0) return expression_error(132);
      value = s.top;
      // An address counts as constant unless the object is in the frame segment, whose objects
      // have no address fixed before the program runs.
      const bool named = value->kind == kAddressElement && value->am != nullptr &&
                         value->am->segment != kFrameSegment;
      // Error elements and error types pass, since their failure has been recorded already and a
      // second diagnostic would add nothing.
      if (value->kind != kConstantElement && !named && value->kind != kErrorElement &&
          parst_of(value->type) != kErrorType)
        return expression_error(133);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

// The kind selects the context: 0 and 6 discard the value, 1 returns it, 2 and 3 jump on it, 4
// switches on it, and 5 reads a static initializer. Kinds 5 and 6 stop at a comma. Kind 5 produces
// no CVM and leaves its operand on top of the stack.
int full_expression(int kind) {
  start_stack();
  ExpressionState& s = es();
  s.top = s.bottom;
  s.last = s.anchor;
  s.error_snapshot = run().diagnostics.error_count;
  s.recovery = 0;
  s.constant_context = false;
  s.nesting = 0;
  s.conditional_nesting = 0;
  s.sizeof_nesting = 0;
  s.call_types.clear();
  // The position is taken before parsing, because the scanner has moved past the expression by the
  // time the CVM is made.
  const std::int32_t line = run().scanner.current.line;
  const char* file = run().scanner.current.file;
  const int column = run().scanner.current.column;
  s.condition_code = 0;
  s.constant_context = kind == 5;
  const int failed = expression(kind >= 5 ? 1 : 0, kind == 0 || kind == 6 ? 1 : 0);
  if (failed != 0) return 1;
  // Skipped after a new error or a quiet failure, as the top operand may then be unusable for a
  // jump, a return or a switch.
  if (kind != 0 && s.error_snapshot == run().diagnostics.error_count && finish_statement_expression(kind) != 0)
    return 1;
  // CVM is made just while the module has no errors at all; after the first one, expressions are
  // still parsed for their diagnostics. An empty operator list, such as that of a constant
  // condition that does not jump, has nothing to generate.
  if (kind != 5 && run().diagnostics.error_count == 0 && s.error_snapshot == 0 && s.last != s.anchor) {
    integral_adjust();
    make_CVM_expr_M24(line, file, column);
  }
  return 0;
}

// May be called while another expression is half built. Its operands and operators go above the
// caller's and become spare nodes when top and last are put back. Nothing between the save and the
// restore may return early.
int constant_expression(std::int32_t& result, int recovery) {
  start_stack();
  ExpressionState& s = es();
  Element* saved_top = s.top;
  Operator* saved_last = s.last;
  const std::int32_t saved_snapshot = s.error_snapshot;
  const int saved_recovery = s.recovery;
  const bool saved_context = s.constant_context;
  // A failed expression leaves its nesting counts raised; the caller's
  // counts come back, while nested expressions still count against the
  // bounds.
  const int saved_nesting = s.nesting, saved_conditionals = s.conditional_nesting, saved_sizes = s.sizeof_nesting;
  const std::size_t saved_calls = s.call_types.size();
  s.error_snapshot = run().diagnostics.error_count;
  s.recovery = recovery;
  s.constant_context = true;
  int failed = expression(1, 0);
  // Catches failures that returned 0, such as an undeclared name, which pushes an error element
  // and lets parsing go on.
  if (failed == 0 && s.error_snapshot != run().diagnostics.error_count) failed = 1;
  if (failed == 0) {
    Element* value = s.top;
    if (value->kind != kConstantElement || is_float_parst(parst_of(value->type))) {
      if (value->kind != kConstantElement) failed = expression_error(133);
      else failed = type_required_M16(value->type, 0);
    } else {
      // The value is reduced to its type's width and then narrowed to 32 bits, so an unsigned
      // 32-bit constant above 0x7fffffff comes back negative.
      result = static_cast<std::int32_t>(normalized_value(value->value, parst_of(value->type)));
    }
  }
  // A failed constant still gets a value, and a different one each time, so that two failures do
  // not look like equal constants to the caller.
  if (failed != 0) result = s.failure_value++;
  s.top = saved_top;
  s.last = saved_last;
  s.error_snapshot = saved_snapshot;
  s.recovery = saved_recovery;
  s.constant_context = saved_context;
  s.nesting = saved_nesting;
  s.conditional_nesting = saved_conditionals;
  s.sizeof_nesting = saved_sizes;
  // A failed call returns before its pop_back, so types of unfinished inner calls may remain. The
  // resize drops them and keeps the caller's open calls.
  s.call_types.resize(saved_calls);
  return failed;
}

// ---- primary expressions ----

// The parameter classes of _args$ and _argt$.
int type_class(const Type* type) {
  const Type* t = unqualified_type(type);
  switch (t->kind) {
    case kChar: return 2;
    case kUChar: return 1;
    case kShort: return 4;
    case kUShort: return 3;
    case kLong: return 8;
    case kULong: return 7;
    case kInt: return 6;
    case kUInt: return 5;
    case kFloat: return 9;
    case kDouble: return 10;
    case kLongDouble: return 11;
    case kUnion: return 13;
    case kStruct: return 14;
    case kFunction: case kArray: case kDefaultPointer: return 12;
    // Kinds 16 to 31 are pointer kinds and share class 12 with arrays and functions. A type
    // without a class, such as void, gives 0.
    default: return t->kind >= 16 && t->kind <= 31 ? 12 : 0;
  }
}



namespace {

Type* constant_type(int code) {
  switch (code) {
    case kIntConstant: return simple_type(kInt);
    case kUnsignedConstant: return simple_type(kUInt);
    case kLongConstant: return simple_type(kLong);
    case kUnsignedLongConstant: return simple_type(kULong);
    case kFloatConstant: return simple_type(kFloat);
    case kDoubleConstant: return simple_type(kDouble);
    default: return simple_type(kLongDouble);
  }
}

void count_use(Am* am) {
  const std::uint16_t weight = 1;
  // The low 15 bits hold the count and the top bit is a separate flag that must survive. 0x8001
  // becomes 0x8002, while 0xffff stays as it is because the count stops at 0x7fff instead of
  // carrying into the flag.
  const std::uint16_t count = am->use_count & 0x7fff;
  const std::uint16_t raised = count + weight > 0x7fff ? 0x7fff : static_cast<std::uint16_t>(count + weight);
  am->use_count = static_cast<std::uint16_t>((am->use_count & 0x8000) | raised);
  am->referenced = true;
  add_reference(am);
}

int variable_elem(Am* am) {
  // The name is consumed first because the function case below has to see the token after it.
  advance();
  count_use(am);
  Type* t = am->type;
  const Type* bare = unqualified_type(t);
  const int kind = bare->kind;
  // This is the type undeclared_identifier gives an unknown name after reporting it, so later uses
  // of that name fail without another message.
  if (kind == kErrorType) {
    push_element(kErrorElement, simple_type(kErrorType));
    quiet_failure();
    return 0;
  }
  if (kind == kFunction) {
    Element* e = push_element(kAddressElement, t);
    e->am = am;
    // Flag 0x400 marks a function whose name is used other than directly before a parenthesis, as
    // in "p = f". The form "(f)(x)" sets it too, since the token after the name is then a closing
    // parenthesis.
    if (token() != kTokOpenParen) descriptor(bare)->flags |= 0x400;
    return 0;
  }
  if (kind == kArray) {
    push_element(kAddressElement, t)->am = am;
    return 0;
  }
  if (kind == kEnumConstant) {
    // The enumeration constant becomes an ordinary constant here: its value is kept in the type
    // node's word and its type in the node linked behind it, with int when there is none.
    Type* value_type = next_type(static_cast<const Type*>(bare->next));
    push_constant(value_type != nullptr ? value_type : simple_type(kInt), static_cast<std::int32_t>(bare->word));
    return 0;
  }
  if ((kind >= 1 && kind <= 12) || (kind >= 16 && kind <= 31) || kind == kStruct || kind == kUnion ||
      kind == kEnum) {
    Element* e = push_element(am->label_number != 0 ? kLabelObjectElement : kVariableElement, t);
    e->am = am;
    return 0;
  }
  report_internal_error_M00("variable_elem - M17", "no such case", kind, 0);
}

int undeclared_identifier(SymbolNode* node) {
  advance();
  // An unknown name before a parenthesis is declared as a function returning int. Its zeroed flags
  // lack the prototype bit 0x2, so argument_list applies the default promotions and accepts any
  // number of arguments.
  if (token() == kTokOpenParen) {
    Type* f = new_type(kFunction, nullptr, 0);
    auto* d = static_cast<FunctionDescriptor*>(arena_alloc_M00(sizeof(FunctionDescriptor)));
    std::memset(static_cast<void*>(d), 0, sizeof *d);
    d->return_type = simple_type(kInt);
    d->auto_size = d->parameter_size = -1;
    d->code_memory = static_cast<std::uint32_t>(cfe().attr_code_default);
    if (run().pragmas.function_flags & 0x10000) {
      const int number = intrinsic_number_M07(node);
      if (number != 0) {
        d->flags |= 0x10000;
        // For an intrinsic, the vector field carries the intrinsic's number.
        d->vector = static_cast<std::uint16_t>(number);
      }
    }
    f->next = d;
    if (cfe().global_typecheck) {
      cfe().msg_text = node->name;
      report_warning_M00(23);
    }
    Am* am = declare_name(node, f, kExtern);
    push_element(kAddressElement, f)->am = am;
    return 0;
  }
  cfe().msg_text = node->name;
  report_error_M00(100);
  // Declaring the name with the error type keeps its later uses from being reported as undeclared
  // again.
  declare_name(node, simple_type(kErrorType), kExtern);
  push_element(kErrorElement, simple_type(kErrorType));
  quiet_failure();
  return 0;
}

// The literal segment's label and bytes; the same bytes are kept once.
Am* literal_object(const char* bytes, std::size_t length) {
  // Creates or finds the object for a literal. The bytes must outlive this call, because the data
  // record stores their pointer and not a copy. Literals are shared only while strings_in_data is
  // 0; otherwise each one gets its own object, even when the bytes are equal.
  ExpressionState& s = es();
  const bool reuse = cfe().strings_in_data == 0;
  if (reuse) {
    auto found = s.literals.find(std::string_view(bytes, length));
    if (found != s.literals.end()) return found->second;
  }
  ModuleState& m = run().module;
  const int label = ++s.next_label;
  // One prefix character, at most ten digits of a positive int and the terminator fit in 16 bytes.
  // Label 7 gives the prefix followed by 0007.
  char name[16];
  std::snprintf(name, sizeof name, "%c%04d", cfe().lsymprefix, label);
  Type* type = new_type(kArray, nullptr, 0);
  Am* am = declare_name(lookup_symbol(name), type, kExtern);
  am->storage_class = kStatic;
  am->segment = 1;
  // The offset is the segment's size before the literal is added, so it must be read before the
  // size is raised below.
  am->value = m.segments[1].size;
  am->label_number = label;
  // The records follow the CVM table: -104 has the length in parst and
  // the bytes in value; -105 the segment, the offset after the space and
  // the byte count.
  const bool prom_copy = !reuse && cfe().promable != 0;
  CvmRecord* previous = switch_to_segment(1);
  // The label record must come directly before the bytes it names. When a copy is made, the label
  // goes to the reserved space in segment 2 instead.
  if (!prom_copy) new_list_record(-3)->left = am;
  CvmRecord* data = new_list_record(-104);
  data->parst = static_cast<std::int32_t>(length);
  data->value = reinterpret_cast<std::intptr_t>(bytes);
  restore_list_tail(1, previous);
  m.segments[1].size += static_cast<std::int32_t>(length);
  if (prom_copy) {
    // Strings in data under PROMable code: the label names the copy in
    // segment 2, which the start-up code fills from segment 1.
    am->segment = 2;
    am->value = m.segments[2].size;
    previous = switch_to_segment(2);
    new_list_record(-3)->left = am;
    CvmRecord* space = new_list_record(kCvmReserve);
    space->parst = 2;
    space->aux = m.segments[1].size;
    space->value = static_cast<std::intptr_t>(length);
    restore_list_tail(2, previous);
    m.segments[2].size += static_cast<std::int32_t>(length);
  }
  if (reuse) s.literals.emplace(std::string_view(bytes, length), am);
  return am;
}

Type* literal_type(std::size_t length) {
  auto* record = static_cast<DimensionRecord*>(arena_alloc_M00(sizeof(DimensionRecord)));
  record->count = static_cast<std::int32_t>(length);
  record->element = plain_char_type();
  Type* array = new_type(kArray, record, static_cast<std::uint32_t>(length) * static_cast<std::uint32_t>(cfe().char_size));
  // The attribute set for string literals wins when it is not 0; otherwise the literal takes the
  // default attribute of pointers.
  const std::int32_t attribute = cfe().attr_string_literal != 0 ? cfe().attr_string_literal : cfe().attr_ptr_default;
  return new_type(kQualifier, array, static_cast<std::uint32_t>(attribute));
}

int string_literal_elem(const char* bytes, std::size_t length) {
  Am* am = literal_object(bytes, length);
  Type* type = literal_type(length);
  // Replaces the bare array type literal_object declared. For a shared literal this writes an
  // equivalent type, since equal bytes also mean equal length.
  am->type = type;
  Element* e = push_element(kAddressElement, type);
  e->am = am;
  return 0;
}

// Builds a string with two bytes for each parameter of the current function, its class and its
// size, closed by a zero byte, and treats it like a literal in the source.
int args_description() {
  advance();
  FunctionDescriptor* f = run().declarations.current_function;
  if (f == nullptr) return expression_error(0);
  std::string bytes;
  for (const ParameterNode* p = f->parameters; p != nullptr; p = p->next) {
    if (unqualified_type(p->type)->kind == kVoid || p->type->kind == kEllipsisType) continue;
    const int kind = type_class(p->type);
    const std::uint32_t size = type_size(p->type);
    bytes.push_back(static_cast<char>(kind));
    // The size is capped at 127 to fit a signed byte. An unsigned char parameter of size 1 gives
    // 1, 1, and a structure of 200 bytes gives 14, 127.
    bytes.push_back(static_cast<char>(kind == 0 ? 0 : size > 127 ? 127 : size));
  }
  bytes.push_back('\0');
  // The bytes are copied to the arena because the local string is destroyed on return, while the
  // data record keeps pointing at them.
  return string_literal_elem(arena_copy_text(bytes.data(), bytes.size()), bytes.size());
}

int primary_expr() {
  // This is a reference to the scanner's current token, so advance() changes what it shows. Each
  // case takes the node, value or text it needs before advancing.
  const TokenValue& t = run().scanner.token;
  switch (t.code) {
    case kIdentifier: {
      SymbolNode* node = t.node;
      Am* am = am_of(node);
      if (am == nullptr) return undeclared_identifier(node);
      if (am->storage_class == kTypedef) {
        advance();
        cfe().msg_text = node->name;
        return expression_error(31);
      }
      return variable_elem(am);
    }
    case kIntConstant: case kUnsignedConstant: case kLongConstant: case kUnsignedLongConstant: {
      push_constant(constant_type(t.code), static_cast<std::int32_t>(t.value));
      advance();
      return 0;
    }
    case kFloatConstant: case kDoubleConstant: case kLongDoubleConstant: {
      Element* e = push_element(kConstantElement, constant_type(t.code));
      e->real = new_float_G03();
      *e->real = *t.real;
      advance();
      return 0;
    }
    case kStringLiteral: {
      const char* text = t.text;
      const std::size_t length = t.length;
      advance();
      return string_literal_elem(text, length);
    }
    case kTokOpenParen: {
      advance();
      enter_nesting();
      // The operand inside stays on top unchanged, so a parenthesized variable is still that
      // variable to the operators that follow.
      if (expression(0, 0) != 0) return 1;
      leave_nesting();
      if (token() != kTokCloseParen) return expression_error(48);
      advance();
      return 0;
    }
    case kTokArgs:
      if (!run().scanner.in_function_body) {
        advance();
        return expression_error(0);
      }
      return args_description();
    default:
      return expression_error(98);
  }
}

// ---- postfix operators ----

int postfix_incdec(int op) {
  Element* operand = es().top;
  advance();
  if (type_required_M16(operand->type, 3) != 0) return 1;
  if (is_pointer_parst(parst_of(operand->type)) && !is_pointer_like(operand->type, 1))
    return pointer_use_error(operand->type);
  if (!modifiable_lvalue(operand)) return expression_error(122);
  // The result is a new element, so the old value and the changed operand stay distinct for the
  // operators that follow.
  Element* result = push_element(kComputedElement, operand->type);
  push_operator(op, operand, nullptr, result);
  return 0;
}

// Compares symbol nodes and not text, which depends on the scanner giving one node per spelling.
const MemberRecord* find_member(const Type* structure, const SymbolNode* name) {
  for (const MemberRecord* m = members(structure); m != nullptr; m = m->next)
    if (m->name == name) return m;
  return nullptr;
}

// Whether a member's type is qualified volatile, or is an array of such
// elements.
bool volatile_member(const Type* t) {
  while (t != nullptr) {
    if (t->kind == kQualifier) return (t->word & 0x4) != 0;
    if (t->kind != kArray) return false;
    // An array carries its qualifier on the element type, so "volatile char a[4]" is found one
    // step down; arrays of arrays take a step per dimension.
    t = dimension(t)->element;
  }
  return false;
}

// The object a volatile member of a named structure is read or written
// in: the later passes judge an access by the object's own type, so the
// copy of the structure's am that reaches the member is made volatile
// (keeping its memory attributes) when the structure is not.
void mark_volatile_access(Am* copy) {
  Type* t = copy->type;
  if (t == nullptr || (t->kind == kQualifier && (t->word & 0x4) != 0)) return;
  // A new qualifier node is made because the old type may be shared with other objects. An
  // existing qualifier is replaced by one with the volatile bit added, so its other attribute bits
  // stay in one word and no qualifier is nested in another.
  copy->type = t->kind == kQualifier ? new_type(kQualifier, t->next, t->word | 0x4) : new_type(kQualifier, t, 0x4);
}

// '.' (arrow clear) and '->' (arrow set) on the top operand.
int member_access(bool arrow) {
  Element* base = es().top;
  advance();
  const Type* structure = unqualified_type(arrow ? get_indirection_M16(base->type) : base->type);
  // The failure is already known, so the member name is skipped and the error operand stays on top
  // for the rest of the expression.
  if (structure->kind == kErrorType) {
    if (token() == kIdentifier) advance();
    return 0;
  }
  if (structure->kind != kStruct && structure->kind != kUnion) return expression_error(arrow ? 102 : 101);
  if (structure->next == nullptr) return expression_error(137);
  if (token() != kIdentifier) return expression_error(16);
  const MemberRecord* member = find_member(structure, run().scanner.token.node);
  if (member == nullptr) {
    // The name is taken before advancing, as the token no longer holds the member afterwards.
    cfe().msg_text = run().scanner.token.node->name;
    advance();
    return expression_error(124);
  }
  advance();
  const long offset = structure->kind == kUnion ? 0 : member->offset;
  Type* type = member->type;
  const bool bit_field = unqualified_type(type)->kind == kBitField;
  // A member of a const or volatile structure is const or volatile itself
  // (through '->' the structure pointed at counts, not the pointer: a const
  // pointer member may point at a structure that can be written).
  Type* value_type = add_cv_qualifiers(bit_field ? field(unqualified_type(type))->base : type,
                                       cv_qualifiers(arrow ? get_indirection_M16(base->type) : base->type));
  const bool array = unqualified_type(value_type)->kind == kArray;
  if (!arrow && base->am != nullptr && (base->kind == kVariableElement || base->kind == kLabelObjectElement ||
                                        base->kind == kAddressElement)) {
    // A member of a named object needs no address arithmetic at run time: a private copy of the am
    // is moved by the member's offset, so a member at offset 2 becomes a variable 2 bytes further
    // on. Copying keeps the structure's own am unchanged.
    Am* copy = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
    *copy = *base->am;
    move_offset(copy, offset);
    if (volatile_member(type)) mark_volatile_access(copy);
    Element* e = push_element(array ? kAddressElement : base->kind == kLabelObjectElement ? kLabelObjectElement
                                                                                        : kVariableElement,
                              value_type);
    e->am = copy;
    if (bit_field) {
      // The offset element keeps its value of 0, since the am has already been moved; it is there
      // to carry the bit-field type. The value 1 in the result marks a bit-field access.
      Element* off = push_element(kOffsetElement, type);
      Element* r = push_element(kIndirectElement, value_type);
      r->value = 1;
      push_operator(kMemberOp, e, off, r);
    }
    return 0;
  }
  // A member of a structure reached through a pointer just before it
  // (p->a.b, (*p).a) takes the pointer access over: one offset from the
  // pointer instead of an offset added to an offset.
  if (!arrow) {
    Operator* producer = last_producer(base);
    const bool through_pointer =
        producer != nullptr && producer->op == kIndirectOp && producer->left->kind != kConstantElement;
    if (producer != nullptr && (producer->op == kPointerMemberOp || through_pointer)) {
      // A plain indirection becomes a pointer-member operator just when an offset or a bit-field
      // has to be recorded. For an ordinary member at offset 0 it stays as it is and the operand
      // merely changes type.
      if (producer->op == kIndirectOp && (offset != 0 || bit_field)) {
        Element* off = push_element(kOffsetElement, type);
        off->value = 0;
        // The offset element was pushed above the base, but the base is still the result and must
        // be the top again.
        element_to_top(base);
        producer->op = kPointerMemberOp;
        producer->right = off;
      }
      if (producer->right != nullptr) {
        // In p->a.b with a at offset 4 and b at offset 2, the operator that held 4 now holds 6,
        // and no second operator is listed.
        producer->right->value += static_cast<std::int32_t>(offset);
        producer->right->type = type;
      }
      // An array member is left as a computed address and is not read, so that a following
      // subscript can add to it.
      base->kind = array ? kComputedElement : kIndirectElement;
      base->type = value_type;
      base->value = bit_field ? 1 : 0;
      return 0;
    }
  }
  Element* off = push_element(kOffsetElement, type);
  off->value = static_cast<std::int32_t>(offset);
  Element* r = push_element(array ? kComputedElement : kIndirectElement, value_type);
  r->value = bit_field ? 1 : 0;
  r->address_parst = get_elem_mem_M16(base);
  // Through "->", an ordinary member at offset 0 is the same access as *p with the member's type,
  // and the pushed offset element goes unused.
  const int op = !arrow ? kMemberOp : offset == 0 && !bit_field ? kIndirectOp : kPointerMemberOp;
  push_operator(op, base, op == kIndirectOp ? nullptr : off, r);
  if (op == kIndirectOp) element_to_top(r);
  return 0;
}

// The operators of each argument go directly behind the call begin, so
// the last argument is evaluated first.
int argument_list(FunctionDescriptor* f, Operator* begin, int& count, bool intrinsic) {
  const ParameterNode* parameter = f != nullptr ? f->parameters : nullptr;
  const bool prototyped = f != nullptr && (f->flags & 0x2) != 0;
  for (;;) {
    // Remembers where this argument's operators start, so that they can be moved as one block once
    // they are complete.
    Operator* before = es().last;
    if (assignment_expr() != 0) return 1;
    Element* value = es().top;
    Type* type = value->type;
    const bool variadic = parameter != nullptr && parameter->type->kind == kEllipsisType;
    if (prototyped && parameter == nullptr) return expression_error(123);
    if (prototyped && !variadic) {
      if (comp_test_M20(value, parameter->type, 1) != 0) return expression_error(128);
      // A value of another width or kind was converted: the argument is
      // the conversion's result.
      value = es().top;
      type = parameter->type;
    } else {
      // Without a matching parameter the default promotions of C apply: integers narrower than int
      // become int, float becomes double, and arrays and functions become pointers.
      const int parst = parst_of(type);
      if (parst == kVoid) return expression_error(120);
      if (is_integral_parst(parst) && parst_size(parst) < parst_size(kInt)) type = simple_type(kInt);
      else if (parst == kFloat) type = simple_type(kDouble);
      else if (unqualified_type(type)->kind == kArray || unqualified_type(type)->kind == kFunction)
        type = arr_to_ptr_M16(value);
      if (type != value->type) assign_convert(value, type);
      value = es().top;
    }
    Element* argument = push_element(kComputedElement, type);
    argument->value = intrinsic ? kIntrinsicArgument : count;
    ++count;
    push_operator(kArgumentOp, value, nullptr, argument);
    // For f(a, b) the list becomes begin, operators of b, operators of a, and then those that
    // compute the callee, if it has some. call_expr adds the call operator behind them all.
    move_operators(before, begin);
    // The ellipsis stays the current parameter, so further arguments are taken as variadic too.
    if (parameter != nullptr && !variadic) parameter = parameter->next;
    if (token() != kComma) break;
    advance();
  }
  // A parameter left over means too few arguments, unless it is the ellipsis or the void of an
  // empty parameter list.
  if (prototyped && parameter != nullptr && parameter->type->kind != kEllipsisType &&
      unqualified_type(parameter->type)->kind != kVoid)
    return expression_error(123);
  return 0;
}

int call_expr(Operator* designator_start) {
  ExpressionState& s = es();
  Element* callee = s.top;
  advance();
  ++s.call_counter;
  const Type* type = unqualified_type(callee->type);
  // A pointer to a function is followed implicitly, so pf() and (*pf)() both reach the code below
  // with a function type.
  if (is_pointer_parst(type->kind) && next_type(type) != nullptr &&
      unqualified_type(next_type(type))->kind == kFunction) {
    Element* target = push_element(kComputedElement, next_type(type));
    push_operator(kIndirectOp, callee, nullptr, target);
    callee = target;
    type = unqualified_type(target->type);
  }
  if (type->kind == kErrorType) {
    while (token() != kTokCloseParen && token() != kSemicolon && token() != kEndOfInputToken &&
           token() != kEndOfLineToken)
      advance();
    if (token() == kTokCloseParen) advance();
    push_element(kErrorElement, simple_type(kErrorType));
    return 0;
  }
  if (type->kind != kFunction) return expression_error(115);
  FunctionDescriptor* f = descriptor(type);
  const bool named = callee->kind == kAddressElement && callee->am != nullptr;
  if (named && (f->flags & 0x10) != 0 && run().cfe.interrupt_func_option <= 0) return expression_error(69);
  // The caller's descriptor records whether it calls by name (0x20000) or through a computed
  // address (0x40000).
  if (FunctionDescriptor* caller = run().declarations.current_function)
    caller->flags |= named ? 0x20000u : 0x40000u;
  Operator* begin = push_operator(kCallBeginOp, callee, nullptr, nullptr);
  // Moves the call begin ahead of the operators that computed the callee, so the begin opens the
  // whole call. For a plain name there are no such operators and nothing moves.
  move_operators(begin->prev, designator_start);
  s.call_types.push_back(const_cast<Type*>(type));
  int count = 0;
  if (token() == kTokCloseParen) {
    if ((f->flags & 0x2) && f->parameters != nullptr && unqualified_type(f->parameters->type)->kind != kVoid &&
        f->parameters->type->kind != kEllipsisType)
      return expression_error(123);
    advance();
  } else {
    enter_nesting();
    if (argument_list(f, begin, count, is_intrinsic_call(callee)) != 0) return 1;
    leave_nesting();
    if (token() != kTokCloseParen) return expression_error(48);
    advance();
  }
  s.call_types.pop_back();
  Element* result = push_element(kCallResultElement, f->return_type);
  // The result carries the number of arguments passed, which can exceed the declared parameters of
  // a variadic function.
  result->value = count;
  push_operator(kCallOp, callee, nullptr, result);
  return 0;
}

int index_expr() {
  // The pointer to the base stays valid while the index is parsed, because the new operands are
  // pushed above it.
  Element* base = es().top;
  advance();
  if (!is_pointer_like(base->type, 2)) return expression_error(114);
  if (!is_pointer_like(base->type, 1)) return pointer_use_error(base->type);
  enter_nesting();
  if (expression(0, 0) != 0) return 1;
  leave_nesting();
  if (token() != kTokCloseBracket) return expression_error(45);
  advance();
  Element* index = es().top;
  if (base->kind == kErrorElement || index->kind == kErrorElement) return 0;
  if (type_required_M16(index->type, 0) != 0) return 1;
  Type* element_type = get_indirection_M16(base->type);
  const std::uint32_t size = type_size(element_type);
  const bool sub_array = unqualified_type(element_type)->kind == kArray;
  if (is_integral_constant(index) && unqualified_type(base->type)->kind == kArray && cfe().global_typecheck) {
    const std::int64_t subscript = normalized_value(index->value, parst_of(index->type));
    const std::int32_t count = dimension(unqualified_type(base->type))->count;
    // For an array of 10, the subscripts -1 and 10 are both reported. A count of 0 gives no upper
    // bound, so just negative subscripts are reported then. This is a warning, and the access is
    // still built.
    if (subscript < 0 || (count > 0 && subscript >= count)) report_warning_M00(28);
  }
  if (is_integral_constant(index) && base->kind == kAddressElement && base->am != nullptr) {
    Am* copy = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
    *copy = *base->am;
    // A constant subscript of a named array is folded into the address: a[3] with 2-byte elements
    // moves the copy by 6. The product is formed in 64 bits, so a subscript of -1 gives -2 and not
    // a large positive offset.
    move_offset(copy, normalized_value(index->value, parst_of(index->type)) * size);
    // A row of a multidimensional array stays an address element, so the next subscript folds too:
    // m[1][2] in a 3 by 4 array of 2-byte elements moves by 8 and then by 4.
    Element* e = push_element(sub_array ? kAddressElement : copy->label_number != 0 ? kLabelObjectElement
                                                                                   : kVariableElement,
                              element_type);
    e->am = copy;
    return 0;
  }
  // p[0] is *p: the object the base points at.
  if (is_integral_constant(index) && normalized_value(index->value, parst_of(index->type)) == 0 && !sub_array) {
    Element* result = push_element(kIndirectElement, element_type);
    result->address_parst = get_elem_mem_M16(base);
    push_operator(kIndirectOp, base, nullptr, result);
    element_to_top(result);
    return 0;
  }
  // The index is scaled by the element size and added to the base.
  if (size != 1) {
    Type* factor_type = simple_type(size < 256 ? kChar : size < 65536 ? kShort : kLong);
    push_constant(factor_type, static_cast<std::int32_t>(size));
    if (arithm_oper_M18(index, kMulOp, 0, es().last, 1) != 0) return 1;
    // The scaled product is a new operand on top, and it replaces the raw index in the index
    // operator.
    index = es().top;
  }
  // For a row of an array the result is the computed address itself; reading through it has to
  // wait until the last subscript.
  Element* result = push_element(sub_array ? kComputedElement : kIndirectElement, element_type);
  result->address_parst = get_elem_mem_M16(base);
  const bool simple_base = base->kind <= kAddressElement;
  result->value = simple_base ? 0 : 1;
  push_operator(kIndexOp, base, index, result);
  return 0;
}

}  // namespace

int postfix_expr() {
  // Taken before the primary expression, so that it marks the point just ahead of the operators
  // that compute a callee. call_expr puts the call begin there, also for callees like a[i](x) that
  // are built over several rounds of the loop.
  Operator* start = es().last;
  if (primary_expr() != 0) return 1;
  for (;;) {
    switch (token()) {
      case kTokIncrement:
        if (postfix_incdec(kPostIncOp) != 0) return 1;
        break;
      case kTokDecrement:
        if (postfix_incdec(kPostDecOp) != 0) return 1;
        break;
      case kTokArrow:
        // The left operand of "->" must be a pointer. Kinds 24 to 31 and functions get the
        // pointer-use diagnostic, and other types get error 102.
        if (!is_pointer_like(es().top->type, 0)) {
          const int parst = parst_of(es().top->type);
          if ((parst >= 24 && parst <= 31) || parst == kFunction) return pointer_use_error(es().top->type);
          return expression_error(102);
        }
        if (member_access(true) != 0) return 1;
        break;
      case kTokPeriod:
        if (member_access(false) != 0) return 1;
        break;
      case kTokOpenParen:
        if (call_expr(start) != 0) return 1;
        break;
      case kTokOpenBracket:
        if (index_expr() != 0) return 1;
        break;
      default:
        // A token that is no postfix operator is left unread for the grammar level above.
        return 0;
    }
  }
}

}  // namespace compiler
