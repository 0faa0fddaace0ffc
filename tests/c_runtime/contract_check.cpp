/*
 * Compares the register and memory dumps of routines run on the target with the results a case
 * expects and with the registers the routine must leave alone. run_and_check cuts the cases into
 * chunks, and run_chunk puts a case that calls nothing in front of each chunk, so that its SP
 * becomes the reference for the others. Each dump then goes through check_result, which returns
 * the differences as text, empty when there are none, and leaves the reporting to its caller. The
 * name table at the top serves both the change masks and the expected values.
 */
#include "contract_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace c_runtime {

namespace {

constexpr unsigned kCarry = 0x01, kSignZero = 0xC0;

struct Field {
  const char* name;
  // A pointer to member lets one entry read the loaded registers, the dumped ones and the change
  // mask alike.
  std::uint16_t Regs::*word;
  unsigned mask;  // the bits of the word that belong to the name
};

// The byte and word names of the contracts; flags are bits of AF's low byte.
constexpr Field kFields[] = {
    {"A", &Regs::af, 0xFF00},   {"CY", &Regs::af, kCarry},  {"SZ", &Regs::af, kSignZero},
    {"BC", &Regs::bc, 0xFFFF},  {"B", &Regs::bc, 0xFF00},   {"C", &Regs::bc, 0x00FF},
    {"DE", &Regs::de, 0xFFFF},  {"D", &Regs::de, 0xFF00},   {"E", &Regs::de, 0x00FF},
    {"HL", &Regs::hl, 0xFFFF},  {"H", &Regs::hl, 0xFF00},   {"L", &Regs::hl, 0x00FF},
    {"IX", &Regs::ix, 0xFFFF},  {"IY", &Regs::iy, 0xFFFF},  {"AF'", &Regs::af2, 0xFFC1},
    {"BC'", &Regs::bc2, 0xFFFF}, {"DE'", &Regs::de2, 0xFFFF}, {"HL'", &Regs::hl2, 0xFFFF},
};

// Gives nullptr for an unknown name, which check_result turns into an error text, so a misspelt
// name in a mask or an expectation fails the case.
const Field* field(const std::string& name) {
  for (const Field& f : kFields)
    if (name == f.name) return &f;
  return nullptr;
}

std::vector<std::string> words_of(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Counts the zero bits below the mask: 0xFF00 gives 8 and 0xC0 gives 6. The mask must not be 0, or
// the loop would not end.
unsigned shift_of(unsigned mask) {
  unsigned s = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

std::string hex(unsigned v) {
  char text[12];
  std::snprintf(text, sizeof text, "%04X", v);
  return text;
}

}  // namespace

// The reference leads into kRoutines, so run_chunk copies the entry before it replaces the change
// mask.
const RoutineContract& contract_of(const std::string& name) {
  for (const RoutineContract& r : kRoutines)
    if (name == r.name) return r;
  throw std::invalid_argument("no routine " + name);
}

std::string check_result(const RoutineContract& contract, const Case& c, const Result& r, const Expect& e,
                         std::uint16_t base_sp) {
  if (!r.ran) return "no dump";
  std::string problems;
  // Which bits of each word the routine may change.
  Regs may{};
  // The bits of all names add up: "HL A CY SZ" gives 0xFFFF for HL and 0xFFC1 for AF. An empty
  // mask lets nothing change.
  for (const std::string& w : words_of(contract.changes)) {
    const Field* f = field(w);
    if (f == nullptr) return "unknown mask word " + w;
    may.*(f->word) |= f->mask;
  }
  for (const Field& f : kFields) {
    if (f.mask != 0xFFFF && f.mask != 0xFF00 && f.mask != 0x00FF && f.mask != kCarry && f.mask != kSignZero)
      continue;  // AF' is checked as a whole below
    // Only the bits outside the mask are compared. With just C in the mask, the BC entry keeps
    // 0xFF00, so a changed B is still found, and reported under both BC and B.
    const unsigned keep = f.mask & ~(may.*(f.word));
    if ((c.in.*(f.word) & keep) != (r.out.*(f.word) & keep))
      problems += std::string(" ") + f.name + " changed (" + hex(c.in.*(f.word)) + " -> " + hex(r.out.*(f.word)) + ")";
  }
  if ((c.in.af2 & 0xFFC1) != (r.out.af2 & 0xFFC1) && !(may.af2 & 0xFF00))
    problems += " AF' changed";
  bool sp_named = false;
  for (const auto& [name, value] : e.values) {
    if (name == "LABEL") {
      // A tag below 0x8000 does not count as a label: 0x8203 matches label 3, 0x0003 does not.
      if (r.tag < 0x8000 || (r.tag & 0xFF) != value)
        problems += " reached tag " + hex(r.tag) + ", not label " + std::to_string(value);
      continue;
    }
    if (name == "SP_BELOW" || name == "IX_BELOW") {
      // The difference wraps at 16 bits, as the registers do: 8 below 0x0004 is 0xFFFC.
      const unsigned want = (base_sp - value) & 0xFFFF;
      const unsigned got = name == "SP_BELOW" ? r.sp : r.out.ix;
      if (name == "SP_BELOW") sp_named = true;
      if (got != want) problems += " " + name.substr(0, 2) + " " + hex(got) + " expected " + hex(want);
      continue;
    }
    if (name == "SP") {
      sp_named = true;
      if (r.sp != value) problems += " SP " + hex(r.sp) + " expected " + hex(value);
      continue;
    }
    const Field* f = field(name);
    if (f == nullptr) return "unknown result " + name;
    // Expected values count from bit 0 of the named part: BC = 0x1234 gives B = 0x12, and SZ runs
    // from 0 to 3.
    const unsigned got = (r.out.*(f->word) & f->mask) >> shift_of(f->mask);
    if (got != value) problems += " " + name + " = " + hex(got) + " expected " + hex(value);
  }
  // A case that names neither SP nor SP_BELOW must come back with the stack pointer of the empty
  // case.
  if (!sp_named && r.sp != base_sp) problems += " SP " + hex(r.sp) + " expected " + hex(base_sp);
  for (std::size_t k = 0; k < e.memory.size(); ++k) {
    if (k >= r.memory.size()) {
      problems += " memory dump missing";
      break;
    }
    if (r.memory[k] != e.memory[k]) {
      problems += " memory";
      for (std::uint8_t b : r.memory[k]) problems += " " + hex(b).substr(2);
    }
  }
  return problems;
}

// Odd k sets the three flags in AF and clears them in AF', even k the reverse, so an exchange of
// the two shows up. For k = 1, AF is 0xEAD1 and AF' 0x4700.
Regs markers(int k) {
  const auto m = [k](unsigned salt) { return static_cast<std::uint16_t>((k * 0x9E37u + salt * 0x1234u) ^ 0x5A5Au); };
  Regs r;
  const unsigned flags = (k & 1) ? 0xC1 : 0x00;
  r.af = static_cast<std::uint16_t>((m(1) & 0xFF00) | flags | 0x10);
  r.bc = m(2);
  r.de = m(3);
  r.hl = m(4);
  r.ix = m(5);
  r.iy = m(6);
  r.af2 = static_cast<std::uint16_t>((m(7) & 0xFF00) | (flags ^ 0xC1));
  r.bc2 = m(8);
  r.de2 = m(9);
  r.hl2 = m(10);
  return r;
}

namespace {

void run_chunk(const std::vector<Checked>& cases, const Variant& v) {
  std::vector<Case> plain;
  plain.reserve(cases.size() + 1);
  // Case 0 calls nothing: its dump gives the SP every other case must keep.
  Case base;
  base.call = "NOP";
  plain.push_back(base);
  for (const Checked& c : cases) plain.push_back(c.c);
  std::string log;
  const std::vector<Result> results = run_cases(plain, v, log);
  ASSERT_TRUE(results[0].ran) << v.library << ": the driver did not run\n" << log;
  EXPECT_EQ(log, "") << v.library << ": the driver did not end at ?C_EXIT";
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Checked& c = cases[k];
    RoutineContract contract = contract_of(c.contract);
    // The contract borrows the text of c.changes, which lives as long as cases.
    if (!c.changes.empty()) contract.changes = c.changes.c_str();
    const std::string problems = c.check_first ? check_result(contract, c.c, results[k + 1], c.e, results[0].sp) : "";
    EXPECT_EQ(problems, "") << v.library << " " << c.contract << " case " << k << " BC " << hex(c.c.in.bc) << " DE "
                            << hex(c.c.in.de) << " HL " << hex(c.c.in.hl) << " AF " << hex(c.c.in.af);
    for (const LaterDump& l : c.later) {
      const Result& whole = results[k + 1];
      Result r;
      // A dump that was not reached leaves ran false, and check_result answers "no dump". The
      // memory blocks are not copied, so l.e should expect none.
      if (l.dump < static_cast<int>(whole.dumps.size())) {
        r.ran = true;
        r.sp = whole.dumps[l.dump].sp;
        r.out = whole.dumps[l.dump].regs;
        r.tag = whole.dumps[l.dump].tag;
      }
      const RoutineContract later_contract{0, c.contract.c_str(), "", l.changes};
      EXPECT_EQ(check_result(later_contract, c.c, r, l.e, results[0].sp), "")
          << v.library << " " << c.contract << " case " << k << ", dump " << l.dump;
    }
  }
}

}  // namespace

// The cases go in drivers of at most 100, which fit the common code area
// of the banked boards together with the library.
void run_and_check(const std::vector<Checked>& cases, const Variant& v) {
  constexpr std::size_t kChunk = 100;
  for (std::size_t at = 0; at < cases.size(); at += kChunk) {
    // 250 cases make chunks of 100, 100 and 50. The case numbers in the messages start again at 0
    // in each chunk.
    const std::vector<Checked> chunk(cases.begin() + at, cases.begin() + std::min(cases.size(), at + kChunk));
    run_chunk(chunk, v);
  }
}

}  // namespace c_runtime
