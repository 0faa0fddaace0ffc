#include "assembler/object_module.h"

#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/back_end.h"
#include "assembler/callbacks.h"
#include "assembler/code_writer.h"
#include "assembler/core_services.h"
#include "assembler/define_records.h"
#include "assembler/diagnostics.h"
#include "assembler/expr_internal.h"
#include "assembler/expression.h"
#include "assembler/labels.h"
#include "assembler/object_buffer.h"
#include "assembler/object_data.h"
#include "assembler/operand_record.h"
#include "assembler/option_state.h"
#include "assembler/passes.h"
#include "assembler/segments.h"
#include "assembler/statement_parts.h"
#include "runtime/toolshared/record_tags.h"

namespace assembler {
namespace {

using namespace object;
using namespace vorda;

// The three type records every module with declarations or segments
// carries: {index, value}.
struct TypeRecordEntry {
  std::uint16_t index;
  std::uint16_t value;
};
inline constexpr TypeRecordEntry kTypeRecords[] = {{100, 1}, {101, 3}, {102, 7}};
inline constexpr std::uint8_t kTypeRecordByte = 36;
inline constexpr std::uint32_t kTypeRecordSize = 32768;

constexpr int kMustBeAbsolute = 53;
constexpr int kUnsolvedExpression = 64;
constexpr int kPublicNotInLabelField = 67;
constexpr int kFirstStatementCallback = 5;
constexpr std::int32_t kAddressSizeCode = 2;
constexpr std::uint8_t kHeaderVersionByte = 5;

struct ModuleWalk {
  bool types_written = false;
  bool aseg_code_seen = true;
  bool code_in_aseg = false;
  bool first_statement = true;
  std::int32_t module_bytes = 0;
};

ModuleWalk walk;

void dump_type_records() {
  if (walk.types_written) return;
  walk.types_written = true;
  for (const TypeRecordEntry& entry : kTypeRecords) {
    dump_byte(t_type);
    put_word(entry.index);
    dump_byte(kTypeRecordByte);
    put_long(static_cast<std::int32_t>(kTypeRecordSize));
    put_word(entry.value);
  }
}

bool solved(const ExpressionNode* e) { return e != nullptr && (e->state == kAbsolute || e->state == kRelative); }

// ---- Marker records --------------------------------------------------------

std::int32_t processor_byte() {
  const ModuleState& module = module_state_A03();
  const LabelRecord* option = label_of(module.option_label);
  if (option == nullptr) return processor_number_B00();
  if (option->expression != nullptr && option->expression->state == kAbsolute) return option->expression->value;
  StatementRecord* at = option->definition_record != nullptr ? option->definition_record : option->creation_record;
  user_error_pass2_A01(2, at, kUnsolvedExpression, kOperandColumn);
  return processor_number_B00();
}

void dump_module_header(std::int32_t code) {
  walk.types_written = false;
  dump_byte(code == kProgramModuleStart ? t_beg_pgm : t_beg_lib);
  dump_byte(kHeaderVersionByte);
  dump_byte(((kAddressSizeCode + 1) & 6) + (target_big_endian_A23() ? 0 : 1));
  dump_byte(processor_byte() & 0x0F);
  const AssemblyDate& date = assembly_date_A08();
  dump_byte(date.day);
  dump_byte(date.month);
  dump_byte(date.years_since_1900);
  dump_name_A23(module_state_A03().name != nullptr ? module_state_A03().name : "");
}

bool has_error(const StatementRecord* s) { return s->severity >= kErrorSeverity; }

// The record of the directive that gave a segment its alignment.
StatementRecord* alignment_statement(const ChainRecord* from, const ExpressionNode* alignment) {
  for (const ChainRecord* c = from; c != nullptr; c = c->next) {
    if (!is_statement(c)) continue;
    auto* s = static_cast<StatementRecord*>(const_cast<ChainRecord*>(c));
    if (s->kind == kSegmentPart && s->alignment() == alignment) return s;
  }
  return nullptr;
}

// The object carries an alignment as a number: one that is relocatable,
// external or (after its undefined symbol was reported) open is refused
// at its directive, and the segment is declared unaligned.
void refuse_alignment(const MarkerRecord* marker, const ExpressionNode* alignment) {
  StatementRecord* at = alignment_statement(marker, alignment);
  if (at != nullptr && has_error(at)) return;
  user_error_pass2_A01(at != nullptr ? 2 : 0, at, kMustBeAbsolute, kOperandColumn);
}

void dump_segment_declaration(const MarkerRecord* marker) {
  const SegmentRecord* segment = segment_A09(marker->segment);
  if (segment == nullptr) return;
  dump_type_records();
  if (segment->alignment == nullptr) {
    internal_error_AI00("gen_declaration_code_A23", "alignment unsolved", marker->segment, 0);
    return;
  }
  const bool solved = segment->alignment->state == kAbsolute;
  if (!solved) refuse_alignment(marker, segment->alignment);
  dump_byte(t_seg);
  dump_byte(solved ? segment->alignment->value : 0);
  put_word(marker->segment - 2);
  dump_byte(segment->kind * 32 + segment->type);
  dump_name_A23(segment->name != nullptr ? segment->name : "");
}

void dump_segment_code_start(const MarkerRecord* marker) {
  const SegmentRecord* segment = segment_A09(marker->segment);
  if (segment == nullptr) return;
  if (segment->kind != kAbsoluteSegment) {
    dump_byte(t_org_rel);
    dump_byte(marker->segment - 2);
    put_long(0);
    return;
  }
  const ExpressionNode* origin = segment->origin;
  dump_byte(t_org_abs);
  put_word(0);
  put_long(origin != nullptr && origin->state == kAbsolute ? origin->value : 0);
}

// False when the walk must stop.
bool dump_marker(ChainRecord* record) {
  const std::int32_t code = record->tag;
  auto* marker = static_cast<MarkerRecord*>(record);
  switch (code) {
    case kSegmentCodeStart: dump_segment_code_start(marker); return true;
    case kSegmentDeclaration: dump_segment_declaration(marker); return true;
    case kProgramModuleStart:
    case kLibraryModuleStart: dump_module_header(code); return true;
    default: break;
  }
  if (code >= -118 && code <= -104) {
    internal_error_AI00("gen_declaration_code_A23", "Illegal CVM", code, 0);
    return false;
  }
  if ((code >= -122 && code <= -119) || code == -3 || code == -2)
    internal_error_AI00("gen_declaration_code_A23", "Illegal CVM", code, 0);
  internal_error_AI00("gen_declaration_code_A23", "illegal flag", code, 0);
  return true;
}

ChainRecord* marker_machine_record(ChainRecord* record, bool* stop) {
  set_object_position_A23(record);
  begin_machine_rec_A23();
  *stop = !dump_marker(record);
  object::end_machine_rec();
  return last_object_record_A23()->next;
}

void dump_end_record() {
  ExpressionNode* entry = module_state_A03().entry;
  if (entry == nullptr) {
    dump_byte(t_end);
    return;
  }
  if (!solved(entry)) {
    user_error_pass2_A01(0, nullptr, kUnsolvedExpression, kOperandColumn);
    dump_byte(t_end);
    return;
  }
  if (entry->state == kRelative) {
    dump_byte(t_end_rel);
    dump_byte(entry->segment - 2);
    put_long(entry->value);
    return;
  }
  dump_byte(t_end_abs);
  put_word(0);
  put_long(entry->value);
}

// ---- Statement records -----------------------------------------------------

bool operands_solved(const StatementRecord* s) {
  for (int i = 0; i < s->operand_count && s->operands != nullptr; ++i) {
    const ExpressionNode* e = s->operands[i].expression;
    if (e != nullptr && e->state != kAbsolute && e->state != kRelative && e->state != kComplex) return false;
  }
  return true;
}

void dump_instruction(StatementRecord* s) {
  if (walk.aseg_code_seen) walk.code_in_aseg = true;
  if (!s->offset_final && !operands_solved(s)) {
    internal_error_AI00("A23:gen_asm_code", "Expr.not solved", s->kind, 0);
    return;
  }
  set_backend_statement_AI00(s);
  gen_instruction_B00();
}

void dump_storage(StatementRecord* s) {
  const StorageList* block = s->storage();
  if (block == nullptr || block->data_flag == 0) {
    dump_org_A23(s);
    return;
  }
  for (; block != nullptr; block = block->next) dump_data_item_A23(s, block);
}

// ---- Declarations ----------------------------------------------------------

bool used_or_declared_anyway(const LabelRecord* label) {
  return label->references > 1 || options().declare_unused_externals;
}

// A PUBLIC name that is a #define name: a plain symbol goes out as its
// text; any other define writes nothing.
bool dump_define_instead(const IdentNode* node, const LabelRecord* label) {
  if (!(label->flags & kLabelPublic) || (label->flags & kLabelOnlyInFalseIf)) return false;
  const DefineRecord* define = node->define;
  if (define == nullptr) return false;
  if (define->parameter_count != kPlainSymbol) return true;
  const char* text = define->text != nullptr ? define->text : "";
  dump_byte(t_macro);
  dump_name_A23(node->name);
  dump_long_name_A23(text);
  return true;
}

constexpr std::uint32_t kDebugSymbol = kLabelDebugDeclared | kLabelPublic;

struct SymbolKind {
  std::uint8_t kind;
  std::int32_t word;        // segment index, external number or 0
  bool value_field;         // the 32-bit word is the label's value
  std::int32_t type_letter; // 0 for none
};

std::int32_t sfr_type_letter(std::uint32_t flags) {
  if (flags & 0x80000) return 'd';
  if (flags & 0x100000) return 'e';
  if (flags & 0x200000) return 'f';
  return 0;
}

bool symbol_kind(const LabelRecord* label, SymbolKind* out) {
  const std::uint32_t flags = label->flags;
  const bool debug = (flags & kDebugSymbol) == kDebugSymbol;
  if (flags & kLabelPublic) {
    const ExpressionNode* e = label->expression;
    const int mode = e != nullptr ? e->relocation : label->segment_kind;
    if (mode == 0) {
      if (flags & kLabelSfr)
        *out = {9, 0, true, sfr_type_letter(flags)};
      else if (debug)
        *out = (flags & kLabelEquate) ? SymbolKind{9, 0, true, 8} : SymbolKind{3, 0, true, 0};
      else
        *out = {1, 0, true, 0};
      return true;
    }
    if (mode >= 1 && mode <= 3) {
      *out = {static_cast<std::uint8_t>(debug ? 4 : 2), label->segment - 2, true, 0};
      return true;
    }
    internal_error_AI00("gen_asm_code in A23", "Illegal rel_mode", mode, 0);
    return false;
  }
  if (flags & kLabelExtern) {
    *out = {5, label->word1, false, 0};
    return true;
  }
  internal_error_AI00("gen_asm_code in A23", "Illegal usage", static_cast<int>(flags), 0);
  return false;
}

// A PUBLIC value the object module cannot carry (external or unsolved,
// typically through an EXTERN declared after the equate) would be written
// as 0. Reported at the label's definition unless pass 1 already did so.
void check_public_value(LabelRecord* label) {
  if ((label->flags & (kLabelPublic | kLabelExtern | kLabelNotYetDefined | kLabelDebugDeclared)) != kLabelPublic)
    return;
  if (solved(label->expression) || label->public_value_refused) return;
  label->public_value_refused = true;
  StatementRecord* at = label->definition_record != nullptr ? label->definition_record : label->creation_record;
  if (at == nullptr || has_error(at)) return;
  user_error_pass2_A01(2, at, kUnsolvedExpression, kOperandColumn);
}

void dump_declaration(StatementRecord* s) {
  IdentNode* node = s->operation;
  LabelRecord* label = label_of(node);
  if (label == nullptr) return;
  if ((label->flags & kLabelExtern) && !used_or_declared_anyway(label)) return;
  dump_type_records();
  if (label->flags & kLabelLocal) return;
  if (dump_define_instead(node, label)) return;
  const bool debug = (label->flags & kDebugSymbol) == kDebugSymbol;
  if (label->flags & kLabelNotYetDefined) {
    if (debug) return;
    if ((label->flags & kLabelPublic) && !(label->flags & kLabelReportedUndefined)) {
      set_text_argument_A01(node->name);
      user_error_pass2_A01(0, nullptr, kPublicNotInLabelField, kOperandColumn);
    }
  }
  check_public_value(label);
  SymbolKind kind{};
  if (!symbol_kind(label, &kind)) return;
  dump_byte(t_symbol_def);
  dump_byte(kind.kind);
  put_word(kind.word);
  if (kind.value_field)
    dump_solved_value_A23(label->expression);
  else
    put_long(0);
  dump_name_A23(node->name);
  put_word(kind.type_letter != 0 ? kind.type_letter : label->word0);
  dump_byte(0);
}


void dump_statement(StatementRecord* s) {
  if (has_error(s) && !options().ignore_errors) {
    dump_byte(t_error);
    return;
  }
  switch (s->kind) {
    case kUnclassified:
    case kDirective:
    case kEmptyLine:
    case kModuleStart:
    case kNoCode:
      return;
    case kAsegOrigin:
      walk.aseg_code_seen = true;
      dump_byte(t_org_abs);
      put_word(0);
      put_long(s->end_offset);
      return;
    case kInstruction: dump_instruction(s); return;
    case kBadInstruction:
      if (!options().ignore_errors) dump_byte(t_error);
      return;
    case kOrg: dump_org_A23(s); return;
    case kLabelAlone: dump_type_records(); return;
    case kGeneratedDeclaration: dump_declaration(s); return;
    case kStorage: dump_storage(s); return;
    case kAlignment: dump_alignment_fill_A23(s); return;
    case kSegmentPart: walk.aseg_code_seen = false; return;
    default: internal_error_AI00("gen_asm_code in A23", "Not a type", s->kind, 0); return;
  }
}

}  // namespace

ChainRecord* gen_asm_code_A23(StatementRecord* s) {
  if (walk.first_statement) {
    walk.first_statement = false;
    if (has_callback_A14(kFirstStatementCallback))
      call_callback_A14(kFirstStatementCallback, reinterpret_cast<std::intptr_t>(s));
  }
  set_current_record_A08(s);
  set_object_position_A23(s);
  begin_machine_rec_A23();
  mark_statement_start_A23();
  dump_statement(s);
  object::end_machine_rec();
  ChainRecord* last = last_object_record_A23();
  return last != nullptr ? last->next : s->next;
}

void gen_declaration_code_A23(ChainRecord* module_start) {
  bind_code_writer(object_code_writer());
  const std::int32_t saved_bytes = code_bytes_A23();
  set_code_bytes_A23(0);
  set_pass_flag_A03(true);
  walk.aseg_code_seen = true;
  walk.code_in_aseg = false;
  walk.first_statement = true;
  ChainRecord* record = module_start;
  ChainRecord* last = module_start;
  while (record != nullptr) {
    last = record;
    if (record->tag == kStatementTag) {
      record = gen_asm_code_A23(static_cast<StatementRecord*>(record));
      continue;
    }
    if (is_machine_record(record)) {
      record = record->next;
      continue;
    }
    if (record->tag == kChainEnd) break;
    bool stop = false;
    record = marker_machine_record(record, &stop);
    if (stop) break;
  }
  // The end record follows the closing marker the walk stopped at (the
  // joined list ends with two more).
  if (last != nullptr) {
    set_object_position_A23(last);
    begin_machine_rec_A23();
    dump_end_record();
    object::end_machine_rec();
  }
  walk.module_bytes = code_bytes_A23();
  set_code_bytes_A23(saved_bytes);
  set_backend_statement_AI00(nullptr);
  set_pass_flag_A03(false);
}

std::int32_t module_code_bytes_A23() { return walk.module_bytes; }
bool code_in_aseg_A23() { return walk.code_in_aseg; }

void reset_object_module_A23() { walk = ModuleWalk{}; }

}  // namespace assembler
