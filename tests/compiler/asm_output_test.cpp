// The assembler output and the data records of the declaration pass: the
// module's lines in object order, constants, strings and zero fill cut into
// records, and the statistics of the segments.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"
#include "compiler_test_host.h"
#include "object_compile.h"
#include "runtime/soft_float.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

using compiler::run;

// The tests compile small declarations and compare the assembler text, the object records, the
// console statistics and the listing with fixed expectations. Most go through finish_with, which
// runs a build step after the declarations and before the module is finished, then reads back both
// output files. The step adds records to the module's segment lists: place_y_and_s defines two
// objects and calls a second function for their values, and this one also has to set the size of
// segment 12. The remaining tests compile a whole program or hand machine records straight to the
// listing.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CompilerAsmOutput, DataModuleLinesFollowTheObject) {
  const Compiled out = compile_program("int x;\n", {"-a", "prog.s01"});
  ASSERT_EQ(out.status, 0) << out.console;
  EXPECT_EQ(lines_of(out.assembler), (std::vector<std::string>{
                                          "\tNAME\tprog(16)",
                                          "\tRSEG\tCODE(0)",
                                          "\tRSEG\tUDATA0(0)",
                                          "\tPUBLIC\tx",
                                          "\tEXTERN\t?CLZ80L_4_06_L00",
                                          "\tRSEG\tCODE",
                                          "\tRSEG\tUDATA0",
                                          "x:",
                                          "\tDEFS\t2",
                                          "\tEND",
                                      }));
  // lines_of splits with getline, which hides whether the last line was ended, so the raw text is
  // checked for that and for carriage returns.
  EXPECT_EQ(out.assembler.back(), '\n');
  EXPECT_EQ(out.assembler.find('\r'), std::string::npos);
}

TEST(CompilerAsmOutput, ModuleLineAndModelSymbolFollowTheOptions) {
  struct Case {
    std::vector<std::string> options;
    std::string first, model_symbol;
  };
  // -b turns NAME into MODULE, -mb changes the number after the module name from 16 to 17 and the
  // suffix of the model symbol from L to B, and -v1 changes its processor part.
  const Case cases[] = {
      {{"-b"}, "\tMODULE\tprog(16)", "\tEXTERN\t?CLZ80L_4_06_L00"},
      {{"-mb"}, "\tNAME\tprog(17)", "\tEXTERN\t?CLZ80B_4_06_L00"},
      {{"-v1", "-mb"}, "\tNAME\tprog(17)", "\tEXTERN\t?CL64180B_4_06_L00"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"-a", "prog.s01"});
    const Compiled out = compile_program("int x;\n", options);
    ASSERT_EQ(out.status, 0) << out.console;
    const std::vector<std::string> lines = lines_of(out.assembler);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.first);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.model_symbol), lines.end()) << c.model_symbol;
  }
}

// ---- data records made from CVMs, as the initializers will make them ----

struct DataRun {
  std::vector<std::string> lines;
  // Empty until the start of segment 12 has been seen. Each entry is the record in hex with its
  // tag first, such as 37 05 00.
  std::vector<std::string> records;  // the object's records after the segment starts
  std::string console;
  int status;
};

using Build = void (*)();

