/*
 * Turns test cases into one Z80 assembler program, builds it with the assembler and linker, runs
 * it in the simulator and reads the results back from the printed text. driver_source writes the
 * cases one after another into a single main, and run_cases matches each printed "R" line to its
 * case by the tag. Memory lines carry no tag, so they belong to the register line before them.
 * link_driver and run_cycles take source from the caller instead and report the link status or the
 * cycle count. The steps of a run share files with fixed names in a scratch directory, so write,
 * assemble, link and run must follow in that order.
 */
#include "target_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "simulator/engine/library_routines.h"
#include "tests/support/scratch/scratch_directory.h"
#include "tests/support/scratch/test_files.h"

namespace c_runtime {

namespace {

// Prints "R tag SP AF BC DE HL IX IY AF' BC' DE' HL'" for the caller's
// state and returns behind the DEFW tag that follows its call; keeps every
// register. dumpmem prints "M" and the bytes of `CALL dumpmem / DEFW
// address / DEFB length` and changes registers.
constexpr const char* kDriverRoutines = R"(
dump:   EXX
        PUSH    HL
        PUSH    DE
        PUSH    BC
        EXX
        EX      AF,AF'
        PUSH    AF
        EX      AF,AF'
        PUSH    IY
        PUSH    IX
        PUSH    HL
        PUSH    DE
        PUSH    BC
        PUSH    AF
        LD      HL,22
        ADD     HL,SP
        PUSH    HL
        LD      HL,22
        ADD     HL,SP
        LD      E,(HL)
        INC     HL
        LD      D,(HL)
        EX      DE,HL
        LD      E,(HL)
        INC     HL
        LD      D,(HL)
        INC     HL
        PUSH    HL
        POP     IX
        LD      C,'R'
        CALL    ?C_PUTCHAR
        CALL    space
        CALL    hexde
        LD      HL,0
        ADD     HL,SP
        LD      B,11
dumplp: CALL    space
        LD      E,(HL)
        INC     HL
        LD      D,(HL)
        INC     HL
        CALL    hexde
        DJNZ    dumplp
        LD      C,10
        CALL    ?C_PUTCHAR
        LD      HL,22
        ADD     HL,SP
        PUSH    IX
        POP     DE
        LD      (HL),E
        INC     HL
        LD      (HL),D
        POP     HL
        POP     AF
        POP     BC
        POP     DE
        POP     HL
        POP     IX
        POP     IY
        EX      AF,AF'
        POP     AF
        EX      AF,AF'
        EXX
        POP     BC
        POP     DE
        POP     HL
        EXX
        RET

dumpmem:
        POP     HL
        LD      E,(HL)
        INC     HL
        LD      D,(HL)
        INC     HL
        LD      B,(HL)
        INC     HL
        PUSH    HL
        EX      DE,HL
        LD      C,'M'
        CALL    ?C_PUTCHAR
memlp:  CALL    space
        LD      A,(HL)
        INC     HL
        CALL    hexa
        DJNZ    memlp
        LD      C,10
        JP      ?C_PUTCHAR

space:  LD      C,' '
        JP      ?C_PUTCHAR
hexde:  LD      A,D
        CALL    hexa
        LD      A,E
hexa:   PUSH    AF
        RRCA
        RRCA
        RRCA
        RRCA
        CALL    nibble
        POP     AF
nibble: AND     0FH
        ADD     A,90H
        DAA
        ADC     A,40H
        DAA
        LD      C,A
        JP      ?C_PUTCHAR
)";

// The leading 0 makes the assembler read a value such as 0FFF9H as a number and not as a symbol.
// The text is six characters and the terminator, which fits the buffer.
std::string hex4(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "0%04XH", v & 0xFFFF);
  return text;
}

void load_pair(std::ostringstream& s, const char* pair, unsigned value) {
  s << "        LD      " << pair << "," << hex4(value) << "\n";
}

// Replaces every "@K" in the line, so with k = 12 "sw_@K_1" becomes "sw_12_1". The search restarts
// from the front each time and ends because the digits put in never form a new "@K".
std::string numbered(std::string line, std::size_t k) {
  for (auto at = line.find("@K"); at != std::string::npos; at = line.find("@K"))
    line.replace(at, 2, std::to_string(k));
  return line;
}

