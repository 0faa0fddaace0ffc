#include "compiler/encoder/front_end_output.h"

#include <cstdlib>

#include "compiler/encoder/encoder_state.h"

namespace codegen {

namespace {

FrontEndOutput bound = {};

bool writing() { return encoder_state().simulation_depth == 0; }

}  // namespace

void bind_front_end_output(const FrontEndOutput& services) { bound = services; }

void dump_rel_object_M30(const void* expr, uint32_t kind_word, int32_t value) {
  if (writing() && bound.dump_rel_object) bound.dump_rel_object(expr, kind_word, value);
}

void reserve_code_space_M30() {
  if (writing() && bound.reserve_code_space) bound.reserve_code_space();
}

void put_asm_string_M30(const char* text) {
  if (writing() && bound.put_asm_string) bound.put_asm_string(text);
}

void put_asm_char_M30(char c) {
  if (writing() && bound.put_asm_char) bound.put_asm_char(c);
}

void put_asm_number_M30(long value) {
  if (writing() && bound.put_asm_number) bound.put_asm_number(value);
}

const char* get_am_name_M23(const void* am) {
  return bound.get_am_name ? bound.get_am_name(am) : "";
}

void internal_error_M30(const char* function, const char* diagnostic, int32_t p0, int32_t p1) {
  if (bound.internal_error) bound.internal_error(function, diagnostic, p0, p1);
  // The front end's reporter ends the compile; a binding that came back
  // would leave the code generator in a state nothing can continue from.
  std::abort();
}

}  // namespace codegen
