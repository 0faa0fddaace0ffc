#include "linker/driver/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "linker/driver/argument_list.h"
#include "linker/driver/option_table.h"
#include "tests/linker_driver/run_capture.h"

namespace {

using linker_test::capture;
using linker_test::kFatalLine;

const char* const kVariables[] = {"TOVIK_PAGE", "TOVIK_CPU", "TOVIK_FORMAT", "TOVIK_COLUMNS",
                                  "TOVIK_ENVPAR"};

class EnvironmentTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    for (const char* name : kVariables) unsetenv(name);
  }
  void TearDown() override {
    for (const char* name : kVariables) unsetenv(name);
    LinkerRunTest::TearDown();
  }
};

TEST_F(EnvironmentTest, DefaultsWithoutVariables) {
  auto run = capture([] { linker::read_environment(); });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(linker::list_page_length(), 0u);
  EXPECT_EQ(linker::list_width(), 80u);
}

TEST_F(EnvironmentTest, PageAndColumnsTakeTheirRanges) {
  struct Case {
    const char* name;
    const char* value;
    std::uint32_t page;
    std::uint32_t width;
    const char* error;  // null: accepted
  } cases[] = {
      {"TOVIK_PAGE", "10", 10, 80, nullptr},
      {"TOVIK_PAGE", "150xyz", 150, 80, nullptr},
      {"TOVIK_PAGE", "9", 0, 0,
       "Error[e33]: Faulty value in environment variable TOVIK_PAGE: 9, (range is 10-150)\n"},
      {"TOVIK_PAGE", "151", 0, 0,
       "Error[e33]: Faulty value in environment variable TOVIK_PAGE: 151, (range is 10-150)\n"},
      {"TOVIK_PAGE", "x", 0, 0,
       "Error[e51]: Decimal value expected in option in environment variable TOVIK_PAGE: x\n"},
      {"TOVIK_COLUMNS", "300", 0, 300, nullptr},
      {"TOVIK_COLUMNS", "80", 0, 80, nullptr},
      {"TOVIK_COLUMNS", "301", 0, 0,
       "Error[e44]: Faulty value in environment variable TOVIK_COLUMNS: 301, (range 80-300)\n"},
      {"TOVIK_COLUMNS", "79", 0, 0,
       "Error[e44]: Faulty value in environment variable TOVIK_COLUMNS: 79, (range 80-300)\n"},
      {"TOVIK_COLUMNS", "99999999999", 0, 0,
       "Error[e52]: Overflow on value in option in environment variable TOVIK_COLUMNS: 99999999999\n"},
  };
  for (const Case& c : cases) {
    linker::reset_run_state();
    setenv(c.name, c.value, 1);
    auto run = capture([] { linker::read_environment(); });
    unsetenv(c.name);
    if (c.error == nullptr) {
      EXPECT_EQ(run.status, -1) << c.name << "=" << c.value << run.output;
      EXPECT_EQ(linker::list_page_length(), c.page) << c.value;
      EXPECT_EQ(linker::list_width(), c.width) << c.value;
    } else {
      EXPECT_EQ(run.status, 3) << c.value;
      EXPECT_EQ(run.output, std::string(c.error) + kFatalLine) << c.value;
    }
  }
}

TEST_F(EnvironmentTest, PageOptionOverridesTheVariable) {
  setenv("TOVIK_PAGE", "20", 1);
  linker::OptionTable table;
  auto run = capture([&] {
    linker::read_environment();
    table.parse(linker::argument_list_from_words({"tovik", "-p150", "x.r01"}));
  });
  EXPECT_EQ(run.status, -1) << run.output;
  EXPECT_EQ(linker::list_page_length(), 150u);
}

TEST_F(EnvironmentTest, PageOptionErrors) {
  for (const char* word : {"-p9", "-p151", "-p1x", "-p99999999999999"}) {
    linker::reset_run_state();
    linker::OptionTable table;
    auto run = capture([&] { table.parse(linker::argument_list_from_words({"tovik", word, "x.r01"})); });
    EXPECT_EQ(run.status, 3) << word;
    EXPECT_EQ(run.output, "Error[e33]: Faulty value " + std::string(word) + ", (range is 10-150)\n" +
                              kFatalLine);
  }
}

TEST_F(EnvironmentTest, EnvparWordsComeRightAfterTheProgramName) {
  setenv("TOVIK_ENVPAR", "-Fmotorola  x.r01", 1);
  char program[] = "tovik", first[] = "a.r01", second[] = "-S";
  char* argv[] = {program, first, second};
  linker::ArgumentWord* list = nullptr;
  auto run = capture([&] { list = linker::build_argument_list(3, argv); });
  ASSERT_EQ(run.status, -1);
  std::vector<std::string> words;
  std::vector<int> markers;
  for (auto* w = list; w != nullptr; w = w->next) {
    words.push_back(w->text);
    markers.push_back(w->markers);
    EXPECT_FALSE(w->position().file.has_value());
  }
  EXPECT_EQ(words, (std::vector<std::string>{"tovik", "-Fmotorola", "x.r01", "a.r01", "-S"}));
  EXPECT_EQ(markers, (std::vector<int>{0, 1, 2, 0, 0}));
  EXPECT_EQ(list->next->next->position().column, 13u);
}

TEST_F(EnvironmentTest, EmptyEnvparStopsTheRun) {
  setenv("TOVIK_ENVPAR", "", 1);
  char program[] = "tovik", first[] = "-v";
  char* argv[] = {program, first};
  auto run = capture([&] { linker::build_argument_list(2, argv); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output,
            std::string("Error[e55]: Extended command line variable TOVIK_ENVPAR is empty\n") + kFatalLine);
}

}  // namespace
