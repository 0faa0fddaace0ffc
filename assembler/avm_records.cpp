/*
 * Creates the statement and marker records of the segment chains and fills them from the line
 * being read. A statement record is first appended empty and unclassified; dump_asm_op_A08 later
 * gives it its kind, labels, text, file and columns, and an unused one is either reused, turned
 * into an empty line or unlinked. All of this works on one shared current record, which must be a
 * statement record when it is filled. The seam functions give the diagnostics engine access to
 * positions and severities, and let it attach messages to a record.
 */
#include "assembler/avm_records.h"

#include <cstring>
#include <vector>

#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/diagnostic_seams.h"
#include "assembler/diagnostics.h"
#include "assembler/expansion.h"
#include "assembler/generated_lines.h"
#include "assembler/include_stack.h"
#include "assembler/labels.h"
#include "assembler/listing_generated_text.h"
#include "assembler/module_output.h"
#include "assembler/option_state.h"
#include "assembler/passes.h"
#include "assembler/scanner.h"
#include "assembler/segments.h"
#include "assembler/source_reader.h"

namespace assembler {
namespace {

// The file table begins with two fixed entries, so real names are numbered from 2. Records store
// only the number, and resetting this state makes the numbers of older records meaningless.
struct RecordState {
  ChainRecord* current = nullptr;
  // The file names of the statements, by number: 0 for none, 1 for the
  // empty name, then one copy each time the statements' file changes.
  std::vector<const char*> files{nullptr, ""};
  // The name serial (include_stack.h) of the name last given a number;
  // 0 when none.
  std::uint64_t last_file_serial = 0;
  StatementColumns columns;
  int cycle_mode = 1;
  // Generated declarations made in the run, and how many of them earlier
  // modules took.
  std::int64_t declarations_made = 0;
  std::int64_t declarations_taken = 0;
};

RecordState records;

bool unclassified(const ChainRecord* r) {
  return is_statement(r) && static_cast<const StatementRecord*>(r)->kind == kUnclassified;
}

// The statements of one file share one copy of its name. A name with the
// serial of the last one is the same bytes, so most lines compare nothing.
std::uint32_t shared_file_number(const char* name, std::uint64_t serial) {
  // Serial 0 stands for no serial and so never counts as a match; such names are compared by their
  // text.
  const bool same_serial = serial != 0 && serial == records.last_file_serial;
  records.last_file_serial = serial;
  if (name == nullptr) name = "";
  // Only the newest entry is compared. Lines from a, then b, then a again get the numbers 2, 3 and
  // 4, so equal names may have different numbers.
  if (records.files.size() > 2 && (same_serial || std::strcmp(records.files.back(), name) == 0))
    return static_cast<std::uint32_t>(records.files.size() - 1);
  records.files.push_back(copy_text(name));
  return static_cast<std::uint32_t>(records.files.size() - 1);
}

// The current line up to and including its line feed.
const char* copy_current_line() {
  const LineBuffer* line = line_buffer();
  // Without a line buffer the record still gets a line, an empty one with its line feed.
  if (line == nullptr) return copy_text("\n");
  const char* end = std::strchr(line->text, '\n');
  std::size_t n = end != nullptr ? static_cast<std::size_t>(end - line->text) + 1 : std::strlen(line->text);
  char* text = get_text_memory_AI00(n + 1);
  std::memcpy(text, line->text, n);
  text[n] = '\0';
  return text;
}

// ---- The diagnostics engine's record seam --------------------------------

StatementRecord* seam_nearest() { return nearest_statement_A08(); }
// Outside pass 1 this returns null even when a current record exists, so set_pass_flag_A03
// controls which messages find a statement here.
StatementRecord* seam_current_in_pass() { return pass_flag_A03() ? nearest_statement_A08() : nullptr; }
StatementRecord* seam_creation_record(void* label) {
  return label != nullptr ? static_cast<LabelRecord*>(label)->creation_record : nullptr;
}
// Missing texts become empty strings, so a position built from a record never holds null pointers.
SourcePosition seam_position(StatementRecord* r) {
  if (r == nullptr) return SourcePosition{};
  const char* file = statement_file(r);
  return SourcePosition{r->line.text != nullptr ? r->line.text : "", file != nullptr ? file : "", r->line_number, 0};
}
int seam_column(StatementRecord* r, int caret) {
  if (r == nullptr) return 0;
  switch (caret) {
    case kOperationColumn: return r->operation_column;
    case kOperandColumn: return r->operand_column;
    case kLabelColumn: return r->label_column;
    default: return 0;
  }
}
int seam_severity(StatementRecord* r) { return r != nullptr ? r->severity : 0; }
// Severity only rises: level 1 on a record already at 2 changes nothing.
void seam_raise(StatementRecord* r, int level) {
  if (r == nullptr) return;
  if (level > r->severity) r->severity = static_cast<std::int8_t>(level);
}
// The tail pointer starts at the list head itself, so the first message needs no special case and
// messages stay in the order they were added. The text is copied, so the caller keeps its own
// buffer.
void seam_add_line(StatementRecord* r, const char* text) {
  if (r == nullptr) return;
  auto* cell = cleared<DiagnosticLine>();
  cell->text = copy_text(text);
  DiagnosticLine** tail = &statement_parts(r).diagnostics;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = cell;
}
// The position is written only when the result is true; otherwise the caller's value is left
// alone.
bool seam_macro_call(StatementRecord* r, SourcePosition* call) {
  if (r == nullptr || r->macro_call() == nullptr) return false;
  const MacroCallPosition* m = r->macro_call();
  *call = SourcePosition{m->text, m->file, m->line, m->column};
  return true;
}

}  // namespace

// cleared<T>() builds on this and runs no constructor, so a type made that way must be valid with
// all bytes zero.
void* cleared_memory(std::size_t bytes) {
  void* memory = get_memory_AI00(bytes);
  std::memset(memory, 0, bytes);
  return memory;
}

// A number beyond the table gives null instead of reading past its end.
const char* statement_file(const StatementRecord* record) {
  return record->file_number < records.files.size() ? records.files[record->file_number] : nullptr;
}

// The block is created on the first request even if the caller only wants to read, so use the
// record's own accessors for a mere test.
StatementParts& statement_parts(StatementRecord* record) {
  if (record->parts == nullptr) record->parts = cleared<StatementParts>();
  return *record->parts;
}

char* copy_text(const char* text) {
  if (text == nullptr) text = "";
  std::size_t n = std::strlen(text);
  char* copy = get_text_memory_AI00(n + 1);
  std::memcpy(copy, text, n + 1);
  return copy;
}

StatementColumns& statement_columns() { return records.columns; }
int& cycle_mode_A10() { return records.cycle_mode; }

ChainRecord* current_record_A08() { return records.current; }
void set_current_record_A08(ChainRecord* record) { records.current = record; }
StatementRecord* current_statement_A08() { return as_statement(records.current); }

// Needed because the current record may be a marker; the walk goes back to the last statement and
// gives null if there is none.
StatementRecord* nearest_statement_A08() {
  for (ChainRecord* r = records.current; r != nullptr; r = r->previous)
    if (is_statement(r)) return static_cast<StatementRecord*>(r);
  return nullptr;
}

LabelListCell* single_label_list(IdentNode* label) {
  if (label == nullptr) return nullptr;
  auto* cell = cleared<LabelListCell>();
  cell->label = label;
  return cell;
}

// The links are saved before the memset and put back, so a record already in a chain stays there.
// The listing flags and cycle mode are taken as they stand now, and later changes to them do not
// reach this record.
void clear_avm_record_A08(StatementRecord* r) {
  ChainRecord links = *r;
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  r->next = links.next;
  r->previous = links.previous;
  r->tag = kStatementTag;
  r->label_flag = 1;
  r->segment = current_segment_A09();
  r->listing_flags = options().listing_flags;
  r->cycle_mode = static_cast<std::uint8_t>(records.cycle_mode);
  init_backend_struct_B00(&r->back_end);
}

// With force 0, a missing or still unclassified current record means no new one. Any other force
// closes an unclassified record as an empty line and always appends a fresh one.
void new_avm_record_A08(int force) {
  ChainRecord* current = records.current;
  if (current == nullptr && force == 0) return;
  if (force == 0 && unclassified(current)) return;
  if (force != 0 && unclassified(current)) static_cast<StatementRecord*>(current)->kind = kEmptyLine;
  auto* r = static_cast<StatementRecord*>(get_chain_memory_AI00(sizeof(StatementRecord)));
  // Chain memory arrives uncleared and clear_avm_record_A08 preserves the links, so they must be
  // nulled first or stray pointers would survive.
  r->next = r->previous = nullptr;
  clear_avm_record_A08(r);
  append_record_A09(r);
  place_early_diagnostics_A01(r);
}

// Links the new record directly in front of the given one and leaves the current record as it is.
// A null argument returns an unlinked record.
StatementRecord* insert_avm_struct_A08(ChainRecord* before) {
  auto* r = static_cast<StatementRecord*>(get_chain_memory_AI00(sizeof(StatementRecord)));
  r->next = r->previous = nullptr;
  clear_avm_record_A08(r);
  SegmentRecord* segment = current_segment_record_A09();
  if (before == nullptr) return r;
  if (before->previous == nullptr) {
    if (segment == nullptr) {
      internal_error_AI00("insert_avm_struct_A08", "No segment created", 0, 0);
      return r;
    }
    // In front of the chain's head there is no previous record to update, so the segment itself
    // must point to the new one.
    segment->first = r;
  } else {
    before->previous->next = r;
  }
  r->previous = before->previous;
  r->next = before;
  before->previous = r;
  return r;
}

// Drops a record that was never filled. It becomes an empty line first, so that it is still valid
// if it heads the chain and cannot be removed.
void kill_backend_struct_A08() {
  ChainRecord* current = records.current;
  if (!unclassified(current)) return;
  static_cast<StatementRecord*>(current)->kind = kEmptyLine;
  if (current->previous == nullptr) {
    internal_error_AI00("kill_backend_struct_A08", "No previous record", 0, 0);
    return;
  }
  // The predecessor is read before the unlinking, because it becomes the current record
  // afterwards.
  ChainRecord* before = current->previous;
  unlink_record_A09(current);
  records.current = before;
}

ChainRecord* new_marker_record_A08(int code) {
  auto* marker = cleared<MarkerRecord>();
  marker->tag = code;
  marker->segment = current_segment_A09();
  append_record_A09(marker);
  return marker;
}

// Fills the current record from the scanner and line state at this moment, so it must be called
// before reading moves on. If the current record is no statement, it reports an internal error and
// changes nothing.
void dump_asm_op_A08(int kind, IdentNode* operation, LabelListCell* labels) {
  StatementRecord* r = current_statement_A08();
  if (r == nullptr) {
    internal_error_AI00("dump_asm_op_A08", "Wrong AVM flag", records.current != nullptr ? records.current->tag : 0, 0);
    return;
  }
  r->kind = static_cast<std::uint8_t>(kind);
  if (kind == kGeneratedDeclaration) note_generated_declaration_A08();
  // Set again here because the segment may have changed since the record was created.
  r->segment = current_segment_A09();
  r->operation = operation;
  set_statement_part(r, &StatementParts::labels, labels);
  // Only the first label of the list is flagged, and internal labels are left out.
  if (labels != nullptr) {
    LabelRecord* label = label_of(labels->label);
    if (label != nullptr && (label->flags & kLabelInternal) == 0) label->flags |= kLabelOnStatement | kLabelOnStatement2;
  }
  LineBlock* block = &r->line;
  r->line_number = position_line();
  r->file_number = shared_file_number(position_file(), position_file_serial());
  // The text comes from the first source that has one: generated text, used without a copy, then
  // an active generated line, then the source line. Only the first sets generated flags.
  if (const char* expanded = generated_line_text_A40(); expanded != nullptr) {
    block->text = expanded;
    r->generated_flags = static_cast<std::uint8_t>(generated_line_options_A40());
  } else if (generated_line_active()) {
    block->text = copy_text(generated_line_text());
    r->generated_flags = 0;
  } else {
    block->text = copy_current_line();
    r->generated_flags = 0;
  }
  // With list_included at 0, lines from file numbers above 1 lose their list bit, and so do those
  // of file 1 once its line count is above 0.
  const InputFile& input = current_input();
  if (options().list_included == 0 && (input.file_number > 1 || (input.file_number == 1 && input.line > 0)))
    r->listing_flags &= ~kListOn;
  r->label_column = static_cast<std::uint16_t>(records.columns.label);
  r->operation_column = static_cast<std::uint16_t>(records.columns.operation);
  r->operand_column = static_cast<std::uint16_t>(scanner().token_column);
  set_statement_part(r, &StatementParts::macro_call, expanded_line_macro_call());
  // Comes last, so that the output side is offered a completely filled record.
  module_output().offer_record(r);
}

void install_record_seam_A08() {
  // The functions are matched by position, so their order must follow the members of RecordSeam.
  set_record_seam(RecordSeam{seam_nearest, seam_current_in_pass, seam_creation_record, seam_position, seam_column,
                             seam_severity, seam_raise, seam_add_line, seam_macro_call});
}

void note_generated_declaration_A08() { ++records.declarations_made; }

// Returns the difference since the previous call: with 5 made and 3 taken it gives 2, and a second
// call gives 0.
std::int64_t take_module_declarations_A08() {
  const std::int64_t made = records.declarations_made - records.declarations_taken;
  records.declarations_taken = records.declarations_made;
  return made;
}

void reset_avm_records_A08() { records = RecordState{}; }

}  // namespace assembler