// Writes all cases into one main, each one loading its registers, making its call and dumping. HL
// is the scratch register for AF', AF and the pushed words, so its own value is loaded last.
std::string driver_source(const std::vector<Case>& cases) {
  std::ostringstream s;
  s << "        NAME    driver\n        PUBLIC  main\n        EXTERN  ?C_PUTCHAR, exit\n";
  std::vector<std::string> externs;
  for (const Case& c : cases) {
    if (!c.routine.empty()) externs.push_back(c.routine);
    externs.insert(externs.end(), c.externs.begin(), c.externs.end());
  }
  // Many cases call the same routine; sorting and removing duplicates declares each symbol once.
  std::sort(externs.begin(), externs.end());
  externs.erase(std::unique(externs.begin(), externs.end()), externs.end());
  for (const std::string& e : externs) s << "        EXTERN  " << e << "\n";
  s << "        RSEG    RCODE\nmain:\n";
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    for (const std::string& line : c.before) s << numbered(line, k) << "\n";
    const Regs& r = c.in;
    // AF has no immediate load, so the value goes through HL and the stack. EX AF,AF' then moves
    // it to the alternate set, and EXX opens the other alternate registers for the loads that
    // follow.
    load_pair(s, "HL", r.af2);
    s << "        PUSH    HL\n        POP     AF\n        EX      AF,AF'\n        EXX\n";
    load_pair(s, "BC", r.bc2);
    load_pair(s, "DE", r.de2);
    load_pair(s, "HL", r.hl2);
    s << "        EXX\n";
    load_pair(s, "IX", r.ix);
    load_pair(s, "IY", r.iy);
    // Pushed before AF, BC, DE and HL get their final values, since each push overwrites HL. The
    // last word of the list ends up on top of the stack at the call.
    for (std::uint16_t w : c.pushed) {
      load_pair(s, "HL", w);
      s << "        PUSH    HL\n";
    }
    // The flags set here last until the call, because the LD instructions after it change none.
    load_pair(s, "HL", r.af);
    s << "        PUSH    HL\n        POP     AF\n";
    load_pair(s, "BC", r.bc);
    load_pair(s, "DE", r.de);
    load_pair(s, "HL", r.hl);
    s << "        " << numbered(c.call, k) << (c.routine.empty() ? "" : "    " + c.routine) << "\n";
    for (const std::string& line : c.after_call) s << numbered(line, k) << "\n";
    // A switch case reaches this dump too, after the one at its label, so it prints two "R" lines
    // and the label's comes first.
    s << "        CALL    dump\n        DEFW    " << hex4(k) << "\n";
    for (const std::string& line : c.after_dump) s << numbered(line, k) << "\n";
    // Memory comes after the register dump because dumpmem changes registers.
    for (const MemoryDump& m : c.memory)
      s << "        CALL    dumpmem\n        DEFW    " << hex4(m.address) << "\n        DEFB    " << m.length << "\n";
    // Two INC SP drop one word, which leaves the stack level for the next case. Without
    // caller_removes the routine itself must have taken the words off.
    if (c.caller_removes)
      for (std::size_t w = 0; w < c.pushed.size(); ++w) s << "        INC     SP\n        INC     SP\n";
  }
  // exit, not RET: in the banked models main is entered by a banked call.
  s << "        LD      DE,0\n        JP      exit\n" << kDriverRoutines << "        END\n";
  return s.str();
}

using test_support::read_file;

// One scratch directory per run, removed when the test ends.
std::string scratch() { return test_support::make_scratch_directory("c_runtime"); }

// Gives the command's exit status, or -1 when it was ended by a signal or could not be started.
int shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

// Unlike build, this hands back the linker's own status and fills the log on success as well, so
// that a test can look at the messages of a link that is meant to fail. An assembler error returns
// -1.
int link_driver(const std::string& source, const Variant& v, std::string& log) {
  const std::string dir = scratch();
  {
    // The inner block closes the stream, so the file is complete on disk before the assembler
    // opens it.
    std::ofstream out(dir + "/driver.s01", std::ios::binary);
    out << source;
  }
  const std::string lib = UCXZ80_DIR;
  const std::string cpu = v.hd64180 ? " -v1" : "";
  if (shell("cd '" + dir + "' && '" QELZ80_PROGRAM "' -S" + cpu + " driver.s01 > tools.txt 2>&1") != 0) {
    log = read_file(dir + "/tools.txt");
    return -1;
  }
  const int status = shell("cd '" + dir + "' && '" TOVIK_PROGRAM "' -S -f '" + lib + "/" + v.board + "' '" + lib + "/" +
                           v.startup + "' driver.r01 '" + lib + "/" + v.library +
                           "' -rt -o driver -l driver -xmse > tools.txt 2>&1");
  log = read_file(dir + "/tools.txt");
  // Adds to the log whether the linker left an output file, which its exit status alone doesn't
  // tell.
  if (std::filesystem::exists(dir + "/driver.d01")) log += "\n(driver.d01 written)";
  return status;
}

namespace {

// Assembles driver.s01 in dir and links it with the variant; true on success.
bool build(const std::string& dir, const Variant& v, std::string& log) {
  const std::string lib = UCXZ80_DIR;
  const std::string cpu = v.hd64180 ? " -v1" : "";
  const std::string assemble = "cd '" + dir + "' && '" QELZ80_PROGRAM "' -S -r" + cpu + " driver.s01 > tools.txt 2>&1";
  // The link appends to tools.txt, so a failure log holds the assembler's messages and the
  // linker's.
  const std::string link = "cd '" + dir + "' && '" TOVIK_PROGRAM "' -S -f '" + lib + "/" + v.board + "' '" + lib + "/" +
                           v.startup + "' driver.r01 '" + lib + "/" + v.library +
                           "' -rt -o driver -l driver -xmse >> tools.txt 2>&1";
  if (shell(assemble) != 0 || shell(link) != 0) {
    log = read_file(dir + "/tools.txt");
    return false;
  }
  return true;
}

}  // namespace

