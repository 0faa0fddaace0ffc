#include "assembler/object_buffer.h"

#include <algorithm>
#include <cstring>

#include "assembler/core_services.h"
#include "assembler/expression.h"
#include "assembler/object_expression.h"
#include "runtime/toolshared/object_staging.h"
#include "runtime/toolshared/record_tags.h"

namespace assembler {
namespace {

using namespace object;
using namespace vorda;

struct Staging {
  std::uint8_t data[kStagingBufferSize];
  // Bytes the writers asked to stage; more than the buffer holds is kept
  // as a count only, so the overflow is reported and nothing is written
  // past the buffer.
  std::size_t asked = 0;
  bool open = false;
  ChainRecord* open_behind = nullptr;  // where the open record goes
  bool open_is_last = false;  // no position was set since it was opened
  ChainRecord* position = nullptr;
  ChainRecord* last = nullptr;
  std::int32_t code_bytes = 0;
  std::int32_t statement_start = 0;
  bool big_endian = false;
};

Staging staging;

bool fits(std::size_t bytes) { return staging.asked + bytes <= kStagingBufferSize; }

void stage(std::uint8_t byte) {
  if (staging.asked < kStagingBufferSize) staging.data[staging.asked] = byte;
  ++staging.asked;
}

void stage_word(std::int32_t value) {
  if (fits(2)) {
    toolshared::StagingBuffer buffer{staging.data, staging.asked};
    toolshared::put_buffer_word(buffer, static_cast<std::uint32_t>(value));
  }
  staging.asked += 2;
}

void stage_long(std::int32_t value) {
  if (fits(4)) {
    toolshared::StagingBuffer buffer{staging.data, staging.asked};
    toolshared::put_buffer_long(buffer, static_cast<std::uint32_t>(value));
  }
  staging.asked += 4;
}

// The bytes of a value in target order, lowest address first.
void stage_target(std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    const int shift = staging.big_endian ? 8 * (bytes - 1 - i) : 8 * i;
    stage(static_cast<std::uint8_t>(value >> shift));
  }
}

void link_behind(ChainRecord* where, ChainRecord* record) {
  record->previous = where;
  record->next = where->next;
  if (where->next != nullptr) where->next->previous = record;
  where->next = record;
}

void open_behind(ChainRecord* where) {
  staging.open = true;
  staging.open_behind = where;
  staging.open_is_last = true;
  staging.asked = 0;
}

// The open record is made now that its size is known, and linked in where it
// was opened; the record made, or null when none was open.
MachineRecord* close_open_record() {
  if (!staging.open) return nullptr;
  staging.open = false;
  if (staging.asked > kStagingBufferSize) {
    internal_error_AI00("end_machine_rec_A23", "Overflow in VORDA", static_cast<int>(staging.asked),
                        static_cast<int>(kStagingBufferSize));
    staging.asked = kStagingBufferSize;
  }
  const auto count = static_cast<std::int32_t>(staging.asked);
  auto* record = static_cast<MachineRecord*>(get_chain_memory_AI00(machine_record_size(count)));
  record->set_bytes(staging.data, count);
  link_behind(staging.open_behind, record);
  if (staging.open_is_last) staging.last = record;
  staging.asked = 0;
  return record;
}

void count(std::int32_t bytes) { staging.code_bytes += bytes; }

void pop_tag(RecordTag tag, std::int32_t bytes) {
  stage(tag);
  count(bytes);
}

std::int32_t count_of_writer() { return staging.code_bytes; }
void put_code_byte(int byte) { dump_abs_8_A23(byte); }
void put_code_word(int word) { dump_abs_16_A23(word); }

}  // namespace

void set_object_position_A23(ChainRecord* record) {
  staging.position = record;
  staging.last = record;
  staging.open_is_last = false;
}

ChainRecord* last_object_record_A23() { return staging.last; }

// Behind the last record linked for the current position, so that a
// statement's records keep the order they were written in.
void begin_machine_rec_A23() {
  close_open_record();
  ChainRecord* where = staging.last;
  if (where == nullptr || where->next == nullptr) {
    internal_error_AI00("begin_machine_rec_A23", "p_A23->next not valid", 0, 0);
    if (where == nullptr) return;
  }
  open_behind(where);
}

