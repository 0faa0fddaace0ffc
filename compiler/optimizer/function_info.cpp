// The function-information records: one for the function being compiled,
// made before its passes, and one for every call, made while its tree is
// built; each has a parameter record per parameter or argument.
#include <algorithm>
#include <vector>

#include <string_view>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/optimizer/optimizer_init.h"
#include "compiler/optimizer/register_distribution.h"

namespace optimizer {
namespace {

using namespace compiler;

// The two record forms keep the number in different fields: a kOpArgument record has its type in
// parst and the number in aux, a struct record the number in parst and its size in aux.
int argument_number(const CvmRecord* p) { return p->op == kOpArgument ? p->aux : p->parst; }

// The address record's pointer goes into the record's value, where later steps reach it; am is
// null for the arguments of a call.
CvmRecord* new_param(int op, int parst, int aux, Am* am) {
  CvmRecord* p = alloc_CVM_M26();
  p->op = op;
  p->parst = parst;
  p->aux = aux;
  AddressRecord* a = alloc_addr_rec_M30();
  a->am = am;
  p->value = reinterpret_cast<std::intptr_t>(a);
  return p;
}

void append(CvmRecord*& head, CvmRecord*& tail, CvmRecord* p) {
  if (tail != nullptr) tail->next = p;
  else head = p;
  p->prev = tail;
  tail = p;
}

// Expects info->params to be filled already. It makes one candidate per parameter in list order,
// lets a hook fill it in, then hands them all to the register assignment.
void map_parameters_in_registers(FuncInfo* info, int fixed) {
  RegvarHooks& r = regvar_X00();
  std::vector<ParamCandidate> candidates;
  for (CvmRecord* p = info->params; p != nullptr; p = p->next) {
    ParamCandidate c{nullptr, argument_number(p), 0, {}};
    // Bit 0x2 of the function's flags selects which of the two hooks prepares the candidate.
    if ((info->function_flags & 0x2) != 0) {
      if (r.clear_param_word_b != nullptr) r.clear_param_word_b(info, p, &c);
    } else if (r.clear_param_word_a != nullptr) {
      r.clear_param_word_a(info, p, &c);
    }
    // Has to follow the hook, which can write the candidate. With fixed 2, arguments 0 and 1 keep
    // their class mask and 2 onwards lose it.
    if (fixed != 0 && c.argument >= fixed) c.class_mask = 0;
    candidates.push_back(c);
  }
  if (r.clear_param_word_a == nullptr || r.clear_param_word_b == nullptr || r.function_info_hook == nullptr ||
      r.function_info_hook_2 == nullptr)
    internal_error_M30("map_parameters_in_registers - X21", "Missing CG specific functions", 0, 0);
  assign_parameter_registers_X20(info, candidates.data(), static_cast<int>(candidates.size()));
  r.function_info_hook_2(info);
}

}  // namespace

// A pointer_parst of 0 asks for the type to be derived from the descriptor's code memory; any
// other value is taken as given.
FuncInfo* get_func_info_rec(FunctionDescriptor* d, int pointer_parst) {
  auto* info = static_cast<FuncInfo*>(arena_alloc_M00(sizeof(FuncInfo)));
  *info = FuncInfo{};
  info->function_type = d;
  info->frame_list = static_cast<LocalRecord*>(d->locals);
  // A negative frame size counts as 0.
  info->frame_size = d->auto_size < 0 ? 0 : d->auto_size;
  info->vector = d->vector;
  info->bank = d->bank;
  info->function_flags = d->flags;
  info->result_parst = static_cast<std::uint16_t>(reduce_parst_M30(parst_of(d->return_type)));
  if (pointer_parst == 0) {
    const std::uint32_t attribute = d->code_memory & 0x3f0;
    // The accepted range maps to types 24 to 31: 0x230 gives 24 + (0x20 >> 4) = 26.
    if (attribute < 0x210 || attribute > 0x280 || (attribute & 0xf) != 0)
      internal_error_M30("get_func_info_rec - X21", "Wrong attribute", static_cast<int>(attribute), 0);
    pointer_parst = 24 + static_cast<int>((attribute - 0x210) >> 4);
  }
  info->pointer_parst = static_cast<std::uint16_t>(pointer_parst);
  // Starts below zero so that a scope numbered 0 already raises it.
  info->max_scope = -1;
  return info;
}

// Gives the number of parameters before the ellipsis, or 0 when there is none. A list that begins
// with the ellipsis gives 0 too, but sets the flag.
int count_fixed_params_X21(FuncInfo* info) {
  int n = 0;
  for (const ParameterNode* p = info->function_type->parameters; p != nullptr; p = p->next, ++n) {
    if (p->type == nullptr || p->type->kind == kEllipsisType) {
      info->flags |= kFuncInfoEllipsis;
      return n;
    }
  }
  return 0;
}

// Needs function_am set beforehand; without one, as in a call through a pointer, nothing is
// marked.
void check_setjmp_X21(FuncInfo* info) {
  if (info->function_am != nullptr && std::string_view(get_am_name_M30(info->function_am)) == "setjmp")
    info->flags |= kFuncInfoSetjmp;
}

CvmRecord* get_fake_param_X21(FuncInfo* info, int argument) {
  for (CvmRecord* p = info->params; p != nullptr; p = p->next)
    if (argument_number(p) == argument) return p;
  internal_error_M30("get_fake_param_X21", "Specified number does not excist", argument, 0);
}

// On return enter->value holds the new record, which is also the current function for the code
// generator's hooks.
FuncInfo* setup_function_info_X21(CvmRecord* enter) {
  Am* function = function_entry_am(enter);
  FunctionDescriptor* d = descriptor(unqualified_type(function->type));
  FuncInfo* info = get_func_info_rec(d, 0);
  info->flags |= kFuncInfoCompiled;
  info->function_am = function;
  enter->value = reinterpret_cast<std::intptr_t>(info);
  regvar_X00().current_function = info;
  check_setjmp_X21(info);
  if (run().cfe.debug_flags != 0) {
    // scope_cvm ends up as the last -123 record before the function end, while max_scope takes the
    // highest aux of both kinds.
    for (CvmRecord* r = enter->next; r != nullptr && r->op != kOpFunctionEnd; r = r->next) {
      if (r->op == -123) info->scope_cvm = r;
      if ((r->op == -123 || r->op == -124) && r->aux > info->max_scope) info->max_scope = r->aux;
    }
  }
  // The parameter list is still empty when this hook runs, unlike for a call.
  if (RegvarHooks& r = regvar_X00(); r.function_info_hook != nullptr) r.function_info_hook(info);
  const int fixed = count_fixed_params_X21(info);
  CvmRecord* head = nullptr;
  CvmRecord* tail = nullptr;
  int number = 0;
  // A result that does not fit the result registers comes back through a
  // hidden address, the first parameter.
  const Type* result = unqualified_type(d->return_type);
  if (result != nullptr && (result->kind == kStruct || result->kind == kUnion ||
                            static_cast<int>(result->word) > run().cfe.return_size))
    info->flags |= kFuncInfoHiddenResult;
  // The hidden address takes number 0, so declared parameters then start at 1.
  if (info->flags & kFuncInfoHiddenResult)
    append(head, tail, new_param(kOpArgument, run().declarations.default_data_pointer, number++,
                                 d->hidden_return));
  // Parameters count in declaration order, which is the order of their
  // frame offsets downwards from the return address.
  std::vector<const LocalRecord*> parameters;
  // Negative offsets mark the parameters. Sorted downwards, offsets -7, -4 and -5 become -4, -5,
  // -7 and are numbered in that order.
  for (const LocalRecord* l = info->frame_list; l != nullptr; l = l->next)
    if ((l->storage_class == 0 || l->storage_class == 3) && l->value < 0) parameters.push_back(l);
  std::stable_sort(parameters.begin(), parameters.end(),
                   [](const LocalRecord* x, const LocalRecord* y) { return x->value > y->value; });
  for (const LocalRecord* parameter : parameters) {
    Am* am = static_cast<Am*>(parameter->object);
    const int p = parst_of(am->type);
    if (p == kUnion || p == kStruct || p == kArray)
      append(head, tail, new_param(kOpStructArgument, number++, static_cast<int>(type_size(am->type)), am));
    else
      append(head, tail, new_param(kOpArgument, reduce_parst_M30(p), number++, am));
  }
  // The register mapping walks this list, so it must be set first.
  info->params = head;
  map_parameters_in_registers(info, fixed);
  return info;
}

// Replaces the descriptor in call->value with the new record, so it can run just once per call.
void map_call_parameters_X21(CvmRecord* call) {
  CvmRecord* callee = left_of(call);
  auto* d = reinterpret_cast<FunctionDescriptor*>(call->value);
  // A callee type from 24 to 31 is used directly; otherwise the descriptor decides.
  FuncInfo* info = get_func_info_rec(d, callee->parst >= 24 && callee->parst <= 31 ? callee->parst : 0);
  call->value = reinterpret_cast<std::intptr_t>(info);
  if (callee->op == kOpStaticAddress) {
    info->function_am = address_record(callee)->am;
    check_setjmp_X21(info);
  }
  // A second record in the callee's chain marks a hidden result.
  if (callee->next != nullptr) info->flags |= kFuncInfoHiddenResult;
  // A call without arguments skips the ellipsis check, the hook and the register mapping.
  if (call->right == nullptr) return;
  const int fixed = count_fixed_params_X21(info);
  for (CvmRecord* a = right_of(call); a != nullptr; a = a->next) {
    CvmRecord* p = new_param(a->op, a->parst, a->aux, nullptr);
    p->left = a;
    // Each record goes in front, so arguments a, b, c are listed as c, b, a.
    p->next = info->params;
    info->params = p;
    // Argument and parameter record now share one address record, so a change made through either
    // shows in both.
    a->value = p->value;
    if (fixed != 0 && argument_number(a) >= fixed) address_record(p)->kind |= kAddressParameterArg;
  }
  if (RegvarHooks& r = regvar_X00(); r.function_info_hook != nullptr) r.function_info_hook(info);
  map_parameters_in_registers(info, fixed);
}

}  // namespace optimizer
