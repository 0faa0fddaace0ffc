/*
 * Encodes single fields of the object format as bytes appended to the caller's buffer. The
 * fixed-width byte and 16-bit encoders check the range before they narrow a value, and most of the
 * larger encoders are built from these and the varint writer. No state is kept between calls, so a
 * record's layout is simply the order in which its writer makes them.
 */
#include "linker/elf/output_buffer.h"

#include "linker/driver/internal_error.h"
#include "platform/clock.h"

namespace linker {
namespace {

void check_limit(std::uint32_t value, std::uint32_t limit) {
  if (value > limit) {
    internal_error_f("Object format limit exceeded (value %lu > %lu)",
                     static_cast<unsigned long>(value), static_cast<unsigned long>(limit));
  }
}

}  // namespace

void vorda_out_byte(object_format_output_buffer& buffer, std::uint32_t value) {
  check_limit(value, 0xFF);
  buffer.Put(static_cast<std::uint8_t>(value));
}

void vorda_out_u16(object_format_output_buffer& buffer, std::uint32_t value) {
  check_limit(value, 0xFFFF);
  buffer.Put(static_cast<std::uint8_t>(value >> 8));
  buffer.Put(static_cast<std::uint8_t>(value));
}

// Both halves are cut to 16 bits here, so the limit check cannot fire.
void vorda_out_split_word(object_format_output_buffer& buffer, std::uint32_t value) {
  vorda_out_u16(buffer, value >> 16);
  vorda_out_u16(buffer, value & 0xFFFF);
}

// The loop body runs before the test, so 0 still takes one byte. 300 gives AC 02: the low group 2C
// with bit 7 set, then 2.
void put_varint(object_format_output_buffer& buffer, std::uint64_t value) {
  do {
    std::uint8_t group = value & 0x7F;
    value >>= 7;
    if (value != 0) group |= 0x80;
    buffer.Put(group);
  } while (value != 0);
}

void vorda_out_varint(object_format_output_buffer& buffer, std::int64_t value) {
  for (;;) {
    const auto group = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;  // arithmetic: the sign stays
    const bool sign_bit = (group & 0x40) != 0;
    // Stopping needs bit 6 to agree with the sign, since a reader extends from it. 64 leaves 0
    // after one group but has bit 6 set, so it becomes C0 00; -1 is the single byte 7F.
    if ((value == 0 && !sign_bit) || (value == -1 && sign_bit)) {
      buffer.Put(group);
      return;
    }
    buffer.Put(static_cast<std::uint8_t>(group | 0x80));
  }
}

void vorda_out_timestamp(std::int64_t time, object_format_output_buffer& buffer) {
  std::tm local{};
  const auto t = static_cast<std::time_t>(time);
  // The round trip catches a time that a narrower time_t cannot hold.
  if (static_cast<std::int64_t>(t) != time || !platform::local_time(t, local)) {
    const std::uint8_t rejected[] = {0, 0, 0, 0, 1, 0};
    buffer.Put(rejected, sizeof rejected);
    return;
  }
  vorda_out_byte(buffer, static_cast<std::uint32_t>(local.tm_sec));
  vorda_out_byte(buffer, static_cast<std::uint32_t>(local.tm_min));
  vorda_out_byte(buffer, static_cast<std::uint32_t>(local.tm_hour));
  vorda_out_byte(buffer, static_cast<std::uint32_t>(local.tm_mday));
  vorda_out_byte(buffer, static_cast<std::uint32_t>(local.tm_mon + 1));
  // A year before 1900 turns into a huge unsigned value here and one after 2155 exceeds 255, so
  // both meet the byte limit.
  vorda_out_byte(buffer, static_cast<std::uint32_t>(local.tm_year));
}

void vorda_out_source_range(const SourcePoint& start, const SourcePoint& end,
                            object_format_output_buffer& buffer) {
  put_varint(buffer, start.line);
  put_varint(buffer, start.column);
  // An end before the start cannot be written as a line count.
  if (end.line < start.line) {
    internal_error("vorda_out_source_range", "end line before start line",
                   static_cast<std::int32_t>(start.line), static_cast<std::int32_t>(end.line));
  }
  put_varint(buffer, end.line - start.line);
  put_varint(buffer, end.column);
}

// A first half of 0x123 gives the byte 03, then the varint 0x12.
void vorda_out_packed_pair(const PackedPair& pair, object_format_output_buffer& buffer) {
  buffer.Put(static_cast<std::uint8_t>(pair.first & 0xF));
  put_varint(buffer, pair.first >> 4);
  put_varint(buffer, pair.second);
}

void vorda_out_bit_set(std::span<const std::uint32_t> words, std::uint32_t bits,
                       object_format_output_buffer& buffer) {
  // Compared in 64 bits so the product cannot wrap; the check keeps words[i / 32] inside the span.
  if (std::uint64_t{bits} > std::uint64_t{words.size()} * 32) {
    internal_error("vorda_out_bit_set", "bit count beyond the set", static_cast<std::int32_t>(bits),
                   static_cast<std::int32_t>(words.size()));
  }
  for (std::uint32_t first = 0; first < bits; first += 8) {
    std::uint8_t byte = 0;
    // Ten bits make two bytes: bit 0 is 0x80 of the first, bit 9 is 0x40 of the second, and the
    // unused low bits stay 0.
    for (std::uint32_t i = first; i < bits && i < first + 8; ++i) {
      if ((words[i / 32] >> (i % 32)) & 1) byte |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    }
    buffer.Put(byte);
  }
}

}  // namespace linker
