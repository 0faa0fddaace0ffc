// The shared pieces of the directive bodies and the listing, cycle, radix,
// case, debug-symbol and SFR directives.
#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/back_end.h"
#include "assembler/callbacks.h"
#include "assembler/diagnostics.h"
#include "assembler/directive_support.h"
#include "assembler/directive_bodies.h"
#include "assembler/run_state.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/line_skippers.h"
#include "assembler/option_state.h"
#include "assembler/passes.h"
#include "assembler/scanner.h"
#include "assembler/segments.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"

namespace assembler {
namespace {

enum Message : int {
  kInvalidSyntax = 0,
  kBadLabel = 41,
  kNotForward = 54,
  kPlusOrMinus = 61,
  kEqualExpected = 65,
  kSfrAttribute = 83,
};
constexpr int kSfrRedefinition = 13;
constexpr const char* kSfrRange = "Special Function Register (SFR) address is out of range";
constexpr std::uint32_t kPageBreak = 0x800;

DirectiveSettings settings;

// The operation is passed in because current_ident() moves on with the scanner: a caller that
// reads further tokens first has to save the directive's identifier beforehand, as start_sfr does.
void record_directive(IdentNode* label, IdentNode* operation) {
  new_avm_record_A08(0);
  dump_asm_op_A08(kDirective, operation, single_label_list(label));
}

// Gives 1 for plus, 0 for minus and -1 for anything else. The sign stays the current token, so the
// caller still has to step past it.
int plus_or_minus() {
  next_nonblank_token();
  if (token_code() == kPlusToken) return 1;
  if (token_code() == kMinusToken) return 0;
  return -1;
}

// Sets or clears one bit and leaves the others alone: with flags 0x1, LSTCOD+ (bit 0x4) gives 0x5
// and LSTCOD- gives 0x1 again. Without a sign the flags stay as they were.
void listing_switch(std::uint32_t bit) {
  const int sign = plus_or_minus();
  if (sign < 0) {
    user_error_A01(kPlusOrMinus, nullptr);
    skip_statement_rest();
    return;
  }
  if (sign == 1)
    options().listing_flags |= bit;
  else
    options().listing_flags &= ~bit;
  get_next_token();
  end_of_statement_A10();
  skip_statement_rest();
}

std::int32_t clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A value outside the range is pulled to the nearer limit without a message: PAGSIZ 200 stores 150
// and PAGSIZ 5 stores 10. When no constant was read, the setting keeps its old value.
void constant_setting(std::int32_t* target, std::int32_t lo, std::int32_t hi, std::int32_t* second = nullptr) {
  bool ok = false;
  const std::int32_t value = constant_operand_A10(0, &ok);
  if (ok) {
    *target = clamp(value, lo, hi);
    // PAGSIZ passes the saved length here. After PAGSIZ 60 both fields hold 60, so a following
    // LSTPAG+ keeps 60 instead of going back to the default 44.
    if (second != nullptr) *second = *target;
    end_of_statement_A10();
  }
  skip_statement_rest();
}

// The effect comes first, so it holds even when text after the keyword gives message 0, and it is
// in force before the next token is scanned.
void no_operand(void (*effect)()) {
  effect();
  get_next_token();
  end_of_statement_A10();
  skip_statement_rest();
}

// The SFR's name with the previous segment remembered.
struct SfrStatement {
  std::int32_t previous_segment;
  IdentNode* name;
  LabelRecord* label;
};

// Enters the absolute segment and reads the name. On false the message is out, the rest of the
// statement is skipped and the old segment is back; on true the caller must switch back to
// previous_segment on each of its exits.
bool start_sfr(IdentNode* label, SfrStatement* sfr) {
  IdentNode* directive = current_ident();
  sfr->previous_segment = current_segment_A09();
  switch_segment_A09(kAsegSegment);
  set_search_kind(10);
  // The flag is up just while the name is scanned; left on, it would also apply to the tokens
  // after the name.
  name_entry_flags().name_list = true;
  next_nonblank_token();
  name_entry_flags().name_list = false;
  sfr->name = current_ident();
  record_directive(label, directive);
  sfr->label = is_label_identifier(sfr->name) ? label_of(sfr->name) : nullptr;
  if (sfr->label == nullptr) {
    user_error_A01(kBadLabel, nullptr);
    skip_statement_rest();
    switch_segment_A09(sfr->previous_segment);
    return false;
  }
  // A repeated definition only warns; the statement goes on and the new address replaces the old
  // one.
  if ((sfr->label->flags & kLabelSfr) != 0) warning_A01(kSfrRedefinition);
  return true;
}

void parse_sfr_address(SfrStatement& sfr) {
  LabelRecord* l = sfr.label;
  l->segment = kAsegSegment;
  l->segment_kind = 0;
  // With 0 as the second argument the label's existing expression node is used again, but cleared.
  // The range therefore has to be set after this call, or it would be wiped.
  ExpressionNode* e = init_expression_A08(&l->expression, 0, sfr.name->am);
  with_range(e, 0, 255, kSfrRange);
  parse_operand_expression_A07(e, 0, 0);
  evaluate_expression_A08(e, 0);
}

void sfr_directive(IdentNode* label) {
  SfrStatement sfr{};
  if (!start_sfr(label, &sfr)) return;
  // The new bits are added to what the label already has, whereas SFRTYPE rebuilds the flags from
  // a few kept bits.
  sfr.label->flags |= kLabelSfr | sfr_type_mask();
  sfr.label->flags &= ~static_cast<std::uint32_t>(kLabelNotYetDefined);
  get_next_token();
  skip_blanks();
  if (token_code() != kEqualToken) {
    user_error_A01(kEqualExpected, nullptr);
    skip_statement_rest();
    switch_segment_A09(sfr.previous_segment);
    return;
  }
  parse_sfr_address(sfr);
  call_callback_A14(0, reinterpret_cast<std::intptr_t>(sfr.label->expression));
  end_of_statement_A10();
  skip_statement_rest();
  switch_segment_A09(sfr.previous_segment);
}

void sfrtype_directive(IdentNode* label) {
  SfrStatement sfr{};
  if (!start_sfr(label, &sfr)) return;
  // Of the old flags only the bits in 0x74 survive: 0x15 keeps 0x14. The result is collected in a
  // local, so a bad attribute list or a missing equal sign leaves the label's flags unchanged.
  std::uint32_t flags = (sfr.label->flags & (0x4u | 0x10u | 0x20u | 0x40u)) | kLabelSfr;
  get_next_token();
  skip_blanks();
  bool failed = false;
  // Reads attribute words separated by commas and ORs their values together. The first token after
  // a word that is no comma ends the loop and must be the equal sign; a comma directly before the
  // equal sign fails, because another word is expected there.
  for (;;) {
    IdentNode* word = current_ident();
    if (current_token() != kSfrTypeKind || word == nullptr || word->am == nullptr) {
      failed = true;
      break;
    }
    flags |= static_cast<std::uint32_t>(word->am->value);
    next_nonblank_token();
    if (token_code() != kCommaToken) break;
    next_nonblank_token();
  }
  if (failed) {
    user_error_A01(kSfrAttribute, nullptr);
    skip_statement_rest();
    switch_segment_A09(sfr.previous_segment);
    return;
  }
  if (token_code() != kEqualToken) {
    user_error_A01(kInvalidSyntax, nullptr);
    skip_statement_rest();
    switch_segment_A09(sfr.previous_segment);
    return;
  }
  sfr.label->flags = flags;
  parse_sfr_address(sfr);
  // Runs once the address has been parsed and evaluated, and its result replaces the flags stored
  // above.
  sfr.label->flags = check_sfr_type_B00(sfr.label->flags);
  end_of_statement_A10();
  skip_statement_rest();
  switch_segment_A09(sfr.previous_segment);
}

void page_directive(IdentNode* label) {
  record_directive(label, current_ident());
  // The mark goes on the record just made for this PAGE statement, so record_directive has to come
  // first.
  if (StatementRecord* r = current_statement_A08()) r->listing_flags |= kPageBreak;
  get_next_token();
  end_of_statement_A10();
  skip_statement_rest();
}

void cycles_directive(IdentNode* label) {
  record_directive(label, current_ident());
  // A new node for each statement, because it is attached to that statement's own record below.
  ExpressionNode* e = init_expression_A08(nullptr, 1, nullptr);
  parse_operand_expression_A07(e, 0, 0);
  evaluate_expression_A08(e, 0);
  if (StatementRecord* r = current_statement_A08()) set_statement_part(r, &StatementParts::cycle_counter, e);
  end_of_statement_A10();
  skip_statement_rest();
}

void locsym_directive(IdentNode*) {
  const int sign = plus_or_minus();
  if (sign < 0) {
    user_error_A01(kPlusOrMinus, nullptr);
    skip_statement_rest();
    return;
  }
  // The sign result is stored directly: LOCSYM+ gives 1 and LOCSYM- gives 0.
  settings.debug_mode = sign;
  get_next_token();
  end_of_statement_A10();
  skip_statement_rest();
}

void lstpag_directive(IdentNode*) {
  const int sign = plus_or_minus();
  if (sign < 0) {
    user_error_A01(kPlusOrMinus, nullptr);
    skip_statement_rest();
    return;
  }
  // Plus takes the length from the saved field, minus saves the current length and sets 0. After a
  // reset the pair is 0 and 44, so LSTPAG+ alone gives pages of 44 lines.
  if (sign == 1) {
    settings.page_length = settings.saved_page_length;
  } else {
    settings.saved_page_length = settings.page_length;
    settings.page_length = 0;
  }
  get_next_token();
  end_of_statement_A10();
  skip_statement_rest();
}

void lstcyc_directive(IdentNode*) {
  // Set for either sign and not taken back by LSTCYC-; it stays until the settings are reset.
  settings.cycle_column_used = true;
  listing_switch(0x80);
}

}  // namespace

DirectiveSettings& directive_settings() { return settings; }
void reset_directive_settings_A10() { settings = DirectiveSettings{}; }

int token_code() { return carried_code(current_token()); }
bool token_is_blank() { return token_code() == kBlankToken; }
bool token_is_end_of_line() {
  const int code = token_code();
  return code == kEndOfLineToken || code == kEndOfInputToken;
}
// Moves on by at least one token, while skip_blanks stays put when the current token is not a
// blank. Both return the raw token, so a caller comparing operator codes has to use token_code()
// afterwards.
int next_nonblank_token() {
  int code = get_next_token();
  while (carried_code(code) == kBlankToken) code = get_next_token();
  return code;
}
int skip_blanks() {
  int code = current_token();
  while (carried_code(code) == kBlankToken) code = get_next_token();
  return code;
}

bool is_label_identifier(const IdentNode* node) { return label_of(node) != nullptr; }

// Only tests the position and leaves a comment unread, which is why the directive bodies call
// skip_statement_rest() after it.
int end_of_statement_A10() {
  skip_blanks();
  if (token_is_end_of_line()) return 1;
  if (token_code() == kSemicolonToken || current_token() == kCommentCharKind || is_comment_start(scanner().token_text))
    return 1;
  // An operand the parser has already rejected gets no second message here, though the result is
  // still 0.
  if (!operand_rejected_A07()) user_error_A01(kInvalidSyntax, nullptr);
  return 0;
}

// Giving a node a limit and parts also keeps settle_constant_operand_A08 from taking its short cut
// for it.
ExpressionNode* with_range(ExpressionNode* node, std::int32_t lower, std::int32_t upper, const char* text) {
  node->limit = kBothLimits;
  ExpressionParts& bounds = expression_parts(node);
  bounds.lower = lower;
  bounds.upper = upper;
  bounds.limit_text = text;
  return node;
}

ExpressionNode* read_expression(bool no_advance, bool* ok) {
  ExpressionNode* e = init_expression_A08(nullptr, 1, nullptr);
  const bool accepted = parse_operand_expression_A07(e, 0, no_advance ? 1 : 0) == 0;
  if (ok != nullptr) *ok = accepted;
  return e;
}

// Evaluates the operand, and if the value is still open and resolve_first is set, computes the
// code offsets and evaluates once more. Since 0 is also a valid value, callers must look at *ok to
// tell a failure from a zero.
std::int32_t constant_operand_A10(int resolve_first, bool* ok) {
  bool accepted = false;
  // The count is compared at the end: if parsing or evaluating has already raised an error,
  // message 54 is not added to it.
  const int errors_before = counters().module_errors;
  ExpressionNode* e = read_expression(false, &accepted);
  evaluate_expression_A08(e, 0);
  if (e->state != kAbsolute && resolve_first != 0 && accepted) {
    calc_code_offsets(0);
    evaluate_expression_A08(e, 0);
  }
  if (e->state == kAbsolute) {
    if (ok != nullptr) *ok = true;
    return e->value;
  }
  if (accepted && counters().module_errors == errors_before) user_error_A01(kNotForward, nullptr);
  if (ok != nullptr) *ok = false;
  return 0;
}

void bind_directive_handlers_A10(DirectiveBinder bind) {
  // Each listing keyword owns its own bit of listing_flags, so switching one never disturbs
  // another. The lambdas capture nothing, which lets them convert to the plain function pointer
  // the binder takes.
  bind("LSTCND", [](IdentNode*) { listing_switch(0x2); });
  bind("LSTCOD", [](IdentNode*) { listing_switch(0x4); });
  bind("LSTCYC", lstcyc_directive);
  bind("LSTEXP", [](IdentNode*) { listing_switch(0x8); });
  bind("LSTMAC", [](IdentNode*) { listing_switch(0x10); });
  bind("LSTOUT", [](IdentNode*) { listing_switch(0x1); });
  bind("LSTPAG", lstpag_directive);
  bind("LSTREP", [](IdentNode*) { listing_switch(0x100); });
  bind("LSTSAS", [](IdentNode*) { listing_switch(0x400); });
  bind("LSTXRF", [](IdentNode*) { listing_switch(0x200); });
  bind("LOCSYM", locsym_directive);
  bind("PAGSIZ", [](IdentNode*) { constant_setting(&settings.page_length, 10, 150, &settings.saved_page_length); });
  bind("COL", [](IdentNode*) { constant_setting(&settings.line_width, 80, 132); });
  bind("PAGE", page_directive);
  bind("CYCLES", cycles_directive);
  // The three cycle keywords write the same number to the cycle mode and to the display setting,
  // 1, 2 or 3, so the two stay in step.
  bind("CYCMAX", [](IdentNode*) { no_operand([] { cycle_mode_A10() = 1; settings.cycle_display = 1; }); });
  bind("CYCMIN", [](IdentNode*) { no_operand([] { cycle_mode_A10() = 2; settings.cycle_display = 2; }); });
  bind("CYCMEAN", [](IdentNode*) { no_operand([] { cycle_mode_A10() = 3; settings.cycle_display = 3; }); });
  bind("SFR", sfr_directive);
  bind("SFRTYPE", sfrtype_directive);
  bind("RADIX", [](IdentNode*) {
    bool ok = false;
    const std::int32_t value = constant_operand_A10(0, &ok);
    if (ok) {
      // Stored after the operand was read, so the operand itself is scanned while the old radix is
      // still set.
      scanner_flags().radix = value;
      end_of_statement_A10();
    }
    skip_statement_rest();
  });
  bind("CASEON", [](IdentNode*) { no_operand([] { set_case_sensitivity(true); }); });
  bind("CASEOFF", [](IdentNode*) { no_operand([] { set_case_sensitivity(false); }); });
}

}  // namespace assembler