// "int x;" with y (2 bytes) and s (3 bytes), which the step defines in
// IDATA0 with their values in CDATA0; the module is then finished as the compile
// finishes it.
DataRun finish_with(Build build, bool assembler = true) {
  // Static, so the lambda below can use it without a capture; it is set anew on each call, and
  // calls must not nest.
  static Build step;
  step = build;
  std::vector<std::string> options = {"-o", "x.r01"};
  if (assembler) options.insert(options.end(), {"-a", "x.s01"});
  const DeclarationRun d = declare_source("int x; extern int y; extern char s[3];", options, [] {
    // Text is generated only if the options opened an assembler file, so the same step serves runs
    // with and without -a.
    run().cfe.gen_asm_text = run().files.asm_handle != nullptr;
    // The end record is in the list before the step runs, so a step that adds code has to insert
    // ahead of it.
    compiler::append_CVM(compiler::kCvmEndOfModule);
    step();
    compiler::finish_module_M03();
  });
  DataRun out;
  out.status = d.status;
  out.console = d.console;
  if (assembler) out.lines = lines_of(read_file("x.s01"));
  const r01::File f = r01::read_r01_file("x.r01");
  EXPECT_TRUE(f.ok()) << f.error;
  bool data = false;
  // A file without modules gives an empty list, so front() is not reached. The conditional yields
  // a copy of the records that lives as long as the loop.
  for (const r01::Record& r : f.modules.empty() ? std::vector<r01::Record>{} : f.modules.front().records) {
    // Once segment 12 has started, data stays true, so records of later segments are collected as
    // well.
    if (r.tag == 0x3B && r.bytes[1] == 12) data = true;
    if (data && r.tag != 0x3B && r.tag != 0x3F) out.records.push_back(r01::hex(r.bytes));
  }
  return out;
}

compiler::CvmRecord* data(std::int32_t op) { return compiler::append_CVM(op); }

compiler::CvmRecord* string_bytes(const std::string& bytes) {
  compiler::CvmRecord* r = data(-104);
  r->parst = static_cast<int>(bytes.size());
  // The arena copy outlives the string passed in, and the explicit size keeps zero bytes inside
  // the text.
  r->value = reinterpret_cast<std::intptr_t>(compiler::arena_copy_text(bytes.data(), bytes.size()));
  return r;
}

// y and s become public objects of IDATA0 whose values stand in CDATA0.
void place_y_and_s(void (*values)()) {
  compiler::ModuleState& m = run().module;
  compiler::Am* y = compiler::am_of(compiler::lookup_symbol("y"));
  compiler::Am* s = compiler::am_of(compiler::lookup_symbol("s"));
  // The old list position is kept, and each switch is paired with a restore, so that what follows
  // goes on from where the list stood before.
  compiler::CvmRecord* previous = compiler::switch_to_segment(11);
  int offset = 0;
  // y gets offset 0 and 2 bytes, s offset 2 and 3 bytes. aux holds the offset after the object,
  // and the last one, 5, becomes the size of the segment.
  for (compiler::Am* am : {y, s}) {
    am->storage_class = compiler::kGlobal;
    am->segment = 11;
    am->value = offset;
    data(compiler::kCvmLabel)->left = am;
    compiler::CvmRecord* r = data(compiler::kCvmReserve);
    r->parst = 11;
    r->value = static_cast<int>(compiler::type_size(am->type));
    offset += static_cast<int>(r->value);
    r->aux = offset;
  }
  m.segments[11].size = offset;
  compiler::restore_list_tail(11, previous);
  previous = compiler::switch_to_segment(12);
  // values runs while segment 12 is current, so its records land there; it must match the 2 + 3
  // bytes only where a test checks the sizes.
  values();
  compiler::restore_list_tail(12, previous);
}

void y_and_s_values() {
  data(-112)->aux = 5;
  // The length 3 takes in the terminating zero of "ab", which fills s exactly.
  string_bytes(std::string("ab", 3));
  run().module.segments[12].size = 5;
}

TEST(CompilerAsmOutput, InitializedDataBecomesConstantsAndStringRecords) {
  const DataRun out = finish_with([] { place_y_and_s(y_and_s_values); });
  ASSERT_EQ(out.status, -1) << out.console;
  for (const char* line : {"\tPUBLIC\tx", "\tPUBLIC\ty", "\tPUBLIC\ts", "\tDEFW\t5", "\tDEFB\t'ab'", "\tDEFB\t0",
                           "\tEXTERN\t?CLZ80L_4_06_L00"})
    EXPECT_NE(std::find(out.lines.begin(), out.lines.end(), line), out.lines.end()) << line;
  EXPECT_EQ(out.lines.front(), "\tNAME\tx(16)");
  EXPECT_EQ(out.lines.back(), "\tEND");
  // The word is stored low byte first. The text and its zero stand on separate DEFB lines and in
  // separate records.
  EXPECT_EQ(out.records, (std::vector<std::string>{"37 05 00", "39 02 61 62", "39 01 00"}));
  EXPECT_NE(out.console.find("Constant size: 5\n"), std::string::npos) << out.console;
  // The 7 bytes are 5 for y and s and 2 for x.
  EXPECT_NE(out.console.find("Static variable size: Data(7) Iram(0)\n"), std::string::npos) << out.console;
}

