// Object modules and list files of small sources, assembled by qelz80 and
// read back with the independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_helpers.h"

using object_test::assemble;
using object_test::contains_line;
using object_test::object_of;
using object_test::read_file;
using object_test::record_lines;

namespace {

const char* kVersionRecord =
    "54 17 00 15 20 41 73 73 65 6D 62 6C 65 72 20 56 32 2E 31 31 44 2F 44 4F 53";

bool has_record(const std::vector<std::string>& records, const std::string& record) {
  return std::find(records.begin(), records.end(), record) != records.end();
}

TEST(ObjectModule, OneNopModuleByteForByte) {
  const auto run = assemble({" NAME T", " NOP", " END"}, "-S -c#");
  ASSERT_EQ(run.status, 0) << run.console;
  const r01::File file = object_of(run);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_TRUE(file.final_byte);
  EXPECT_EQ(record_lines(file),
            (std::vector<std::string>{"01 05 03 00 1C 0B 5A 01 54", "53 00 01", kVersionRecord, "36 00", "3F"}));
}

TEST(ObjectModule, TargetWordAndModuleKind) {
  struct Case {
    std::vector<std::string> lines;
    const char* options;
    const char* header;
    const char* aux;
  };
  const Case cases[] = {
      {{" NAME T", " NOP", " END"}, "-S -c# -v1", "01 05 03 00 1C 0B 5A 01 54", "54 17 10"},
      {{" NAME T", " NOP", " END"}, "-S -c# -uu", "01 05 03 00 1C 0B 5A 01 54", "54 17 80"},
      {{" NOP", " END"}, "-S -c# -b", "00 05 03 00 1C 0B 5A 01 74", "54 17 00"},
  };
  for (const Case& c : cases) {
    const auto run = assemble(c.lines, c.options);
    ASSERT_EQ(run.status, 0) << c.options << run.console;
    const r01::File file = object_of(run);
    ASSERT_TRUE(file.ok()) << file.error;
    const auto records = record_lines(file);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0], c.header) << c.options;
    EXPECT_EQ(records[2].substr(0, 8), c.aux) << c.options;
  }
}

TEST(ObjectModule, RelocatableSegmentDeclarationsAndOrigins) {
  const auto run = assemble({" RSEG CODE:CODE", " NOP", " END"}, "-S -c#");
  ASSERT_EQ(run.status, 0) << run.console;
  const auto records = record_lines(object_of(run));
  const std::vector<std::string> expected_tail = {
      "4A 00 64 24 00 00 80 00 00 01", "4A 00 65 24 00 00 80 00 00 03", "4A 00 66 24 00 00 80 00 00 07",
      "4B 00 00 00 21 04 43 4F 44 45", "3B 00 00 00 00 00",             "36 00",
      "3F"};
  ASSERT_GE(records.size(), expected_tail.size());
  EXPECT_EQ(std::vector<std::string>(records.end() - static_cast<long>(expected_tail.size()), records.end()),
            expected_tail);
}

TEST(ObjectModule, ExternalUseAndReservation) {
  const auto ext = assemble({" EXTERN XT", " DEFW XT", " END"}, "-S -c#");
  ASSERT_EQ(ext.status, 0) << ext.console;
  const r01::File ext_file = object_of(ext);
  ASSERT_TRUE(ext_file.ok()) << ext_file.error;
  const auto records = record_lines(ext_file);
  EXPECT_TRUE(has_record(records, "4C 05 00 00 00 00 00 00 02 58 54 00 00 00"));
  EXPECT_TRUE(has_record(records, "5D 00 00 00 00 00 00"));
  EXPECT_TRUE(has_record(records, "5B"));
  EXPECT_EQ(ext_file.modules[0].linker_bytes, 2);

  const auto defs = assemble({" RSEG DAT", " DEFS 10", " NOP", " END"}, "-S -c#");
  const auto defs_records = record_lines(object_of(defs));
  const auto nop = std::find(defs_records.begin(), defs_records.end(), "36 00");
  ASSERT_NE(nop, defs_records.end());
  ASSERT_NE(nop, defs_records.begin());
  EXPECT_EQ(*(nop - 1), "3B 00 00 00 00 0A");
}

TEST(ObjectModule, DataItemsInEveryRadix) {
  const auto run = assemble({" DEFB 0x1F,101B,17Q,0FFH,$FF,%101,@17,'A'", " END"}, "-S -c#");
  ASSERT_EQ(run.status, 0) << run.console;
  const r01::File file = object_of(run);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_EQ(r01::hex(r01::code_bytes(file)), "1F 05 0F FF FF 05 0F 41");
}

