/*
 * Makes numbered local variables in the current function and builds the paired records through
 * which a value is computed once and read again. start_temporaries_X30 fills the table of pointer
 * types that temporary_type_X30 reads and resets the held-value counter, so it has to run before
 * either is relied on. The record from hold_value_X30 or hold_in_X30 is then handed to
 * held_again_X30 for each further reading. Both ends carry the same HeldValue pointer in `value`,
 * so a raised use count is seen from either.
 */
#include "compiler/optimizer/temporaries.h"

#include <array>
#include <cstdio>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_utils.h"

namespace optimizer {
namespace {

constexpr int kFirstPointer = 16;
constexpr int kPointerKinds = 16;
constexpr long kMaxTemporaries = 10000;

std::array<compiler::Type*, kPointerKinds> g_void_pointers{};
std::int32_t g_held_values = 0;

}  // namespace

void start_temporaries_X30() {
  g_held_values = 0;
  compiler::Type* pointee = compiler::get_simple_type_ptr_M30(compiler::kVoid);
  for (int i = 0; i < kPointerKinds; ++i) {
    // Each entry is a copy because `next` is redirected below; writing to the shared simple type
    // would change it for its other users.
    auto* t = static_cast<compiler::Type*>(compiler::arena_alloc_M00(sizeof(compiler::Type)));
    *t = *compiler::get_simple_type_ptr_M30(kFirstPointer + i);
    t->next = pointee;
    g_void_pointers[static_cast<std::size_t>(i)] = t;
  }
}

// create_temporary_X30 does not make this test itself, so a caller with an arbitrary parst has to
// ask first.
bool fits_a_temporary(int parst) {
  return (parst >= 1 && parst <= 6) || is_float_parst(parst) || is_data_pointer_parst(parst);
}

compiler::Type* temporary_type_X30(int parst) {
  // Parst 20 gives entry 4. While the table is still unfilled, a pointer parst falls through to
  // the plain simple type.
  if (parst >= kFirstPointer && parst < kFirstPointer + kPointerKinds && g_void_pointers[0] != nullptr)
    return g_void_pointers[static_cast<std::size_t>(parst - kFirstPointer)];
  return compiler::get_simple_type_ptr_M30(parst);
}

std::string create_name(FuncInfo* info) {
  const long n = info->temp_count;
  // Tested before the count is raised: numbers 0 to 9999 pass, which keeps names at four digits (7
  // gives ?X0007).
  if (n >= kMaxTemporaries)
    internal_error("create_name - X30", "Can't create more than 10000 local variables in a function",
                   static_cast<int>(n));
  ++info->temp_count;
  char name[16];
  std::snprintf(name, sizeof name, "?X%04ld", n);
  return name;
}

Am* create_temporary_X30(int parst) {
  FuncInfo* info = compiler::regvar_X00().current_function;
  if (info == nullptr) internal_error("create_temporary_X30", "No function", parst);
  const std::string name = create_name(info);
  return compiler::create_variable_M30(name.c_str(), temporary_type_X30(parst), &info->frame_size, &info->frame_list,
                                       compiler::run().cfe.debug_flags != 0, &info->max_scope);
}

CvmRecord* temporary_address_X30(Am* temporary) {
  CvmRecord* load = make_unary_X02(kFrameAddress, 0, nullptr, nullptr);
  load->value = reinterpret_cast<std::intptr_t>(temporary);
  load->aux = temporary->value;
  load->parst = compiler::address_parst_of(load);
  compiler::add_info_rec(load);
  return load;
}

namespace {

HeldValue* new_held_value() {
  auto* shared = static_cast<HeldValue*>(services().allocate(sizeof(HeldValue)));
  *shared = HeldValue{1, ++g_held_values};
  return shared;
}

}  // namespace

// The expression becomes the operand itself, not a copy, and its parst is not compared with the
// temporary's.
CvmRecord* hold_in_X30(CvmRecord* expression, Am* temporary) {
  CvmRecord* first =
      make_binary_X02(kHeldValue, expression->parst, nullptr, temporary_address_X30(temporary), expression);
  first->value = reinterpret_cast<std::intptr_t>(new_held_value());
  return first;
}

CvmRecord* hold_value_X30(CvmRecord* expression, bool in_temporary) {
  if (in_temporary) return hold_in_X30(expression, create_temporary_X30(expression->parst));
  CvmRecord* first = make_unary_X02(kKeptValue, expression->parst, nullptr, expression);
  first->value = reinterpret_cast<std::intptr_t>(new_held_value());
  return first;
}

CvmRecord* held_again_X30(CvmRecord* first) {
  auto* shared = value_as<HeldValue>(first);
  ++shared->use_count;
  // The address is copied so that each reading owns its operand tree; the expression is never
  // repeated.
  CvmRecord* again = make_unary_X02(first->op, first->parst, nullptr,
                                    first->op == kHeldValue ? copy_tree_X01(optimizer::left_of(first)) : nullptr);
  again->value = first->value;
  return again;
}

}  // namespace optimizer
