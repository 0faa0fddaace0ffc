// One item of a data directive into a storage block of the statement.
#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/back_end.h"
#include "assembler/diagnostics.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/labels.h"
#include "assembler/scanner.h"
#include "assembler/segments.h"
#include "assembler/storage.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "assembler/token_helpers.h"
#include "assembler/directive_support.h"

namespace assembler {
namespace {

// kFirstItem makes data_item_A08 start the statement; the other bits name the kinds of value the
// directive accepts, and a value of a kind not allowed is a syntax error.
enum Option : int {
  kFirstItem = 0x1,
  kExpressions = 0x80,
  kStrings = 0x100,
  kFloats = 0x200,
  kHexStrings = 0x400,
};

enum Message : int { kInvalidSyntax = 0, kConstantTruncated = 15, kIllegalSize = 55, kTooManyDigits = 56 };

// Floats fill elements of four or eight bytes only: a three-byte element
// has no float image.
constexpr int kSingleFloatCode = 8;

// Bytes laid down so far by the current directive. It survives between calls of data_item_A08 and
// returns to 0 only with a first item or a new start of the program.
std::int32_t running_offset = 0;

constexpr std::uint32_t kMasks[] = {0xFFu, 0xFFFFu, 0xFFFFFFu, 0xFFFFFFFFu};

float_record* copy_float(const float_record* from, bool negate) {
  auto* f = cleared<float_record>();
  if (from != nullptr) *f = *from;
  // The sign is left alone when the exponent is 0, so negating such a number changes nothing.
  if (negate && f->exponent != 0) f->sign ^= 1;
  return f;
}

// Fits the bytes to the element size: surplus bytes are cut off at the end and missing ones stay
// 0. A null source gives an element of zeros, so the item keeps its size after a conversion error.
// The length counts one byte more than size.
HexBytes* fit_hex(const HexBytes* from, int size) {
  auto* h = cleared<HexBytes>();
  h->length = size + 1;
  h->bytes = static_cast<std::uint8_t*>(cleared_memory(static_cast<std::size_t>(size + 1)));
  if (from != nullptr)
    for (int i = 0; i < size && i < from->length; ++i) h->bytes[i] = from->bytes[i];
  return h;
}

// An unclassified current record is taken over; otherwise a new one is started, so the data never
// lands in a statement that already has a kind.
StatementRecord* start_data_statement(IdentNode* label) {
  StatementRecord* r = current_statement_A08();
  if (r == nullptr || r->kind != kUnclassified) {
    new_avm_record_A08(1);
    r = current_statement_A08();
  }
  if (r->kind == kUnclassified) dump_asm_op_A08(kStorage, current_ident(), single_label_list(label));
  return r;
}

void set_count(StorageList* block, std::int32_t count) { block->count->value = count; }

}  // namespace

// Reads one value into block->item and leaves count times unit as its size in bytes. A leading
// sign is read before the kind of value is known, so each branch deals with negate itself. Returns
// 0, or -1 after turning the statement into a bad instruction.
int parse_data_value_A08(StorageList* block, int size_code, int options, std::int32_t, bool no_advance) {
  const int item_size = size_in_bytes_B00(size_code);
  DataItem* item = block->item;
  int code = no_advance ? current_token() : next_nonblank_token();
  while (token_is_blank()) code = get_next_token();
  bool negate = false;
  if (token_code() == kMinusToken) {
    negate = true;
    save_or_get_token_A07(1, 0);
    code = get_next_token();
  } else if (token_code() == kPlusToken) {
    code = get_next_token();
  }
  item->token = code;
  const ScannerState& s = scanner();
  bool accepted = false;
  if (code == kEmptyCharToken) {
    if ((options & kStrings) != 0) {
      // A count of 0 means this item adds no bytes to the statement's size.
      set_count(block, 0);
      std::int32_t value = negate ? -s.token_value : s.token_value;
      item->constant = value;
      // The clamp keeps the index into kMasks between 0 and 3. For two bytes, 0x12345 leaves
      // 0x10000 outside the mask and gives the warning; the stored constant is not cut here.
      const int bytes = item_size < 1 ? 1 : (item_size > 4 ? 4 : item_size);
      if ((static_cast<std::uint32_t>(s.token_value) & ~kMasks[bytes - 1]) != 0) warning_A01(kConstantTruncated);
      accepted = true;
      get_next_token();
    }
  } else if (code == kFloatToken) {
    if ((options & kFloats) != 0 && size_code >= kSingleFloatCode) {
      item->number = copy_float(s.token_float, negate);
      accepted = true;
      get_next_token();
    }
  } else if (code == kStringToken) {
    if ((options & kStrings) != 0) {
      StringRecord* copy = align_string(0, s.string, 0);
      // Padding needs the element size, so it must come before the unit is set to 1. From then on
      // the block counts bytes: a padded length of 5 gives a count of 4, since the last byte is
      // not part of the data.
      StringRecord* padded = pad_string_A09(copy, block->unit, 0);
      item->string = padded;
      set_count(block, padded->length - 1);
      block->unit = 1;
      accepted = true;
      get_next_token();
    }
  } else if (code == kHexBytesToken) {
    if ((options & kHexStrings) != 0 && size_code >= 4) {
      // The digits are converted as a record of four bytes, hence at most eight digits, and then
      // fitted to the element. This has to happen before the next token is read, because the
      // digits come from the scanner's current text.
      item->hex = fit_hex(hex_string_record_A05(static_cast<int>(std::strlen(s.token_text)), 4), item_size);
      set_count(block, item_size);
      block->unit = 1;
      accepted = true;
      get_next_token();
    }
  } else if ((options & kExpressions) != 0) {
    if (item_size > 4) {
      user_error_A01(kIllegalSize, nullptr);
      block->unit = 4;
    }
    // Replaces the token code stored above, which was only the first token of the expression.
    item->token = kExpressionItem;
    // The expression needs an owner, so an unnamed label record is made to hold it, and the flag
    // is cleared so that it does not count as a label still to be defined.
    AmBlock* am = am_memory(1, nullptr);
    am->kind = kLabelKind;
    LabelRecord* label = new_label_rec(am);
    label->flags &= ~static_cast<std::uint32_t>(kLabelNotYetDefined);
    item->expression = am;
    if (label->expression == nullptr) label->expression = init_expression_A08(nullptr, 1, am);
    if (negate) {
      save_or_get_token_A07(1, 1);
      parse_operand_expression_A07(label->expression, 0, 0);
    } else {
      save_or_get_token_A07(3, 0);
      parse_operand_expression_A07(label->expression, 0, 1);
    }
    StatementRecord* r = current_statement_A08();
    // After an error the expression is not evaluated but set to an absolute 0; the item keeps its
    // place and size.
    if (r != nullptr && r->severity >= kErrorSeverity) {
      ExpressionNode* e = label->expression;
      e->state = kAbsolute;
      e->value = 0;
    } else {
      evaluate_expression_A08(label->expression, 0);
    }
    accepted = true;
  }
  if (accepted) skip_blanks();
  if (!accepted) {
    save_or_get_token_A07(3, 0);
    user_error_A01(kInvalidSyntax, nullptr);
    if (StatementRecord* r = current_statement_A08()) r->kind = kBadInstruction;
    return -1;
  }
  save_or_get_token_A07(3, 0);
  return 0;
}

// A first item starts the statement and its size, and later ones add a block to the end of its
// storage chain. A two-byte value followed by a string of four bytes gives sizes 2 and then 6,
// with running_offset at 6 as well.
int data_item_A08(IdentNode* label, int size_code, int options) {
  StatementRecord* r = nullptr;
  StorageList* block = nullptr;
  if ((options & kFirstItem) != 0) {
    r = start_data_statement(label);
    running_offset = 0;
    block = new_storage_block_A10(1, r);
  } else {
    r = current_statement_A08();
    if (r == nullptr) return -1;
    StorageList* last = r->storage();
    while (last != nullptr && last->next != nullptr) last = last->next;
    block = cleared<StorageList>();
    if (last != nullptr)
      last->next = block;
    else
      set_statement_part(r, &StatementParts::storage, block);
  }
  block->data_flag = 1;
  block->item = cleared<DataItem>();
  // Starts at one element; parse_data_value_A08 changes the count for strings and hex bytes. The
  // size may therefore be computed only after that call.
  block->count = new_constant_expression_A08(1);
  block->unit = static_cast<std::uint16_t>(size_in_bytes_B00(size_code));
  const int result = parse_data_value_A08(block, size_code, options, running_offset, false);
  const std::int32_t bytes = block->count->value * block->unit;
  running_offset += bytes;
  if ((options & kFirstItem) != 0)
    r->size = bytes;
  else
    r->size += bytes;
  r->size_state = 1;
  if (SegmentRecord* s = current_segment_record_A09()) s->origin_open = 0;
  return result;
}

// Works on the scanner's current token text. Too many digits are reported and give null, so
// callers must accept a null record. The local buffer is laid out for sizes up to 8.
HexBytes* hex_string_record_A05(int digits, int size) {
  if (digits > 2 * size) {
    user_error_A01(kTooManyDigits, nullptr);
    return nullptr;
  }
  const char* text = scanner().token_text;
  auto* h = cleared<HexBytes>();
  h->length = size + 1;
  h->bytes = static_cast<std::uint8_t*>(cleared_memory(static_cast<std::size_t>(size + 1)));
  char padded[2 * 8 + 2] = {};
  std::memcpy(padded, text, static_cast<std::size_t>(digits));
  // An odd number of digits is filled up on the right: "123" becomes the bytes 0x12 and 0x30, not
  // 0x01 and 0x23.
  if (digits % 2 != 0) padded[digits++] = '0';
  for (int i = 0; i < digits / 2; ++i)
    h->bytes[i] = static_cast<std::uint8_t>(((padded[2 * i] - '0') << 4) | ((padded[2 * i + 1] - '0') & 0xF));
  return h;
}

}  // namespace assembler
