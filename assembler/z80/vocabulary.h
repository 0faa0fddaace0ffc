// The back end's vocabulary in registration order: operators, delimiters,
// mnemonics, registers, SFR types, directives and keywords.
#pragma once

#include <iterator>
#include <cstdint>

namespace assembler::z80 {

struct OperatorWord {
  const char* name;
  int operator_class;
  int code;
  int flag;
};

// "(", ")" and "$" carry the flag 0, all others 1.
inline constexpr OperatorWord kOperatorWords[] = {
    {"(", 1, 26, 0}, {")", 1, 27, 0}, {"-", 1, 8, 1}, {"+", 1, 7, 1},
    {".NOT.", 1, 89, 1}, {".LOW.", 1, 90, 1}, {".HIGH.", 1, 91, 1}, {".LWRD.", 1, 92, 1},
    {".HWRD.", 1, 93, 1}, {".DATE.", 1, 94, 1}, {".SFB.", 1, 95, 1}, {".SFE.", 1, 96, 1},
    {".BINNOT.", 1, 123, 1}, {".BYTE2.", 1, 124, 1}, {".BYTE3.", 1, 125, 1}, {".SIZEOF.", 1, 136, 1},
    {".MOD.", 4, 97, 1}, {".SHR.", 4, 98, 1}, {".SHL.", 4, 99, 1}, {">>", 4, 13, 1},
    {"<<", 4, 16, 1}, {"$", 1, 34, 0}, {"*", 4, 5, 1}, {"/", 4, 11, 1},
    {".AND.", 16, 100, 1}, {".BINAND.", 16, 120, 1}, {".OR.", 32, 101, 1}, {".BINOR.", 32, 121, 1},
    {".XOR.", 32, 102, 1}, {".BINXOR.", 32, 122, 1}, {".EQ.", 64, 103, 1}, {"=", 64, 21, 1},
    {".NE.", 64, 104, 1}, {"<>", 64, 19, 1}, {".GE.", 64, 105, 1}, {">=", 64, 14, 1},
    {".LE.", 64, 106, 1}, {"<=", 64, 17, 1}, {".GT.", 64, 107, 1}, {">", 64, 15, 1},
    {".LT.", 64, 108, 1}, {"<", 64, 18, 1}, {".UGT.", 64, 109, 1}, {".ULT.", 64, 110, 1},
    // The undotted words, in the order of their dotted forms.
    {"NOT", 1, 89, 1}, {"LOW", 1, 90, 1}, {"HIGH", 1, 91, 1}, {"LWRD", 1, 92, 1},
    {"HWRD", 1, 93, 1}, {"DATE", 1, 94, 1}, {"SFB", 1, 95, 1}, {"SFE", 1, 96, 1},
    {"BINNOT", 1, 123, 1}, {"BYTE2", 1, 124, 1}, {"BYTE3", 1, 125, 1}, {"SIZEOF", 1, 136, 1},
    {"MOD", 4, 97, 1}, {"SHR", 4, 98, 1}, {"SHL", 4, 99, 1},
    {"AND", 16, 100, 1}, {"BINAND", 16, 120, 1}, {"OR", 32, 101, 1}, {"BINOR", 32, 121, 1},
    {"XOR", 32, 102, 1}, {"BINXOR", 32, 122, 1}, {"EQ", 64, 103, 1},
    {"NE", 64, 104, 1}, {"GE", 64, 105, 1},
    {"LE", 64, 106, 1}, {"GT", 64, 107, 1},
    {"LT", 64, 108, 1}, {"UGT", 64, 109, 1}, {"ULT", 64, 110, 1},
    {"%", 4, 97, 1}, {"&", 16, 120, 1}, {"|", 32, 121, 1}, {"^", 32, 122, 1}, {"~", 1, 123, 1},
    {"==", 64, 21, 1}, {"&&", 16, 100, 1}, {"||", 32, 101, 1}, {"!=", 64, 19, 1}, {"!", 1, 89, 1},
};

struct CodedWord {
  const char* name;
  int code;
};

inline constexpr CodedWord kDelimiters[] = {
    {"\xff", 57}, {"(", 26}, {")", 27}, {"\n", 59}, {" ", 58}, {",", 25}, {":", 22},
};

inline constexpr CodedWord kRegisters[] = {
    {"A", 256}, {"B", 257}, {"C", 258}, {"D", 259}, {"E", 260}, {"H", 261}, {"L", 262},
    {"I", 263}, {"R", 264}, {"AF", 266}, {"BC", 267}, {"DE", 268}, {"HL", 269},
    {"IX", 270}, {"IY", 271}, {"SP", 272}, {"AF'", 273},
};

inline constexpr CodedWord kIndexHalves[] = {
    {"IXL", 274}, {"IXH", 275}, {"IYL", 276}, {"IYH", 277},
};

inline constexpr CodedWord kSfrTypes[] = {
    {"READ", 0x800}, {"WRITE", 0x1000}, {"BYTE", 0x2000000}, {"WORD", 0x4000000},
};

inline constexpr int kConditionKind = 154;
inline constexpr int kOptionKeywordKind = 156;

inline constexpr CodedWord kConditions[] = {
    {"NZ", 0}, {"Z", 1}, {"NC", 2}, {"PO", 4}, {"PE", 5}, {"P", 6}, {"M", 7},
};

inline constexpr CodedWord kOptionKeywords[] = {{"JPON", 2}, {"JPOFF", 1}};

struct MnemonicWord {
  const char* name;
  int number;
};

// Alphabetical from ADC to XOR with NOP between NEG and OR, then the ten
// HD64180 mnemonics.
inline constexpr MnemonicWord kMnemonicWords[] = {
    {"ADC", 1}, {"ADD", 2}, {"AND", 3}, {"BIT", 4}, {"CALL", 5}, {"CCF", 6}, {"CP", 7},
    {"CPD", 8}, {"CPDR", 9}, {"CPI", 10}, {"CPIR", 11}, {"CPL", 12}, {"DAA", 13}, {"DEC", 14},
    {"DI", 15}, {"DJNZ", 16}, {"EI", 17}, {"EX", 18}, {"EXX", 19}, {"HALT", 20}, {"IM", 21},
    {"IN", 22}, {"INC", 23}, {"IND", 24}, {"INDR", 25}, {"INI", 26}, {"INIR", 27}, {"JP", 28},
    {"JR", 29}, {"LD", 30}, {"LDD", 31}, {"LDDR", 32}, {"LDI", 33}, {"LDIR", 34}, {"NEG", 35},
    {"NOP", 0}, {"OR", 36}, {"OTDR", 37}, {"OTIR", 38}, {"OUT", 39}, {"OUTD", 40}, {"OUTI", 41},
    {"POP", 42}, {"PUSH", 43}, {"RES", 44}, {"RET", 45}, {"RETI", 46}, {"RETN", 47}, {"RL", 48},
    {"RLA", 49}, {"RLC", 50}, {"RLCA", 51}, {"RLD", 52}, {"RR", 53}, {"RRA", 54}, {"RRC", 55},
    {"RRCA", 56}, {"RRD", 57}, {"RST", 58}, {"SBC", 59}, {"SCF", 60}, {"SET", 61}, {"SLA", 62},
    {"SRA", 63}, {"SRL", 64}, {"SUB", 65}, {"XOR", 66},
    {"SLP", 67}, {"MLT", 68}, {"IN0", 69}, {"OUT0", 70}, {"OTIM", 71}, {"OTIMR", 72},
    {"OTDM", 73}, {"OTDMR", 74}, {"TSTIO", 75}, {"TST", 76},
};

struct DirectiveWord {
  const char* name;
  int kind;
};

inline constexpr DirectiveWord kDirectiveWords[] = {
    {"END", 11}, {"NAME", 0}, {"MODULE", 0}, {"ENDMOD", 12}, {"PUBLIC", 0}, {"EXTERN", 0},
    {"ORG", 0}, {"ASEG", 0}, {"RSEG", 0}, {"STACK", 0}, {"COMMON", 0}, {"ALIGN", 0},
    {"ALIGNRAM", 0}, {"EVEN", 0}, {"ODD", 0}, {"DEFL", 0}, {"ASSIGN", 0}, {"EQU", 0}, {"=", 0},
    {"DEFINE", 0}, {"MACRO", 5}, {"ENDM", 6}, {"ENDMAC", 6}, {"EXITM", 0}, {"LOCAL", 0},
    {"REPT", 7}, {"REPTC", 9}, {"REPTI", 8}, {"ENDR", 10}, {"LOCSYM", 0}, {"LSTCND", 0},
    {"LSTCOD", 0}, {"LSTCYC", 0}, {"LSTEXP", 0}, {"LSTMAC", 0}, {"LSTOUT", 0}, {"LSTPAG", 0},
    {"LSTREP", 0}, {"LSTSAS", 0}, {"LSTXRF", 0}, {"PAGSIZ", 0}, {"COL", 0}, {"PAGE", 0},
    {"CYCLES", 0}, {"CYCMAX", 0}, {"CYCMEAN", 0}, {"CYCMIN", 0}, {"SFRTYPE", 0}, {"SFR", 0},
    {"RADIX", 0}, {"CASEON", 0}, {"CASEOFF", 0}, {"OPT", 0}, {"DEFB", 0}, {"DEFW", 0},
    {"DEFA", 0}, {"DEFD", 0}, {"DEFM", 0}, {"DEFS", 0},
};

inline constexpr DirectiveWord kConditionalWords[] = {{".IF", 1}, {".ELSE", 2}, {".ENDIF", 3}};

inline constexpr DirectiveWord kStructuredWords[] = {
    {"IF", -1}, {"ELSE", -2}, {"ELSEIF", -4}, {"ENDI", -3}, {"ENDIF", -3}, {"THEN", -3},
    {"WHILE", -5}, {"ENDW", -6}, {"REPEAT", -7}, {"UNTIL", -8}, {"FOR", -13}, {"ENDF", -15},
    {"SWITCH", -9}, {"CASE", -10}, {"DEFAULT", -11}, {"ENDS", -12}, {"BREAK", -14},
    {"CONTINUE", -16},
};

static_assert(std::size(kMnemonicWords) == 77);
static_assert(std::size(kDirectiveWords) == 59);
static_assert(std::size(kStructuredWords) == 18);

}  // namespace assembler::z80
