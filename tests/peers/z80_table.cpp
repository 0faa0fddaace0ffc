// Writes one instruction per line: every documented Z80 form, with labels
// for the targets of jumps and calls. The same lines assemble under qelz80
// and under the peer assemblers, so the bytes can be compared.
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kR = {"B", "C", "D", "E", "H", "L", "A"};
const std::vector<std::string> kIndex = {"(IX+5)", "(IY-3)", "(IX+127)", "(IY-128)"};
const std::vector<std::string> kCond = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
const std::vector<std::string> kAlu = {"ADD A,", "ADC A,", "SUB ", "SBC A,", "AND ", "XOR ", "OR ", "CP "};
const std::vector<std::string> kShift = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SRL"};
const std::vector<std::string> kPlain = {
    "NOP", "HALT", "DI", "EI", "DAA", "CPL", "NEG", "CCF", "SCF", "RLCA", "RLA", "RRCA", "RRA",
    "RLD", "RRD", "EXX", "EX DE,HL", "EX AF,AF'", "EX (SP),HL", "EX (SP),IX", "EX (SP),IY",
    "LDI", "LDIR", "LDD", "LDDR", "CPI", "CPIR", "CPD", "CPDR", "INI", "INIR", "IND", "INDR",
    "OUTI", "OTIR", "OUTD", "OTDR", "RET", "RETI", "RETN", "IM 0", "IM 1", "IM 2",
    "JP (HL)", "JP (IX)", "JP (IY)", "LD A,I", "LD A,R", "LD I,A", "LD R,A", "LD SP,HL",
    "LD SP,IX", "LD SP,IY", "LD A,(BC)", "LD A,(DE)", "LD (BC),A", "LD (DE),A"};

std::vector<std::string> lines;
int labels = 0;

void add(const std::string& line) { lines.push_back("\t" + line); }

void loads() {
  for (const auto& d : kR) {
    for (const auto& s : kR) add("LD " + d + "," + s);
    add("LD " + d + ",0");
    add("LD " + d + ",255");
    add("LD " + d + ",(HL)");
    add("LD (HL)," + d);
    for (const auto& x : kIndex) {
      add("LD " + d + "," + x);
      add("LD " + x + "," + d);
    }
  }
  add("LD (HL),66");
  for (const auto& x : kIndex) add("LD " + x + ",200");
  add("LD A,(4660)");
  add("LD (4660),A");
  for (const std::string rr : {"BC", "DE", "HL", "SP", "IX", "IY"}) {
    add("LD " + rr + ",4660");
    add("LD " + rr + ",(22136)");
    add("LD (22136)," + rr);
    add("INC " + rr);
    add("DEC " + rr);
  }
  for (const std::string qq : {"BC", "DE", "HL", "AF", "IX", "IY"}) {
    add("PUSH " + qq);
    add("POP " + qq);
  }
}

void arithmetic() {
  for (const auto& op : kAlu) {
    for (const auto& s : kR) add(op + s);
    add(op + "(HL)");
    add(op + "17");
    for (const auto& x : kIndex) add(op + x);
  }
  for (const std::string op : {"INC ", "DEC "}) {
    for (const auto& r : kR) add(op + r);
    add(op + "(HL)");
    for (const auto& x : kIndex) add(op + x);
  }
  for (const std::string ss : {"BC", "DE", "HL", "SP"}) {
    add("ADD HL," + ss);
    add("ADC HL," + ss);
    add("SBC HL," + ss);
  }
  for (const std::string ix : {"IX", "IY"})
    for (const std::string pp : {"BC", "DE", "SP"}) add("ADD " + ix + "," + pp);
  add("ADD IX,IX");
  add("ADD IY,IY");
}

void bits() {
  for (const auto& op : kShift) {
    for (const auto& r : kR) add(op + " " + r);
    add(op + " (HL)");
    for (const auto& x : kIndex) add(op + " " + x);
  }
  for (const std::string op : {"BIT ", "SET ", "RES "})
    for (int b = 0; b < 8; ++b) {
      const std::string bit = std::to_string(b) + ",";
      for (const auto& r : kR) add(op + bit + r);
      add(op + bit + "(HL)");
      add(op + bit + "(IX+4)");
      add(op + bit + "(IY-4)");
    }
}

void io() {
  add("IN A,(254)");
  add("OUT (254),A");
  for (const auto& r : kR) {
    add("IN " + r + ",(C)");
    add("OUT (C)," + r);
  }
}

// Relative jumps go back to a label of their own and forward over one NOP;
// absolute ones go to the table's last label, a forward relocated reference.
void jumps() {
  auto relative = [](const std::string& op) {
    const std::string back = "B" + std::to_string(labels);
    const std::string ahead = "F" + std::to_string(labels++);
    lines.push_back(back + ":");
    add(op + back);
    add(op + ahead);
    add("NOP");
    lines.push_back(ahead + ":");
  };
  relative("JR ");
  relative("DJNZ ");
  for (const std::string cc : {"NZ", "Z", "NC", "C"}) relative("JR " + cc + ",");
  add("JP LAST");
  add("CALL LAST");
  for (const auto& cc : kCond) {
    add("JP " + cc + ",LAST");
    add("CALL " + cc + ",LAST");
    add("RET " + cc);
  }
  for (int p = 0; p < 64; p += 8) add("RST " + std::to_string(p));
}

}  // namespace

int main() {
  for (const auto& line : kPlain) add(line);
  loads();
  arithmetic();
  bits();
  io();
  jumps();
  lines.push_back("LAST:");
  add("NOP");
  for (const auto& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}
