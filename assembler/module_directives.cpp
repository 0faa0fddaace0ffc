// MODULE, NAME, ENDMOD, END, PUBLIC, EXTERN, LOCAL, EQU, =, DEFL, ASSIGN
// and DEFINE.
#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/callbacks.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/directive_support.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/files.h"
#include "assembler/ident_tree.h"
#include "assembler/include_stack.h"
#include "assembler/labels.h"
#include "assembler/line_skippers.h"
#include "assembler/local_symbols.h"
#include "assembler/macros.h"
#include "assembler/module_directives.h"
#include "assembler/passes.h"
#include "assembler/run_state.h"
#include "assembler/scanner.h"
#include "assembler/segments.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"

namespace assembler {
namespace {

enum Message : int {
  kInvalidSyntax = 0,
  kIdentifierExpected = 16,
  kEndBeforeModule = 39,
  kBadLabel = 41,
  kCommaExpected = 44,
  kPublicAndExtern = 51,
  kExternOrPublic = 62,
  kNonConstantLabel = 63,
  kExternOrUnsolved = 64,
  kEndOfModuleMissing = 73,
  kLocalsNotAllowed = 77,
};

// Names the directive through current_ident(), so it has to run before the next token is read;
// both callers open their record before they touch the operands.
void record_head(int kind, IdentNode* label) {
  new_avm_record_A08(0);
  dump_asm_op_A08(kind, current_ident(), single_label_list(label));
}

// Turns the label into an absolute number in kAsegSegment. An expression the label already has is
// overwritten in place, and a new one is created only when there is none.
void make_constant(LabelRecord* l, std::int32_t value) {
  ExpressionNode* e = l->expression != nullptr ? l->expression : init_expression_A08(&l->expression, 1, l->owner);
  e->state = kAbsolute;
  e->value = value;
  e->relocation = 0;
  e->segment = kAsegSegment;
  l->segment = kAsegSegment;
  l->segment_kind = 0;
}

// Shared by MODULE and NAME, which differ only in the program flag kept in program_module. A
// module still open draws an error, yet the new one is started all the same.
void start_module(IdentNode* label, bool program) {
  ModuleState& m = module_state_A03();
  IdentNode* directive = current_ident();
  m.module_depth = 1;
  if (m.module_open) user_error_A01(kEndOfModuleMissing, nullptr);
  m.module_ended = false;
  m.module_open = true;
  new_avm_record_A08(0);
  dump_asm_op_A08(kModuleStart, directive, single_label_list(label));
  if (label != nullptr) {
    if (LabelRecord* l = label_of(label))
      make_constant(l, 0);
    else
      internal_error_AI00("new_module_A10", "NULL ptr", 0, 0);
  }
  set_search_kind(5);
  const int code = next_nonblank_token();
  IdentNode* node = current_ident();
  if (code == kLabelKind && node != nullptr) {
    // The name is copied before delete_node_A05 takes the identifier out; the label itself becomes
    // a defined constant 0.
    m.name = copy_text(node->name);
    if (LabelRecord* l = label_of(node)) {
      make_constant(l, 0);
      l->flags = (l->flags & ~static_cast<std::uint32_t>(kLabelNotYetDefined)) | kLabelOnStatement2;
    }
    delete_node_A05(node);
  } else if (code == kSegmentNameKind || code == kSegmentTypeKind) {
    // A segment name or segment type cannot name a module: after the message the module takes the
    // run's default name, as it does when no name is given.
    user_error_A01(kInvalidSyntax, nullptr);
    m.name = run_files().module_name;
  } else if (!(code == kIdentToken && node != nullptr && node->am == nullptr)) {
    m.name = run_files().module_name;
  }
  set_module_name_A03(m.name);
  ++counters().modules;
  get_next_token();
  skip_blanks();
  if (token_code() == kOpenParenToken) {
    // Making the label enters its name; the option's parser starts at the
    // '(' just read and needs it as the current identifier.
    IdentNode* paren = current_ident();
    IdentNode* option = new_internal_label_A08(false, 0);
    set_current_ident(paren);
    m.option_label = option;
    // The text from the '(' on is parsed as an ordinary expression, stored in the option label and
    // evaluated at once.
    if (LabelRecord* l = label_of(option)) {
      ExpressionNode* e = init_expression_A08(&l->expression, 1, option->am);
      parse_operand_expression_A07(e, 0, 1);
      evaluate_expression_A08(e, 0);
    }
  }
  m.program_module = program;
  end_of_statement_A10();
  skip_statement_rest();
}

// Shared by ENDMOD (end_of_source false) and END (true). Both accept an optional entry expression;
// END also closes a module that is still open and marks the whole program as ended.
void end_module(bool end_of_source) {
  ModuleState& m = module_state_A03();
  --m.module_depth;
  set_search_kind(4);
  const int code = next_nonblank_token();
  // Only a token that can begin an expression here, an integer, a label or an operator, is parsed
  // as the entry. With anything else m.entry is left as it was.
  if (code == kIntegerToken || code == kLabelKind || code == kOperatorKind) {
    ExpressionNode* e = init_expression_A08(nullptr, 1, nullptr);
    parse_operand_expression_A07(e, 0, 1);
    evaluate_expression_A08(e, 0);
    m.entry = e;
  }
  m.module_ended = true;
  // ENDMOD needs an open module and reports an error without one. END skips this test, so a source
  // may close its last module with END alone.
  if (!end_of_source) {
    if (m.module_open) {
      m.module_open = false;
      end_of_statement_A10();
    } else {
      user_error_A01(kEndBeforeModule, nullptr);
    }
    skip_statement_rest();
    return;
  }
  m.module_open = false;
  m.program_ended = true;
  m.end_seen = true;
  check_end_in_include();
  end_of_statement_A10();
  skip_statement_rest();
}

// An external reference to the label itself.
void make_external(LabelRecord* l, AmBlock* am) {
  ExpressionNode* e = init_expression_A08(&l->expression, 0, am);
  // The postfix list gets a single item, which names the label's own block, so an expression that
  // uses the label finds the external reference and no number.
  new_postfix_list_A08(e);
  push_A08(kExternItem, am, 0);
  build_node_A08();
  e->state = kComplex;
}

// Writes the generated record in the externs segment and then returns to the segment that was
// current, so a declaration in the middle of code does not move the code that follows. No switch
// is made when the externs segment is already current.
void declaration_record(IdentNode* node, int flag) {
  const std::int32_t previous = current_segment_A09();
  if (previous != kExternsSegment) switch_segment_A09(kExternsSegment);
  new_avm_record_A08(1);
  dump_asm_op_A08(kGeneratedDeclaration, node, nullptr);
  if (StatementRecord* r = current_statement_A08(); r != nullptr && flag == kLabelExtern) {
    r->label_flag = 0;
    r->offset_final = 1;
  }
  if (previous != kExternsSegment) switch_segment_A09(previous);
}

// One name of a declaration; false when the declaration stops.
bool declare_one(IdentNode* node, std::uint32_t flag, DeclarationAction action, std::intptr_t argument) {
  // A false result makes declare_symbols_A10 drop the rest of the list; a harmless repetition
  // returns true and the list goes on.
  LabelRecord* l = label_of(node);
  if (l == nullptr) {
    user_error_A01(kIdentifierExpected, nullptr);
    return false;
  }
  if ((l->flags & kLabelExtern) != 0 && flag == kLabelExtern) {
    // Reading a known label's name counts as a use (count_label_use), so a repeated EXTERN takes
    // that use back. It writes no second record and does not run the action.
    --l->references;
    return true;
  }
  mark_unmark_node_A05(1, node);
  if (flag == kLabelLocal && macro_expansion_depth_A10() == 0) {
    user_error_A01(kLocalsNotAllowed, node->name);
    return false;
  }
  // A repeated PUBLIC ends here, before a second declaration record is written.
  if ((l->flags & kLabelPublic) != 0 && flag == kLabelPublic) return true;
  // The flag goes in before the conflict tests because they look at the combined flags: PUBLIC A
  // followed by EXTERN A has both bits set by now and is refused below, whichever of the two came
  // first. A refused name keeps its flag and its record.
  l->flags |= flag;
  if (flag == kLabelExtern) {
    l->flags &= ~static_cast<std::uint32_t>(kLabelNotYetDefined);
    make_external(l, node->am);
  }
  declaration_record(node, static_cast<int>(flag));
  if ((l->flags & kLabelPublic) != 0 && (l->flags & kLabelExtern) != 0) {
    user_error_A01(kPublicAndExtern, nullptr);
    return false;
  }
  if ((l->flags & kLabelRedefinable) != 0 && (flag == kLabelPublic || flag == kLabelExtern)) {
    user_error_A01(kNonConstantLabel, nullptr);
    return false;
  }
  // A public label or an equate may not rest on an external one. Labels that are themselves
  // external are left out, since make_external has given them an expression that refers to an
  // external label, namely themselves.
  if ((l->flags & (kLabelPublic | kLabelEquate)) != 0 && (l->flags & kLabelExtern) == 0 &&
      count_flagged_labels_A08(l->expression, kLabelExtern) > 0) {
    user_error_A01(kExternOrUnsolved, nullptr);
    l->public_value_refused = true;
    return false;
  }
  // Reached only by a name that passed all the tests and is not a repeated PUBLIC or EXTERN.
  if (action != nullptr) action(l, argument);
  return true;
}

// Handles what follows the ':' after a declared name. PUBLIC allows no type word; for the others
// the word's kind is checked but the word is not kept, and on success the token after it is
// current, ready for the comma test.
bool read_type_word(std::uint32_t flag) {
  if (flag == kLabelPublic) {
    user_error_A01(kCommaExpected, nullptr);
    return false;
  }
  // Search kind 12 holds for the type word alone; 10, the kind the name list is read with, is
  // restored before the result is tested, so the error path leaves it right too.
  set_search_kind(12);
  const int code = get_next_token();
  set_search_kind(10);
  if (code != kSegmentTypeKind && code != kDirectiveKind && code != kSuffixKind) {
    user_error_A01(kIdentifierExpected, nullptr);
    return false;
  }
  get_next_token();
  return true;
}

// Applies a new value instance to a label: operands read while it is parsed
// still see the previous instance.
AmBlock* new_instance(IdentNode* node) {
  // The old block and its record stay untouched, because expressions already built point at them.
  // With X at 4, X DEFL X+1 reads 4 from the old instance and stores 5 in the new one.
  AmBlock* old_am = node->am;
  AmBlock* am = am_memory(1, node);
  *am = *old_am;
  am->owner = node;
  auto* l = static_cast<LabelRecord*>(cleared_memory(sizeof(LabelRecord)));
  *l = LabelRecord{};
  const LabelRecord* old = am_pointer<LabelRecord>(old_am);
  l->segment_kind = old->segment_kind;
  l->segment = old->segment;
  // Only the two on-statement flags are carried over. Dropping kLabelEquate matters most:
  // define_equate_A10 returns 0 at once for a label that has it.
  l->flags = kLabelMade | (old->flags & (kLabelOnStatement | kLabelOnStatement2));
  l->owner = am;
  l->creation_record = old->creation_record;
  l->definition_record = old->definition_record;
  // Both instances share this expression for a moment; define_equate_A10 copies it into a fresh
  // node before writing, so the old value survives.
  l->expression = old->expression;
  am->value = reinterpret_cast<std::intptr_t>(l);
  return am;
}

// The uses of a name met only in operands before its first DEFL keep the
// instance they were read with, which no statement gives a value: they are
// reported as undefined symbols, not left unsolved.
void leave_forward_uses_undefined(LabelRecord* old) {
  // An old instance that was an equate or stood on a statement has a definition of its own and is
  // left alone.
  if (old == nullptr) return;
  if ((old->flags & (kLabelEquate | kLabelOnStatement)) != 0) return;
  old->flags |= kLabelNotYetDefined;
  old->definition_record = nullptr;
}

}  // namespace

void new_module_A10(IdentNode* label) { start_module(label, false); }
void name_directive_A10(IdentNode* label) { start_module(label, true); }
void endmod_directive_A10(IdentNode*) { end_module(false); }
void end_directive_A10(IdentNode*) { end_module(true); }

// Reads a comma-separated list of names and hands each to declare_one. The first error ends the
// list: names before it stay declared, those after it are skipped with the rest of the statement.
void declare_symbols_A10(std::uint32_t flag, DeclarationAction action, std::intptr_t argument) {
  NameEntryFlags& entry = name_entry_flags();
  const std::int32_t previous = current_segment_A09();
  const bool switches = flag == kLabelPublic || flag == kLabelExtern;
  (void)switches;
  record_head(kLabelAlone, nullptr);
  set_search_kind(10);
  for (;;) {
    // With name_list set, a name that is also a keyword gets a label entry of its own and can be
    // declared. It is cleared right after the name, so that type words and separators are read in
    // the usual way.
    entry.name_list = true;
    // Inside an expansion each LOCAL name gets a fresh identifier.
    if (flag == kLabelLocal) set_reading_local_names_A10(true);
    const int code = next_nonblank_token();
    set_reading_local_names_A10(false);
    entry.name_list = false;
    if (code != kLabelKind) {
      user_error_A01(kIdentifierExpected, nullptr);
      break;
    }
    if (!declare_one(current_ident(), flag, action, argument)) break;
    get_next_token();
    skip_blanks();
    if (token_code() == kColonToken && !read_type_word(flag)) break;
    skip_blanks();
    if (token_code() == kCommaToken) continue;
    if (token_is_end_of_line() || is_comment_start(scanner().token_text)) break;
    user_error_A01(kInvalidSyntax, nullptr);
    break;
  }
  entry.name_list = false;
  // Puts the segment back if it is no longer the one the statement began in.
  if (current_segment_A09() != previous) switch_segment_A09(previous);
  skip_statement_rest();
}

// Gives the label the value of the operand and returns 1, or 0 when it is refused. The caller
// skips the rest of the statement in both cases. With keep_previous, the label's own name in the
// operand means the instance passed as previous.
int define_equate_A10(IdentNode* label, AmBlock* previous, bool keep_previous) {
  LabelRecord* l = label_of(label);
  if (l == nullptr) {
    user_error_A01(kBadLabel, nullptr);
    return 0;
  }
  // A label that is already an equate keeps its value, and no record is written. A new value has
  // to come through redefine_label_A10, which supplies an instance without this flag.
  if ((l->flags & kLabelEquate) != 0) return 0;
  l->segment_kind = 0;
  l->segment = kAsegSegment;
  l->flags |= kLabelEquate;
  l->flags &= ~static_cast<std::uint32_t>(kLabelNotYetDefined);
  record_head(kLabelAlone, label);
  if (StatementRecord* r = current_statement_A08()) r->label_flag = 0;
  // The operand is parsed into a fresh node, never into the label's present expression, which an
  // earlier instance may share.
  auto* e = static_cast<ExpressionNode*>(cleared_memory(sizeof(ExpressionNode)));
  if (l->expression != nullptr) copy_expression_node(e, l->expression);
  set_expression_owner(e, label->am);
  e->state = kOpen;
  e->postfix = nullptr;
  e->revisit = 0;
  e->type = 0;
  e->label_count = 0xFFFF;
  e->segment = kAsegSegment;
  AmBlock* current = label->am;
  // The identifier points at the old instance only while the operand is parsed. It must be
  // switched back directly afterwards, or the new value would be lost to later uses of the name.
  if (keep_previous && previous != nullptr) label->am = previous;
  const int rejected = parse_operand_expression_A07(e, 0, 0);
  label->am = current;
  l->expression = e;
  // An operand that drew an error already has its diagnostic: the label
  // takes 0, as a data item does, so that no use of it stays unsolved.
  const StatementRecord* r = current_statement_A08();
  if (rejected != 0 || (r != nullptr && r->severity >= kErrorSeverity)) {
    e->state = kAbsolute;
    e->value = 0;
    e->relocation = 0;
  } else {
    evaluate_expression_A08(e, 0);
  }
  // An operand that is one bare label passes on its segment: after B EQU A, B lies in A's segment.
  // A+1 has more items before the end item, so its label stays in kAsegSegment.
  if (e->postfix != nullptr && e->postfix->first != nullptr && e->postfix->first->kind == kLabelItem &&
      e->postfix->first->next != nullptr && e->postfix->first->next->kind == kEndItem) {
    if (const LabelRecord* base = label_of(e->postfix->first->label != nullptr ? e->postfix->first->label->owner : nullptr)) {
      l->segment_kind = base->segment_kind;
      l->segment = base->segment;
    }
  }
  if (e->state != kOpen)
    if (StatementRecord* r = current_statement_A08()) r->offset_final = 1;
  // The PUBLIC may have come before the equate, so the test declare_one makes is repeated here,
  // now that the operand is known.
  if ((l->flags & kLabelPublic) != 0 && count_flagged_labels_A08(e, kLabelExtern) > 0) {
    user_error_A01(kExternOrUnsolved, nullptr);
    l->public_value_refused = true;
    return 0;
  }
  end_of_statement_A10();
  return 1;
}

// Gives a label a new value through a new instance. DEFL passes redefinable as true; EQU and
// DEFINE pass false for a label that a DEFL made, which fixes it at the new value.
int redefine_label_A10(IdentNode* label, bool redefinable) {
  if (label_of(label) == nullptr) {
    user_error_A01(kBadLabel, nullptr);
    return 0;
  }
  AmBlock* old_am = label->am;
  LabelRecord* old = am_pointer<LabelRecord>(old_am);
  // The records that name the identifier (its declaration, the statement it
  // stands on) reach whatever instance it has: a PUBLIC or EXTERN label, and
  // one on a statement that is no equate (the statement driver has reported
  // the duplicate), keep the definition they have.
  if ((old->flags & (kLabelPublic | kLabelExtern)) != 0) {
    user_error_A01(kExternOrPublic, nullptr);
    return 0;
  }
  if ((old->flags & kLabelOnStatement) != 0 && (old->flags & kLabelEquate) == 0) return 0;
  // The new instance must be in place before define_equate_A10 runs, since that fills whatever
  // instance the identifier has; the old one goes along as the source of operand values.
  label->am = new_instance(label);
  leave_forward_uses_undefined(old);
  if (define_equate_A10(label, old_am, redefinable) == 0) return 0;
  LabelRecord* l = label_of(label);
  if (redefinable) l->expression->limit &= static_cast<std::uint8_t>(~kLimitChecked);
  if (redefinable) {
    // The new instance did not inherit this flag, so each DEFL sets it again. After X DEFL 1 and X
    // EQU 2 it is missing, and a further X EQU 3 leaves X at 2.
    l->flags |= kLabelRedefinable;
    l->flags &= ~static_cast<std::uint32_t>(kLabelMade);
  }
  return 1;
}

void equ_directive_A10(IdentNode* label) {
  LabelRecord* l = label_of(label);
  if (l != nullptr && (l->flags & kLabelRedefinable) != 0)
    redefine_label_A10(label, false);
  else
    define_equate_A10(label, nullptr, false);
  skip_statement_rest();
}

void defl_directive_A10(IdentNode* label) {
  redefine_label_A10(label, true);
  skip_statement_rest();
}

// Works as EQU does, and additionally clears the identifier's mark when the definition succeeded.
void define_directive_A10(IdentNode* label) {
  LabelRecord* l = label_of(label);
  int ok = 0;
  if (l != nullptr && (l->flags & kLabelRedefinable) != 0)
    ok = redefine_label_A10(label, false);
  else
    ok = define_equate_A10(label, nullptr, false);
  if (ok != 0) mark_unmark_node_A05(0, label);
  skip_statement_rest();
}

void public_directive_A10(IdentNode*) { declare_symbols_A10(kLabelPublic, nullptr, 0); }
void extern_directive_A10(IdentNode*) { declare_symbols_A10(kLabelExtern, nullptr, 0); }
void local_directive_A10(IdentNode*) { declare_symbols_A10(kLabelLocal, nullptr, 0); }

}  // namespace assembler
