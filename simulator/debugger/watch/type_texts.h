// Names and types as the debugger shows them: display and full path names,
// C declarations, types in words and descriptions of evaluated operands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "simulator/debugger/expr/expr_operand.h"

namespace rimz80 {

// The name unchanged when it is a C identifier, else between back-quotes
// (a shared buffer, valid until the next call).
const char* quote_name_M30(const char* name);
// The display name of a module.
std::string module_display_name_M30(const module_rec_M01* module);
// The full path name: "module\name", "module\function\name" with one more
// backslash per enclosing block, "module\\" for a module.
std::string get_name_M30(const symbol_rec_M01* symbol);
// The module a symbol belongs to (a local's: its function's), or null.
const module_rec_M01* symbol_module_M30(const symbol_rec_M01* symbol);
// The function symbol a local belongs to, or null.
const symbol_rec_M01* symbol_function_M30(const symbol_rec_M01* symbol);

uint32_t get_size_M30(type_rec_M01* type);
// Appends the words of a function's attribute value, each with a blank.
void function_attribute_words(bool intrinsic, uint32_t value, std::string& out);
// "int  x", "int  * p", "int  a[10]".
std::string print_c_declaration_M30(type_rec_M01* type, const char* name);
// Appends the type in words (" pointer to char") to the description buffer.
void print_type_words(type_rec_M01* type);
// Describes the operand («m\x global pointer to char»); the text is the
// description buffer's, written to out (size bytes).
void describe_operand_M30(expr_operand_M32& op, char* out, std::size_t size);
// The text of the last description.
const std::string& description_buffer_text_M30();

}  // namespace rimz80
