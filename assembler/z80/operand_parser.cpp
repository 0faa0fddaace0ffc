// A hand-written parser of the operand grammar. Its nesting is bounded like
// the table-driven parser's 200-entry stack; running past it is reported as
// that parser's stack overflow.
#include "assembler/z80/operand_parser.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "assembler/core_services.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/memory.h"
#include "assembler/operand_record.h"
#include "assembler/scanner.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/registers.h"

namespace assembler::z80 {
namespace {

constexpr int kInvalidSyntax = 0;
constexpr int kSegmentMustBeRelocatable = 69;
constexpr int kStringOperatorExpected = 421;
constexpr int kOnlyIndexRegisters = 424;
constexpr int kOnlyHL = 429;

enum TokenType {
  tEnd, tComma, tOpen, tClose, tNumber, tString, tLabel, tSegment, tDollar, tRegister,
  tCondition, tPlus, tMinus, tStar, tSfbSfe, tSizeof, tOperator, tError,
};

struct Token {
  TokenType type = tError;
  int code = 0;             // register or condition code, operator code
  std::int32_t value = 0;   // number, segment number
  AmBlock* am = nullptr;    // label
  const OperatorRecord* op = nullptr;
  const char* text = nullptr;
  int op_class = 0;
};

struct Parser {
  ParserRun* run = nullptr;
  Token tok;
  int depth = 0;
  bool failed = false;
  OperandRecord* cursor = nullptr;
  ExpressionNode* current = nullptr;
  // Most operands are one number, perhaps signed: such an operand is held
  // here, not in a postfix list, until the expression turns out to be more
  // than that, and a finished one is settled without a list. The list, when
  // it is made, holds the same items in the same order.
  bool pending = false;
  std::int32_t pending_value = 0;
  const OperatorRecord* pending_sign = nullptr;
};

Parser p;
LocationLabel location_source = nullptr;

struct SyntaxError {};

const char* copy_text(const char* text) {
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(get_memory_AI00(n));
  std::memcpy(copy, text, n);
  return copy;
}

int class_bit(int operator_class) {
  for (int b : {1, 2, 4, 8, 16, 32, 64})
    if (operator_class & b) return b;
  return 0;
}

Token operator_token(const OperatorRecord* op) {
  Token t;
  t.op = op;
  t.code = op->code;
  t.op_class = op->operator_class;
  switch (op->code) {
    case kOpLeftParen: t.type = tOpen; return t;
    case kOpRightParen: t.type = tClose; return t;
    case kOpDollar: t.type = tDollar; return t;
    case kOpPlus: t.type = tPlus; return t;
    case kOpMinus: t.type = tMinus; return t;
    case kOpMul: t.type = tStar; return t;
    case kOpSfb: case kOpSfe: t.type = tSfbSfe; return t;
    case kOpSizeof: t.type = tSizeof; return t;
    default: break;
  }
  if (class_bit(op->operator_class) == 0) {
    internal_error_AI00("yylex (B03)", "Illegal operator", op->code, op->operator_class);
    t.type = tError;
    return t;
  }
  t.type = tOperator;
  return t;
}

Token delimiter_token(int code) {
  Token t;
  t.code = code;
  switch (code) {
    case kOpenParenToken: t.type = tOpen; break;
    case kCloseParenToken: t.type = tClose; break;
    case kCommaToken: t.type = tComma; break;
    case kEndOfInputToken: case kEndOfLineToken: t.type = tEnd; break;
    // A registered delimiter the grammar has no place for: the statement is
    // rejected with a syntax error, not taken for a broken table.
    case kColonToken: t.type = tError; break;
    default:
      internal_error_AI00("yylex (B03)", "Illegal delimiter", code, 0);
      t.type = tError;
      break;
  }
  return t;
}

// The grammar token of a token code, put in place; true for a blank, which
// is to be read over. The kinds of names take their token from the name's
// definition.
bool classify(int code, Token& t) {
  t = Token{};
  switch (code) {
    case kBlankToken: return true;
    case kStringToken:
      t.type = tString;
      t.text = copy_text(scanner().string != nullptr ? scanner().string->text : "");
      return false;
    case kIntegerToken: case kCharToken:
      t.type = tNumber;
      t.value = scanner().token_value;
      return false;
    case kEndOfInputToken: case kEndOfLineToken: case kCommentCharKind:
      t.type = tEnd;
      return false;
    case kCommaToken: t.type = tComma; return false;
    case kOpenParenToken: t.type = tOpen; return false;
    case kCloseParenToken: t.type = tClose; return false;
    case kSegmentNameKind: case kLabelKind: case kRegisterKind: case kOperatorKind: case kDelimiterKind:
    case kFirstTargetSymbolKind:
      break;
    default:
      return false;
  }
  const IdentNode* node = current_ident();
  const AmBlock* am = node != nullptr ? node->am : nullptr;
  if (am == nullptr) return false;
  switch (code) {
    case kSegmentNameKind:
      t.type = tSegment;
      t.value = static_cast<std::int32_t>(am->value);
      return false;
    case kLabelKind:
      t.type = tLabel;
      t.am = const_cast<AmBlock*>(am);
      return false;
    case kRegisterKind:
      if (am->value < kFirstRegister || am->value > kLastRegister || am->value == 265) {
        internal_error_AI00("yylex (b03)", "Illegal register", static_cast<int>(am->value), 0);
        return false;
      }
      t.type = tRegister;
      t.code = static_cast<int>(am->value);
      return false;
    case kOperatorKind: t = operator_token(am_pointer<OperatorRecord>(am)); return false;
    case kDelimiterKind:
      if (am->value == kBlankToken) return true;
      t = delimiter_token(static_cast<int>(am->value));
      return false;
    default:
      t.type = tCondition;
      t.code = static_cast<int>(am->value);
      return false;
  }
}

// The next grammar token becomes the current one.
void advance() {
  while (classify(get_next_token(), p.tok)) {
  }
}

// Only the first error of a statement reaches the user.
void parser_error(int number) {
  if (p.failed) return;
  p.failed = true;
  p.run->error_reported = true;
  report_error(number);
}

[[noreturn]] void syntax_error() {
  yyerror("syntax error");
  throw SyntaxError{};
}

void expect(TokenType type) {
  if (p.tok.type != type) syntax_error();
  advance();
}

void enter() {
  if (++p.depth > kParserStackSize) {
    yyerror("parser internal stack overflow");
    throw SyntaxError{};
  }
}

struct Nested {
  Nested() { enter(); }
  ~Nested() { --p.depth; }
};

bool at_end_of_operand() {
  return p.tok.type == tEnd || p.tok.type == tComma;
}

// Expressions -------------------------------------------------------------

void take_node() {
  if (p.run->expression != nullptr) {
    p.current = p.run->expression;
  } else {
    ExpressionNode* node = nullptr;
    p.current = init_expression_A08(&node, 1, nullptr);
  }
}

// The held number becomes the list's first item (and its sign the second).
void make_pending_list() {
  if (!p.pending) return;
  p.pending = false;
  new_postfix_list_A08(p.current);
  push_constant_A08(p.pending_value);
  if (p.pending_sign != nullptr) push_A08(kOperatorItem, p.pending_sign, 1);
  p.pending_sign = nullptr;
}

void start_expression() {
  if (p.current != nullptr) {
    make_pending_list();
    return;
  }
  take_node();
  new_postfix_list_A08(p.current);
}

// Every item goes to the list after the held number.
void push(int kind, const void* data, int unary, std::int32_t extra = 0) {
  make_pending_list();
  push_A08(kind, data, unary, extra);
}

void push_constant(std::int32_t value) {
  make_pending_list();
  push_constant_A08(value);
}

// A number as a primary: held when it begins the expression.
void number_primary(std::int32_t value) {
  if (p.current != nullptr) return push_constant(value);
  take_node();
  p.pending = true;
  p.pending_value = value;
  p.pending_sign = nullptr;
}

bool sign_operator(const OperatorRecord* op) {
  return op != nullptr && (op->code == kOpPlus || op->code == kOpMinus);
}

// A unary operator after its operand; a plus or minus on the held number
// alone is held with it.
void push_unary(const OperatorRecord* op) {
  if (p.pending && p.pending_sign == nullptr && sign_operator(op)) {
    p.pending_sign = op;
    return;
  }
  push(kOperatorItem, op, 1);
}

// The finished expression: typed, evaluated and, while open, listed as
// unsolved. A directive that runs the offset passes within pass 1 (.IF on
// a value not yet known) leaves labels provisional: an expression on one of
// them is listed too, so that its final value is taken later.
// The next primary starts a fresh node.
ExpressionNode* finish_expression() {
  ExpressionNode* e = p.current;
  if (e == nullptr) return nullptr;
  if (p.pending) {
    std::int32_t value = p.pending_value;
    if (p.pending_sign != nullptr) fold_values_A08(p.pending_sign->code, true, 0, value, &value);
    if (settle_constant_operand_A08(e, value)) {
      p.pending = false;
      p.pending_sign = nullptr;
      p.current = nullptr;
      return e;
    }
    make_pending_list();
  }
  p.current = nullptr;
  if (e->postfix != nullptr) {
    evaluate_expression_A08(e, 0);
    if (e->state == kOpen || e->state == kProvisional) mark_or_get_unsolved_A08(0, e);
    release_constant_list_A08(e);
  }
  return e;
}

int binary_level(const Token& t) {
  switch (t.type) {
    case tPlus: case tMinus: return 4;
    case tStar: return 5;
    case tOperator:
      switch (class_bit(t.op_class)) {
        case 64: return 1;
        case 32: return 2;
        case 16: return 3;
        case 8: return 4;
        case 4: return 5;
        case 2: return 6;
        case 1: return 7;
        default: return 0;
      }
    default: return 0;
  }
}

void parse_expression();

void push_segment_item(const Token& op, std::int32_t segment) {
  push(op.code == kOpSfb ? kSegmentBeginItem : kSegmentEndItem, op.op, 0, segment);
}

void parse_sfb_sfe() {
  const Token op = p.tok;
  advance();
  if (p.tok.type == tSegment) {
    start_expression();
    push_constant(0);
    push_segment_item(op, p.tok.value);
    advance();
    return;
  }
  expect(tOpen);
  if (p.tok.type != tSegment) syntax_error();
  const std::int32_t segment = p.tok.value;
  advance();
  if (p.tok.type == tClose) {
    advance();
    start_expression();
    push_constant(0);
    push_segment_item(op, segment);
    return;
  }
  parse_expression();
  expect(tClose);
  if (p.current == nullptr) {
    internal_error_AI00("b03.y", "No expr in SFB or SFE", 0, 0);
    return;
  }
  push_segment_item(op, segment);
}

void parse_sizeof() {
  advance();
  if (p.tok.type != tSegment) syntax_error();
  const std::int32_t segment = p.tok.value;
  advance();
  if (segment < 2) parser_error(kSegmentMustBeRelocatable);
  start_expression();
  const OperatorRecord sfe{kOpSfe, kUnaryClass, 1, -1};
  const OperatorRecord sfb{kOpSfb, kUnaryClass, 1, -1};
  push_constant(0);
  push(kSegmentEndItem, &sfe, 0, segment);
  push_constant(0);
  push(kSegmentBeginItem, &sfb, 0, segment);
  if (find_ident_A07("-", 4) == 0 || current_ident() == nullptr || current_ident()->am == nullptr ||
      current_ident()->am->kind != kOperatorKind) {
    internal_error_AI00("sizeof (B03)", "Can't find '-'", 0, 0);
    return;
  }
  push(kOperatorItem, am_pointer<OperatorRecord>(current_ident()->am), 0);
}

void parse_primary() {
  switch (p.tok.type) {
    case tNumber:
      number_primary(p.tok.value);
      advance();
      return;
    case tLabel:
      start_expression();
      push(kLabelItem, p.tok.am, 0);
      advance();
      return;
    case tDollar: {
      start_expression();
      AmBlock* here = statement_location_label();
      if (here != nullptr) push(kLabelItem, here, 0);
      advance();
      return;
    }
    case tOpen: {
      Nested nested;
      advance();
      parse_expression();
      expect(tClose);
      return;
    }
    default:
      syntax_error();
  }
}

// One unary operator at most before a primary.
void parse_unary() {
  if (p.tok.type == tSfbSfe) return parse_sfb_sfe();
  if (p.tok.type == tSizeof) return parse_sizeof();
  const bool unary = p.tok.type == tPlus || p.tok.type == tMinus ||
                     (p.tok.type == tOperator && class_bit(p.tok.op_class) == 1);
  if (!unary) return parse_primary();
  const Token op = p.tok;
  advance();
  parse_primary();
  push_unary(op.op);
}

// The binary levels, loosest first; all are left-associative.
void parse_rest(int min_level) {
  for (;;) {
    const int level = binary_level(p.tok);
    if (level == 0 || level < min_level) return;
    const Token op = p.tok;
    advance();
    parse_unary();
    parse_rest(level + 1);
    push(kOperatorItem, op.op, 0);
  }
}

bool relation_token(const Token& t) { return t.type == tOperator || t.type == tPlus || t.type == tMinus || t.type == tStar; }

void compare_strings() {
  const char* left = p.tok.text;
  advance();
  int result = 0;
  if (relation_token(p.tok)) {
    const int code = p.tok.code;
    advance();
    if (p.tok.type != tString) syntax_error();
    const int order = std::strcmp(left, p.tok.text);
    advance();
    if (code == kOpNeToken)
      result = order;
    else if (code == kOpEqToken)
      result = order == 0;
    else
      parser_error(kStringOperatorExpected);
  } else if (p.tok.type == tComma && p.run->expression == nullptr) {
    advance();
    if (p.tok.type != tString) syntax_error();
    result = std::strcmp(left, p.tok.text);
    advance();
  } else {
    syntax_error();
  }
  start_expression();
  push_constant(result);
}

void parse_expression() {
  if (p.tok.type == tString) return compare_strings();
  parse_unary();
  parse_rest(1);
}

// A parenthesised expression already read continues as a value when an
// operator follows it.
void continue_value() { parse_rest(1); }

// Operands -------------------------------------------------------------

OperandRecord& next_slot() {
  if (p.cursor == nullptr || p.cursor >= p.run->slots + p.run->slot_count) syntax_error();
  OperandRecord& slot = *p.cursor++;
  ++*p.run->operand_count;
  return slot;
}

void fill(int operand_class, int code, ExpressionNode* e) {
  OperandRecord& slot = next_slot();
  slot.operand_class = static_cast<std::uint16_t>(operand_class);
  slot.code = static_cast<std::uint16_t>(code);
  slot.expression = e;
}

void value_operand() {
  parse_expression();
  fill(kValue, 0, finish_expression());
}

bool index_register(int code) { return code == kIX || code == kIY; }

// "(" register ... ")" after the "(" and the register.
void register_in_parentheses(int code, bool bit_operand) {
  advance();
  if (p.tok.type == tClose) {
    advance();
    if (bit_operand && code != kHL) parser_error(kOnlyHL);
    fill(kRegisterIndirect, code, nullptr);
    return;
  }
  if (!index_register(code)) parser_error(kOnlyIndexRegisters);
  parse_expression();
  expect(tClose);
  fill(kIndexed, code, finish_expression());
}

// After "(" and an expression: direct memory, or the first primary of a
// longer value.
void parenthesised_operand(int alone_class) {
  parse_expression();
  expect(tClose);
  if (at_end_of_operand()) {
    fill(alone_class, 0, finish_expression());
    return;
  }
  continue_value();
  fill(kValue, 0, finish_expression());
}

void operand() {
  if (p.tok.type == tRegister) {
    fill(kRegister, p.tok.code, nullptr);
    advance();
    return;
  }
  if (p.tok.type == tOpen) {
    advance();
    if (p.tok.type == tRegister) return register_in_parentheses(p.tok.code, false);
    return parenthesised_operand(kDirectMemory);
  }
  value_operand();
}

void condition_target() {
  if (p.tok.type == tEnd) return;
  expect(tComma);
  if (p.tok.type == tOpen) {
    advance();
    return parenthesised_operand(kDirectMemory);
  }
  value_operand();
}

void condpart() {
  if (p.tok.type == tEnd) return;  // RET
  if (p.tok.type == tCondition || (p.tok.type == tRegister && p.tok.code == kC)) {
    fill(kCondition, p.tok.type == tCondition ? p.tok.code : kCarry, nullptr);
    advance();
    return condition_target();
  }
  if (p.tok.type == tOpen) {
    advance();
    if (p.tok.type == tRegister) {
      const int code = p.tok.code;
      advance();
      expect(tClose);
      fill(kRegisterIndirect, code, nullptr);
      return;
    }
    parse_expression();
    expect(tClose);
    continue_value();
    fill(kValue, 0, finish_expression());
    return;
  }
  value_operand();
}

void bitpart() {
  parse_expression();
  ExpressionNode* number = finish_expression();
  fill(kBitNumber, 0, number);
  expect(tComma);
  if (p.tok.type == tRegister) {
    fill(kRegister, p.tok.code, nullptr);
    advance();
    return;
  }
  expect(tOpen);
  if (p.tok.type != tRegister) syntax_error();
  register_in_parentheses(p.tok.code, true);
}

// "(" register ")" or "(" expression ")" of a port.
void port() {
  expect(tOpen);
  if (p.tok.type == tRegister) {
    const int code = p.tok.code;
    advance();
    expect(tClose);
    fill(kRegisterIndirect, code, nullptr);
    return;
  }
  parse_expression();
  expect(tClose);
  fill(kValue, 0, finish_expression());
}

void portpart() {
  if (p.tok.type == tRegister) {
    fill(kRegister, p.tok.code, nullptr);
    advance();
    expect(tComma);
    return port();
  }
  port();
  if (p.tok.type != tComma) return;
  advance();
  if (p.tok.type != tRegister) syntax_error();
  fill(kRegister, p.tok.code, nullptr);
  advance();
}

void expression_mode() {
  parse_expression();
  ExpressionNode* e = finish_expression();
  (void)e;
  if (p.tok.type == tOpen) {
    // The alignment of an ASEG operand: a second expression in parentheses.
    ExpressionNode* saved = p.run->expression;
    p.run->expression = nullptr;
    advance();
    parse_expression();
    expect(tClose);
    p.run->alignment = finish_expression();
    p.run->expression = saved;
  }
  if (!at_end_of_operand()) syntax_error();
}

void statement() {
  if (p.run->expression != nullptr) return expression_mode();
  switch (p.run->family) {
    case kConditionFamily: condpart(); break;
    case kBitFamily: bitpart(); break;
    case kPortFamily: portpart(); break;
    default:
      if (p.tok.type == tEnd) return;
      operand();
      if (p.tok.type == tComma) {
        advance();
        operand();
      }
      break;
  }
  if (p.tok.type != tEnd) syntax_error();
}

}  // namespace

void yyerror(const char* text) {
  if (p.failed) return;
  p.failed = true;
  if (p.run != nullptr) p.run->error_reported = true;
  if (std::strncmp(text, "syntax", 6) == 0) {
    report_error(kInvalidSyntax);
    return;
  }
  char diagnostic[80];
  std::snprintf(diagnostic, sizeof diagnostic, "YACC error [%s]", text);
  internal_error_AI00("yyerror (B03)", diagnostic, 0, 0);
}

void operand_parser_setup_B03(ParserRun* run) {
  p = Parser{};
  p.run = run;
  p.cursor = run->slots;
  if (run->operand_count != nullptr) *run->operand_count = 0;
  run->error_reported = false;
  run->alignment = nullptr;
}

int operand_parser_B03() {
  if (p.run->token_already_read) {
    // The caller has read the first token: take it as it stands.
    if (classify(current_token(), p.tok)) advance();
  } else {
    advance();
  }
  try {
    statement();
  } catch (const SyntaxError&) {
    // An operand left unfinished keeps its list, as the caller may read it.
    make_pending_list();
    return 1;
  }
  make_pending_list();
  return p.failed ? 1 : 0;
}

void bind_location_label(LocationLabel source) { location_source = source; }

AmBlock* statement_location_label() {
  if (location_source != nullptr) return location_source();
  IdentNode* node = new_internal_label_A08(true, 1);
  LabelRecord* label = label_of(node);
  if (label == nullptr) return nullptr;
  label->flags |= kLabelConstantLike;
  return node->am;
}

}  // namespace assembler::z80
