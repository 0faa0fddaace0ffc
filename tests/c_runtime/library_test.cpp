// The library as a whole: every routine of the compiler's table and the
// model symbol in each variant, the model symbol of another variant left
// undefined, the string routines, the C-callable functions and the
// exponent adjustment of __daddexp.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "contract_check.h"

namespace c_runtime {
namespace {

// Builds the symbol from the processor and from whether the library's file name has a b just
// before a dot. An HD64180 variant with it gives ?CL64180B_4_06_L00, a Z80 one without it
// ?CLZ80L_4_06_L00. The tests rely on this spelling both to find the symbol and to match the
// linker's message.
std::string model_symbol(const Variant& v) {
  std::string name = std::string("?CL") + (v.hd64180 ? "64180" : "Z80");
  name += std::string(v.library).find("b.") != std::string::npos ? "B" : "L";
  return name + "_4_06_L00";
}

// Produces the source of a driver that names each symbol twice: EXTERN declares it, and DEFW
// stores its address, so the linker has to resolve it. The data sits at main where code would be,
// which is enough because these tests look only at the outcome of the link.
std::string referencing(const std::vector<std::string>& symbols) {
  std::string s = "        NAME    driver\n        PUBLIC  main\n";
  for (const std::string& sym : symbols) s += "        EXTERN  " + sym + "\n";
  s += "        RSEG    RCODE\nmain:\n";
  for (const std::string& sym : symbols) s += "        DEFW    " + sym + "\n";
  return s + "        END\n";
}

class Library : public ::testing::TestWithParam<int> {};

// Links one driver that refers to everything at once, so a single missing name fails the link. The
// log is printed on failure.
TEST_P(Library, DefinesEveryRoutineAndItsModelSymbol) {
  const Variant& v = kVariants[GetParam()];
  std::vector<std::string> symbols{model_symbol(v)};
  for (const RoutineContract& r : kRoutines) symbols.push_back(r.name);
  for (const char* f : {"putchar", "getchar", "exit", "memcpy", "memset", "strcpy", "strcmp", "strlen"})
    symbols.push_back(f);
  std::string log;
  EXPECT_EQ(link_driver(referencing(symbols), v, log), 0) << log;
}

TEST_P(Library, AnotherVariantsModelSymbolStaysUndefined) {
  const Variant& v = kVariants[GetParam()];
  // Index 0 pairs with 2 and 1 with 3, which depends on the order of the entries in kVariants.
  const Variant& other = kVariants[(GetParam() + 2) % 4];  // the other processor
  std::string log;
  // Three things are checked together: the exit code 2, the message naming exactly this symbol,
  // and that no output file is reported as written.
  EXPECT_EQ(link_driver(referencing({model_symbol(other)}), v, log), 2);
  EXPECT_NE(log.find("Error[e46]: Undefined external \"" + model_symbol(other) + "\""), std::string::npos) << log;
  EXPECT_EQ(log.find("driver.d01 written"), std::string::npos) << log;
}

// ---- The string routines -----------------------------------------------------

std::vector<std::string> put_bytes(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> lines;
  // Two instructions are generated for each byte, with the value and address in decimal: 9 at
  // 0xC000 becomes a load of 9 and a store to 49152. The generated code goes through A.
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    lines.push_back("        LD      A," + std::to_string(bytes[k]));
    lines.push_back("        LD      (" + std::to_string(address + k) + "),A");
  }
  return lines;
}

// Returns exactly size bytes, filled with zeros after the text. s must not be longer than size, or
// the copy would run past the vector; a terminator is present only if s is shorter.
std::vector<std::uint8_t> text(const char* s, std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  std::memcpy(bytes.data(), s, std::strlen(s));
  return bytes;
}

// Same pattern as the C function helper further down, but for routines called directly: the name
// selects the contract too, and setup holds the instructions that fill memory.
Checked string_case(const char* routine, int k, const std::vector<std::string>& setup) {
  Checked c;
  c.c.routine = routine;
  c.contract = routine;
  c.c.in = markers(k);
  c.c.before = setup;
  return c;
}

std::vector<Checked> string_cases() {
  std::vector<Checked> cases;
  int k = 0;
  // The areas lie 32 bytes apart and both writes 16 bytes to each, so they cannot overlap.
  const std::uint16_t a = 0xC000, b = 0xC020;
  auto both = [&](const char* x, const char* y) {
    std::vector<std::string> lines = put_bytes(a, text(x, 16));
    const std::vector<std::string> second = put_bytes(b, text(y, 16));
    lines.insert(lines.end(), second.begin(), second.end());
    return lines;
  };
  {
    Checked c = string_case("?STRCPY_L11", ++k, both("xxxxxxxxxx", "abc"));
    c.c.in.hl = a;
    c.c.in.de = b;
    // Six bytes are read back although the copy writes four: the last two must still be x, which
    // shows that nothing is written after the terminator.
    c.c.memory = {{a, 6}};
    c.e.values = {{"HL", a}};
    c.e.memory = {{'a', 'b', 'c', 0, 'x', 'x'}};
    cases.push_back(c);
  }
  for (const char* s : {"", "a", "hello, world"}) {
    Checked c = string_case("?STRLEN_L11", ++k, put_bytes(a, text(s, 16)));
    c.c.in.hl = a;
    c.e.values = {{"HL", static_cast<unsigned>(std::strlen(s))}};
    cases.push_back(c);
  }
  for (const auto& [x, y] : std::vector<std::pair<const char*, const char*>>{{"ab", "cde"}, {"", "cde"}, {"ab", ""}}) {
    Checked c = string_case("?STRCAT_L11", ++k, both(x, y));
    c.c.in.hl = a;
    c.c.in.de = b;
    c.c.memory = {{a, 7}};
    c.e.values = {{"HL", a}};
    // The expected bytes are padded with zeros like the target was, so the dump also shows that
    // nothing else was written after the new terminator.
    c.e.memory = {text((std::string(x) + y).c_str(), 7)};
    cases.push_back(c);
  }
  // A count of 0 must leave all bytes as dots, and for 1 and 5 the dots after the filled part must
  // survive.
  for (unsigned n : {0u, 1u, 5u}) {
    Checked c = string_case("?MEMSET_L11", ++k, put_bytes(a, text("........", 8)));
    c.c.in.de = a;
    c.c.in.bc = static_cast<std::uint16_t>(n);
    // The fill character goes in L; H keeps its marker.
    c.c.in.hl = static_cast<std::uint16_t>((c.c.in.hl & 0xFF00) | '#');
    c.c.memory = {{a, 6}};
    std::vector<std::uint8_t> expected(6, '.');
    for (unsigned i = 0; i < n; ++i) expected[i] = '#';
    c.e.values = {{"DE", a}};
    c.e.memory = {expected};
    cases.push_back(c);
  }
  // The table is used for both comparisons, though n matters only to the first. The rows cover a
  // difference just outside the count, a count of 0, equal strings compared with their terminator,
  // and bytes from 0x80 up, which must compare as unsigned.
  const struct {
    const char *x, *y;
    unsigned n;
  } compares[] = {{"abc", "abd", 3}, {"abd", "abc", 3}, {"abc", "abc", 4},  {"ab\xF0", "ab\x10", 3}, {"abc", "abd", 2},
                  {"abc", "xyz", 0}, {"b", "a", 1},     {"a", "b", 1},       {"\x01", "\xFF", 1},    {"abcdefghijklmno", "abcdefghijklmnp", 15},
                  {"abcdefghijklmno", "abcdefghijklmno", 16}};
  for (const auto& t : compares) {
    Checked c = string_case("?MEMCMP_L11", ++k, both(t.x, t.y));
    c.c.in.de = a;
    c.c.in.hl = b;
    c.c.in.bc = static_cast<std::uint16_t>(t.n);
    const int d = std::memcmp(text(t.x, 16).data(), text(t.y, 16).data(), t.n);
    // The host promises only the sign of its result, while the routine must return exactly -1, 0
    // or 1, so the sign is mapped to those values with 0xFFFF as -1.
    c.e.values = {{"HL", d < 0 ? 0xFFFFu : d > 0 ? 1u : 0u}};
    cases.push_back(c);
    Checked s = string_case("?STRCMP_L11", ++k, both(t.x, t.y));
    s.c.in.de = a;
    s.c.in.hl = b;
    const int e = std::strcmp(reinterpret_cast<const char*>(text(t.x, 16).data()),
                              reinterpret_cast<const char*>(text(t.y, 16).data()));
    // In each unequal row the first character of x that does not occur in y is also the first that
    // differs, which is what lets strspn supply its index; new rows have to keep this. For abc and
    // abd the index is 2, and c < d gives -1.
    const int sign = e == 0 ? 0 : (static_cast<unsigned char>(t.x[std::strspn(t.x, t.y)]) <
                                           static_cast<unsigned char>(t.y[std::strspn(t.x, t.y)])
                                       ? -1
                                       : 1);
    s.e.values = {{"HL", sign < 0 ? 0xFFFFu : sign > 0 ? 1u : 0u}};
    cases.push_back(s);
  }
  // strchr over its four-character rounds: the first character, the end
  // of a round, the start of the next, the terminator, no match.
  const struct {
    const char* s;
    char ch;
    // Index of the expected match, or -1 for none.
    int at;
  } searches[] = {{"hello", 'h', 0}, {"hello", 'l', 2}, {"helgo", 'g', 3}, {"hello", 'o', 4},
                  {"hello", '\0', 5}, {"hello", 'z', -1}};
  for (const auto& t : searches) {
    Checked c = string_case("?STRCHR_L11", ++k, put_bytes(a, text(t.s, 8)));
    c.c.in.hl = a;
    // The character goes in E and D keeps its marker.
    c.c.in.de = static_cast<std::uint16_t>((c.c.in.de & 0xFF00) | static_cast<unsigned char>(t.ch));
    // A match is returned as an address, so the terminator of hello is expected at 0xC005; no
    // match returns 0.
    c.e.values = {{"HL", t.at < 0 ? 0u : a + t.at}};
    cases.push_back(c);
  }
  return cases;
}

// The copy at the ends of its sixteen-character rounds and the compare at
// the ends of its eight-character ones, empty, and 255 characters long
// (apart by 0200H). A driver of their own: the long strings fill much of
// the banked boards' common area.
std::vector<Checked> round_cases() {
  std::vector<Checked> cases;
  int k = 300;
  const std::uint16_t a = 0xC000;
  // The two long strings differ in their last character only, so the comparison has to go through
  // all the rounds before it.
  const std::string long_text(255, 'q'), long_other = std::string(254, 'q') + 'r';
  const std::string fifteen = "abcdefghijklmno", sixteen = fifteen + "p", seventeen = sixteen + "q";
  const std::string seven = "abcdefg", eight = seven + "h", nine = eight + "i";
  for (const std::string& s : {std::string(), std::string("a"), std::string("abcd"), std::string("abcde"), fifteen,
                               sixteen, seventeen, long_text}) {
    const std::uint16_t from = 0xC200;
    // The target is filled three bytes past the text: one is for the terminator and two must
    // remain x after the copy.
    std::vector<std::string> lines = put_bytes(a, std::vector<std::uint8_t>(s.size() + 3, 'x'));
    const std::vector<std::string> source = put_bytes(from, std::vector<std::uint8_t>(s.begin(), s.end() + 1));
    lines.insert(lines.end(), source.begin(), source.end());
    Checked c = string_case("?STRCPY_L11", ++k, lines);
    c.c.in.hl = a;
    c.c.in.de = from;
    std::vector<std::uint8_t> expected(s.begin(), s.end());
    expected.insert(expected.end(), {0, 'x', 'x'});
    // Each pass adds one dump request and its expected bytes at the same position in both lists.
    // The longest case has 258 bytes and is split into 128, 128 and 2.
    for (std::size_t at = 0; at < expected.size(); at += 128) {  // a dump holds at most 255 bytes
      const std::size_t n = std::min<std::size_t>(128, expected.size() - at);
      c.c.memory.push_back({static_cast<std::uint16_t>(a + at), static_cast<int>(n)});
      c.e.memory.emplace_back(expected.begin() + at, expected.begin() + at + n);
    }
    c.e.values = {{"HL", a}};
    cases.push_back(c);
  }
  // Lengths 7, 8 and 9 put the terminator on either side of a round's end. The last two rows
  // differ in the eighth character, the last of a round, and in the ninth, the first of the next.
  const std::pair<std::string, std::string> ordered[] = {
      {"", ""},     {"", "a"},           {"a", ""},           {"a", "b"},
      {"abcd", "abcd"}, {"abcd", "abcde"}, {"abcde", "abcd"}, {long_text, long_text},
      {long_text, long_other}, {long_other, long_text}, {"abc\xFF", "abc\x01"},
      {seven, seven},   {seven, eight},  {eight, seven},     {eight, eight}, {eight, nine}, {nine, eight},
      {nine, nine},     {"abcdefgX", eight}, {"abcdefghX", nine}};
  for (const auto& [x, y] : ordered) {
    const std::uint16_t second = 0xC200;
    std::vector<std::string> lines = put_bytes(a, std::vector<std::uint8_t>(x.begin(), x.end() + 1));
    const std::vector<std::string> other = put_bytes(second, std::vector<std::uint8_t>(y.begin(), y.end() + 1));
    lines.insert(lines.end(), other.begin(), other.end());
    Checked c = string_case("?STRCMP_L11", ++k, lines);
    c.c.in.de = a;
    c.c.in.hl = second;
    const int d = std::strcmp(x.c_str(), y.c_str());  // unsigned char order
    c.e.values = {{"HL", d < 0 ? 0xFFFFu : d > 0 ? 1u : 0u}};
    cases.push_back(c);
  }
  return cases;
}

// __daddexp(x, n): x in BC:DE, n in L.
std::vector<Checked> daddexp_cases() {
  std::vector<Checked> cases;
  int k = 100;
  // The values are single-precision bit patterns. 0x3F800000 is 1.0 and times 2^3 gives 8.0,
  // 0x41000000; -3.0 halved is -1.5. 2^127 times 4 is too large and gives the largest finite
  // value, 1.0 times 2^-127 gives 0, and -1.0 times 2^127 still fits.
  const struct {
    std::uint32_t x;
    int n;
    std::uint32_t result;
  } table[] = {{0x3F800000, 3, 0x41000000},  {0xC0400000, -1, 0xBFC00000}, {0, 5, 0},
               {0x3F800000, -127, 0},        {0x7F000000, 2, 0x7F7FFFFF},  {0xBF800000, 127, 0xFF000000},
               {0x40490FDB, 0, 0x40490FDB}};
  for (const auto& t : table) {
    Checked c;
    c.c.routine = "?__daddexp_L11";
    c.contract = c.c.routine;
    c.c.in = markers(++k);
    c.c.in.bc = static_cast<std::uint16_t>(t.x >> 16);
    c.c.in.de = static_cast<std::uint16_t>(t.x);
    // n is passed as a signed byte, so -1 becomes 0xFF and -127 becomes 0x81.
    c.c.in.hl = static_cast<std::uint16_t>((c.c.in.hl & 0xFF00) | (static_cast<unsigned>(t.n) & 0xFF));
    c.e.values = {{"BC", t.result >> 16}, {"DE", t.result & 0xFFFF}};
    // Out of range the low word becomes that of the largest value or of 0.
    c.changes = "BC L DE";
    cases.push_back(c);
  }
  return cases;
}

// The C functions: called as the compiler calls an external function of
// the model (a banked call in the banked models); the first argument in
// DE, the second in BC, the third on the stack, the result in HL.
Checked c_call(const char* function, int k) {
  Checked c;
  // The contract is that of a call through a pointer, and the list of changed registers is
  // replaced because a C function may alter more of them.
  c.contract = "?CALL_IND_L09";
  c.changes = "HL A CY SZ BC DE";
  c.c.in = markers(k);
  // The function's address is split: its third byte goes in A and the low word in HL, and the call
  // is made through the bank-switching routine, which is therefore declared external together with
  // the function.
  c.c.call = std::string("LD      A,BYTE3(") + function + ")\n        LD      HL," + function +
             "\n        CALL    ?BANK_CALL_DIRECT_L08";
  c.c.externs = {function, "?BANK_CALL_DIRECT_L08"};
  // The functions leave a pushed argument on the stack, unlike the long routines, so the cases
  // with one also expect SP_BELOW to be 2, the size of one word.
  c.c.caller_removes = true;
  return c;
}

std::vector<Checked> c_function_cases() {
  std::vector<Checked> cases;
  int k = 200;
  const std::uint16_t a = 0xC000, b = 0xC020;
  {
    Checked c = c_call("putchar", ++k);
    c.c.in.de = '\n';
    c.e.values = {{"HL", '\n'}};
    cases.push_back(c);
  }
  {
    Checked c = c_call("getchar", ++k);  // no input: the end of it
    // 0xFFFF is -1 in the 16-bit int of this target.
    c.e.values = {{"HL", 0xFFFF}};
    cases.push_back(c);
  }
  {
    Checked c = c_call("memcpy", ++k);
    c.c.before = put_bytes(b, {1, 2, 3, 4});
    const std::vector<std::string> clear = put_bytes(a, {9, 9, 9, 9});
    c.c.before.insert(c.c.before.end(), clear.begin(), clear.end());
    c.c.in.de = a;
    c.c.in.bc = b;
    // Only three of the four source bytes are to be copied, so the last target byte must keep its
    // 9.
    c.c.pushed = {3};
    c.c.memory = {{a, 4}};
    c.e.values = {{"HL", a}, {"SP_BELOW", 2}};
    c.e.memory = {{1, 2, 3, 9}};
    cases.push_back(c);
  }
  {
    Checked c = c_call("memset", ++k);
    c.c.before = put_bytes(a, {9, 9, 9, 9});
    c.c.in.de = a;
    c.c.in.bc = 0x55;
    c.c.pushed = {2};
    c.c.memory = {{a, 4}};
    c.e.values = {{"HL", a}, {"SP_BELOW", 2}};
    c.e.memory = {{0x55, 0x55, 9, 9}};
    cases.push_back(c);
  }
  {
    Checked c = c_call("strcpy", ++k);
    c.c.before = put_bytes(b, text("hi", 4));
    c.c.in.de = a;
    c.c.in.bc = b;
    c.c.memory = {{a, 3}};
    c.e.values = {{"HL", a}};
    c.e.memory = {{'h', 'i', 0}};
    cases.push_back(c);
  }
  {
    Checked c = c_call("strcmp", ++k);
    c.c.before = put_bytes(a, text("abc", 4));
    const std::vector<std::string> second = put_bytes(b, text("abd", 4));
    c.c.before.insert(c.c.before.end(), second.begin(), second.end());
    c.c.in.de = a;
    c.c.in.bc = b;
    c.e.values = {{"HL", 0xFFFF}};
    cases.push_back(c);
  }
  {
    Checked c = c_call("strlen", ++k);
    c.c.before = put_bytes(a, text("four", 6));
    c.c.in.de = a;
    c.e.values = {{"HL", 4}};
    cases.push_back(c);
  }
  return cases;
}

TEST_P(Library, StringRoutinesFollowTheirIntrinsics) { run_and_check(string_cases(), kVariants[GetParam()]); }
TEST_P(Library, CopyAndCompareEndOnTheirRounds) { run_and_check(round_cases(), kVariants[GetParam()]); }
TEST_P(Library, DaddexpScalesByThePowerOfTwo) { run_and_check(daddexp_cases(), kVariants[GetParam()]); }
TEST_P(Library, CFunctionsTakeTheCompilersArguments) { run_and_check(c_function_cases(), kVariants[GetParam()]); }

// Runs every test of the fixture for the indexes 0 to 3 and names each run after its library,
// without the extension.
INSTANTIATE_TEST_SUITE_P(Variants, Library, ::testing::Range(0, 4), [](const ::testing::TestParamInfo<int>& info) {
  std::string name = kVariants[info.param].library;
  return name.substr(0, name.find('.'));
});

}  // namespace
}  // namespace c_runtime
