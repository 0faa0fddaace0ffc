#include "simulator/engine/inline_asm/data_directives.h"

#include <vector>

#include "simulator/engine/disasm/mnemonics.h"
#include "simulator/engine/inline_asm/data_directive_table.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80::inline_asm {

namespace {

constexpr uint8_t kCodeMemory = 1;
constexpr const char* kIllegalConstant = "Illegal constant";
constexpr const char* kIllegalSyntax = "Illegal syntax";
constexpr const char* kIllegalString = "Illegal ascii string";

static_assert(std::size(kDataDirectiveNames) == disasm::kLastDirective - disasm::kFirstDirective + 1);

const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

int digit_value(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number, decimal or "0x" hexadecimal, alone on the rest of the line (a
// comment may follow). Anything the number does not cover is refused rather
// than dropped, so no operand is half read. A value beyond 32 bits fails.
bool read_constant(uint32_t& value, const char* text, bool reduce) {
  const char* p = skip_blanks(text);
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  uint64_t v = 0;
  int digits = 0;
  for (int d; (d = digit_value(*p, base)) >= 0; ++p, ++digits) {
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFull) return false;
  }
  if (digits == 0) return false;
  p = skip_blanks(p);
  if (*p != '\0' && *p != ';') return false;
  value = reduce ? static_cast<uint32_t>(v & 0xFFFF) : static_cast<uint32_t>(v);
  return true;
}

void write_bytes(uint32_t& address, const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) VIRTUAL_SET(address++, b, kCodeMemory);
}

std::vector<uint8_t> little_endian(uint32_t value, int n) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return bytes;
}

std::optional<std::string> define_message(uint32_t& address, const char* operand) {
  const char* p = skip_blanks(operand);
  if (*p != '\'') return kIllegalSyntax;
  std::vector<uint8_t> bytes;
  for (++p; *p != '\''; ++p) {
    if (*p == '\0') return kIllegalString;
    bytes.push_back(static_cast<uint8_t>(*p));
  }
  write_bytes(address, bytes);
  return std::nullopt;
}

}  // namespace

std::optional<DataDirective> find_data_directive(const std::string& word) {
  for (const DataDirectiveName& d : kDataDirectiveNames)
    if (word == d.name) return d.directive;
  return std::nullopt;
}

std::optional<std::string> assemble_data_directive(uint32_t& address, DataDirective directive,
                                                   const char* operand) {
  uint32_t value = 0;
  switch (directive) {
    case DataDirective::defb:
      if (!read_constant(value, operand, true) || value > 255) return kIllegalConstant;
      write_bytes(address, little_endian(value, 1));
      return std::nullopt;
    case DataDirective::defw:
      if (!read_constant(value, operand, true)) return kIllegalConstant;
      write_bytes(address, little_endian(value, 2));
      return std::nullopt;
    case DataDirective::defd:
      if (!read_constant(value, operand, false)) return kIllegalConstant;
      write_bytes(address, little_endian(value, 4));
      return std::nullopt;
    case DataDirective::defs:
      if (!read_constant(value, operand, true)) return kIllegalConstant;
      address += value;
      return std::nullopt;
    case DataDirective::defm: return define_message(address, operand);
    case DataDirective::defl:
    case DataDirective::end: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace rimz80::inline_asm