TEST(ObjectModule, FloatsAndWideData) {
  const auto run = assemble({" DEFD 1.5", " DEFW 1234H", " DEFB \"AB\"", " END"}, "-S -c#");
  ASSERT_EQ(run.status, 0) << run.console;
  const r01::File file = object_of(run);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_EQ(r01::hex(r01::code_bytes(file)), "00 00 C0 3F 34 12 41 42 00");
}

TEST(ObjectModule, ErroneousStatementWritesAnErrorRecordUnlessAsked) {
  const auto run = assemble({"X NOP", "X NOP", " END"}, "-S -c#");
  EXPECT_EQ(run.status, 2);
  const auto records = record_lines(object_of(run));
  EXPECT_TRUE(has_record(records, "3C"));
  EXPECT_EQ(std::count(records.begin(), records.end(), "36 00"), 1);

  const auto forced = assemble({"X NOP", "X NOP", " END"}, "-S -c# -c!");
  EXPECT_EQ(forced.status, 0);
  const auto forced_records = record_lines(object_of(forced));
  EXPECT_FALSE(has_record(forced_records, "3C"));
  EXPECT_EQ(std::count(forced_records.begin(), forced_records.end(), "36 00"), 2);
}

TEST(ObjectModule, LongDataLineGoesOnInContinuationRecords) {
  std::string line = " DEFD 0";
  for (int i = 1; i < 1020; ++i) line += ",0";
  ASSERT_EQ(line.size(), 2045u);
  const auto run = assemble({line, " END"}, "-S -c# -l t.lst");
  ASSERT_EQ(run.status, 0) << run.console;
  const r01::File file = object_of(run);
  ASSERT_TRUE(file.ok()) << file.error;
  const auto records = record_lines(file);
  EXPECT_EQ(std::count(records.begin(), records.end(), "38 00 00 00 00"), 1020);
  EXPECT_EQ(run.console.find("Internal"), std::string::npos) << run.console;
  EXPECT_NE(read_file(run.dir + "/t.lst").find("Bytes: 4080"), std::string::npos);
}

TEST(ObjectModule, FilledAlignmentAndAsegOrigins) {
  const auto run = assemble({" ORG 100H", " DEFB 1,2,3,4,5", " ALIGN 2,0FFH", " NOP", " END"}, "-S -c#");
  ASSERT_EQ(run.status, 0) << run.console;
  const r01::File file = object_of(run);
  ASSERT_TRUE(file.ok()) << file.error;
  const auto records = record_lines(file);
  EXPECT_TRUE(has_record(records, "3A 00 00 00 00 01 00"));
  EXPECT_EQ(r01::hex(r01::code_bytes(file)), "01 02 03 04 05 FF FF FF 00");
}

// "$" in an alignment is the statement's start, and the alignment keeps
// its fill: the object holds the fill bytes and the list file shows them.
TEST(ObjectModule, AlignmentOnTheLocationCounterKeepsItsFill) {
  struct Case {
    const char* line;
    const char* bytes;
    const char* listed;
  };
  for (const Case& c : {Case{" ALIGN $", "00 00 00", "      2    000001 00        ALIGN $"},
                        Case{" ALIGN $,0FFH", "00 FF 00", "      2    000001 FF        ALIGN $,0FFH"},
                        Case{" EVEN $", "00 01 00", "      2    000001 01        EVEN $"},
                        Case{" ALIGN 2,$", "00 01 01 01 00", "      2    000001 010101    ALIGN 2,$"}}) {
    const auto run = assemble({"L: NOP", c.line, " NOP", " END"}, "-S -c# -N -l t.lst");
    ASSERT_EQ(run.status, 0) << c.line << run.console;
    const r01::File file = object_of(run);
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(r01::hex(r01::code_bytes(file)), c.bytes) << c.line;
    EXPECT_TRUE(contains_line(read_file(run.dir + "/t.lst"), c.listed)) << c.line;
  }
}

