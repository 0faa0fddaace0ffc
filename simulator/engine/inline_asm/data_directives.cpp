/*
 * Turns a data directive and its operand text into bytes in code memory, at an address the caller
 * owns and sees advanced. The caller first maps the line's word to a directive with
 * find_data_directive, then passes that on with the text after the word. An operand is checked
 * before the first byte goes out, so an error leaves the address and memory as they were.
 */
#include "simulator/engine/inline_asm/data_directives.h"

#include <vector>

#include "simulator/debugger/run_services/address_expr.h"
#include "simulator/engine/disasm/mnemonics.h"
#include "simulator/engine/inline_asm/data_directive_table.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80::inline_asm {

namespace {

constexpr uint8_t kCodeMemory = 1;
constexpr const char* kIllegalConstant = "Illegal constant";
constexpr const char* kIllegalSyntax = "Illegal syntax";
constexpr const char* kIllegalString = "Illegal ascii string";

// Compares counts only: a name added on one side alone stops the build, but a changed order or
// spelling does not.
static_assert(std::size(kDataDirectiveNames) == disasm::kLastDirective - disasm::kFirstDirective + 1);

const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The operand as a debugger address expression with decimal numbers; text
// after the expression is not looked at. With reduce the value keeps its
// low 16 bits.
bool read_constant(uint32_t& value, const char* text, bool reduce) {
  uint32_t v = 0;
  if (!eval_constant_expr_M60(text, &v)) return false;
  value = reduce ? (v & 0xFFFF) : v;
  return true;
}

void write_bytes(uint32_t& address, const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) VIRTUAL_SET(address++, b, kCodeMemory);
}

std::vector<uint8_t> little_endian(uint32_t value, int n) {
  std::vector<uint8_t> bytes;
  // Low byte first: 0x1234 with n = 2 gives 0x34, then 0x12.
  for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return bytes;
}

std::optional<std::string> define_message(uint32_t& address, const char* operand) {
  const char* p = skip_blanks(operand);
  if (*p != '\'') return kIllegalSyntax;
  // Collected before writing, so that a missing closing quote leaves memory untouched. Text after
  // the closing quote is ignored, and '' succeeds with no bytes.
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
      // The range check sees the value already reduced to 16 bits: 256 is refused, while 65537 has
      // become 1 and passes.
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
      // Only the address moves; the bytes skipped keep their contents.
      address += value;
      return std::nullopt;
    case DataDirective::defm: return define_message(address, operand);
    case DataDirective::defl:
    case DataDirective::end: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace rimz80::inline_asm
