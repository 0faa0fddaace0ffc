// ALIGN, ALIGNRAM, EVEN, ODD, the storage statement of DEFS and the
// padding of string items.
#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/directive_support.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/labels.h"
#include "assembler/line_skippers.h"
#include "assembler/passes.h"
#include "assembler/scanner.h"
#include "assembler/storage.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "runtime/soft_float.h"

namespace assembler {
namespace {

enum Message : int { kInvalidSyntax = 0, kMustBeAbsolute = 53 };

constexpr const char* kRange8 = "Error: Alignment expression out of range [0-8]";
constexpr const char* kRange31 = "Error: Alignment expression out of range [0-31]";
constexpr int kFillOptions = 0x80;

// Reads the directive's identifier, then fills the current record. With force 0,
// new_avm_record_A08 reuses a record that is still unclassified and does nothing when there is no
// current record, so one must exist before this is called.
StatementRecord* record_statement(int kind, IdentNode* label) {
  IdentNode* directive = current_ident();
  new_avm_record_A08(0);
  dump_asm_op_A08(kind, directive, single_label_list(label));
  return current_statement_A08();
}

// A null node and a node in any state other than kAbsolute both count as not known.
bool known(const ExpressionNode* e) { return e != nullptr && e->state == kAbsolute; }

// ALIGN and ALIGNRAM differ only in what they pass in: the upper bound with its message, the data
// flag for the fill, and whether the record is marked as reserved space.
void alignment_statement(IdentNode* label, std::int32_t upper, const char* text, int data_flag, bool gap) {
  StatementRecord* r = record_statement(kAlignment, label);
  ExpressionNode* e = with_range(init_expression_A08(nullptr, 1, nullptr), 0, upper, text);
  bool ok = false;
  set_search_kind(4);
  ok = parse_operand_expression_A07(e, 0, 0) == 0;
  evaluate_expression_A08(e, 0);
  set_statement_part(r, &StatementParts::alignment, e);
  // This looks at the expression's state, not at whether the parser accepted the operand: absolute
  // gives 2, anything else 0.
  r->size_state = known(e) ? 2 : 0;
  if (gap) r->listing_flags |= kReservesSpace;
  // A refused operand still gets a storage block with the default zero fill, because data_bytes_of
  // produces nothing for a record without one.
  if (!ok) {
    // The operand parser has reported the statement already.
    new_storage_block_A10(data_flag, r);
    skip_statement_rest();
    return;
  }
  alignment_fill_A10(true, data_flag);
}

// No operand is parsed. The exponent comes from the caller, 1 for EVEN and -1 for ODD, so the size
// state can be 2 at once.
void constant_alignment(IdentNode* label, std::int32_t exponent) {
  StatementRecord* r = record_statement(kAlignment, label);
  set_statement_part(r, &StatementParts::alignment, new_constant_expression_A08(exponent));
  r->size_state = 2;
  // Moves past the directive itself, so that alignment_fill_A10 finds either a fill value or the
  // end of the statement at the current token.
  next_nonblank_token();
  alignment_fill_A10(false, 1);
}

// Writes the lowest byte first: 0x1234 with bytes 2 gives 34 12. The position advances even when a
// byte no longer fits into room, so the final *at is the length needed and can exceed what was
// stored.
void put_little(std::uint8_t* out, std::int32_t room, std::int32_t* at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    if (*at < room) out[*at] = static_cast<std::uint8_t>(value >> (8 * i));
    ++*at;
  }
}

// An expression item keeps its value behind a label record, and a missing label or expression
// counts as 0. Other items carry the value in constant, which is 0 in a cleared item.
std::int32_t item_value(const DataItem* item) {
  if (item == nullptr) return 0;
  if (item->token == kExpressionItem) {
    const LabelRecord* label = item->expression != nullptr ? am_pointer<LabelRecord>(item->expression) : nullptr;
    return label != nullptr && label->expression != nullptr ? label->expression->value : 0;
  }
  return item->constant;
}

// The pointer that is set tells the item's kind, and plain values come last. For string and hex
// items the count is a number of bytes and must be present. For plain values it is a repeat count:
// value 5, unit 2, count 3 gives 05 00 05 00 05 00.
void item_bytes(const StorageList* block, std::uint8_t* out, std::int32_t room, std::int32_t* at) {
  const DataItem* item = block->item;
  if (item == nullptr) return;
  if (item->string != nullptr) {
    for (std::int32_t i = 0; i < block->count->value; ++i) put_little(out, room, at, static_cast<std::uint8_t>(item->string->text[i]), 1);
    return;
  }
  if (item->hex != nullptr) {
    for (std::int32_t i = 0; i < block->count->value; ++i) put_little(out, room, at, item->hex->bytes[i], 1);
    return;
  }
  if (item->number != nullptr) {
    // The conversion calls take a non-const pointer, so they get a copy and the stored number
    // stays unchanged.
    float_record copy = *item->number;
    // For 8 bytes the high word goes into the upper 32 bits, so the low word's bytes come out
    // first. Any other unit is written as a 4-byte single.
    if (block->unit == 8)
      put_little(out, room, at,
                 (static_cast<std::uint64_t>(get_ieee_high_G03(&copy)) << 32) | get_ieee_low_G03(&copy), 8);
    else
      put_little(out, room, at, float_to_ieee_single_G03(&copy), 4);
    return;
  }
  const std::int32_t count = block->count != nullptr ? block->count->value : 0;
  for (std::int32_t i = 0; i < count; ++i)
    put_little(out, room, at, static_cast<std::uint32_t>(item_value(item)), block->unit);
}

}  // namespace

