// The evaluation entries of the debugger's C expressions.
#pragma once

#include <cstdint>
#include <string>

#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

// The common start of every evaluation (an entry's, a macro statement's):
// the values of the last evaluation at this level freed, the evaluation
// switch, the text prepared, the temporary type records from the level's
// first cell, the first token read, then the strict-lookup flag. A level is
// the outermost evaluation or one inside a macro call (evaluation_scope.h).
void begin_parse_M32(const char* text, bool evaluate, bool strict);

// Evaluates the text; 0 or the number of the error that ended it. The error
// text (the kernel's formatted message) goes to error_text when given.
uint16_t ParseExprValue_M32(const char* text, expr_operand_M32* operand, std::string* error_text);
// Evaluates a location text into the record's address, memory class
// (space) and size (length); 1 when stored, 0 after a reported error.
int parse_location_M32(rimz80_command* record, int set_type, int strict);
int parse_location_M32(rimz80_command* record, int output);

void release_eval_state_M32(int all);
// Every evaluator state back to its load-time form (kernel start).
void reset_expression_state_M32();

}  // namespace rimz80
