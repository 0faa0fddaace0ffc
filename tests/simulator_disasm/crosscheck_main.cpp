// disasm-crosscheck: compares the simulator's disassembly of a corpus of
// every documented Z80 instruction with z80dasm's.
//
//   disasm-crosscheck --z80dasm PROGRAM --aliases FILE --work DIR
//                     (--rimz80-run PROGRAM | --in-process)
//
// The corpus is written to DIR as corpus.hex (for rimz80-run) and corpus.bin
// (for z80dasm). Both listings are normalised (upper case, blanks collapsed,
// every number as its value, z80dasm's "$+n" as the absolute target) and
// compared instruction by instruction, lengths included. A pair of texts in
// the alias file is a known spelling difference. Exits 0 when nothing else
// differs, 1 on a difference, 77 when z80dasm cannot be run.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fake_kernel.h"
#include "simulator/engine/disasm/code_view.h"
#include "simulator/engine/disasm/decode_tables.h"
#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/engine.h"

namespace {

using Bytes = std::vector<uint8_t>;
using rimz80::disasm::DecodeRow;
namespace op = rimz80::disasm::op;
namespace mn = rimz80::disasm::mn;

constexpr uint8_t kByte = 0x0A;
// Stored low byte first, so the operand reads 1234H.
constexpr uint8_t kWordLow = 0x34, kWordHigh = 0x12;
// Zero bytes decode as NOP. They give z80dasm a line after the last real instruction, so the
// length of that one can be checked too.
constexpr int kPadding = 4;

// --- the corpus ---------------------------------------------------------------------

struct Corpus {
  // Laid end to end from address 0 without gaps, so the order of this list decides the address of
  // each instruction.
  std::vector<Bytes> instructions;
  int relative = 0;  // alternates the displacement of JR and DJNZ

  // Appends the bytes an operand code needs. Codes held in the opcode itself fall to the default
  // and add nothing.
  void operand(Bytes& b, uint8_t code, uint8_t displacement) {
    switch (code) {
      case op::n:
      case op::port: b.push_back(kByte); break;
      case op::nn:
      case op::jump:
      case op::mem:
        b.push_back(kWordLow);
        b.push_back(kWordHigh);
        break;
      // Takes 0x05 and 0xFE in turn, +5 and -2 as signed bytes, so that forward and backward
      // targets both occur.
      case op::rel: b.push_back(relative++ % 2 ? 0xFE : 0x05); break;
      case op::Xd: b.push_back(displacement); break;
      default: break;
    }
  }
  // The prefix already includes the opcode; operand bytes follow in the order first, second.
  void add(Bytes prefix, uint8_t first, uint8_t second, uint8_t displacement = 0) {
    Bytes b = std::move(prefix);
    operand(b, first, displacement);
    operand(b, second, displacement);
    instructions.push_back(b);
  }
};

bool is_half(const DecodeRow& r) {
  return r.first == op::XH || r.first == op::XL || r.second == op::XH || r.second == op::XL;
}

Corpus build_corpus() {
  Corpus c;
  for (const DecodeRow& r : rimz80::disasm::kMainRows)
    if (r.mnemonic != mn::UNKNOWN) c.add({r.opcode}, r.first, r.second);
  for (int b = 0; b < 0x100; ++b)
    if (b < 0x30 || b >= 0x38) c.instructions.push_back({0xCB, static_cast<uint8_t>(b)});
  for (const auto& r : rimz80::disasm::kEdRows) {
    // ED 70 is undocumented; z80dasm does not decode ED 63 and ED 6B.
    if (r.opcode < 0x40 || !r.z80 || r.mnemonic == mn::UNKNOWN) continue;
    if (r.opcode == 0x70 || r.opcode == 0x63 || r.opcode == 0x6B) continue;
    c.add({0xED, r.opcode}, r.first, r.second);
  }
  for (uint8_t prefix : {uint8_t{0xDD}, uint8_t{0xFD}}) {
    // +5 with one prefix and -2 with the other, so both signs of the displacement are printed.
    const uint8_t displacement = prefix == 0xDD ? 0x05 : 0xFE;
    for (const DecodeRow& r : rimz80::disasm::kIndexRows) {
      if (is_half(r)) continue;
      Bytes b = {prefix, r.opcode};
      // The displacement comes before an immediate byte.
      if (r.first == op::Xd || r.second == op::Xd) b.push_back(displacement);
      // The displacement is already in b, so its code is replaced by none to keep add() from
      // appending it a second time. Opcode 36 with an immediate byte becomes DD 36 05 0A.
      const uint8_t first = r.first == op::Xd ? uint8_t{op::none} : r.first;
      const uint8_t second = r.second == op::Xd ? uint8_t{op::none} : r.second;
      c.add(b, first, second);
    }
    // After DD CB or FD CB the displacement comes before the last opcode byte. The low three bits
    // of that byte are 6 in all these forms, and 0x36 is left out like CB 36 above.
    for (int fourth : {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x3E})
      c.instructions.push_back({prefix, 0xCB, displacement, static_cast<uint8_t>(fourth)});
    // Steps of 8 keep the low bits at 6 and give 24 forms. The counter is an int so that it can
    // pass 0xFE and end the loop; eight bits would wrap round.
    for (int fourth = 0x46; fourth <= 0xFE; fourth += 8)
      c.instructions.push_back({prefix, 0xCB, displacement, static_cast<uint8_t>(fourth)});
  }
  return c;
}

Bytes image_of(const Corpus& c) {
  Bytes image;
  for (const Bytes& b : c.instructions) image.insert(image.end(), b.begin(), b.end());
  image.insert(image.end(), kPadding, 0x00);
  return image;
}

bool write_binary(const std::string& path, const Bytes& image) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // False when the file could not be opened or a write has failed by this point.
  return static_cast<bool>(out);
}

