/*
 * Turns storage blocks, gaps and alignments into tagged object records. The token of a block's
 * item picks the writer, and the block's count says how many values that writer stages. Known
 * values go out as constant records, others as a pushed expression followed by a store that pops
 * the result. Room is asked for an expression and its store together, because ensure_room_A23 may
 * close the open machine record and start another at that point.
 */
#include "assembler/object_data.h"

#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/expression.h"
#include "assembler/labels.h"
#include "assembler/object_buffer.h"
#include "assembler/object_expression.h"
#include "assembler/segments.h"
#include "assembler/token_codes.h"
#include "runtime/soft_float.h"
#include "runtime/toolshared/record_tags.h"

namespace assembler {
namespace {

using namespace object;
using namespace vorda;

constexpr int kMustBeAbsolute = 53;
constexpr int kSegmentAlignment = 22;
// The largest data record: a tag and four bytes.
constexpr std::size_t kDataRecordRoom = 5;

// Size 3 needs the full five bytes too: dump_abs_24_A23 stages a tag and four bytes, though it
// counts three code bytes.
void dump_integer(int size, std::int32_t value) {
  ensure_room_A23(kDataRecordRoom);
  switch (size) {
    case 1: dump_abs_8_A23(value); return;
    case 2: dump_abs_16_A23(value); return;
    case 3: dump_abs_24_A23(value); return;
    case 4: dump_abs_32_A23(value); return;
    default: internal_error_AI00("A23:gen_asm_code", "Illegal data size", size, 0);
  }
}

void dump_float(int size, float_record* number) {
  if (size == 4) {
    ensure_room_A23(kDataRecordRoom);
    dump_abs_32_A23(static_cast<std::int32_t>(float_to_ieee_single_G03(number)));
    return;
  }
  if (size != 8) {
    internal_error_AI00("gen_asm_code A23", "Illegal float data size", size, 0);
    return;
  }
  // Eight bytes go out as two 32-bit records, each in target order, so the half at the lower
  // address must come first. For 1.0 the halves are 0x3FF00000 and 0: a big-endian target gets
  // 0x3FF00000 first, a little-endian one 0.
  const auto high = static_cast<std::int32_t>(get_ieee_high_G03(number));
  const auto low = static_cast<std::int32_t>(get_ieee_low_G03(number));
  const bool big_endian = target_big_endian_A23();
  ensure_room_A23(kDataRecordRoom);
  dump_abs_32_A23(big_endian ? high : low);
  ensure_room_A23(kDataRecordRoom);
  dump_abs_32_A23(big_endian ? low : high);
}

// A store is a single tag byte, the + 1 in dump_expression_item. The code-byte count rises here
// and not while the expression is staged, so a placeholder in the expression sees the count at the
// first byte of its own item.
void dump_store(int size) {
  switch (size) {
    case 1: object::dump_pop_8(); return;
    case 2: object::dump_pop_16(); return;
    case 3: dump_pop_24_A23(); return;
    case 4: dump_pop_32_A23(); return;
    default: internal_error_AI00("gen_asm_code in A23", "Illegal size", size, 0);
  }
}

void dump_expression_item(int size, std::int32_t count, const DataItem* item) {
  const LabelRecord* label =
      item->expression != nullptr ? am_pointer<LabelRecord>(item->expression) : nullptr;
  ExpressionNode* value = label != nullptr ? label->expression : nullptr;
  // The expression is staged anew for each copy because a placeholder depends on the running
  // code-byte count. With two-byte items at the start of a statement, the first copy pushes 0 and
  // the second -2.
  for (std::int32_t i = 0; i < count; ++i) {
    if (value != nullptr && value->state == kAbsolute) {
      dump_integer(size, value->value);
      continue;
    }
    ensure_room_A23(object_expression_room_A23(value) + 1);
    dump_object_expression_A23(value);
    dump_store(size);
  }
}

void dump_characters(const std::uint8_t* bytes, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    ensure_room_A23(2);
    dump_abs_8_A23(bytes != nullptr ? bytes[i] : 0);
  }
}

}  // namespace

void dump_data_item_A23(StatementRecord*, const StorageList* block) {
  if (block->count == nullptr) {
    internal_error_AI00("gen_asm_code_A23", "Count = NULL", 0, 0);
    return;
  }
  // For strings and hex bytes the count is the number of bytes read, not a repeat, so the stored
  // bytes must be at least that many.
  const std::int32_t count = block->count->value;
  const int size = block->unit;
  const DataItem* item = block->item;
  if (item == nullptr) return;
  switch (item->token) {
    case kFloatToken:
      for (std::int32_t i = 0; i < count; ++i) dump_float(size, item->number);
      return;
    case kStringToken:
      dump_characters(item->string != nullptr ? reinterpret_cast<const std::uint8_t*>(item->string->text) : nullptr,
                      count);
      return;
    case kHexBytesToken:
      dump_characters(item->hex != nullptr ? item->hex->bytes : nullptr, count);
      return;
    case kExpressionItem:
      dump_expression_item(size, count, item);
      return;
    default:
      for (std::int32_t i = 0; i < count; ++i) dump_integer(size, item->constant);
      return;
  }
}

// The record carries the offset reached after the gap, not the gap's length, and the code-byte
// count is not moved here.
void dump_org_A23(const StatementRecord* s) {
  if (s->segment != kAsegSegment) {
    dump_byte(t_org_rel);
    dump_byte(s->segment - 2);
    put_long(s->end_offset);
    return;
  }
  dump_byte(t_org_abs);
  put_word(0);
  put_long(s->end_offset);
}

void dump_alignment_fill_A23(StatementRecord* s) {
  const StorageList* block = s->storage();
  if (block == nullptr || block->data_flag == 0) {
    dump_org_A23(s);
    return;
  }
  const DataItem* item = block->item;
  bool written = false;
  if (item == nullptr) {
    dump_fill_A23(0, s->size);
    written = true;
  } else if (item->token == kExpressionItem) {
    const LabelRecord* label = item->expression != nullptr ? am_pointer<LabelRecord>(item->expression) : nullptr;
    const ExpressionNode* value = label != nullptr ? label->expression : nullptr;
    if (value != nullptr && value->state == kAbsolute) {
      dump_fill_A23(value->value, s->size);
      written = true;
    } else {
      // The block record is ten bytes (tag, size, two longs) and still counts s->size code bytes,
      // so what follows keeps its offset after the error.
      user_error_pass2_A01(2, s, kMustBeAbsolute, kOperandColumn);
      ensure_room_A23(10);
      dump_abs_block_A23(1, 0, s->size);
    }
  } else if (item->token != kFloatToken && item->token != kStringToken && item->token != kHexBytesToken) {
    dump_fill_A23(item->constant, s->size);
    written = true;
  }
  if (!written || s->segment == kAsegSegment) return;
  // Padding that is right within the segment misses the boundary if the segment itself is placed
  // on a weaker one. A statement value of 4 in a segment with 1 gives the warning, with 4 as its
  // argument; a missing alignment counts as 0 on either side.
  const std::int32_t exponent = s->alignment() != nullptr ? s->alignment()->value : 0;
  const SegmentRecord* segment = segment_A09(s->segment);
  const std::int32_t own = segment != nullptr && segment->alignment != nullptr ? segment->alignment->value : 0;
  if (own < exponent) {
    set_number_argument_A01(exponent);
    user_warning_pass2_A01(2, s, kSegmentAlignment, kOperationColumn);
  }
}

}  // namespace assembler
