// ASEG, RSEG, STACK, COMMON and ORG.
#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/callbacks.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/directive_support.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/passes.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/line_skippers.h"
#include "assembler/scanner.h"
#include "assembler/segments.h"
#include "assembler/storage.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"

namespace assembler {
namespace {

enum Message : int {
  kInvalidSyntax = 0,
  kBadLabel = 41,
  kSegmentTypeExpected = 46,
  kSegmentNameExpected = 47,
  kAlignmentAlreadySet = 49,
  kDuplicateSegments = 100,
};

// ROOT is registered with this value. read_segment_types accepts it but leaves the type alone,
// while the other words above kLastType are refused.
constexpr int kRoot = 4097;
constexpr int kLastType = 7;
constexpr std::int32_t kMaxAlignment = 31;
constexpr const char* kAlignmentRange31 = "Error: Alignment expression out of range [0-31]";

// True only while aseg_directive_A10 parses its operand; set_aseg_alignment_A10 reads it to tell
// an alignment inside that operand from one met elsewhere.
bool aseg_operand_open = false;

void fail(int message) {
  user_error_A01(message, nullptr);
  skip_statement_rest();
}

AmBlock* definition_of_kind(IdentNode* chain, int kind) {
  for (IdentNode* n = chain; n != nullptr; n = n->next)
    if (n->am != nullptr && n->am->kind == kind) return n->am;
  return nullptr;
}

// A segment-type word used as a segment name (RSEG CODE) gets a definition
// of its own as that segment's name: a further label definition would make
// the word a label that nothing ever defines, found before the segment in
// operands (so SFB(CODE) would not parse and LD HL,CODE would reach the
// object writer unsolved), and a later RSEG CODE would create the segment
// a second time.
IdentNode* insert_segment_name(IdentNode* node) {
  // A new definition starts at -1, meaning no segment yet; register_segment_name later puts the
  // number there. An existing definition is left alone, so its value still leads to the segment
  // made earlier.
  if (add_ident_kind_A07(kSegmentNameKind) == 1 || current_ident()->am == nullptr) {
    IdentNode* added = current_ident();
    AmBlock* am = am_memory(1, added);
    am->kind = kSegmentNameKind;
    am->value = -1;
    am->owner = added;
    added->am = am;
    mark_unmark_node_A05(1, added);
  }
  (void)node;
  return current_ident();
}

// The name's definition becomes a segment name still being created.
void mark_as_new_segment_name(IdentNode* node) {
  // The label definition becomes a segment name in place only if the label is undefined, has at
  // most one reference and is the sole definition in its chain. Otherwise it stays a label, and
  // register_segment_name adds a separate definition.
  LabelRecord* label = label_of(node);
  if (label != nullptr && (label->flags & kLabelNotYetDefined) != 0 && label->references <= 1 && node->next == nullptr &&
      search_ident_tree_A07(node->name) == node) {
    node->am->kind = kSegmentNameKind;
    node->am->value = -1;
  }
}

// An error is noted here and not reported at once, so that the whole operand is read and a new
// segment still gets created; the first error noted is the one reported.
struct SegmentOperand {
  int type = 0;
  bool failed = false;
  int message = 0;
  ExpressionNode* alignment = nullptr;
};

// Takes any number of ":word" parts, a later type replacing an earlier one. For ":CODE:ROOT" CODE
// has value 1 and sets the type to 1, then ROOT with 4097 changes nothing; ":REORDER" has 4096 and
// gives kInvalidSyntax.
void read_segment_types(SegmentOperand& op) {
  while (token_code() == kColonToken) {
    set_search_kind(5);
    int code = get_next_token();
    IdentNode* node = current_ident();
    AmBlock* type = code == kSegmentTypeKind && node != nullptr ? definition_of_kind(node, kSegmentTypeKind) : nullptr;
    if (type == nullptr) {
      if (!op.failed) op = SegmentOperand{op.type, true, kSegmentTypeExpected, op.alignment};
      get_next_token();
      continue;
    }
    const int value = static_cast<int>(type->value);
    if (value <= kLastType) {
      op.type = value;
    } else if (value != kRoot && !op.failed) {
      op.failed = true;
      op.message = kInvalidSyntax;
    }
    get_next_token();
  }
}

// The open parenthesis is still the current token when parsing starts. A null alignment stands for
// no parenthesis as well as for an expression that failed to parse; a new segment then gets its
// type's default.
void read_alignment(SegmentOperand& op) {
  if (token_code() != kOpenParenToken) return;
  bool ok = false;
  ExpressionNode* e = with_range(init_expression_A08(nullptr, 1, nullptr), 0, kMaxAlignment, kAlignmentRange31);
  e->limit = kUpperLimit;
  set_search_kind(4);
  ok = parse_operand_expression_A07(e, 0, 1) == 0;
  evaluate_expression_A08(e, 1);
  op.alignment = ok ? e : nullptr;
}

// create_segment_A09 must have run first: it makes the new segment current, and the alignment
// copied into the statement is the one stored in the segment record.
void open_segment_start_record(std::int32_t number, IdentNode* name, IdentNode* label) {
  SegmentRecord* s = segment_A09(number);
  if (label != nullptr) init_label_rec(label);
  new_avm_record_A08(0);
  dump_asm_op_A08(kSegmentPart, name, single_label_list(label));
  if (StatementRecord* r = current_statement_A08()) {
    set_statement_part(r, &StatementParts::alignment, s->alignment);
    set_statement_part(r, &StatementParts::origin, nullptr);
  }
}

}  // namespace

// Does the work of RSEG, STACK and COMMON, which differ only in the kind. The name is settled
// first, then the types and the alignment are read, and only then is a new segment created, since
// creation needs both. The segment_name flag is on while the operand is scanned, and each return
// restores its old value.
void scan_segment(int kind, IdentNode* label) {
  ScannerFlags& flags = scanner_flags();
  const bool saved_segment_name = flags.segment_name;
  flags.segment_name = true;
  set_search_kind(5);
  int code = next_nonblank_token();
  IdentNode* node = current_ident();
  bool keyword_segment = false;
  if (code == kSegmentTypeKind && node != nullptr) {
    node = insert_segment_name(node);
    keyword_segment = node->am->value < 0;
    code = kSegmentNameKind;
  }
  std::int32_t existing = -1;
  if (keyword_segment) {
    // A new segment named by a segment-type word.
  } else if (code == kSegmentNameKind && node != nullptr) {
    AmBlock* am = definition_of_kind(node, kSegmentNameKind);
    if (am == nullptr || am->value < 0) {
      internal_error_AI00("A10:scan_segment", "No segment", 0, 0);
      fatal_exit_A01();
    }
    existing = static_cast<std::int32_t>(am->value);
    kill_backend_struct_A08();
    switch_segment_A09(existing);
    // A segment keeps the kind it was created with: naming an RSEG segment in a STACK directive
    // ends in kDuplicateSegments.
    if (segment_A09(existing)->kind != kind) {
      flags.segment_name = saved_segment_name;
      fail(kDuplicateSegments);
      return;
    }
  } else if (code != kLabelKind || node == nullptr) {
    flags.segment_name = saved_segment_name;
    fail(kSegmentNameExpected);
    return;
  } else if (LabelRecord* l = label_of(node); l != nullptr && (l->flags & (kLabelPublic | kLabelExtern)) != 0) {
    flags.segment_name = saved_segment_name;
    fail(kBadLabel);
    return;
  } else {
    mark_as_new_segment_name(node);
  }
  get_next_token();
  SegmentOperand op;
  read_segment_types(op);
  read_alignment(op);
  flags.segment_name = saved_segment_name;
  if (!op.failed && (token_code() == kCommaToken || (!token_is_blank() && !token_is_end_of_line() &&
                                                       !is_comment_start(scanner().token_text)))) {
    op.failed = true;
    op.message = kInvalidSyntax;
  }
  if (existing >= 0) {
    if (op.alignment != nullptr) {
      fail(kAlignmentAlreadySet);
      return;
    }
  } else {
    kill_backend_struct_A08();
    // create_segment_A09 registers the name only through a matching current identifier, so node is
    // made current for the call. The scanner's token and identifier are put back because the end
    // of the statement is still to be handled.
    const int saved_token = current_token();
    IdentNode* saved_ident = current_ident();
    std::int32_t number = -1;
    if (op.alignment == nullptr) {
      set_current_ident(node);
      number = create_segment_A09(node->name, op.type, kind, get_alignment_A09(op.type));
    } else {
      set_current_ident(node);
      number = create_segment_A09(node->name, op.type, kind, 0);
      SegmentRecord* s = segment_A09(number);
      s->alignment = op.alignment;
      s->alignment_count = 1;
    }
    set_current_ident(saved_ident);
    set_current_token(saved_token);
    open_segment_start_record(number, node, label);
  }
  call_callback_A14(6, 0);
  // The error comes out only now, with the segment already current, so the statements that follow
  // still go into it.
  if (op.failed) {
    fail(op.message);
    return;
  }
  end_of_statement_A10();
  skip_statement_rest();
}

void rseg_directive_A10(IdentNode* label) { scan_segment(kRsegKind, label); }
void stack_directive_A10(IdentNode* label) { scan_segment(kStackKind, label); }
void common_directive_A10(IdentNode* label) { scan_segment(kCommonKind, label); }

// The directive's identifier is fetched before the operand is read, as reading changes the current
// one. Without an operand the statement gets origin 0, but the segment's own origin is not set by
// it.
void aseg_directive_A10(IdentNode* label) {
  IdentNode* directive = current_ident();
  kill_backend_struct_A08();
  switch_segment_A09(kAsegSegment);
  call_callback_A14(6, 0);
  if (label != nullptr) init_label_rec(label);
  new_avm_record_A08(0);
  dump_asm_op_A08(kAsegOrigin, directive, single_label_list(label));
  StatementRecord* record = current_statement_A08();
  SegmentRecord* aseg = segment_A09(kAsegSegment);
  set_search_kind(4);
  int code = next_nonblank_token();
  ExpressionNode* origin = nullptr;
  const bool has_operand =
      code == kIntegerToken || code == kLabelKind || code == kIdentToken ||
      (code == kOperatorKind && token_code() != kOpenParenToken);
  if (has_operand) {
    origin = init_expression_A08(nullptr, 1, nullptr);
    aseg_operand_open = true;
    parse_operand_expression_A07(origin, 0, 1);
    aseg_operand_open = false;
  } else {
    origin = new_constant_expression_A08(0);
  }
  if (record != nullptr) set_statement_part(record, &StatementParts::origin, origin);
  // A segment that already has an origin keeps it, and a later ASEG's origin is stored in its
  // statement only. An alignment given in the operand becomes a statement of its own here.
  if (aseg->origin == nullptr && has_operand) {
    if (aseg->alignment_count != 0) {
      new_avm_record_A08(1);
      dump_asm_op_A08(kAlignment, directive, nullptr);
      if (StatementRecord* a = current_statement_A08()) {
        a->listing_flags |= 0x1000;
        set_statement_part(a, &StatementParts::alignment, aseg->alignment);
        with_range(a->alignment(), 0, 31, "Error: Alignment expression out of range [0-31]");
        a->size_state = aseg->alignment->state == kAbsolute ? 2 : 0;
        new_storage_block_A10(1, a);
      }
    }
    aseg->origin = origin;
  }
  end_of_statement_A10();
  skip_statement_rest();
}

// alignment_count, not the alignment pointer, tells whether one was given, since add_segment fills
// the pointer with a default. A second alignment is refused and the first stays.
void set_aseg_alignment_A10(ExpressionNode* expression) {
  if (!aseg_operand_open) {
    user_error_A01(kInvalidSyntax, nullptr);
    return;
  }
  SegmentRecord* aseg = segment_A09(kAsegSegment);
  if (aseg->alignment_count == 0) {
    aseg->alignment = expression;
    aseg->alignment_count = 1;
    return;
  }
  user_error_A01(kAlignmentAlreadySet, nullptr);
}

void org_directive_A10(IdentNode* label) {
  IdentNode* directive = current_ident();
  new_avm_record_A08(0);
  dump_asm_op_A08(kOrg, directive, single_label_list(label));
  StatementRecord* record = current_statement_A08();
  ExpressionNode* origin = init_expression_A08(nullptr, 1, nullptr);
  // The statement and the label get the origin expression before it is parsed; they share one
  // object, so the parse below fills it in for both.
  if (record != nullptr) set_statement_part(record, &StatementParts::origin, origin);
  if (LabelRecord* l = label_of(label)) {
    set_expression_owner(origin, label->am);
    l->expression = origin;
  }
  parse_operand_expression_A07(origin, 0, 0);
  evaluate_expression_A08(origin, 0);
  // Applies to segments numbered above ASEG and looks only at the first postfix item: if that is a
  // label flagged kLabelConstantLike, its segment_kind is cleared.
  if (current_segment_A09() > kAsegSegment && origin->postfix != nullptr && origin->postfix->first != nullptr) {
    const PostfixItem* first = origin->postfix->first;
    LabelRecord* base = first->kind == kLabelItem && first->label != nullptr ? label_of(first->label->owner) : nullptr;
    if (base != nullptr && (base->flags & kLabelConstantLike) != 0)
      base->segment_kind = 0;
  }
  SegmentRecord* s = current_segment_record_A09();
  // The segment takes this origin only if it has none yet and origin_open is still set; otherwise
  // the origin stays with the statement.
  if (s != nullptr && s->origin == nullptr && s->origin_open != 0) s->origin = origin;
  end_of_statement_A10();
  skip_statement_rest();
}

}  // namespace assembler
