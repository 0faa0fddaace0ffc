/*
 * Turns the argument words into an Options value, or prints a message with the usage text on
 * standard error and returns false. parse_options makes one pass: words starting with two dashes
 * are handled here, and the others are joined in order into the command string for the driver.
 * Actions and queries are queued in the order given, for main to run later. The rules that tie
 * options to --host are checked after the pass, so --host may stand behind the options that need
 * it.
 */
#include "hosts/rimz80-run/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace rimz80run {

namespace {

// Serves both the requested help on standard output and the error case on standard error. The
// limits it names must be kept in step with the checks below.
constexpr char kUsage[] =
    "usage: rimz80-run [--driver PATH] [--host [--timeout S]] [--flags] [--regs] [--macros]\n"
    "                  [--reg NAME]... [--mem A:N]... [--disasm A:N]... [--break LOC]... [--go]\n"
    "                  [--asm ADDR LINE]... [--window ADDR:N]... [--scroll K]... [--origo]\n"
    "                  [--list-breaks] [--interrupt V,FIRST,INTERVAL,VARIANCE,PROB]...\n"
    "                  [--interrupts on|off] [--list-interrupts] [--profile] [--coverage]\n"
    "                  [--eval EXPR [--fmt F]]... [--set LEFT RIGHT]... [--info EXPR]...\n"
    "                  [--child EXPR N]... [--type EXPR]... [--locals F]... [--where TEXT]...\n"
    "                  [--select N]...\n"
    "                  PROGRAM[.d01] driver-words...\n"
    "driver words:     -BATCH FILE|stdout   run the program in batch mode, its output to FILE\n"
    "                  -MAX_CC N            batch mode: stop after N cycles\n"
    "                  -f FILE[.mac]        setup macro file\n"
    "                  -v0 | -v1            processor: Z80 | 64180 (with its MMU)\n"
    "A and ADDR are hexadecimal, N decimal: at most 65536, 1048576 with -v1.\n";

// Returns false so that a caller can report and fail in one statement. A null word drops the colon
// and the word, as when an option stands last and has no value to show.
bool usage(const char* problem, const char* word) {
  std::fprintf(stderr, "rimz80-run: %s%s%s\n%s", problem, word ? ": " : "", word ? word : "",
               kUsage);
  return false;
}

// A memory or disassembly count beyond the address space would only read
// the same memory again, at the cost of a huge dump.
constexpr uint32_t kAddressSpace = 0x10000;
constexpr uint32_t kMmuAddressSpace = 0x100000;

bool has_driver_word(int argc, char** argv, const char* word) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], word) == 0) return true;
  return false;
}

// Succeeds only if the whole text is one number that fits in 32 bits: 12x and 4294967296 are
// refused, and value is then left as it was. Signs are tested for because strtoull accepts them
// and would turn a negative number into a large positive one.
bool parse_unsigned(const char* text, int base, uint32_t& value) {
  if (!text || !*text) return false;
  // A successful strtoull leaves errno alone, so an older error would otherwise look like an
  // overflow here.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, base);
  if (errno || *end || v > 0xFFFFFFFFull || text[0] == '-' || text[0] == '+') return false;
  value = static_cast<uint32_t>(v);
  return true;
}

// "A:N": A in hexadecimal, N in decimal.
bool parse_memory_range(const char* text, Action& action) {
  const char* colon = std::strchr(text, ':');
  if (!colon) return false;
  // The address is copied out so that its parse ends at the colon: 8000:16 gives 8000h and 16.
  // Limits on the count are left to the caller.
  const std::string address(text, colon);
  return parse_unsigned(address.c_str(), 16, action.address) &&
         parse_unsigned(colon + 1, 10, action.count);
}

// A word with blanks goes in double quotes; one that also holds a double
// quote cannot be passed.
bool append_word(std::string& command, const std::string& word) {
  // An empty word is treated like one with blanks, so it arrives as a pair of quotes and does not
  // vanish from the command.
  const bool blanks = word.find_first_of(" \t") != std::string::npos || word.empty();
  if (!command.empty()) command += ' ';
  if (!blanks) {
    command += word;
    return true;
  }
  // Quotes matter only in a word that has to be quoted itself; one without blanks has already gone
  // through unchanged.
  if (word.find('"') != std::string::npos) return false;
  command += '"' + word + '"';
  return true;
}