// The block starts with one cleared character item of unit 1, which item_value reads as 0; that is
// the fill when the statement names none. With a null record the block is attached to nothing and
// the caller has to link it.
StorageList* new_storage_block_A10(int data_flag, StatementRecord* record) {
  auto* block = cleared<StorageList>();
  block->data_flag = static_cast<std::uint16_t>(data_flag);
  block->unit = 1;
  block->item = cleared<DataItem>();
  block->item->token = kCharToken;
  if (record != nullptr) set_statement_part(record, &StatementParts::storage, block);
  return block;
}

// Expects the scanner just behind the operand or the directive. With comma_form a fill value needs
// a comma, and other text is an error that abandons the line. Without it, whatever is left before
// a comment is taken as the fill value.
void alignment_fill_A10(bool comma_form, int data_flag) {
  StatementRecord* r = current_statement_A08();
  StorageList* block = new_storage_block_A10(data_flag, r);
  skip_blanks();
  if (comma_form) {
    if (token_code() == kCommaToken) {
      block->count = new_constant_expression_A08(1);
      parse_data_value_A08(block, 1, kFillOptions, 0, false);
    } else if (!token_is_end_of_line() && !is_comment_start(scanner().token_text)) {
      user_error_A01(kInvalidSyntax, nullptr);
      skip_statement_rest();
      return;
    }
  } else if (!token_is_end_of_line() && !is_comment_start(scanner().token_text)) {
    block->count = new_constant_expression_A08(1);
    parse_data_value_A08(block, 1, kFillOptions, 0, true);
  }
  end_of_statement_A10();
  skip_statement_rest();
}

void align_directive_A10(IdentNode* label) { alignment_statement(label, 8, kRange8, 1, false); }
void alignram_directive_A10(IdentNode* label) { alignment_statement(label, 31, kRange31, 0, true); }
void even_directive_A10(IdentNode* label) { constant_alignment(label, 1); }
void odd_directive_A10(IdentNode* label) { constant_alignment(label, -1); }

