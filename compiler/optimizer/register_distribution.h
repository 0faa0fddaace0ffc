// Register variables: which frame variables of the function being compiled
// live in a register for the whole function. The code generator's function
// entry calls, above optimisation level 5 and in this order:
//
//   start_register_distribution_X00(info);  // candidates, uses and costs
//   distribute_registers_X00(info);          // the choice, reg_var_list
//   layout_locals_X00(info, 0);              // unless frame flag 0x100
//
// Afterwards regvar_X00().reg_var_list holds one copy of a frame-address
// load (-182) per chosen variable: register parameters first, then the
// others by ascending frame offset. A copy's aux is what the variable's
// register saves (its weighted cost, negative). Its address record carries
// kAddressInRegister, a register count of 1 and the register number in
// reg_number; a parameter also carries kAddressParameter (a parameter in
// a register keeps its frame copy). Every use of a chosen variable in the
// function's trees has the same marks in its own address record.
//
// The register services, update_cost and cost_table are read from
// regvar_X00; reg_param_desc points at reg_param_desc_count RegParamDesc
// entries that the function entry fills before the first call.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/frontend/function_records.h"

namespace codegen {
struct FunctionVariable;
}

namespace optimizer {

// Collects the variables and their uses and sums the costs per register
// class; nothing unless letters B, c and r are all on.
void start_register_distribution_X00(compiler::FuncInfo* info);
// Clears the marks of the last choice and hands out the registers;
// nothing unless letters B, c and r are all on.
void distribute_registers_X00(compiler::FuncInfo* info);
// Frame offsets of the locals that stayed in memory, heaviest first, from
// the base 100000000; the frame size of `info` follows. `flag` is unused.
void layout_locals_X00(compiler::FuncInfo* info, int flag);
// The front end's frame places and frame size of the function again, when
// layout_locals_X00 changed them: each attempt at a function's code (a
// restart, a second variant) reads its frame from there.
void restore_locals_layout_X00(compiler::FuncInfo* info);
// The address record of the entry's variable when it got a register, else
// null; then, when the variable has uses, the entry's offset becomes the
// frame offset its address loads carry. An object that was never collected
// is an internal error; a function without the collection has none.
compiler::AddressRecord* give_lv_info_X00(codegen::FunctionVariable* entry, compiler::FuncInfo* info);

// The steps of the two entry points.
void free_register_candidates_X20(compiler::FuncInfo* info);
void collect_register_candidates_X20(compiler::FuncInfo* info);
void reset_register_marks_X20(compiler::FuncInfo* info);
void distribute_registers_X20(compiler::FuncInfo* info);

// A parameter of a function or a call for the choice of the parameters
// that travel in registers: the code generator's parameter-cost hook fills
// its class mask and its cost per class.
struct ParamCandidate {
  ParamCandidate* next;
  int argument;  // the parameter record's argument number
  std::uint32_t class_mask;
  std::int16_t costs[7];
};

// The same choice as for register variables, over the parameters: each
// parameter record (by argument number) that gets a register carries
// kAddressInRegister, a register count of 1 and the register number. The
// registers are given back; info's assignment list keeps the choice.
void assign_parameter_registers_X20(compiler::FuncInfo* info, const ParamCandidate* candidates, int count);

// 0 for a variable at a positive frame offset; the 1-based index of the
// am in reg_param_desc (searched from the last entry down); else -1.
int register_parameter_index_X20(const compiler::Am* am);

// The address record of a frame-address load of the object in the
// function's first block, when that block has no entries; else null.
compiler::AddressRecord* find_frame_address_load_X00(const compiler::Am* object);

// A text line per chosen variable, in reg_var_list order:
// "<am sequence> reg <number> weight <use weight>[ param]".
std::string dump_reg_var_list(compiler::FuncInfo* info);

// A text line per candidate, in candidate-list order (ascending best
// cost): "<am sequence> mask <hex> best <cost> costs <c0> ... <c6>".
std::string dump_register_candidates(compiler::FuncInfo* info);

// Gives back every record of the last run; at the start of every run.
void reset_register_distribution();

}  // namespace optimizer