// Writes records of up to 16 data bytes and then the end record. The address field has four
// digits, so the image must stay within 64 KB.
bool write_intel_hex(const std::string& path, const Bytes& image) {
  std::ofstream out(path);
  char text[16];
  for (size_t at = 0; at < image.size(); at += 16) {
    const size_t n = std::min<size_t>(16, image.size() - at);
    // The checksum covers the count, both address bytes and the data. The record type is 00 and
    // adds nothing.
    unsigned sum = static_cast<unsigned>(n + (at >> 8) + (at & 0xFF));
    std::snprintf(text, sizeof text, ":%02X%04X00", static_cast<unsigned>(n), static_cast<unsigned>(at));
    out << text;
    for (size_t k = 0; k < n; ++k) {
      std::snprintf(text, sizeof text, "%02X", image[at + k]);
      out << text;
      sum += image[at + k];
    }
    // Two's complement of the sum: 02 0000 00 3E 05 adds up to 45, so the checksum is BB. The
    // outer mask turns 100 into 00 when the low byte of the sum is zero.
    std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    out << text << '\n';
  }
  out << ":00000001FF\n";
  return static_cast<bool>(out);
}

// --- the two listings ---------------------------------------------------------------

struct Line {
  uint32_t address;
  std::string text;
};

struct Listing {
  std::vector<Line> lines;
  uint32_t next = 0;  // ours: the address after the last instruction
};

// Appends the command's standard output to the string. The result is true only for exit status 0,
// so a program the shell cannot find gives false like one that fails.
bool run(const std::string& command, std::string& output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  return pclose(pipe) == 0;
}

// Keeps blanks and special characters in a path from being read by the shell. The string itself
// must not contain a single quote.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Reads lines such as "0040: LD A,5" and the closing "next=0042"; lines of another shape are
// skipped.
Listing parse_ours(const std::string& output) {
  Listing l;
  std::istringstream in(output);
  std::string line;
  static const std::regex kLine(R"(^([0-9A-F]{4}): (.*)$)");
  static const std::regex kNext(R"(^next=([0-9A-F]{4})$)");
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, kLine))
      l.lines.push_back({static_cast<uint32_t>(std::stoul(m[1], nullptr, 16)), m[2]});
    else if (std::regex_match(line, m, kNext))
      l.next = static_cast<uint32_t>(std::stoul(m[1], nullptr, 16));
  }
  return l;
}

Listing parse_z80dasm(const std::string& output) {
  Listing l;
  std::istringstream in(output);
  std::string line;
  // An instruction line starts with a tab. The first group is the text before the semicolon
  // without its trailing blanks, the second the four hexadecimal digits that end the line, which
  // are the address. Lines without both are skipped.
  static const std::regex kLine(R"(^\t([^;]*?)\s*;.*;?([0-9a-f]{4})\s*$)");
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_match(line, m, kLine))
      l.lines.push_back({static_cast<uint32_t>(std::stoul(m[2], nullptr, 16)), m[1]});
  return l;
}

