// The assembly of one source file: the run's set-up, then per module pass
// 1, the offset passes, object output and listing.
#include <cstring>
#include <ctime>

#include "assembler/assemble.h"
#include "assembler/avm_records.h"
#include "assembler/back_end.h"
#include "assembler/block_stack.h"
#include "assembler/callbacks.h"
#include "assembler/conditional.h"
#include "assembler/core_bindings.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/directive_support.h"
#include "assembler/expr_internal.h"
#include "assembler/expr_lists.h"
#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/local_symbols.h"
#include "assembler/macros.h"
#include "assembler/module_output.h"
#include "assembler/option_state.h"
#include "assembler/passes.h"
#include "assembler/passes_seam.h"
#include "assembler/registration.h"
#include "assembler/run_state.h"
#include "assembler/segments.h"
#include "assembler/storage.h"
#include "assembler/token_codes.h"
#include "platform/clock.h"
#include "runtime/soft_float.h"

namespace assembler {
namespace {

enum Message : int { kUnexpectedEnd = 4, kUnbalancedConditional = 57, kUnbalancedStructured = 60 };
enum Phase : int { kPassOneStarts = 5, kPassOneEnds = 6 };

constexpr std::uint32_t kDebugDeclaredFlags = 0x4010;
constexpr std::uint32_t kGeneratedListing = 0x1000;

// One instance serves the whole run. assemble_A03 replaces it entirely, while reset_module renews
// only the module part and the name, so first_module survives from one module to the next.
struct RunPasses {
  ModuleState module;
  bool pass_flag = false;
  bool first_module = true;
  const char* module_name = "";
};

RunPasses run;

// The fixed date makes the result independent of the clock. The month is stored from 1, hence
// tm_mon + 1, while the year keeps the C library's count from 1900. If the current time cannot be
// converted, time 0 is used.
AssemblyDate take_assembly_date() {
  if (options().fixed_date) return AssemblyDate{0, 37, 13, 28, 11, 90};
  std::tm t{};
  if (!platform::local_time(platform::now(), t)) platform::local_time(0, t);
  return AssemblyDate{t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon + 1, t.tm_year};
}

// Has to run after the directives are registered. The loop goes on after a missing name, so each
// one gets its own message.
void check_structural_keywords() {
  struct Keyword {
    int kind;
    const char* diagnostic;
  };
  static constexpr Keyword kKeywords[] = {
      {kMacroDirective, "MACRO name not set"}, {kEndmDirective, "ENDM name not set"},
      {kEndrDirective, "ENDR name not set"},   {kReptDirective, "REPT name not set"},
      {kReptiDirective, "REPTI name not set"}, {kReptcDirective, "REPTC name not set"},
      {kEndDirective, "END name not set"},     {kEndmodDirective, "ENDMOD name not set"},
  };
  for (const Keyword& k : kKeywords)
    if (block_directive_name(k.kind, 0) == nullptr) internal_error_AI00("assemble_A03", k.diagnostic, 0, 0);
}

// The length passed counts the closing zero, 8 for this word. A node that already has an attribute
// block keeps it.
void enter_defined_word() {
  enter_ident_A07("defined", static_cast<int>(std::strlen("defined")) + 1, false, false);
  IdentNode* node = current_ident();
  if (node == nullptr || node->am != nullptr) return;
  AmBlock* am = am_memory(1, node);
  am->kind = kDefinedWordKind;
  am->owner = node;
  node->am = am;
}

void float_error(const char* function, const char* message, std::int32_t v1, std::int32_t v2) {
  internal_error_AI00(function, message, static_cast<int>(v1), static_cast<int>(v2));
  fatal_exit_A01();
}

// Each node is deleted before the next is asked for, and a null answer ends the loop.
void remove_module_identifiers() {
  for (IdentNode* node = mark_unmark_node_A05(2, nullptr); node != nullptr; node = mark_unmark_node_A05(2, nullptr))
    delete_node_A05(node);
}

void reset_module() {
  reset_conditional_state_A10();
  reset_macro_module_A10();
  reset_local_symbols_A10();
  reset_block_stack_A10();
  RunCounters& c = counters();
  c.module_errors = 0;
  c.module_warnings = 0;
  mark_or_get_unsolved_A08(3, nullptr);
  mark_or_get_expression_A08(0, nullptr, 0);
  label_list_A05(nullptr, 2);
  // Only the first module takes this from the options; later ones start as program modules. It is
  // worked out before the module state is replaced just below.
  const bool program = run.first_module ? options().program_module != 0 : true;
  run.module = ModuleState{};
  run.module.program_module = program;
  run.module.name = run_files().module_name;
  run.module_name = run.module.name;
  // The first module skips this because assemble_A03 has just created the default segments. For
  // later modules the old identifiers go before the segments are rebuilt.
  if (!run.first_module) {
    remove_module_identifiers();
    reset_segments_A09();
    create_default_segments_A09();
    reset_avm_records_keep_A08();
  }
}

// Looks the name up again and walks all nodes chained under it, since the define may hang on a
// different node than the one passed in.
bool is_define_name(const IdentNode* node) {
  const IdentNode* head = node != nullptr ? search_ident_tree_A07(node->name) : nullptr;
  for (; head != nullptr; head = head->next)
    if (head->define != nullptr) return true;
  return false;
}

// The symbols "-r" collected become declaration records at the start of
// segment 0.
void declare_debug_symbols() {
  if ((options().debug_flags & 1u) == 0) return;
  // insert_avm_struct_A08 works on the current segment: it takes the record's segment from there
  // and updates that segment's first record, so the switch must come first.
  switch_segment_A09(kExternsSegment);
  SegmentRecord* s0 = segment_A09(kExternsSegment);
  ChainRecord* after = s0->first;
  // Two walks over the same list put the define names first and the other symbols behind them.
  for (int group = 0; group < 2; ++group) {
    for (IdentNode* node = label_list_A05(nullptr, 3); node != nullptr; node = label_list_A05(nullptr, 4)) {
      if (is_define_name(node) != (group == 0)) continue;
      // Inserting before the successor of the last record keeps the list order: chain A, B with
      // symbols x, y becomes A, x, y, B. When A stands alone, x goes before A and y then lands
      // between them.
      StatementRecord* r = insert_avm_struct_A08(after->next != nullptr ? after->next : after);
      r->kind = kGeneratedDeclaration;
      // The kind is set directly here, without dump_asm_op_A08, so the declaration has to be
      // counted by hand.
      note_generated_declaration_A08();
      r->segment = kExternsSegment;
      r->operation = node;
      r->listing_flags |= kGeneratedListing;
      if (LabelRecord* l = label_of(node)) l->flags |= kDebugDeclaredFlags;
      after = r;
    }
  }
  switch_segment_A09(kAsegSegment);
}

// Runs while the pass flag is still on, so seam_current_in_pass can still offer a statement for
// these errors. A last record that was never filled becomes an empty line first.
void finish_pass_one() {
  if (StatementRecord* r = current_statement_A08(); r != nullptr && r->kind == kUnclassified) r->kind = kEmptyLine;
  if (structured_depth_B00() > 0) user_error_A01(kUnbalancedStructured, nullptr);
  if (conditional_depth_A12() > 0) user_error_A01(kUnbalancedConditional, nullptr);
}

void assemble_module() {
  if (init_floats_G03(get_memory_AI00, float_error, fp_warning_A03) != 0)
    internal_error_AI00("assemble_A03", "init_floats G03 failed", 0, 0);
  const ModuleOutput& out = module_output();
  if (directive_settings().page_length > 0) out.start_page();
  reset_module();
  set_pass_flag_A03(true);
  host().phase(kPassOneStarts);
  pass_one_A03();
  host().phase(kPassOneEnds);
  finish_pass_one();
  declare_debug_symbols();
  set_pass_flag_A03(false);
  close_segment_chains_A09();
  resolve();
  notify_resolve_observer_A03();
  // A module that was opened but never ended gets no list header, though it still goes through
  // writing and listing.
  const bool unfinished = run.module.module_open && !run.module.module_ended;
  out.start_page();
  if (!unfinished) out.list_header();
  const bool written = write_module_A03();
  if (written) run.module.any_written = true;
  out.list_module(written, run.module.program_ended);
  // Cleared last, because reset_module reads it to tell whether there is an earlier module to
  // remove.
  run.first_module = false;
}

}  // namespace

ModuleState& module_state_A03() { return run.module; }
bool pass_flag_A03() { return run.pass_flag; }
void set_pass_flag_A03(bool on) { run.pass_flag = on; }
void set_module_name_A03(const char* name) { run.module_name = name != nullptr ? name : ""; }

void fp_warning_A03(int code) {
  if (code == 1) {
    warning_A01(5);
    return;
  }
  if (code == 2) {
    warning_A01(6);
    return;
  }
  internal_error_AI00("fp_warnings - A03", "unknown warning", code, 0);
}

// An installed callback 1 decides alone, and the semicolon test applies only without one. The pair
// lives on the stack, so the callback may use its address only during the call. Null text is never
// a comment.
bool is_comment_start(const char* text) {
  if (text == nullptr) return false;
  if (has_callback_A14(1)) {
    struct {
      const char* character;
      std::intptr_t line_start;
    } pair{text, 0};
    return call_callback_A14(1, reinterpret_cast<std::intptr_t>(&pair)) != 0;
  }
  return text[0] == ';';
}

// The processor bits and the back-end flag are merged and moved up four bits. Processor 1 with
// flag 8 gives 0x1700 + 16 * 9 = 0x1790.
int target_word_A03() {
  return 0x1700 + 16 * static_cast<int>(static_cast<std::uint32_t>(options().processor) | processor_flags_B00());
}

void assemble_A03() {
  run = RunPasses{};
  set_assembly_date_A08(take_assembly_date());
  reset_passes_state_A03();
  install_core_bindings_A03();
  register_segment_types_A09();
  clear_callbacks_A14();
  enter_defined_word();
  create_default_segments_A09();
  init_backend_B00();
  bind_backend_directives_A03();
  check_structural_keywords();
  // Kept outside the run state because reset_module clears the module's own flag each time round.
  bool any_written = false;
  for (;;) {
    assemble_module();
    any_written = any_written || run.module.any_written;
    // Another module follows only when this one was ended without ending the program; anything
    // else stops the loop.
    if (!(run.module.module_ended && !run.module.program_ended)) break;
  }
  if (any_written) module_output().end_object_file();
  // Looks at the last module only, since each module starts with fresh state.
  if (!run.module.end_seen) user_error_A01(kUnexpectedEnd, nullptr);
}

}  // namespace assembler
