// The object writer's staging: bytes are staged in one fixed buffer and
// kept, per statement, in machine records linked into the module list
// directly behind the statement they belong to. The listing decodes the
// same bytes for its code column; the file writer copies them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "assembler/code_writer.h"
#include "assembler/statement_record.h"

namespace assembler {

struct ExpressionNode;

inline constexpr std::size_t kStagingBufferSize = 4096;

// A record of the module list whose tag is its byte count. It is made when
// its statement's bytes are all staged, just long enough to hold them
// behind the chain header (a statement writes a few bytes, and most records
// take no more room than the header).
struct MachineRecord : ChainRecord {
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(this) + kBytesOffset; }
  // The record must have been made machine_record_size(count) long.
  // A record of up to kHeaderBytes bytes holds that many in any case: most
  // take a copy of that fixed size, with no call, so from must have at least
  // kHeaderBytes bytes readable (the staging buffer has).
  void set_bytes(const std::uint8_t* from, std::int32_t count) {
    tag = count;
    std::uint8_t* to = reinterpret_cast<std::uint8_t*>(this) + kBytesOffset;
    if (count > 0 && count <= static_cast<std::int32_t>(kHeaderBytes))
      std::memcpy(to, from, kHeaderBytes);
    else if (count > 0)
      std::memcpy(to, from, static_cast<std::size_t>(count));
  }

  static constexpr std::size_t kBytesOffset = offsetof(ChainRecord, first_bytes);
  static constexpr std::size_t kHeaderBytes = sizeof(ChainRecord::first_bytes);
};

// The room a machine record of count bytes takes.
constexpr std::size_t machine_record_size(std::int32_t count) {
  const std::size_t needed = MachineRecord::kBytesOffset + static_cast<std::size_t>(count > 0 ? count : 0);
  return needed > sizeof(MachineRecord) ? needed : sizeof(MachineRecord);
}
static_assert(machine_record_size(4) == sizeof(ChainRecord));

inline bool is_machine_record(const ChainRecord* r) { return r != nullptr && r->tag >= 0; }

// The record the next machine record is opened behind.
void set_object_position_A23(ChainRecord* record);
// The last record the writer linked in (the last closed machine record), or
// the position when it linked none since. An open record is linked in, behind
// the record it was opened behind, when it closes.
ChainRecord* last_object_record_A23();

void begin_machine_rec_A23();
void ensure_room_A23(std::size_t bytes);
// Whether a machine record is open.
bool machine_rec_open_A23();

// The code-byte count of the module and the count at the start of the
// current statement (the base of PC-relative values).
std::int32_t code_bytes_A23();
void set_code_bytes_A23(std::int32_t count);
void mark_statement_start_A23();
std::int32_t statement_start_bytes_A23();

// Byte order of the target; little-endian (the Z80) unless the back end
// says otherwise.
void set_target_big_endian_A23(bool big_endian);
bool target_big_endian_A23();

// The byte writers of the object records.
void dump_name_A23(const char* text);
void dump_long_name_A23(const char* text);
void dump_abs_8_A23(std::int32_t value);
void dump_abs_16_A23(std::int32_t value);
void dump_abs_16_swapped_A23(std::int32_t value);
void dump_abs_24_A23(std::int32_t value);
void dump_abs_32_A23(std::int32_t value);
void dump_const(int size, std::int32_t value);
void dump_abs_block_A23(int size, std::int32_t value, std::int32_t count);
void dump_pop_24_A23();
void dump_pop_32_A23();
void dump_pop_16_swapped_A23();
void dump_fill_A23(std::int32_t value, std::int32_t count);
void dump_solved_value_A23(const ExpressionNode* expression);
void dump_add_constant_A23(std::int32_t value);

namespace object {
// The object side of the replaceable code-writer calls.
void dump_byte(int byte);
void put_word(std::int32_t value);
void put_long(std::int32_t value);
void dump_pop_8();
void dump_pop_16();
void continue_machine_rec();
void end_machine_rec();
}  // namespace object

// The binding that makes the back end's code writers stage object records.
CodeWriter object_code_writer();

void reset_object_buffer_A23();

}  // namespace assembler
