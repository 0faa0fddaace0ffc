// Reads the object files the assembler writes, record by record, for byte
// checks in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace r01 {

struct Record {
  std::uint8_t tag;
  std::size_t offset;               // in the file
  std::vector<std::uint8_t> bytes;  // the whole record, tag first
};

struct Module {
  bool library = false;  // t_beg_lib
  std::string name;
  std::vector<Record> records;  // header through end record
  std::uint16_t stored_crc = 0;
  std::uint16_t computed_crc = 0;
  // t_abs_8/16/32 payloads, the first three bytes of t_abs_24 and the
  // expanded t_abs_block, in file order.
  std::vector<std::uint8_t> code;
  // Bytes stored by pops (t_pop_8/16/24/32), which the linker fills.
  std::int32_t linker_bytes = 0;
  bool has_error_record = false;
};

struct File {
  std::vector<Module> modules;
  bool final_byte = false;  // one 0xFF after the last module, nothing after it
  std::string error;        // empty when the file read cleanly
  bool ok() const { return error.empty(); }
};

File read_r01(const std::vector<std::uint8_t>& bytes);
File read_r01_file(const std::string& path);
std::vector<std::uint8_t> read_bytes(const std::string& path);

// All modules' code bytes.
std::vector<std::uint8_t> code_bytes(const File& file);
// "3E 05 ..." with uppercase digits.
std::string hex(const std::vector<std::uint8_t>& bytes);

}  // namespace r01