struct Constants {
  static void values() {
    data(-110)->aux = 'A';
    data(-110)->aux = '\'';
    data(-110)->aux = 10;
    data(-113)->aux = 0x12345678;
    compiler::CvmRecord* f = data(-114);
    auto* one = static_cast<float_record*>(compiler::arena_alloc_M00(sizeof(float_record)));
    // The test expects the bit pattern of 1.0, 0x3F800000, which is 1065353216 as DEFD and 00 00
    // 80 3F in the object.
    long_to_float_G03(1, one);
    f->value = reinterpret_cast<std::intptr_t>(one);
    compiler::CvmRecord* a = data(-107);
    a->parst = 2;
    a->value = reinterpret_cast<std::intptr_t>(compiler::am_of(compiler::lookup_symbol("x")));
    compiler::CvmRecord* p = data(-108);
    p->parst = 2;
    p->aux = 7;
    string_bytes("it's");
    // The terms follow the order of the records above, 19 bytes in all; a new record needs its own
    // term.
    run().module.segments[12].size = 1 + 1 + 1 + 4 + 4 + 2 + 2 + 4;
  }
};

TEST(CompilerAsmOutput, ConstantsAddressesAndQuotes) {
  const DataRun out = finish_with([] { place_y_and_s(Constants::values); });
  ASSERT_EQ(out.status, -1) << out.console;
  // In the text a quote is doubled and the control character 10 is written as a number. The object
  // holds the plain bytes, so it's has a count of 4.
  const std::vector<std::string> want = {"\tDEFB\t'A'", "\tDEFB\t''''", "\tDEFB\t10", "\tDEFD\t305419896",
                                         "\tDEFD\t1065353216", "\tDEFW\tx", "\tDEFW\t7", "\tDEFB\t'it''s'"};
  auto at = std::find(out.lines.begin(), out.lines.end(), want.front());
  ASSERT_NE(at, out.lines.end());
  EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(want.size())), want);
  EXPECT_EQ(out.records, (std::vector<std::string>{"36 41", "36 27", "36 0A", "38 78 56 34 12", "38 00 00 80 3F",
                                                   "20 0A 00 00", "37 07 00", "39 04 69 74 27 73"}));
}

struct LongData {
  // The build step takes no arguments, so the test passes the length of the zero fill through this
  // member and must set it before each run.
  static inline int zeros = 0;
  static void values() {
    string_bytes(std::string(100, 'z') + std::string(3, '\n'));
    data(-106)->aux = zeros;
    run().module.segments[12].size = 103 + zeros;
  }
};

TEST(CompilerAsmOutput, DataListsAreCutAt70CharactersAndRecordsAt255Bytes) {
  LongData::zeros = 40;
  DataRun out = finish_with([] { place_y_and_s(LongData::values); });
  ASSERT_EQ(out.status, -1) << out.console;
  std::string joined;
  int data_lines = 0;
  for (const std::string& line : out.lines) {
    if (line.rfind("\tDEFB\t", 0) != 0) continue;
    ++data_lines;
    EXPECT_LE(line.size(), 6u + 72u) << line;
    // The semicolon marks the end of each line, so the search below also proves that the letters,
    // the newlines and the zero fill start lines of their own.
    joined += line.substr(6) + ";";
  }
  EXPECT_EQ(joined.find("'z"), 0u);
  EXPECT_NE(joined.find("z';10,10,10;0,0"), std::string::npos) << joined;
  EXPECT_GE(data_lines, 4);
  // Without assembler text the records hold up to 255 bytes.
  struct Case {
    int zeros;
    std::vector<std::string> counts;
  };
  // 103 bytes of text are 0x67. A fill of 200 fits one record, C8, while 300 is split into 255 and
  // 45, FF and 2D.
  for (const Case& c : {Case{200, {"39 67", "39 C8"}}, Case{300, {"39 67", "39 FF", "39 2D"}}}) {
    LongData::zeros = c.zeros;
    out = finish_with([] { place_y_and_s(LongData::values); }, false);
    ASSERT_EQ(out.status, -1) << out.console;
    std::vector<std::string> counts;
    // The first five characters are the tag and the count, as in 39 67.
    for (const std::string& r : out.records) counts.push_back(r.substr(0, 5));
    EXPECT_EQ(counts, c.counts) << c.zeros;
  }
}

}  // namespace
}  // namespace compiler_test