Listing disassemble_in_process(const Bytes& image, int count) {
  rimz80::Engine engine;
  // The engine becomes the current one before it is set up, and the pointer is cleared at the end
  // because this engine is local and goes away on return.
  rimz80::set_current_engine_E00(&engine);
  engine.check_mmu_symbols_P10();
  rimz80::target_description target{};
  engine.fill_target_record_P10(target);
  rimz80::engine_description record{};
  engine.fill_engine_record_E00(record);
  engine.init_target_P10();
  engine.reset_engine_E00();
  engine.write_E00(0, rimz80::kMemBanked, image.data(), static_cast<int>(image.size()));
  rimz80::disasm::EngineCodeView view(engine);
  rimz80::disasm::Disassembler d(engine, view);
  Listing l;
  uint32_t address = 0;
  for (int k = 0; k < count; ++k) {
    // Saved first, because disassembling moves address on to the following instruction.
    const uint32_t at = address;
    l.lines.push_back({at, d.disassemble_instruction(address, rimz80::disasm::kInstructionForm)});
  }
  l.next = address;
  rimz80::set_current_engine_E00(nullptr);
  return l;
}

// --- normalising and comparing ------------------------------------------------------

std::string normalise(const std::string& text, uint32_t address) {
  // Upper case comes first, since the patterns below look for upper-case digits and H only.
  std::string s;
  for (char c : text) s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // z80dasm's relative targets: "$+n" from the instruction's address.
  static const std::regex kRelative(R"(\$([+-][0-9]+)?)");
  std::smatch m;
  // Each pass replaces one "$", so the loop ends when none is left. At address 0x0010, "$+7"
  // becomes 23T, where the T marks a decimal number for the next step.
  while (std::regex_search(s, m, kRelative)) {
    const long target = static_cast<long>(address) + (m[1].matched ? std::stol(m[1]) : 0);
    // The mask keeps targets in 16 bits: "$-2" at address 0 gives 65534.
    s = m.prefix().str() + std::to_string(target & 0xFFFF) + "T" + m.suffix().str();
  }
  static const std::regex kBlanks(R"(\s+)");
  s = std::regex_replace(s, kBlanks, " ");
  // Numbers as values: "0AH", "00ah" and "10" (decimal, marked T above).
  static const std::regex kNumber(R"(\b([0-9][0-9A-F]*H|[0-9]+T|[0-9]+)\b)");
  std::string out;
  auto begin = s.cbegin();
  // A number has to start with a digit, so register names such as A stay as they are. Each number
  // becomes # and its decimal value, which makes 0AH, 00AH and 10 all read #10.
  while (std::regex_search(begin, s.cend(), m, kNumber)) {
    std::string n = m[1];
    const char last = n.back();
    const unsigned long value = last == 'H'   ? std::stoul(n.substr(0, n.size() - 1), nullptr, 16)
                                : last == 'T' ? std::stoul(n.substr(0, n.size() - 1))
                                              : std::stoul(n);
    out += m.prefix().str() + "#" + std::to_string(value);
    // The match holds iterators into s, so the search moves on behind the match and s must not
    // change in this loop.
    begin = m[0].second;
  }
  out.append(begin, s.cend());
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::map<std::string, std::string> read_aliases(const std::string& path) {
  // ours TAB theirs TAB reason; '#' starts a comment line.
  std::map<std::string, std::string> aliases;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Comments, empty lines and lines without a tab are passed over; the reason column is not
    // read.
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const size_t second = line.find('\t', tab + 1);
    // Both texts are normalised like the listings, so case, blanks and number style in the file do
    // not matter. A later line with the same first text replaces the earlier one.
    aliases[normalise(line.substr(0, tab), 0)] =
        normalise(line.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1), 0);
  }
  return aliases;
}

std::string hex4(uint32_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", v & 0xFFFF);
  return text;
}

