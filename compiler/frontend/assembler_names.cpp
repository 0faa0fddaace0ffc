// The words of the assembler that reads the assembler output: its
// registers, conditions, mnemonics of both processors, operators,
// directives, structured-assembly words and segment types. The assembler
// finds them through the upper-case form of a name, so a C name that
// matches one in any case would be read as that word; a back-quoted name
// is always a symbol.
#include "compiler/frontend/assembler_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string_view>

namespace compiler {

namespace {

// Sorted byte-wise, for the binary search.
constexpr std::string_view kAssemblerWords[] = {
    "A", "ADC", "ADD", "AF", "ALIGN", "ALIGNRAM", "AND", "ASEG", "ASSIGN", "B", "BC", "BINAND", "BINNOT",
    "BINOR", "BINXOR", "BIT", "BREAK", "BYTE", "BYTE2", "BYTE3", "C", "CALL", "CASE", "CASEOFF", "CASEON", "CCF",
    "CODE", "COL", "COMMON", "CONST", "CONTINUE", "CP", "CPD", "CPDR", "CPI", "CPIR", "CPL", "CYCLES", "CYCMAX",
    "CYCMEAN", "CYCMIN", "D", "DAA", "DATA", "DATE", "DE", "DEC", "DEFA", "DEFAULT", "DEFB", "DEFD", "DEFINE",
    "DEFL", "DEFM", "DEFS", "DEFW", "DI", "DJNZ", "E", "EI", "ELSE", "ELSEIF", "END", "ENDF", "ENDI", "ENDIF",
    "ENDM", "ENDMAC", "ENDMOD", "ENDR", "ENDS", "ENDW", "EQ", "EQU", "EVEN", "EX", "EXITM", "EXTERN", "EXX",
    "FOR", "GE", "GT", "H", "HALT", "HIGH", "HL", "HWRD", "I", "IDATA", "IF", "IM", "IN", "IN0", "INC", "IND",
    "INDR", "INI", "INIR", "IX", "IXH", "IXL", "IY", "IYH", "IYL", "JP", "JPOFF", "JPON", "JR", "L", "LD", "LDD",
    "LDDR", "LDI", "LDIR", "LE", "LOCAL", "LOCSYM", "LOW", "LSTCND", "LSTCOD", "LSTCYC", "LSTEXP", "LSTMAC",
    "LSTOUT", "LSTPAG", "LSTREP", "LSTSAS", "LSTXRF", "LT", "LWRD", "M", "MACRO", "MLT", "MOD", "MODULE", "NAME",
    "NC", "NE", "NEG", "NOP", "NOROOT", "NOT", "NPAGE", "NZ", "ODD", "OPT", "OR", "ORG", "OTDM", "OTDMR", "OTDR",
    "OTIM", "OTIMR", "OTIR", "OUT", "OUT0", "OUTD", "OUTI", "P", "PAGE", "PAGSIZ", "PE", "PO", "POP", "PUBLIC",
    "PUSH", "R", "RADIX", "READ", "REGISTER", "REORDER", "REPEAT", "REPT", "REPTC", "REPTI", "RES", "RET",
    "RETI", "RETN", "RL", "RLA", "RLC", "RLCA", "RLD", "ROOT", "RR", "RRA", "RRC", "RRCA", "RRD", "RSEG", "RST",
    "SBC", "SCF", "SET", "SFB", "SFE", "SFR", "SFRTYPE", "SHL", "SHR", "SIZEOF", "SLA", "SLP", "SORT", "SP",
    "SRA", "SRL", "STACK", "SUB", "SWITCH", "THEN", "TST", "TSTIO", "UGT", "ULT", "UNTIL", "UNTYPED", "WHILE",
    "WORD", "WRITE", "XDATA", "XOR", "Z", "ZPAGE",
};

constexpr std::size_t kLongestWord = 8;

constexpr bool sorted_and_short() {
  for (std::size_t i = 0; i < std::size(kAssemblerWords); ++i)
    if (kAssemblerWords[i].size() > kLongestWord || (i > 0 && !(kAssemblerWords[i - 1] < kAssemblerWords[i])))
      return false;
  return true;
}
static_assert(sorted_and_short());

}  // namespace

bool is_assembler_word(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length == 0 || length > kLongestWord) return false;
  char upper[kLongestWord];
  for (std::size_t i = 0; i < length; ++i)
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  return std::binary_search(std::begin(kAssemblerWords), std::end(kAssemblerWords), std::string_view(upper, length));
}

namespace {

// A name the assembler reads as one symbol as it stands: a letter, '_' or
// '?' first, then those and digits. A '$' would start a number or an
// include line.
bool is_plain_symbol(const char* name) {
  auto symbol_char = [](unsigned char c) { return std::isalpha(c) || c == '_' || c == '?'; };
  if (!symbol_char(static_cast<unsigned char>(name[0]))) return false;
  for (const char* p = name + 1; *p; ++p)
    if (!symbol_char(static_cast<unsigned char>(*p)) && !std::isdigit(static_cast<unsigned char>(*p))) return false;
  return true;
}

}  // namespace

std::string assembler_text_name(const char* name) {
  if (is_plain_symbol(name) && !is_assembler_word(name)) return name;
  std::string quoted = "`";
  quoted += name;
  quoted += '`';
  return quoted;
}

}  // namespace compiler