// "$" in an ORG operand is the location before the ORG, in absolute and
// relocatable segments; a label on the line takes the new origin.
TEST(ObjectModule, OriginOnTheLocationCounter) {
  struct Case {
    std::vector<std::string> lines;
    const char* listed;
  };
  const Case cases[] = {
      {{" NOP", " ORG $+2", " NOP", " END"}, "      3    000003 00        NOP"},
      {{" ORG 10H", " NOP", " ORG $+2", " NOP", " END"}, "      4    000013 00        NOP"},
      {{" RSEG CODE", " NOP", " ORG $+2", " NOP", " END"}, "      4    000003 00        NOP"},
      {{"L: ORG $+4", " NOP", " DEFW L", " END"}, "      3    000005 0400      DEFW L"},
  };
  for (const Case& c : cases) {
    const auto run = assemble(c.lines, "-S -c# -N -l t.lst");
    ASSERT_EQ(run.status, 0) << c.listed << run.console;
    EXPECT_EQ(run.console.find("Error"), std::string::npos) << run.console;
    const r01::File file = object_of(run);
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_TRUE(contains_line(read_file(run.dir + "/t.lst"), c.listed)) << c.listed;
  }
  const auto run = assemble({" NOP", " ORG $+2", " NOP", " END"}, "-S -c#");
  ASSERT_EQ(run.status, 0) << run.console;
  const r01::File file = object_of(run);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_TRUE(has_record(record_lines(file), "3A 00 00 00 00 00 03"));  // as ORG 3
}

TEST(ObjectModule, PublicLabelsAndEntryAddress) {
  const auto run = assemble({" PUBLIC L1, VA", " RSEG CODE", "L1 NOP", "VA EQU 7", " END L1"}, "-S -c#");
  ASSERT_EQ(run.status, 0) << run.console;
  const r01::File file = object_of(run);
  ASSERT_TRUE(file.ok()) << file.error;
  const auto records = record_lines(file);
  EXPECT_TRUE(has_record(records, "4C 02 00 00 00 00 00 00 02 4C 31 00 00 00"));
  EXPECT_TRUE(has_record(records, "4C 01 00 00 00 00 00 07 02 56 41 00 00 00"));
  EXPECT_EQ(records.back(), "3E 00 00 00 00 00");
}

TEST(ObjectModule, EveryModuleHasItsCrcAndTheFileOneFinalByte) {
  const auto run = assemble({" NAME MA", "LA NOP", " ENDMOD", " NAME MB", " NOP", " END"}, "-c# -l t.lst");
  ASSERT_EQ(run.status, 0) << run.console;
  const r01::File file = object_of(run);
  ASSERT_TRUE(file.ok()) << file.error;
  ASSERT_EQ(file.modules.size(), 2u);
  EXPECT_EQ(file.modules[0].name, "MA");
  EXPECT_EQ(file.modules[1].name, "MB");
  EXPECT_TRUE(file.final_byte);
  EXPECT_NE(run.console.find("\nModules:   2\n"), std::string::npos) << run.console;
  EXPECT_TRUE(contains_line(read_file(run.dir + "/t.lst"), "#     Modules:        2      #"));
}

// The library form: every module carries its own PUBLIC and EXTERN records,
// not only the first one, or the linker cannot resolve the later ones.
TEST(ObjectModule, EveryLibraryModuleDeclaresItsSymbols) {
  const auto run = assemble({" MODULE MA", " PUBLIC XA", " RSEG CODE", "XA NOP", " ENDMOD", " MODULE MB",
                             " PUBLIC XB", " EXTERN YB", " RSEG CODE", "XB CALL YB", " END"},
                            "-S -c#");
  ASSERT_EQ(run.status, 0) << run.console;
  const r01::File file = object_of(run);
  ASSERT_TRUE(file.ok()) << file.error;
  ASSERT_EQ(file.modules.size(), 2u);
  for (const r01::Module& m : file.modules) {
    int publics = 0, externs = 0;
    for (const r01::Record& r : m.records) {
      if (r.tag != 0x4C || r.bytes.size() < 2) continue;
      publics += r.bytes[1] == 2;
      externs += r.bytes[1] == 5;
    }
    EXPECT_EQ(publics, 1) << m.name;
    EXPECT_EQ(externs, m.name == "MB" ? 1 : 0) << m.name;
  }
}

// ---- Listing -----------------------------------------------------------------

TEST(Listing, HeaderLinesAndSummaryBox) {
  const auto run = assemble({" NAME T", " LD A,5", " END"}, "-S -c# -l t.lst");
  ASSERT_EQ(run.status, 0) << run.console;
  const std::string list = read_file(run.dir + "/t.lst");
  const std::string hashes(79, '#');
  EXPECT_EQ(list.substr(0, 80), hashes + "\n");
  std::string product = "#     Vyr Systems Z80/64180 Assembler V2.11D/DOS 28/Nov/1990  13:37:00";
  product.append(78 - product.size(), ' ');
  EXPECT_TRUE(contains_line(list, product + "#"));
  for (const char* field : {"Target option =  z80", "Source file   =  t.s01", "List file     =  t.lst",
                            "Object file   =  t.r01"}) {
    std::string line = std::string("#           ") + field;
    line.append(78 - line.size(), ' ');
    EXPECT_TRUE(contains_line(list, line + "#")) << field;
  }
  EXPECT_TRUE(contains_line(list, "      2    000000 3E05      LD A,5"));
  EXPECT_TRUE(contains_line(list, "#        Errors:   0         #"));
  EXPECT_TRUE(contains_line(list, "#        Warnings: 0         #"));
  EXPECT_TRUE(contains_line(list, "#          Bytes: 2          #"));
  EXPECT_NE(list.find("#          CRC:"), std::string::npos);
  const std::string end = "##############################\n\n\n\n\f";
  ASSERT_GE(list.size(), end.size());
  EXPECT_EQ(list.substr(list.size() - end.size()), end);
}

