// Operand values: an expression node holds a value that may still depend on
// labels, segments and the linker. Operands are built as postfix lists of
// items; evaluation folds every operation whose operands are known, and a
// node with one item left is solved (absolute or relative to a segment).
// What cannot be folded goes to the object module for the linker.
#pragma once

#include <cstdint>

#include "assembler/registration.h"

namespace assembler {

struct AmBlock;
struct IdentNode;
struct PostfixItem;
struct PostfixHeader;
struct ExpressionNode;

enum ExpressionState : std::int32_t {
  kOpen = 0,         // uses an undefined label
  kAbsolute = 1,
  kRelative = 2,     // relative to a segment
  kProvisional = 3,  // a label placed during the offset passes (offset in alias)
  kComplex = 4,      // a postfix list that cannot be reduced here
};

enum ItemKind : std::int32_t {
  kConstantItem = 1,
  kOperatorItem = 2,
  kLabelItem = 3,
  kSegmentBeginItem = 4,  // operators with a data word, never folded here
  kSegmentEndItem = 5,
  kTextItem = 6,
  kExternItem = 7,
  kPlaceholderItem = 8,
  kEndItem = 9,
};

enum ExpressionType : std::uint16_t {
  kUntyped = 0,
  kOffsetType = 1,
  kLabelType = 2,
  kNonAdditive = 128,
};

enum LimitCheck : std::uint16_t {
  kNoLimit = 0,
  kLowerLimit = 1,
  kUpperLimit = 2,
  kBothLimits = 3,
  kLimitChecked = 0x80,
};

// Operator precedence classes.
enum OperatorClass : std::uint16_t {
  kUnaryClass = 1,
  kMultiplicativeClass = 4,
  kAndClass = 16,
  kOrClass = 32,
  kRelationalClass = 64,
};

// The value of an operator's definition (OperatorRecord) is made by the
// operator registration.

struct UndefinedCell {
  AmBlock* label;
  UndefinedCell* previous;
  UndefinedCell* next;
};

struct PostfixHeader {
  UndefinedCell* undefined;
  PostfixItem* first;
  ExpressionNode* node;
  PostfixHeader* previous;  // unsolved list
  PostfixHeader* next;
  // The first label of the list (an extern or a label other than an
  // equate), found when the node's type is set: the line of its definition
  // is where a fault of the value is reported.
  AmBlock* first_label;
};

// Items and nodes are the most numerous records of a run: their fields are
// grouped by width so that none carries padding between them.
struct PostfixItem {
  std::int32_t kind;
  std::int32_t segment;  // -1 none
  // The data word: a constant's value, an operator's code and unary flag, a
  // label's am block, a text, an extern's data.
  std::int32_t value;
  std::int32_t extra;        // segment number of a segment begin or end item
  std::uint16_t relocation;  // 0xFFFF in the end item
  std::uint16_t code;
  std::uint16_t unary;
  AmBlock* label;
  const char* text;
  ExpressionNode* node;
  PostfixItem* next;
  PostfixItem* previous;
};

// The parts only some expressions have: the label whose value the node
// is, the bounds of a directive's operand and the special function register
// an operand names. A node owns its block; a copy of a node is given a copy
// of the block.
struct ExpressionParts {
  std::int32_t lower;
  std::int32_t upper;
  const char* limit_text;
  IdentNode* sfr;
  AmBlock* owner;
};

// One node per operand expression: its size counts in a large run.
struct ExpressionNode {
  std::int32_t state;
  std::int32_t segment;
  std::uint32_t attributes;  // the top 8 bits come from the labels used
  std::int32_t value;
  std::int32_t alias;  // the provisional offset
  // Marks of the walk over referenced labels (evaluation and users lists).
  std::uint32_t walk_generation;
  std::uint16_t relocation;  // 0 absolute, else the segment kind (1 RSEG, 2 STACK, 3 COMMON)
  std::uint16_t label_count;
  std::uint8_t revisit;
  std::uint8_t limit;  // a limit kind, with kLimitChecked once checked
  std::uint8_t type;
  std::uint8_t walk_state;
  PostfixHeader* postfix;
  ExpressionParts* parts;  // null while none is set

  const AmBlock* first_label() const { return postfix != nullptr ? postfix->first_label : nullptr; }

