// The assembly passes: pass 1 records every statement of a module, the
// offset passes settle sizes, offsets and label values, then the module
// goes to the object writer and the listing.
#pragma once

#include <cstdint>

#include "assembler/statement_parts.h"

namespace assembler {

struct ModuleState {
  bool module_ended = false;
  bool program_ended = false;
  bool module_open = false;    // inside MODULE/NAME
  bool program_module = true;  // false: library module
  int module_depth = 0;
  const char* name = "";
  IdentNode* option_label = nullptr;
  ExpressionNode* entry = nullptr;
  bool any_written = false;
  bool end_seen = false;
};
ModuleState& module_state_A03();

// Set during pass 1 and while the object writer walks the module.
bool pass_flag_A03();
void set_pass_flag_A03(bool on);

void assemble_A03();
void pass_one_A03();
void resolve();
bool calc_code_offsets(int pass);
void set_label_value(LabelListCell* labels, std::int32_t offset, bool final, std::int32_t unsolved);
bool write_module_A03();
void fp_warning_A03(int code);
bool is_comment_start(const char* text);
int target_word_A03();
void set_module_name_A03(const char* name);

// The padding an alignment of exponent n needs at offset p (n < 0: an odd
// address).
std::int32_t alignment_padding(std::int32_t exponent, std::int32_t offset);

// The ASEG overlap check of one offset pass.
void reset_aseg_ranges();
void start_aseg_range(std::int32_t offset);
void check_aseg_overlap(StatementRecord* record);

}  // namespace assembler