void ensure_room_A23(std::size_t bytes) {
  if (!staging.open || staging.asked == 0) return;
  if (staging.asked + bytes <= kStagingBufferSize) return;
  open_behind(close_open_record());
}

bool machine_rec_open_A23() { return staging.open; }

std::int32_t code_bytes_A23() { return staging.code_bytes; }
void set_code_bytes_A23(std::int32_t count) { staging.code_bytes = count; }
void mark_statement_start_A23() { staging.statement_start = staging.code_bytes; }
std::int32_t statement_start_bytes_A23() { return staging.statement_start; }

void set_target_big_endian_A23(bool big_endian) { staging.big_endian = big_endian; }
bool target_big_endian_A23() { return staging.big_endian; }

void dump_name_A23(const char* text) {
  std::size_t length = std::strlen(text);
  if (length > 255) length = 255;
  stage(static_cast<std::uint8_t>(length));
  for (std::size_t i = 0; i < length; ++i) stage(static_cast<std::uint8_t>(text[i]));
}

void dump_long_name_A23(const char* text) {
  const std::size_t length = std::strlen(text);
  stage_word(static_cast<std::int32_t>(length));
  for (std::size_t i = 0; i < length; ++i) stage(static_cast<std::uint8_t>(text[i]));
}

// The record of most code bytes: its two bytes are staged together.
void dump_abs_8_A23(std::int32_t value) {
  if (fits(2)) {
    staging.data[staging.asked] = t_abs_8;
    staging.data[staging.asked + 1] = static_cast<std::uint8_t>(value);
    staging.asked += 2;
  } else {
    stage(t_abs_8);
    stage(static_cast<std::uint8_t>(value));
  }
  count(1);
}

void dump_abs_16_A23(std::int32_t value) {
  stage(t_abs_16);
  stage_target(static_cast<std::uint32_t>(value), 2);
  count(2);
}

void dump_abs_16_swapped_A23(std::int32_t value) {
  stage(t_abs_16);
  staging.big_endian = !staging.big_endian;
  stage_target(static_cast<std::uint32_t>(value), 2);
  staging.big_endian = !staging.big_endian;
  count(2);
}