std::vector<Result> run_cases(const std::vector<Case>& cases, const Variant& v, std::string& log) {
  // Sized up front, so a failed build still returns one Result per case, each with ran false. The
  // vector never grows afterwards, which keeps the pointer in last valid.
  std::vector<Result> results(cases.size());
  const std::string dir = scratch();
  {
    std::ofstream out(dir + "/driver.s01", std::ios::binary);
    out << driver_source(cases);
  }
  if (!build(dir, v, log)) return results;
  // The time limit ends a driver that hangs, for example after a routine returned to a wrong
  // address. Lines printed before that are still parsed.
  const std::string run = "cd '" + dir + "' && timeout 60 '" RIMZ80_RUN_PROGRAM "' driver.d01 -BATCH stdout" +
                          std::string(v.hd64180 ? " -v1" : "") + " < /dev/null > run.txt 2>&1";
  const int status = shell(run);
  const std::string output = read_file(dir + "/run.txt");
  std::istringstream lines(output);
  Result* last = nullptr;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "R") {
      unsigned tag = 0, sp = 0;
      unsigned w[10] = {};
      words >> std::hex >> tag >> sp;
      for (unsigned& x : w) words >> std::hex >> x;
      // A plain tag is the case number. From 8000H up the number sits in bits 8 to 14: 8502H is
      // case 5, dump 2. Cases with such tags must therefore be numbered below 128, and their dump
      // numbers below 256.
      const unsigned index = tag < 0x8000 ? tag : (tag >> 8) & 0x7F;
      if (index >= results.size()) continue;
      Result& r = results[index];
      Dump d;
      d.tag = static_cast<std::uint16_t>(tag);
      d.sp = static_cast<std::uint16_t>(sp);
      // The words come in the order dump prints them, which must stay the order of the fields in
      // Regs.
      d.regs = {static_cast<std::uint16_t>(w[0]), static_cast<std::uint16_t>(w[1]), static_cast<std::uint16_t>(w[2]),
                static_cast<std::uint16_t>(w[3]), static_cast<std::uint16_t>(w[4]), static_cast<std::uint16_t>(w[5]),
                static_cast<std::uint16_t>(w[6]), static_cast<std::uint16_t>(w[7]), static_cast<std::uint16_t>(w[8]),
                static_cast<std::uint16_t>(w[9])};
      // Only the first dump fills the fields checked against the contract; later ones are just
      // added to dumps.
      if (!r.ran) {
        r.ran = true;
        r.tag = d.tag;
        r.sp = d.sp;
        r.out = d.regs;
      }
      r.dumps.push_back(d);
      last = &r;
    } else if (kind == "M" && last != nullptr) {
      std::vector<std::uint8_t> bytes;
      for (unsigned b = 0; words >> std::hex >> b;) bytes.push_back(static_cast<std::uint8_t>(b));
      last->memory.push_back(bytes);
    }
  }
  // The results are returned even then, so cases that finished before the failure keep their
  // values.
  if (status != 0) log = "rimz80-run exit " + std::to_string(status) + "\n" + output;
  return results;
}

long long run_cycles(const std::vector<std::string>& main_lines, const Variant& v, std::string& log) {
  const std::string dir = scratch();
  {
    std::ofstream out(dir + "/driver.s01", std::ios::binary);
    out << "        NAME    driver\n        PUBLIC  main\n        EXTERN  exit\n        RSEG    RCODE\nmain:\n";
    for (const std::string& line : main_lines) out << line << "\n";
    out << "        LD      DE,0\n        JP      exit\n        END\n";
  }
  if (!build(dir, v, log)) return -1;
  const std::string run = "cd '" + dir + "' && timeout 60 '" RIMZ80_RUN_PROGRAM "' --host --go --reg CYCLES" +
                          std::string(v.hd64180 ? " -v1" : "") + " driver.d01 > run.txt 2>&1";
  // The exit status is not used; a run counts as good when its output holds a cycle count.
  shell(run);
  const std::string output = read_file(dir + "/run.txt");
  const auto at = output.find("CYCLES");
  if (at == std::string::npos) {
    log = output;
    return -1;
  }
  std::istringstream rest(output.substr(at + 6));
  std::string word;
  // Takes the first word with a digit in it and reads from that digit on, so both "= 1234" and
  // "=1234" give 1234. Base 0 also accepts a 0x prefix.
  while (rest >> word) {
    const auto digits = word.find_first_of("0123456789");
    if (digits == std::string::npos) continue;
    return std::strtoll(word.c_str() + digits, nullptr, 0);
  }
  log = output;
  return -1;
}

// Compares whole names and takes the first match; "?C_S_SWITCH_L06" is expected to give -2.
int simulator_inline_code(const std::string& routine) {
  for (const rimz80::LibraryRoutine& r : rimz80::kLibraryRoutines)
    if (routine == r.name) return r.inline_code;
  return 0;
}

}  // namespace c_runtime
