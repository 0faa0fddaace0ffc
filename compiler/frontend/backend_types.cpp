// The back-end services on types, sizes and objects, and the messages and
// floating point the code generator reaches through the same layer.
#include <cstdarg>
#include <cstdio>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"

namespace compiler {

int sizeof_type_M30(int parst) {
  if (parst < 0 || parst >= kSimpleTypes) report_internal_error_M00("sizeof_type_M30", "parst out of range", parst, 0);
  return static_cast<int>(simple_type(parst)->word);
}

Type* get_simple_type_ptr_M30(int parst) {
  if (parst < 0 || parst >= kSimpleTypes) report_internal_error_M00("get_simple_type_ptr_M30", "funny parst", parst, 0);
  return simple_type(parst);
}

// The parst of the same size that the code generator handles.
int reduce_parst_M30(int parst) {
  const CfeData& c = run().cfe;
  switch (parst) {
    case kDouble: return c.double_size == c.float_size ? kFloat : kDouble;
    case kLongDouble:
      if (c.ldouble_size == c.float_size) return kFloat;
      return c.ldouble_size == c.double_size ? kDouble : kLongDouble;
    case kInt: return c.short_size == c.int_size ? kShort : kLong;
    case kUInt: return c.short_size == c.int_size ? kUShort : kULong;
    default: return parst;
  }
}

int real_size_of_type_M30(const Am* am, const Type* type) {
  if (type == nullptr && am != nullptr) type = am->type;
  if (type == nullptr) report_internal_error_M00("real_size_of_type_M30", "No amp or type_descr", 0, 0);
  return reduce_parst_M30(strip_qualifier_M30(type)->kind);
}

const Type* strip_qualifier_M30(const Type* type) { return unqualified_type(type); }

int is_bit_type_M30(const Type* type) {
  return type != nullptr && type->kind == kQualifier && (type->word & 0xC000) == 0x4000 ? 1 : 0;
}

int is_sfr_type_M30(const Type* type) {
  return type != nullptr && type->kind == kQualifier && (type->word & 0xC000) == 0x8000 ? 1 : 0;
}

int bit_number_M30(std::uint32_t value) {
  for (int n = 1; n <= 32; ++n)
    if (value == (std::uint32_t{1} << (n - 1))) return n;
  return 0;
}

int am_value_M30(const Am* am) {
  int value = am->value;
  if (am->scope_level == 0 && am->storage_class >= 8 && am->name != nullptr) {
    const Am* bound = am_of(am->name);
    if (bound != nullptr && bound != am && bound->storage_class < 8) value += bound->value;
  }
  return value;
}

Am* find_global_symbol_M30(const char* name) {
  const SymbolNode* node = find_symbol(name);
  if (node == nullptr || node->binding == nullptr || node->binding->scope_level == -1) return nullptr;
  return am_of(node);
}

// ---- messages ----

void report_error_M30(int number) {
  if (run().object.simulation == 0) report_error_M00(number);
}

void report_warning_M30(int number, std::int32_t line) { warning_at_line_M00(number, line); }

void warning_M30(int number) {
  if (run().object.simulation == 0) report_warning_M00(number);
}

void internal_error_M30(const char* function, const char* text, int p0, int p1) {
  report_internal_error_M00(function, text, p0, p1);
}

void fatal_abort_M30() { fatal_abort_M00(); }

void target_error_M30(const char* text, bool abort) {
  run().cfe.msg_text = text;
  report_error_M00(154);
  if (abort) fatal_abort_M00();
}

void target_warning_M30(const char* text) {
  run().cfe.msg_text = text;
  report_warning_M00(52);
}

}  // namespace compiler