TEST(Listing, CodeColumnAndContinuationLines) {
  const auto star = assemble({" DEFB 1,2,3,4,5,6", " END"}, "-S -c# -N -l t.lst");
  EXPECT_TRUE(contains_line(read_file(star.dir + "/t.lst"), "      1    000000 01020304* DEFB 1,2,3,4,5,6"));
  const auto more = assemble({" DEFB 1,2,3,4,5,6", " END"}, "-S -c# -N -cO -l t.lst");
  const std::string list = read_file(more.dir + "/t.lst");
  EXPECT_TRUE(contains_line(list, "      1    000000 01020304  DEFB 1,2,3,4,5,6"));
  EXPECT_TRUE(contains_line(list, "                  0506    "));
  const auto ext = assemble({" EXTERN EXT", " JP EXT", " END"}, "-S -c# -N -l t.lst");
  EXPECT_TRUE(contains_line(read_file(ext.dir + "/t.lst"), "      2    000000 C3....    JP EXT"));
  const auto equ = assemble({"VA EQU 1234H", " END"}, "-S -c# -N -l t.lst");
  EXPECT_TRUE(contains_line(read_file(equ.dir + "/t.lst"), "      1    001234          VA EQU 1234H"));
}

TEST(Listing, CycleColumn) {
  const auto run = assemble({" NOP", " CALL 1234H", " END"}, "-S -c# -N -cI -l t.lst");
  const std::string list = read_file(run.dir + "/t.lst");
  EXPECT_TRUE(contains_line(list, "      1           1 000000 00        NOP")) << list;
  EXPECT_TRUE(contains_line(list, "      2           5 000001 CD3412    CALL 1234H")) << list;
  const auto total = assemble({" NOP", " CALL 1234H", " NOP", " END"}, "-S -c# -N -cC -l t.lst");
  EXPECT_TRUE(contains_line(read_file(total.dir + "/t.lst"), "      3           6 000004 00        NOP"));
  // No counts in a module with diagnostics.
  const auto diagnosed = assemble({"X NOP", "X NOP", " END"}, "-S -c# -N -cI -l t.lst");
  EXPECT_TRUE(contains_line(read_file(diagnosed.dir + "/t.lst"), "      1             000000 00       X NOP"));
}

// The module's diagnostics come first; in the body a statement with an error
// is shown by its diagnostic lines, which start with the echo of its source
// line. Both labels of the cycle are reported against line 1, where VB was
// created by its first use.
TEST(Listing, CircularEquatesListBothErrorsOnTheirCreatingLine) {
  const auto run = assemble({"VA EQU VB", "VB EQU VA", " END"}, "-S -c# -N -l t.lst");
  EXPECT_EQ(run.status, 2) << run.console;
  const std::string list = read_file(run.dir + "/t.lst");
  const std::string margin(27, ' ');
  const std::string diagnostics = margin + "VA EQU VB\n" + margin + "---------^\n" + margin +
                                  "\"t.s01\",1  Error[64]: Extern or unsolved expression\n" + margin +
                                  "\"t.s01\",1  Error[64]: Extern or unsolved expression\n";
  const std::string body = diagnostics + "\n\n" + diagnostics +
                           "      2    000000          VB EQU VA\n"
                           "      3    000000           END\n"
                           "##############################\n"
                           "#        Errors:   2         #\n";
  EXPECT_EQ(list.substr(0, body.size()), body) << list;
}