namespace compiler_test {
namespace {

struct ListedCode {
  static void run_step() {
    // 55 is followed by two bytes and 56 by four. The listing leaves out these leading bytes and
    // joins the rest, 34 12 01 02 03 04, across both items.
    static std::uint8_t six[] = {55, 0x34, 0x12, 56, 1, 2, 3, 4};
    static std::uint8_t org[] = {59, 12, 0x00, 0x00, 0x80, 0x10, 57, 3, 0xAA, 0xBB, 0xCC};
    static char ld[] = "\tLD\tHL,1234H";
    static char db[] = "\tDEFB\t1";
    compiler::CvmRecord six_bytes{};
    // op carries the length of the buffer, leading bytes included, left points to the buffer and
    // right to the text.
    six_bytes.op = sizeof six;
    six_bytes.left = six;
    six_bytes.right = ld;
    compiler::CvmRecord three_bytes{};
    three_bytes.op = sizeof org;
    three_bytes.left = org;
    three_bytes.right = db;
    compiler::list_machine_record(&six_bytes);
    compiler::list_machine_record(&three_bytes);
  }
};

TEST(CompilerAsmOutput, ListedCodeShowsFourBytesALineBesideTheMnemonic) {
  declare_source("int x;", {"-q", "-l", "x.lst"}, [] { ListedCode::run_step(); });
  const std::vector<std::string> lines = lines_of(read_file("x.lst"));
  // Code lines are found by this prefix; the first one belongs to the first record.
  auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("   \\   ", 0) == 0; });
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, 3);
  // Two blanks per missing byte, then the text with its tabs expanded.
  EXPECT_EQ(at[0], "   \\   0000  34120102          LD      HL,1234H");
  // The two bytes left over go on a line without text, at an address advanced by the four already
  // shown.
  EXPECT_EQ(at[1], "   \\   0004  0304");
  // t_org_rel sets the address; three bytes leave room for one more.
  EXPECT_EQ(at[2], "   \\   8010  AABBCC            DEFB    1");
}

}  // namespace
}  // namespace compiler_test

namespace compiler_test {
namespace {

TEST(CompilerAsmOutput, CodeFollowsTheDataInItsOwnSegment) {
  const DataRun out = finish_with([] {
    // One instruction in the code segment, as the code generator stages it.
    compiler::ModuleState& m = run().module;
    compiler::CvmRecord* end = m.list_tail;
    // Stepping back from the end record puts the instruction before it, so RET comes out ahead of
    // END.
    m.current = end->prev;
    compiler::begin_machine_rec();
    // One byte is staged, the Z80 opcode of RET, hence the code size of 1 below; its text is
    // supplied separately.
    compiler::put_abs_8(0xC9);
    compiler::put_asm_string_M30("\tRET");
    compiler::end_machine_rec_M23();
  });
  ASSERT_EQ(out.status, -1) << out.console;
  const std::vector<std::string> tail(out.lines.end() - 4, out.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"\tDEFS\t2", "\tRSEG\tCODE", "\tRET", "\tEND"}));
  EXPECT_NE(out.console.find("Code size: 1\n"), std::string::npos) << out.console;
}

}  // namespace
}  // namespace compiler_test