  AmBlock* owner() const { return parts != nullptr ? parts->owner : nullptr; }
  std::int32_t lower() const { return parts != nullptr ? parts->lower : 0; }
  std::int32_t upper() const { return parts != nullptr ? parts->upper : 0; }
  const char* limit_text() const { return parts != nullptr ? parts->limit_text : nullptr; }
  IdentNode* sfr() const { return parts != nullptr ? parts->sfr : nullptr; }
};
static_assert(sizeof(ExpressionNode) <= 48);

// The node's block of parts, made (cleared) on first use.
ExpressionParts& expression_parts(ExpressionNode* node);
// A node copied from another takes a block of its own.
void copy_expression_node(ExpressionNode* to, const ExpressionNode* from);
// Sets the label whose value the node is; a null one makes no block.
void set_expression_owner(ExpressionNode* node, AmBlock* owner);

// Operator codes the folding knows beyond the scanner's own token codes.
enum OperatorCode : std::uint16_t {
  kOpMul = 5,
  kOpAndToken = 6,
  kOpPlus = 7,
  kOpMinus = 8,
  kOpNotToken = 9,
  kOpDiv = 11,
  kOpModToken = 12,
  kOpShrToken = 13,
  kOpGeToken = 14,
  kOpGtToken = 15,
  kOpShlToken = 16,
  kOpLeToken = 17,
  kOpLtToken = 18,
  kOpNeToken = 19,
  kOpEqToken = 21,
  kOpLeftParen = 26,
  kOpRightParen = 27,
  kOpDollar = 34,
  kOpNot = 89,
  kOpLow = 90,
  kOpHigh = 91,
  kOpLwrd = 92,
  kOpHwrd = 93,
  kOpDate = 94,
  kOpSfb = 95,
  kOpSfe = 96,
  kOpMod = 97,
  kOpShr = 98,
  kOpShl = 99,
  kOpAnd = 100,
  kOpOr = 101,
  kOpXor = 102,
  kOpEq = 103,
  kOpNe = 104,
  kOpGe = 105,
  kOpLe = 106,
  kOpGt = 107,
  kOpLt = 108,
  kOpUgt = 109,
  kOpUlt = 110,
  kOpCheckRange = 117,
  kOpErrorText = 118,
  kOpBinAnd = 120,
  kOpBinOr = 121,
  kOpBinXor = 122,
  kOpBinNot = 123,
  kOpByte2 = 124,
  kOpByte3 = 125,
  kOpByte4 = 126,
  kOpNibble0 = 127,
  kOpNibble7 = 134,
  kOpPower = 135,
  kOpSizeof = 136,
};

// Building. The list being built is the one whose end item is the build
// position: only one expression is built at a time.
ExpressionNode* init_expression_A08(ExpressionNode** node, int always_new, AmBlock* owner);
ExpressionNode* new_constant_expression_A08(std::int32_t value);
void new_postfix_list_A08(ExpressionNode* node);
// kind 1: value; kind 2: an OperatorRecord*; kind 3: an AmBlock*; kinds 4
// and 5: an OperatorRecord* with the extra word; kind 6: a text; kind 7:
// an extern's data; kind 8: nothing.
void push_A08(int kind, const void* data, int unary, std::int32_t extra = 0);
void push_constant_A08(std::int32_t value);
ExpressionNode* build_node_A08();
// A node solved to an absolute constant whose list holds just that constant
// gives the list back for later lists; the node keeps its value and reads
// as a constant node from then on.
void release_constant_list_A08(ExpressionNode* node);
// An operand that is one constant, read without a list: the node ends as
// the evaluation and release_constant_list_A08 leave a list of just that
// constant. False, with the node untouched, where the list's own path is
// needed: a limit to check, a block of parts, a round of the offset passes
// open.
bool settle_constant_operand_A08(ExpressionNode* node, std::int32_t value);

// Evaluation.
int evaluate_expression_A08(ExpressionNode* node, int final_flag);
// True while a round of the offset passes shares one walk generation.
bool evaluation_round_open_A08();
struct OperandRecord;
int evaluate_operands_A08(OperandRecord* operands, int count);
int limit_ok_A08(ExpressionNode* node);
void push_check_A08(std::int32_t lower, std::int32_t upper, const char* text);
void set_expression_type_A08(ExpressionNode* node);

// Folding of one operator on known values (shared by the folding and the
// tests); false when the code is not an operator the folding knows.
bool fold_values_A08(std::uint16_t code, bool unary, std::int32_t left, std::int32_t right,
                     std::int32_t* result);

// 1 when an open node is a single SFR reference (its node goes into the
// sfr word); with warn, warning 16 for an SFR inside a compound expression.
int sfr_operand_check_A08(ExpressionNode* node, int warn);

// The label references of an open or complex node whose flags hold every bit
// of mask (0x20: the externs); 0 for other states.
int count_flagged_labels_A08(const ExpressionNode* node, std::uint32_t mask);
// 1 when a complex node holds an operator that the object module writes.
int has_object_operator_A08(const ExpressionNode* node);

void reset_expressions_A08();

}  // namespace assembler