TEST(Listing, PageHeaders) {
  std::vector<std::string> lines(14, " NOP");
  lines.push_back(" END");
  const auto run = assemble(lines, "-S -c# -N -p10 -l t.lst");
  const std::string list = read_file(run.dir + "/t.lst");
  const std::string page1 = std::string(37, ' ') + "- t -" + std::string(26, ' ') + "  Page    1";
  EXPECT_EQ(list.substr(0, page1.size() + 2), page1 + "\n\n");
  EXPECT_NE(list.find("\f" + std::string(37, ' ') + "- t -" + std::string(26, ' ') + "  Page    2\n"),
            std::string::npos);
  // Page 2 starts after ten lines: the header's two and eight listing lines.
  EXPECT_TRUE(contains_line(list, "      8    000007 00        NOP"));
  EXPECT_LT(list.find("000007"), list.find("Page    2"));
  EXPECT_GT(list.find("000008"), list.find("Page    2"));
}

TEST(Listing, LongSourceLinesBreakAtTheListWidth) {
  std::string comment = " NOP ;";
  for (int i = 0; i < 12; ++i) comment += " wordy";
  const auto run = assemble({comment, " END"}, "-S -c# -N -l t.lst");
  const std::string list = read_file(run.dir + "/t.lst");
  std::istringstream in(list);
  int lines_over = 0;
  for (std::string l; std::getline(in, l);)
    if (l.size() > 79) ++lines_over;
  EXPECT_EQ(lines_over, 0) << list;
  EXPECT_NE(list.find("\n" + std::string(27 + 5, ' ') + "wordy"), std::string::npos) << list;
}

TEST(Listing, SymbolTables) {
  const auto run = assemble({"VA EQU 5", " EXTERN XU", " END"}, "-S -c# -N -x -l t.lst");
  const std::string list = read_file(run.dir + "/t.lst");
  EXPECT_TRUE(contains_line(list, "Segment             Type \tMode"));
  EXPECT_TRUE(contains_line(list, std::string(40, '-')));
  EXPECT_TRUE(contains_line(list, "Label               Mode   Type                   Segment    Value/Offset"));
  EXPECT_TRUE(contains_line(list, std::string(78, '-')));
  EXPECT_TRUE(contains_line(list, "VA                  ABS    CONST UNTYP.           ASEG       5 ")) << list;
  EXPECT_NE(list.find("XU                  ABS    CONST EXT [unref] "), std::string::npos) << list;
}

// The label table's fields at their limits: a name of 32 characters or more
// stands on a line of its own and is cut at 100; a segment name fills its
// field of ten and is cut at 127; values are in hexadecimal.
TEST(Listing, LabelTableFieldsAtTheirLimits) {
  const std::string name31(31, 'N'), name32(32, 'Q'), name150(150, 'W'), segment140(140, 'S');
  const auto run = assemble({" EXTERN EXT", " RSEG CODE", name31 + " NOP", name32 + " NOP", name150 + " NOP",
                             " RSEG SEGNAMEAB", "A9 NOP", " RSEG " + segment140, "A140 NOP", "FF EQU 0FFFFFFFFH",
                             "CC EQU EXT+1", " END"},
                            "-S -c# -N -x -l t.lst");
  const std::string list = read_file(run.dir + "/t.lst");
  const std::string expected[] = {
      name31 + "REL    CONST UNTYP. CODE       0 ",
      name32,
      std::string(100, 'W'),
      "REL                        CONST UNTYP.           CODE       1 ",
      "REL                        CONST UNTYP.           CODE       2 ",
      "A9                  REL    CONST UNTYP.           SEGNAMEAB  0 ",
      "A140                REL    CONST UNTYP.           " + std::string(127, 'S') + " 0 ",
      "FF                  ABS    CONST UNTYP.           ASEG       FFFFFFFF ",
      "CC                  ABS    CONST UNTYP.           ASEG       Solved Complex ",
      "EXT                 ABS    CONST EXT [000] UNTYP. ASEG       Solved Extern ",
  };
  for (const std::string& line : expected) EXPECT_TRUE(contains_line(list, line)) << line << "\n" << list;
}

// ---- Failed outputs and the library build ------------------------------------

TEST(FailedOutput, WriteErrorsAreFatalAndDevicesStay) {
  const auto object = assemble({" NAME T", " NOP", " END"}, "-S -c# -o /dev/full.");
  EXPECT_EQ(object.status, 3);
  EXPECT_NE(object.console.find("Could not write file: '/dev/full'"), std::string::npos) << object.console;
  const auto list = assemble({" NAME T", " NOP", " END"}, "-S -c# -l /dev/full.");
  EXPECT_EQ(list.status, 3);
  EXPECT_NE(list.console.find("Could not write file: '/dev/full'"), std::string::npos) << list.console;
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  // The stopped run leaves no object behind.
  EXPECT_FALSE(std::filesystem::exists(list.dir + "/t.r01"));
}

}  // namespace