// "V,FIRST,INTERVAL,VARIANCE,PROB", the numbers decimal.
bool parse_interrupt(const char* text, Options::InterruptOrder& order) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = text;; ++p) {
    // The terminating zero closes the last part just as a comma closes the others, and empty parts
    // are kept, so a,,1 gives three parts.
    if (*p == ',' || *p == '\0') {
      parts.push_back(part);
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  // The vector stays text and only has to be non-empty; an empty number is refused by
  // parse_unsigned.
  if (parts.size() != 5 || parts[0].empty()) return false;
  order.vector = parts[0];
  return parse_unsigned(parts[1].c_str(), 10, order.first) &&
         parse_unsigned(parts[2].c_str(), 10, order.interval) &&
         parse_unsigned(parts[3].c_str(), 10, order.variance) &&
         parse_unsigned(parts[4].c_str(), 10, order.probability);
}

}  // namespace

void print_usage() { std::fputs(kUsage, stdout); }

// A call without arguments asks for the usage text and counts as success. When false is returned,
// options may be partly filled.
bool parse_options(int argc, char** argv, Options& options) {
  if (argc <= 1) {
    options.usage_only = true;
    return true;
  }
  // Looked up ahead of the pass, because -v1 may come after the --mem or --disasm whose limit it
  // raises.
  const uint32_t most = has_driver_word(argc, argv, "-v1") ? kMmuAddressSpace : kAddressSpace;
  for (int i = 1; i < argc; ++i) {
    const std::string w = argv[i];
    // Null at the last word, so each option that takes a value has to test for it. Taking a value
    // also advances i, which keeps the value from being read as an option or a driver word.
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    // rfind from position 0 can match only at the start, so this is a prefix test. Words with a
    // single dash, such as -v1, go to the driver.
    if (w.rfind("--", 0) != 0) {
      if (!append_word(options.command, w)) return usage("cannot pass a word with blanks and quotes", w.c_str());
      continue;
    }
    if (w == "--host") {
      options.host = true;
    } else if (w == "--flags") {
      options.actions.push_back({Action::flags, {}, 0, 0});
    } else if (w == "--go") {
      options.go = true;
    } else if (w == "--macros") {
      options.actions.push_back({Action::macros, {}, 0, 0});
    } else if (w == "--list-breaks") {
      options.actions.push_back({Action::list_breaks, {}, 0, 0});
    } else if (w == "--list-interrupts") {
      options.list_interrupts = true;
    } else if (w == "--profile") {
      options.profile = true;
    } else if (w == "--coverage") {
      options.coverage = true;
    } else if (w == "--regs") {
      options.actions.push_back({Action::regs, {}, 0, 0});
    } else if (w == "--eval" || w == "--info" || w == "--type" || w == "--where") {
      if (!next) return usage("missing value after", w.c_str());
      // Queries have a list of their own, which main runs after all the actions, so their place
      // relative to an action on the command line is not kept.
      Query q{w == "--eval" ? Query::eval : w == "--info" ? Query::info
              : w == "--type" ? Query::type : Query::where, next, {}, {}, false, 0};
      options.queries.push_back(q);
      ++i;
    } else if (w == "--select") {
      uint32_t line = 0;
      if (!next || !parse_unsigned(next, 10, line) || line == 0)
        return usage("--select wants a line number (decimal, from 1)", next);
      options.selections.push_back(line);
      ++i;
    } else if (w == "--fmt") {
      if (!next) return usage("missing value after", w.c_str());
      // The format belongs to the query added last, which must be an --eval without one. Another
      // query in between makes this an error, but an action in between does not.
      if (options.queries.empty() || options.queries.back().kind != Query::eval ||
          options.queries.back().has_format)
        return usage("--fmt follows an --eval", next);
      options.queries.back().format = next;
      options.queries.back().has_format = true;
      ++i;
    } else if (w == "--set") {
      if (i + 2 >= argc) return usage("--set wants LEFT RIGHT", next);
      options.queries.push_back({Query::set, next, argv[i + 2], {}, false, 0});
      i += 2;
    } else if (w == "--child") {
      // next may still be null here; the empty string stands in until the test below refuses that
      // case.
      Query q{Query::child, next ? next : "", {}, {}, false, 0};
      if (i + 2 >= argc || !parse_unsigned(argv[i + 2], 10, q.number))
        return usage("--child wants EXPR N (N decimal)", next);
      options.queries.push_back(q);
      i += 2;
    } else if (w == "--locals") {
      Query q{Query::locals, {}, {}, {}, false, 0};
      if (!next || !parse_unsigned(next, 10, q.number)) return usage("--locals wants a frame number", next);
      options.queries.push_back(q);
      ++i;
    } else if (w == "--origo") {
      options.actions.push_back({Action::origo, {}, 0, 0});
    } else if (w == "--window") {
      Action a{Action::window, {}, 0, 0};
      // A count of 0 has to be refused, because scroll_window takes a size of 0 to mean that no
      // window was loaded.
      if (!next || !parse_memory_range(next, a) || a.count == 0 || a.count > 200)
        return usage("--window wants ADDR:N (ADDR hexadecimal, N decimal 1 to 200)", next);
      options.actions.push_back(a);
      ++i;
    } else if (w == "--scroll") {
      Action a{Action::scroll, {}, 0, 0};
      char* end = nullptr;
      const long k = next ? std::strtol(next, &end, 10) : 0;
      // strtol clamps a number too large for long to the nearest limit, which the range test then
      // refuses, so errno is not needed.
      if (!next || !*next || *end || k < -32768 || k > 32767)
        return usage("--scroll wants a signed decimal line count", next);
      a.lines = static_cast<int32_t>(k);
      options.actions.push_back(a);
      ++i;
    } else if (w == "--asm") {
      if (i + 2 >= argc) return usage("--asm wants ADDR LINE (ADDR hexadecimal)", next);
      Action a{Action::assemble, argv[i + 2], 0, 0};
      if (!parse_unsigned(next, 16, a.address)) return usage("--asm wants ADDR LINE (ADDR hexadecimal)", next);
      options.actions.push_back(a);
      i += 2;
    } else if (w == "--driver" || w == "--reg" || w == "--mem" || w == "--disasm" || w == "--timeout" ||
               w == "--break" || w == "--interrupt" || w == "--interrupts") {
      if (!next) return usage("missing value after", w.c_str());
      // next still points at the value, so moving i here once serves all the branches below.
      ++i;
      if (w == "--driver") {
        options.driver = next;
      } else if (w == "--break") {
        options.breaks.push_back(next);
      } else if (w == "--interrupt") {
        Options::InterruptOrder order;
        if (!parse_interrupt(next, order))
          return usage("--interrupt wants V,FIRST,INTERVAL,VARIANCE,PROB (numbers decimal)", next);
        options.interrupts.push_back(order);
      } else if (w == "--interrupts") {
        const std::string v = next;
        if (v != "on" && v != "off") return usage("--interrupts wants on or off", next);
        options.interrupts_switch = v == "on" ? 1 : 0;
      } else if (w == "--reg") {
        options.actions.push_back({Action::reg, next, 0, 0});
      } else if (w == "--disasm") {
        Action a{Action::disasm, {}, 0, 0};
        // Only the count is limited: without -v1, 65536 passes and 65537 is refused, and 0 is
        // allowed.
        if (!parse_memory_range(next, a) || a.count > most)
          return usage("--disasm wants A:N (A hexadecimal, N decimal, within the address space)", next);
        options.actions.push_back(a);
      } else if (w == "--mem") {
        Action a{Action::mem, {}, 0, 0};
        if (!parse_memory_range(next, a) || a.count > most)
          return usage("--mem wants A:N (A hexadecimal, N decimal, within the address space)", next);
        options.actions.push_back(a);
      } else {
        char* end = nullptr;
        options.timeout_seconds = std::strtod(next, &end);
        // Written as a negated comparison so that NaN, which strtod accepts as text, is refused as
        // well.
        if (!*next || *end || !(options.timeout_seconds > 0))
          return usage("--timeout wants a positive number of seconds", next);
      }
    } else {
      return usage("unknown option", w.c_str());
    }
  }
  // The timeout is looked at only when the driver polls the host window, which exists only with
  // --host.
  if (options.timeout_seconds > 0 && !options.host) return usage("--timeout needs --host", nullptr);
  if ((options.go || !options.breaks.empty()) && !options.host)
    return usage("--go and --break need --host", nullptr);
  // main calls before_go and after_go only with --host, so these options would otherwise be
  // silently ignored.
  const bool analysis = !options.interrupts.empty() || options.interrupts_switch >= 0 ||
                        options.list_interrupts || options.profile || options.coverage;
  if (analysis && !options.host)
    return usage("--interrupt, --interrupts, --list-interrupts, --profile and --coverage need --host",
                 nullptr);
  return true;
}

}  // namespace rimz80run