// Kind 0 makes a storage record and kind 10 an alignment record. A null count means that it still
// has to be read from the line; a count passed in is used without any parsing.
void dump_storage_A09(IdentNode* label, int unit_code, ExpressionNode* count, int kind) {
  if (count == nullptr) skip_blanks();
  if (kind != 0 && kind != 10) {
    internal_error_AI00("dump_storage_A09", "Illegal type", kind, 0);
    fatal_exit_A01();
  }
  StatementRecord* r = record_statement(kind == 0 ? kStorage : kAlignment, label);
  r->listing_flags |= kReservesSpace;
  // Data flag 0 makes this reserved space: data_bytes_of returns no bytes for it.
  StorageList* block = new_storage_block_A10(0, r);
  if (count == nullptr) {
    count = init_expression_A08(nullptr, 1, nullptr);
    // A count the parser refused has had its error; left open, it would
    // keep every offset after it provisional.
    if (parse_operand_expression_A07(count, 0, 1) == 0)
      evaluate_expression_A08(count, 0);
    else
      count = new_constant_expression_A08(0);
  }
  block->count = count;
  block->unit = static_cast<std::uint16_t>(size_in_bytes_B00(unit_code));
  // Only an absolute count settles the size here. An open or provisional one takes neither branch,
  // so size and size state stay as they were.
  if (count->state == kAbsolute) {
    // The product is formed unsigned, so an overflow wraps instead of being undefined. A count of
    // 10 with a 2-byte unit gives 20.
    r->size = static_cast<std::int32_t>(static_cast<std::uint32_t>(count->value) * block->unit);
    if (kind == 0) r->size_state = 1;
  } else if (count->state != kOpen && count->state != kProvisional) {
    // Reported once: the offset passes see a constant 0.
    user_error_A01(kMustBeAbsolute, nullptr);
    block->count = new_constant_expression_A08(0);
    block->unit = 0;
    r->size = 0;
    r->size_state = 1;
  }
}

void defs_storage_A09(IdentNode* label, int unit_code) {
  dump_storage_A09(label, unit_code, nullptr, 0);
  end_of_statement_A10();
}

// The item's length includes its closing zero, and quote kind 1 keeps one zero as part of the
// data. Five characters of that kind with unit 4 give (5 + 1 + 3) / 4 * 4 = 8 bytes. A nonzero
// maximum caps this last, so the result may then be no multiple of the unit and the text may be
// cut.
StringRecord* pad_string_A09(const StringRecord* item, int unit, int maximum) {
  const int characters = item->length > 0 ? item->length - 1 : 0;
  const int terminator = item->quote_kind == 1 ? 1 : 0;
  if (unit < 1) unit = 1;
  int n = ((characters + terminator + unit - 1) / unit) * unit;
  if (maximum != 0 && maximum < n) n = maximum;
  auto* padded = cleared<StringRecord>();
  padded->text = static_cast<char*>(cleared_memory(static_cast<std::size_t>(n) + 1));
  std::memcpy(padded->text, item->text, static_cast<std::size_t>(characters < n ? characters : n));
  padded->length = n + 1;
  padded->quote_kind = item->quote_kind;
  return padded;
}

StringRecord* align_string(int exponent, const StringRecord* item, std::int32_t offset) {
  if (exponent > 31 || exponent < 0) {
    internal_error_AI00("A09:align_string", "exponent > 31", exponent, 0);
    fatal_exit_A01();
  }
  // The shift is unsigned because exponent 31 would not fit a signed int. Taking the offset as
  // unsigned also keeps the remainder from being negative.
  const std::uint32_t unit = 1u << exponent;
  const int zeros = static_cast<int>(static_cast<std::uint32_t>(offset) % unit);
  const int length = item != nullptr && item->length > 0 ? item->length : 1;
  auto* copy = cleared<StringRecord>();
  copy->text = static_cast<char*>(cleared_memory(static_cast<std::size_t>(zeros + length)));
  if (item != nullptr && item->text != nullptr) std::memcpy(copy->text + zeros, item->text, static_cast<std::size_t>(length));
  copy->length = zeros + length;
  copy->quote_kind = item != nullptr ? item->quote_kind : 0;
  return copy;
}

// The length returned is the full length, which may be larger than room. An alignment repeats the
// low byte of its fill value r->size times, so its size must be settled before this is called.
void data_bytes_of(const StatementRecord* r, std::uint8_t* out, std::int32_t room, std::int32_t* length) {
  *length = 0;
  if (r == nullptr || r->storage() == nullptr) return;
  if (r->kind == kAlignment) {
    if (r->storage()->data_flag == 0) return;
    const std::int32_t fill = item_value(r->storage()->item);
    for (std::int32_t i = 0; i < r->size; ++i) put_little(out, room, length, static_cast<std::uint8_t>(fill), 1);
    return;
  }
  if (r->kind != kStorage) return;
  for (const StorageList* block = r->storage(); block != nullptr; block = block->next)
    if (block->data_flag != 0) item_bytes(block, out, room, length);
}

// Nothing is kept here between runs; the blocks belong to their statement records.
void reset_storage_A10() {}

}  // namespace assembler