// Looks up each of our instructions by address in their listing and returns the number of
// differences. A wrong length does not stop the comparison of the texts, so one instruction can
// count twice.
int compare(const Listing& ours, const Listing& theirs, const std::map<std::string, std::string>& aliases) {
  std::map<uint32_t, std::string> by_address;
  for (const Line& l : theirs.lines) by_address[l.address] = l.text;
  int faults = 0;
  for (size_t k = 0; k < ours.lines.size(); ++k) {
    const Line& line = ours.lines[k];
    // Our length shows in where the next line starts; the last line has none and uses the end
    // address of the listing.
    const uint32_t next = k + 1 < ours.lines.size() ? ours.lines[k + 1].address : ours.next;
    const auto it = by_address.find(line.address);
    if (it == by_address.end()) {
      std::printf("%s: %s: z80dasm has no instruction here (lengths differ)\n", hex4(line.address).c_str(),
                  line.text.c_str());
      ++faults;
      continue;
    }
    const auto after = std::next(it);
    // Their next address is the following key of the sorted map. Without one the length is not
    // compared.
    if (after != by_address.end() && after->first != next) {
      std::printf("%s: %s: next %s, z80dasm %s\n", hex4(line.address).c_str(), line.text.c_str(),
                  hex4(next).c_str(), hex4(after->first).c_str());
      ++faults;
    }
    const std::string a = normalise(line.text, line.address);
    // Uses the same address for their text, because "$+n" counts from the start of the
    // instruction.
    const std::string b = normalise(it->second, line.address);
    if (a == b) continue;
    const auto alias = aliases.find(a);
    // An alias works only in the direction ours to theirs, and only when both normalised texts
    // match the pair.
    if (alias != aliases.end() && alias->second == b) continue;
    std::printf("%s: ours \"%s\", z80dasm \"%s\"\n", hex4(line.address).c_str(), line.text.c_str(),
                it->second.c_str());
    ++faults;
  }
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int k = 1; k < argc; ++k) {
    std::string key = argv[k];
    // The one option without a value. Any other takes the next argument, and if none follows it is
    // dropped and the check below treats it as missing.
    if (key == "--in-process") {
      args[key] = "1";
    } else if (k + 1 < argc) {
      args[key] = argv[++k];
    }
  }
  if (!args.count("--z80dasm") || !args.count("--work") || !args.count("--aliases") ||
      (!args.count("--rimz80-run") && !args.count("--in-process"))) {
    std::fprintf(stderr, "usage: disasm-crosscheck --z80dasm P --aliases F --work D (--rimz80-run P | --in-process)\n");
    return 2;
  }
  const Corpus corpus = build_corpus();
  const Bytes image = image_of(corpus);
  const std::string dir = args["--work"];
  // Both files come from the same image, so the two disassemblers see the same bytes at the same
  // addresses.
  if (!write_binary(dir + "/corpus.bin", image) || !write_intel_hex(dir + "/corpus.hex", image)) {
    std::fprintf(stderr, "cannot write the corpus to %s\n", dir.c_str());
    return 1;
  }
  const int count = static_cast<int>(corpus.instructions.size());

  std::string theirs_text;
  // The origin is 0 to match our listing, and -a adds the addresses that parse_z80dasm needs.
  if (!run(quoted(args["--z80dasm"]) + " -g 0 -a " + quoted(dir + "/corpus.bin") + " 2>/dev/null", theirs_text)) {
    std::printf("z80dasm could not be run; skipped\n");
    return 77;
  }
  Listing ours;
  if (args.count("--in-process")) {
    ours = disassemble_in_process(image, count);
  } else {
    std::string text;
    const std::string command = quoted(args["--rimz80-run"]) + " --host --disasm 0:" + std::to_string(count) +
                                " " + quoted(dir + "/corpus.hex");
    if (!run(command, text)) {
      std::printf("%s failed:\n%s\n", command.c_str(), text.c_str());
      return 1;
    }
    ours = parse_ours(text);
  }
  const Listing theirs = parse_z80dasm(theirs_text);
  // Checked before comparing, because compare() walks only our lines and would not notice
  // instructions absent from the end.
  if (static_cast<int>(ours.lines.size()) != count || theirs.lines.empty()) {
    std::printf("expected %d instructions, got %zu (z80dasm %zu)\n", count, ours.lines.size(), theirs.lines.size());
    return 1;
  }
  const int faults = compare(ours, theirs, read_aliases(args["--aliases"]));
  std::printf("%d instructions compared, %d differences\n", count, faults);
  return faults == 0 ? 0 : 1;
}
