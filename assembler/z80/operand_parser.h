// The operand parser: the operands of an instruction into operand records,
// or one expression of a directive operand into a given node. The grammar
// and its precedence are the assembler's expression syntax everywhere.
#pragma once

#include <cstdint>

namespace assembler {
struct ExpressionNode;
struct OperandRecord;
struct AmBlock;
}

namespace assembler::z80 {

enum OperandFamily : int { kNoFamily = 0, kConditionFamily = 1, kBitFamily = 2, kPortFamily = 3 };

struct ParserRun {
  OperandRecord* slots = nullptr;
  int slot_count = 0;
  std::uint16_t* operand_count = nullptr;
  ExpressionNode* expression = nullptr;  // expression mode when set
  bool token_already_read = false;
  int family = kNoFamily;
  bool error_reported = false;          // out
  ExpressionNode* alignment = nullptr;  // out: "expr (expr)" in expression mode
};

void operand_parser_setup_B03(ParserRun* run);
// 0 when the input was accepted, 1 on a syntax error.
int operand_parser_B03();
void yyerror(const char* text);

// The label that "$" refers to: made at the current statement. The line
// assembler binds its own.
using LocationLabel = AmBlock* (*)();
void bind_location_label(LocationLabel source);
AmBlock* statement_location_label();

inline constexpr int kParserStackSize = 200;

}  // namespace assembler::z80
