// The value stack: every typed value an evaluation creates lives here until
// the next evaluation begins, which frees them all at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simulator/debugger/ss_value.h"

namespace rimz80 {

using debugger::SsValue;

SsValue* push_value_copy(const SsValue& value);
SsValue* push_zero_value(uint32_t type_code);
SsValue* push_int_value(uint32_t type_code, int32_t number);
SsValue* push_int64_value(uint32_t type_code, uint32_t low, uint32_t high);
// bytes: most significant first.
SsValue* push_base_value(uint32_t type_code, const uint8_t* bytes);
SsValue* push_text_value(uint32_t type_code, const char* text);
SsValue* push_zero_pointer_value(int memory_kind);
SsValue* push_pointer_value(int memory_kind, uint32_t address);
SsValue* push_pointer_words(int memory_kind, uint32_t low, uint32_t high);
SsValue* push_zero_plain_value(int ignored);
SsValue* push_plain_value(int ignored, const uint8_t* bytes);

void clear_value_stack();
// Destroys the values from the mark (an earlier value_stack_size()) up, the
// newest last; those below it stay valid.
void release_values_above(std::size_t mark);
std::size_t value_stack_size();
std::size_t value_stack_capacity();
// Frees the stack's array too (kernel start).
void reset_value_stack();

}  // namespace rimz80
