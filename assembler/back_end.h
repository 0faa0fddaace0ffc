// The entries of the target back end that the core calls, and the shared
// services the back end reaches the core through. The Z80/64180 back end
// defines the entries.
#pragma once

#include <cstdint>

namespace assembler {

struct StatementRecord;
struct InstructionForm;
struct OperandRecord;
struct BackEndBlock;

enum TargetLimit : std::uint32_t {
  kNoCycleCounts = 1,
  kNoStructuredAssembly = 2,
  kNoFloatConstants = 4,
  kSfrInCompoundExpressions = 8,
};

// Features the target lacks; may set the notice's year text.
std::uint32_t get_target_limits_B00();

// The back end's "-w" text, applied before the command line.
const char* default_warning_setting_B00();

// Registers the back end's own options with add_option_A01.
void init_undoc_option_B00();

// Templates of the back end's messages (numbers from 400), or null.
const char* backend_error_text_B00(int number);
const char* backend_warning_text_B00(int number);

// Once per run, before the first module: the whole vocabulary.
void init_backend_B00();
// Pass 1 of an instruction statement (the current statement record).
void scan_instruction_B00();
// Pass 2 of an instruction statement; returns 1.
int gen_instruction_B00();
void init_backend_struct_B00(BackEndBlock* block);
// The element size in bytes of a size code (1, 2, 4, 8, 32, 64).
int size_in_bytes_B00(int size_code);
std::uint32_t check_sfr_type_B00(std::uint32_t bits);
int processor_number_B00();
const char* listing_header_text_B00();
// The back-end flag of the object module's target word: 8 after "-uu".
std::uint32_t processor_flags_B00();
// The size-settling step: runs the hook of the statement's form, if any.
bool has_size_hook_B00(const StatementRecord* statement);
void settle_size_B00(StatementRecord* statement);
// The operand parser in expression mode: one expression into the node,
// starting at the current token; 0 when it was accepted.
struct ExpressionNode;
int expression_operand_B00(ExpressionNode* node);

// The nesting depth of open structured-assembly blocks.
int structured_depth_B00();

// The current statement record while a pass has one; the passes and the
// line assembler set it.
StatementRecord* get_backend_ptr_AI00();
void set_backend_statement_AI00(StatementRecord* statement);

}  // namespace assembler
