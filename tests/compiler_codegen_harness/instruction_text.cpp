/*
 * Turns one line of assembly text into an opcode and up to two operand records, and returns false
 * when the line cannot be read. parse_instruction splits off the mnemonic, finds its opcode, cuts
 * the rest at the commas outside parentheses and hands each piece to parse_operand with a Context.
 * How a piece is read depends on that context, so the same text can become a condition, a
 * register, a jump target or an immediate. Symbol names go to the caller's lookup, and the pointer
 * it returns is kept in the record. A false result can leave the output partly filled.
 */
#include "instruction_text.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "compiler/codegen/library_table.h"
#include "compiler/encoder/encoder_tables.h"

namespace harness {

namespace {

using namespace codegen;

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// After an optional sign the text must begin with a digit: 0FFH is 255, while FFH is refused here
// and may then be taken as a name. A magnitude above 0xFFFFFFFF is refused; 4294967295 passes and
// is stored as the bit pattern of -1. On failure value is left as it was.
bool parse_number(const std::string& text, int32_t& value) {
  std::string t = upper(trim(text));
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t = t.substr(1);
  }
  if (t.empty() || !std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  int base = 10;
  if (t.back() == 'H') {
    base = 16;
    t.pop_back();
  }
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, base);
  // strtoll stops at the first character outside the base, so 0x10, read in base 10, leaves text
  // over and fails.
  if (*end || t.empty() || v > 0xFFFFFFFFLL) return false;
  value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

// The table index is itself the register number. -1 lets parse_operand go on and try the text as
// something else.
int register_number(const std::string& name) {
  const std::string n = upper(name);
  for (int i = 0; i < 32; ++i)
    if (n == tables::kRegisterNames[i]) return i;
  return -1;
}

int condition_number(const std::string& name) {
  const std::string n = upper(name);
  for (int i = 0; i < 8; ++i)
    if (n == tables::kConditionNames[i]) return i;
  return -1;
}

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '?'; }

// A value: a number, or name, name+n, name-n.
bool parse_value(const std::string& text, const NameLookup& names, int32_t& value, const void*& expr) {
  const std::string t = trim(text);
  expr = nullptr;
  if (parse_number(t, value)) return true;
  if (t.empty() || !is_name_start(t[0])) return false;
  size_t i = 1;
  while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_' || t[i] == '?' || t[i] == '@'))
    ++i;
  value = 0;
  if (i < t.size()) {
    if (t[i] != '+' && t[i] != '-') return false;
    // The sign is passed along with the digits, so buf-2 gives -2 and buf+4 gives 4; a sign with
    // nothing after it fails.
    if (!parse_number(t.substr(i), value)) return false;
  }
  // The lookup gets the name without its offset and in its original case. A non-null expr later
  // makes the operand relocatable instead of constant.
  expr = names(t.substr(0, i));
  return expr != nullptr;
}

std::vector<std::string> split_operands(const std::string& text) {
  std::vector<std::string> parts;
  int depth = 0;
  std::string cur;
  for (char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(trim(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  // Blank text gives no operands, but after a comma the last piece is kept even when empty, so
  // "A," counts as two operands.
  if (!trim(cur).empty() || !parts.empty()) parts.push_back(trim(cur));
  return parts;
}

// An opcode of -1 means the word is unknown. define_size is set for DEFB, DEFW and DEFD, which
// share one opcode and differ in width.
struct Mnemonic {
  int16_t opcode = -1;
  uint32_t define_size = 0;
};

Mnemonic find_mnemonic(const std::string& word) {
  // The order matters: a word's index is added to op::CLEAN, so DEFINE at index 3 becomes
  // op::CLEAN + 3.
  static const char* const kPseudo[] = {"CLEAN", "TEST", "CLEAR_CARRY", "DEFINE", "RST_CALL",
                                        "LOAD_SIGN_BIT", "FLIP_SIGN", "SET_SIGN", "DISCARDED"};
  const std::string w = upper(word);
  if (w == "DEFB") return {op::DEFINE, SIZE_8};
  if (w == "DEFW") return {op::DEFINE, SIZE_16};
  if (w == "DEFD") return {op::DEFINE, SIZE_32};
  for (int i = 0; i < op::kMnemonics; ++i)
    if (w == tables::kMnemonicRows[i].text) return {static_cast<int16_t>(i), 0};
  for (int i = 0; i < 9; ++i)
    if (w == kPseudo[i]) return {static_cast<int16_t>(op::CLEAN + i), 0};
  return {};
}

bool is_wide_register(int reg) {
  return reg == R_HL || reg == R_BC || reg == R_DE || reg == R_SP || reg == R_IX || reg == R_IY;
}

// What parse_operand must know beyond the operand's own text. The count has to be known before the
// first operand is read, because JP C,x starts with a condition and JP x with a target.
struct Context {
  int16_t opcode;
  uint32_t define_size;
  int index;
  int count;
  int first_reg;  // register of the first operand, or -1
};

bool is_port_instruction(int16_t opcode) {
  return opcode == op::IN || opcode == op::OUT || opcode == op::IN0 || opcode == op::OUT0;
}
bool is_transfer(int16_t opcode) {
  return opcode == op::JP || opcode == op::CALL || opcode == op::JR || opcode == op::DJNZ;
}

bool parse_operand(const std::string& raw, const Context& c, const NameLookup& names, asm_rec& o) {
  o = {AK_NONE, R_NONE, 0, 0, nullptr, nullptr, 0, 0};
  std::string t = trim(raw);
  const std::string u = upper(t);
  // Tested before registers because C names both: in JR C,x it is the carry condition, in LD C,5
  // the register. DJNZ is left out since it takes no condition.
  const bool cond_slot = (c.index == 0 && c.count == 2 &&
                          (c.opcode == op::JP || c.opcode == op::CALL || c.opcode == op::JR)) ||
                         (c.opcode == op::RET && c.count == 1);
  if (cond_slot) {
    const int cc = condition_number(u);
    if (cc < 0) return false;
    o.kind = AK_COND;
    o.reg = static_cast<int16_t>(cc);
    return true;
  }
  if (c.opcode == op::RST_CALL) {
    // A run-time routine by name: the call carries its code.
    for (const LibraryRow& row : kLibraryTable)
      if (row.name && t == row.name) {
        // The routine's code travels in the reg field. The name was compared with its case intact,
        // unlike mnemonics and registers.
        o.kind = AK_DIRECT;
        o.reg = static_cast<int16_t>(row.code);
        o.flags = 0x21100;
        o.flags2 = 0x4;
        o.extra = -1;
        return true;
      }
    return false;
  }
  if (u.size() >= 2 && u[0] == '(' && u.back() == ')') {
    const std::string inner = trim(u.substr(1, u.size() - 2));
    // Only the pointer registers (and C of a port) address memory; "(h)"
    // is the object named h.
    const int reg = register_number(inner);
    const bool pointer = reg == R_HL || reg == R_BC || reg == R_DE || reg == R_SP || reg == R_IX || reg == R_IY ||
                         reg == R_C;
    if (reg >= 0 && pointer) {
      o.kind = AK_INDIRECT;
      o.reg = static_cast<int16_t>(reg);
      // JP (HL), JP (IX), JP (IY) name their register.
      if (is_transfer(c.opcode)) o.kind = AK_REG;
      return true;
    }
    // The sign stays with the number, so (IX-3) gives R_IX and -3. A symbol as displacement fails,
    // and the size of the number is not checked here.
    if (inner.size() > 2 && (inner.compare(0, 2, "IX") == 0 || inner.compare(0, 2, "IY") == 0) &&
        (inner[2] == '+' || inner[2] == '-')) {
      o.kind = AK_INDIRECT;
      o.reg = inner[1] == 'X' ? R_IX : R_IY;
      return parse_number(inner.substr(2), o.value);
    }
    o.kind = AK_DIRECT;
    // Uses t, not the upper-case copy, because the lookup must see the name as it was written.
    if (!parse_value(t.substr(1, t.size() - 2), names, o.value, o.expr)) return false;
    const uint32_t size = is_port_instruction(c.opcode) ? SIZE_8 : SIZE_16;
    o.flags = (o.expr ? VK_RELOC : VK_CONST) | size;
    return true;
  }
  if (u.size() > 1 && u[0] == '*' && (u[1] == '+' || u[1] == '-')) {
    o.kind = AK_RELATIVE;
    o.flags = VK_CONST | SIZE_8;
    return parse_number(u.substr(1), o.value);
  }
  const int reg = register_number(u);
  if (reg >= 0 || u == "I" || u == "R") {
    o.kind = AK_REG;
    o.reg = static_cast<int16_t>(reg >= 0 ? reg : u == "I" ? R_I : R_R);
    return true;
  }
  if (u.compare(0, 5, "LWRD ") == 0) {
    o.flags2 = FLAG2_LWRD;
    t = trim(t.substr(5));
  }
  bool low = false;
  if (upper(t).compare(0, 4, "LOW(") == 0 && t.back() == ')') {
    low = true;
    // Drops the four characters of the opening and the final parenthesis: LOW(buf+1) becomes
    // buf+1.
    t = t.substr(4, t.size() - 5);
  }
  if (!parse_value(t, names, o.value, o.expr)) return false;
  const uint32_t vk = o.expr ? VK_RELOC : VK_CONST;
  if (is_transfer(c.opcode)) {
    // A target: a direct address, relocatable 16 bits like a label operand.
    o.kind = AK_DIRECT;
    o.reg = 0;
    o.flags = o.expr ? 0x21100 : (VK_CONST | SIZE_16);
    return true;
  }
  o.kind = AK_IMMEDIATE;
  uint32_t size = SIZE_8;
  // Width follows the destination: LD HL,5 gets 16 bits and LD A,5 gets 8. LD (HL),5 also gets 8,
  // because first_reg is set for plain register operands and stays -1 for memory.
  if (c.opcode == op::DEFINE)
    size = c.define_size;
  else if (c.opcode == op::LD && c.index == 1 && is_wide_register(c.first_reg))
    size = SIZE_16;
  else if (o.flags2 & FLAG2_LWRD)
    size = SIZE_16;
  o.flags = vk | size | (low ? FLAG_LOW_BYTE : 0);
  return true;
}

}  // namespace

bool parse_label_line(const std::string& line, std::string& name) {
  const std::string t = trim(line);
  if (t.size() < 2 || t.back() != ':' || !is_name_start(t[0])) return false;
  name = t.substr(0, t.size() - 1);
  // A blank inside the name makes the result false, but name has already been overwritten by then.
  return name.find_first_of(" \t") == std::string::npos;
}

bool parse_instruction(const std::string& line, const NameLookup& names, instr_rec& out) {
  const std::string t = trim(line);
  size_t sp = t.find_first_of(" \t");
  const std::string word = t.substr(0, sp);
  const std::string rest = sp == std::string::npos ? "" : trim(t.substr(sp));
  out.count = 0;
  // Both slots are cleared first, so an instruction with fewer operands carries nothing over from
  // an earlier use of the record.
  out.op[0] = out.op[1] = no_operand();
  const std::string w = upper(word);
  if (w == "IM" || w == "RST") {
    int32_t n;
    if (!parse_number(rest, n)) return false;
    if (w == "IM") {
      if (n < 0 || n > 2) return false;
      out.opcode = static_cast<int16_t>(op::IM_0 + n);
    } else {
      // The number becomes part of the opcode and count stays 0: RST 38H is 56, and 56 / 8 picks
      // the seventh opcode after RST_0H. This relies on the RST opcodes being consecutive.
      if (n < 0 || n > 56 || n % 8) return false;
      out.opcode = static_cast<int16_t>(op::RST_0H + n / 8);
    }
    return true;
  }
  const Mnemonic m = find_mnemonic(word);
  if (m.opcode < 0) return false;
  out.opcode = m.opcode;
  const std::vector<std::string> parts = split_operands(rest);
  if (parts.size() > 2) return false;
  int first_reg = -1;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Context c{m.opcode, m.define_size, static_cast<int>(i), static_cast<int>(parts.size()), first_reg};
    if (!parse_operand(parts[i], c, names, out.op[i])) return false;
    // Remembered for the second operand, whose immediate width depends on it.
    if (i == 0 && out.op[0].kind == AK_REG) first_reg = out.op[0].reg;
    ++out.count;
  }
  return true;
}

}  // namespace harness