// Three value bytes in target order and a fourth byte: the low four bytes
// for a little-endian target, bytes 2, 1, 0 and a 0 for a big-endian one.
void dump_abs_24_A23(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  stage(t_abs_24);
  if (staging.big_endian) {
    stage(static_cast<std::uint8_t>(u >> 16));
    stage(static_cast<std::uint8_t>(u >> 8));
    stage(static_cast<std::uint8_t>(u));
    stage(0);
  } else {
    for (int i = 0; i < 4; ++i) stage(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  count(3);
}

void dump_abs_32_A23(std::int32_t value) {
  stage(t_abs_32);
  stage_target(static_cast<std::uint32_t>(value), 4);
  count(4);
}

void dump_const(int size, std::int32_t value) {
  switch (size) {
    case 1: dump_abs_8_A23(value); return;
    case 2: dump_abs_16_A23(value); return;
    case 3:
      dump_abs_8_A23(static_cast<std::int32_t>((static_cast<std::uint32_t>(value) >> 16) & 0xFF));
      dump_abs_16_A23(value);
      return;
    case 4: dump_abs_32_A23(value); return;
    default: internal_error_AI00("dump_const", "no such size", size, 0);
  }
}

void dump_abs_block_A23(int size, std::int32_t value, std::int32_t repeat) {
  if (size < 0 || size > 4) {
    internal_error_AI00("dump_abs_block_A23", "Size not within 0-4", size, 0);
    return;
  }
  stage(t_abs_block);
  stage(static_cast<std::uint8_t>(size));
  stage_long(value);
  stage_long(repeat);
  count(size * repeat);
}

void dump_pop_24_A23() { pop_tag(t_pop_24, 3); }
void dump_pop_32_A23() { pop_tag(t_pop_32, 4); }

// The value with its two bytes exchanged: ((v << 8) | (v >> 8)) stored as
// a 16-bit field.
void dump_pop_16_swapped_A23() {
  stage(t_copy);
  stage(t_lsl);
  stage_long(8);
  stage(t_swap);
  stage(t_lsr);
  stage_long(8);
  stage(t_ior);
  pop_tag(t_pop_16, 2);
}

// The fill value is a byte (the alignment's fill item); every byte of the
// padding is a copy of it, also in the wider records that carry it. Each
// record asks for room first, so a long padding goes on in continuation
// records instead of past the buffer. The four-byte records that fit in the
// open record are copied in at once: they are the same five bytes each
// (equal bytes read alike in either byte order), and a padding can run to
// a gigabyte.
void dump_fill_A23(std::int32_t value, std::int32_t repeat) {
  const std::uint8_t byte = static_cast<std::uint8_t>(value);
  const std::int32_t copies = static_cast<std::int32_t>(byte * 0x01010101u);
  constexpr std::size_t kRecord = 5;
  // A buffer's worth of four-byte records, made once per fill and copied
  // in whole.
  std::uint8_t records_of_fill[kStagingBufferSize / kRecord * kRecord];
  const std::size_t made = repeat >= 4 ? std::min(sizeof records_of_fill, static_cast<std::size_t>(repeat / 4) * kRecord) : 0;
  for (std::size_t at = 0; at < made; at += kRecord) {
    records_of_fill[at] = static_cast<std::uint8_t>(t_abs_32);
    std::memset(records_of_fill + at + 1, byte, kRecord - 1);
  }
  std::int32_t left = repeat;
  while (left >= 4) {
    ensure_room_A23(kRecord);
    const std::size_t room = staging.asked < kStagingBufferSize ? (kStagingBufferSize - staging.asked) / kRecord : 0;
    const std::size_t records = std::min(room, static_cast<std::size_t>(left / 4));
    if (records == 0) {
      dump_abs_32_A23(copies);
      left -= 4;
      continue;
    }
    std::memcpy(staging.data + staging.asked, records_of_fill, records * kRecord);
    staging.asked += records * kRecord;
    count(static_cast<std::int32_t>(records) * 4);
    left -= static_cast<std::int32_t>(records) * 4;
  }
  ensure_room_A23(5);
  switch (left) {
    case 1: dump_abs_8_A23(copies); break;
    case 2: dump_abs_16_A23(copies); break;
    case 3: dump_abs_24_A23(copies); break;
    default: break;
  }
}

void dump_solved_value_A23(const ExpressionNode* e) {
  const bool solved = e != nullptr && (e->state == kAbsolute || e->state == kRelative);
  stage_long(solved ? e->value : 0);
}

void dump_add_constant_A23(std::int32_t value) {
  stage(t_push_abs);
  stage_long(value);
  stage(t_plus);
}

namespace object {

void dump_byte(int byte) { stage(static_cast<std::uint8_t>(byte)); }
void put_word(std::int32_t value) { stage_word(value); }
void put_long(std::int32_t value) { stage_long(value); }
void dump_pop_8() { pop_tag(t_pop_8, 1); }
void dump_pop_16() { pop_tag(t_pop_16, 2); }

void continue_machine_rec() {
  if (staging.open) {
    ensure_room_A23(20);
    return;
  }
  begin_machine_rec_A23();
}

void end_machine_rec() { close_open_record(); }

}  // namespace object

CodeWriter object_code_writer() {
  return CodeWriter{put_code_byte,
                    put_code_word,
                    object::dump_byte,
                    object::put_word,
                    object::put_long,
                    dump_object_expression_A23,
                    object::dump_pop_8,
                    object::dump_pop_16,
                    object::continue_machine_rec,
                    object::end_machine_rec,
                    count_of_writer};
}

void reset_object_buffer_A23() {
  staging.asked = 0;
  staging.open = false;
  staging.open_behind = nullptr;
  staging.open_is_last = false;
  staging.position = nullptr;
  staging.last = nullptr;
  staging.code_bytes = 0;
  staging.statement_start = 0;
  staging.big_endian = false;
}

}  // namespace assembler
