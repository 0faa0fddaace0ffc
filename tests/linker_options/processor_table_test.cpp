/*
 * Checks how the linker picks a processor, by name from -c or by family number from a module, and
 * what follows from the choice. A processor row points to a family row, which supplies the display
 * name and the extension suffix, while the processor row itself holds the default format.
 * Selection is global state, so tests reset it between choices. The rest covers the list shown for
 * unknown names, the processor groups and the column layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linker/driver/available_lists.h"
#include "linker/driver/column_list.h"
#include "linker/driver/files.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/overlap_settings.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_option.h"
#include "linker/driver/processor_tables.h"
#include "option_test_support.h"

namespace {

using options_test::capture;
using options_test::LinkerTest;

class ProcessorTest : public LinkerTest {};

// Rows as the processor table prints them, a few from each part of it.
TEST_F(ProcessorTest, TablesHoldTheirRows) {
  // family is an index into kFamilyTable and format is an output format code. Row 6 has no name;
  // the check below turns a null name into "-" on both sides, since a std::string must not be
  // built from null.
  struct Cpu {
    int row;
    const char* name;
    int family;
    int format;
    int flag_a;
    int flag_b;
  } cpus[] = {{0, "z8", 21, 1, 0, 0},      {1, "z80", 20, 1, 0, 0},    {6, nullptr, 8, 2, 0, 0},
              {46, "pic", 55, 20, 1, 1},  {47, "78000s", 34, 1, 1, 0}, {64, "ez80", 23, 2, 0, 1},
              {78, "rx", 50, 2, 0, 1},    {80, "stm8", 82, 2, 0, 1}};
  for (const Cpu& c : cpus) {
    const linker::CpuRow& row = linker::kCpuTable[c.row];
    EXPECT_EQ(row.name == nullptr ? std::string("-") : row.name, c.name ? c.name : "-") << c.row;
    EXPECT_EQ(row.family_row, c.family) << c.row;
    EXPECT_EQ(row.default_format, c.format) << c.row;
    EXPECT_EQ(row.flag_a, c.flag_a) << c.row;
    EXPECT_EQ(row.flag_b, c.flag_b) << c.row;
  }
  const linker::FamilyRow& z80 = linker::kFamilyTable[20];
  EXPECT_STREQ(z80.display_name, "Z80/64180");
  EXPECT_STREQ(z80.version, "4.00");
  // The family number is not the row index: family row 20 carries number 23. The module tests look
  // up 23 and arrive at processor row 1, whose family is row 20.
  EXPECT_EQ(z80.family_number, 23);
  EXPECT_STREQ(z80.suffix, "01");
  EXPECT_EQ(linker::kFamilyTable[72].version, nullptr);
  EXPECT_EQ(linker::kFamilyTable[72].family_number, -1);
  EXPECT_TRUE(linker::kFamilyTable[83].hidden);
  EXPECT_STREQ(linker::kMemoryTypeTable[26].name, "HUGEC");
  EXPECT_EQ(linker::kMemoryTypeTable[26].segment_type, 11);
}

TEST_F(ProcessorTest, NamesAliasesAndDerivedSettings) {
  // Letter case does not matter, and several names can share a row: "cf" and "68K" both select row
  // 11. The display name comes from the family, so "avr" is shown as "A90".
  struct Case {
    const char* argument;
    int row;
    const char* display;
  } cases[] = {
      {"z80", 1, "Z80/64180"}, {"Z80", 1, "Z80/64180"}, {"cf", 11, "ColdFire"},
      {"68K", 11, "ColdFire"}, {"6811", 19, "6811"},    {"6816", 30, "68HC16"},
      {"avr", 40, "A90"},      {"mk5", 54, "MK5"},      {"m32c", 53, "M16C/80"},
      {"hcs12", 41, "68HC12"}, {"stm8", 80, "STM8"},    {"78000s", 47, "78000"},
  };
  for (const Case& c : cases) {
    linker::reset_run_state();
    auto run = capture([&] { linker::handle_cpu_option(c.argument); });
    ASSERT_EQ(run.status, -1) << c.argument << run.output;
    EXPECT_EQ(linker::selected_cpu_row(), c.row) << c.argument;
    EXPECT_EQ(linker::cpu_display_name(c.row), c.display) << c.argument;
  }

  linker::reset_run_state();
  linker::handle_cpu_option("z80");
  EXPECT_EQ(linker::main_output_request().format_code, 1);
  // Family suffix "01" follows a letter for the kind of file: r01 for object files, a01 for the
  // default output.
  EXPECT_EQ(linker::object_file_extension(), "r01");
  EXPECT_EQ(linker::default_output_extension(), "a01");
  EXPECT_EQ(linker::overlap_check_settings, 0);

  linker::reset_run_state();
  linker::handle_cpu_option("8051");
  EXPECT_EQ(linker::overlap_check_settings, 3);
  EXPECT_EQ(linker::object_file_extension(), "r03");
}

TEST_F(ProcessorTest, UnknownNamesListTheVisibleProcessors) {
  auto run = capture([] { linker::handle_cpu_option("foo"); });
  EXPECT_EQ(run.status, 3);
  const std::string list = linker::list_available_cpus();
  EXPECT_EQ(run.output, "Error[e45]: Unknown CPU foo encountered in -c\n" + list +
                            options_test::kFatalLine);
  // rfind with position 0 can match only at the start, so this tests a prefix without searching
  // the whole list.
  EXPECT_EQ(list.rfind("\nAvailable CPUs:\n    16032    1802     6301     65000    6502     "
                       "65k      6801     \n",
                       0),
            0u);
  EXPECT_NE(list.find("\n    u8       v850     x51      z8       z80      z8002    \n"),
            std::string::npos);
  // Hidden processors are left out of the list but can still be selected: "stm8" picks row 80 in
  // the test above.
  for (const char* hidden : {"pcop8", "uc07", "mrkiii", "stm8"}) {
    EXPECT_EQ(list.find(std::string(" ") + hidden + " "), std::string::npos) << hidden;
  }
  int names = 0;
  // Counts the words after the heading. Index 16 is the newline that ends "\nAvailable CPUs:\n",
  // so the heading's own words are skipped. Each step finds the end of the current word and then
  // the start of the next; after the last name only blanks remain and the search returns npos.
  for (std::size_t at = list.find_first_not_of(" \n", 16); at != std::string::npos;
       at = list.find_first_not_of(" \n", list.find_first_of(" \n", at))) {
    ++names;
  }
  EXPECT_EQ(names, 76);

  linker::reset_run_state();
  // The source changes how the message ends: it names the environment variable instead of -c. It
  // is set back before the checks so that later options count as command line input again.
  linker::set_option_source(linker::OptionSource::kEnvironment);
  auto environment = capture([] { linker::handle_cpu_option("foo"); });
  linker::set_option_source(linker::OptionSource::kCommandLine);
  EXPECT_EQ(environment.output.substr(0, environment.output.find('\n')),
            "Error[e45]: Unknown CPU foo encountered in environment variable TOVIK_CPU");
}

TEST_F(ProcessorTest, ModulesSelectThroughTheRemappedFamilyNumber) {
  EXPECT_EQ(linker::cpu_table_index(4), 1);    // old Z80 number, remapped to 23
  EXPECT_EQ(linker::cpu_table_index(23), 1);
  EXPECT_EQ(linker::cpu_table_index(1), 3);    // 8051, remapped to 14
  EXPECT_EQ(linker::cpu_table_index(3), 19);   // 6811, remapped to 31
  EXPECT_EQ(linker::cpu_table_index(17), 47);  // 78000 1.00 is 3.00: first row "78000s"
  // -1 is also the number stored in kFamilyTable[72], yet looking it up finds no processor.
  EXPECT_EQ(linker::cpu_table_index(-1), -1);
  EXPECT_EQ(linker::cpu_table_index(999), -1);

  linker::select_cpu_from_module(4);
  EXPECT_EQ(linker::selected_cpu_row(), 1);
  auto run = capture([] { linker::select_cpu_from_module(999); });
  // Unlike cpu_table_index(), which returns -1, selecting by an unknown number stops the run and
  // prints the processor list.
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e57]: No CPU defined\n" + linker::list_available_cpus() +
                            options_test::kFatalLine);
}

TEST_F(ProcessorTest, ProcessorGroups) {
  for (int row : {3, 15, 27, 34}) EXPECT_TRUE(linker::cpu_in_set_a(row)) << row;
  for (int row : {46, 59, 68, 71, 73}) EXPECT_TRUE(linker::cpu_in_set_b(row)) << row;
  // Row 47 belongs to neither set although its neighbour 46 is in set b, so membership cannot be
  // read off a range of rows.
  for (int row : {0, 1, 47, 78, 99}) EXPECT_FALSE(linker::cpu_in_set_a_or_b(row)) << row;
  EXPECT_TRUE(linker::cpu_in_set_a_or_b(68));
}

TEST_F(ProcessorTest, ColumnsFitSeventyCharacters) {
  // One-letter names still get columns six characters wide, trailing blanks included, and an empty
  // list gives just the opening newline.
  EXPECT_EQ(linker::list_in_columns({"b", "a"}), "\n    a     b     \n");
  EXPECT_EQ(linker::list_in_columns({}), "\n");
  // Width 12 + 2 = 14 gives 5 to a line; sorting is by bytes ("B" < "a").
  const std::string pad(13, ' ');
  EXPECT_EQ(linker::list_in_columns({"a", "B", "c", "d", "e", "twelve-chars"}),
            "\n    B" + pad + "a" + pad + "c" + pad + "d" + pad + "e" + pad +
                "\n    twelve-chars  \n");
}

}  // namespace
