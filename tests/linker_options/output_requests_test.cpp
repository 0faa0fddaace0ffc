/*
 * Runs option words through the linker and checks the output files they ask for: format,
 * extension, file name and variant, plus the errors and warnings on the way. Options fill global
 * request records; apply_format_defaults() and then finish_output_requests() complete them and
 * build the list that requests() prints. Some tests stop after the options to look at the raw
 * records, others go through finished(). Because the state is global, restart() separates one set
 * of options from the next.
 */
#include "linker/driver/output_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linker/driver/memory_types.h"
#include "linker/driver/option_flags.h"
#include "linker/output/format_tables.h"
#include "linker/output/path_copy.h"
#include "option_test_support.h"

namespace {

using linker::OutputRequest;
using options_test::Captured;

class OutputRequestsTest : public options_test::LinkerTest {
 protected:
  // Options, then the driver's format defaults and the finishing step.
  Captured finished(std::vector<std::string> words) {
    // An error in the options ends the run before the finishing steps, so that capture is returned
    // as it is. Otherwise the result holds only what the finishing steps print, and text printed
    // while the options were read is dropped.
    Captured run = run_options(std::move(words));
    if (run.status != -1) return run;
    return options_test::capture([] {
      linker::apply_format_defaults();
      linker::finish_output_requests();
    });
  }
  // "code:extension:file" per request of the output list.
  static std::vector<std::string> requests() {
    // "-" stands for an unset extension or file name, and an override follows a dot:
    // -Ointel-extended=.h86 gives "2:-:-.h86".
    std::vector<std::string> out;
    for (const OutputRequest* r = linker::output_list(); r != nullptr; r = r->next) {
      out.push_back(std::to_string(r->format_code) + ":" + r->extension.value_or("-") + ":" +
                    r->file_name.value_or("-") +
                    (r->extension_override ? "." + *r->extension_override : ""));
    }
    return out;
  }
};

TEST_F(OutputRequestsTest, TheListInWritingOrder) {
  // The list is not sorted by format code, as 1, 60, 3 shows. -r replaces the z80's default format
  // instead of adding a request, and the processor turns its extension from dbg into d01. The
  // number after "-r," picks another format: 10 gives 48, 5 gives 31. A name with a leading dot is
  // taken as an extension in .h86, but as a path once a slash or backslash follows.
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> expected;
  } cases[] = {
      {{"-cz80"}, {"1:-:-"}},
      {{"-cz80", "-o", "out/prog.hex"}, {"1:-:out/prog.hex"}},
      // Equal order keys keep the order given, the main request first.
      {{"-Fmotorola", "-Ointel-standard,0=x.hex"}, {"3:-:-", "1:-:x.hex"}},
      {{"-cz80", "-Oraw-binary=b.bin", "-Omotorola=a.s"}, {"1:-:-", "60:-:b.bin", "3:-:a.s"}},
      {{"-cz80", "-Ointel-extended=../out/x"}, {"1:-:-", "2:-:../out/x"}},
      {{"-cz80", "-Ointel-extended=.h86"}, {"1:-:-", "2:-:-.h86"}},
      {{"-cz80", "-Ointel-extended=./out/x.hex"}, {"1:-:-", "2:-:./out/x.hex"}},
      {{"-cz80", "-Ointel-extended=.\\x.hex"}, {"1:-:-", "2:-:.\\x.hex"}},
      {{"-r"}, {"20:dbg:-"}},
      {{"-cz80", "-r"}, {"20:d01:-"}},
      {{"-cz80", "-r,10"}, {"48:d01:-"}},
      {{"-r,5", "-Fmotorola"}, {"31:dbg:-"}},
      {{"-Fvorda8"}, {"39:dbg:-"}},
      {{"-FIntel-Standard"}, {"1:-:-"}},
  };
  for (const Case& c : cases) {
    restart();
    Captured run = finished(c.words);
    ASSERT_EQ(run.status, -1) << c.words.front() << run.output;
    EXPECT_EQ(requests(), c.expected) << c.words.back();
  }
}

TEST_F(OutputRequestsTest, Errors) {
  struct Case {
    std::vector<std::string> words;
    const char* first_line;
  } cases[] = {
      {{"-Fnope"}, "Error[e47]: Unknown format 'nope' encountered in -F"},
      {{"-cz80", "-Onope=x"}, "Error[e47]: Unknown format 'nope' encountered in -Onope=x"},
      {{"-cz80", "-O" + std::string(100, 'a')}, "Error[e47]: Unknown format '"},
      {{"-cz80", "-r,1"}, "Error[e39]: Illegal character specified in option -r,1"},
      {{"-cz80", "-r,05"}, "Error[e39]: Illegal character specified in option -r,05"},
      {{"-cz80", "-rab"}, "Error[e39]: Illegal character specified in option -rab"},
      {{"-cz80", "-Yzz1"}, "Error[e81]: Unknown flag in extended format option -Yzz1"},
      {{"-cz80", "-Y100000000"}, "Error[e81]: Unknown flag in extended format option -Y100000000"},
      {{"-Fmotorola", "-Y1"}, "Error[e81]: Unknown flag in extended format option -Y1"},
      {{"-Fintel-standard", "-y1"}, "Error[e81]: Unknown flag in extended format option -y1"},
      {{"-cz80", "-y,2"}, "Error[e81]: Unknown flag in extended format option -y,2"},
      {{"-Fdebug", "-Y0"}, "Error[e81]: Unknown flag in extended format option -Y0"},
      {{"-c1802"}, "Error[e58]: No format defined"},
      {{}, "Error[e58]: No format defined"},
  };
  for (const Case& c : cases) {
    restart();
    Captured run = finished(c.words);
    EXPECT_EQ(run.status, 3) << c.first_line;
    // Only as many characters as first_line holds are compared, so the case with 100 letters is
    // checked up to the opening quote and leaves open how the long name is printed.
    EXPECT_EQ(run.output.substr(0, std::string(c.first_line).size()), c.first_line);
  }
}

TEST_F(OutputRequestsTest, ModifierListsOfTheFormats) {
  // The whole output is compared: the modifier list ends it, with no fatal line after it, although
  // the run stops with status 3.
  Captured run = finished({"-Fintel-standard", "-Y7"});
  EXPECT_EQ(run.output,
            "Error[e81]: Unknown flag in extended format option -Y7\n"
            "\nAvailable modifiers for this format:\n"
            "  0   End only with :00000001FF\n"
            "  1   End with PGMENTRY, else :00000001FF\n");
  EXPECT_EQ(run.status, 3);

  restart();
  run = finished({"-Fmotorola", "-Y1"});
  EXPECT_EQ(run.output, "Error[e81]: Unknown flag in extended format option -Y1\n"
                        "No format variants exist for this format");

  // Under "-B" the error would let the run go on; the modifier check stops.
  restart();
  run = finished({"-B", "-Fmotorola", "-Yq"});
  EXPECT_EQ(run.status, 3);

  // What is accepted depends on the format: intel-extended takes 1 where motorola refuses it, and
  // debug takes # but refuses 0.
  for (const char* good : {"-Y1", "-Y0", "-Y01", "-Y"}) {
    restart();
    run = finished({"-Fintel-extended", good});
    EXPECT_EQ(run.status, -1) << good << run.output;
  }
  restart();
  run = finished({"-Fdebug", "-Y#"});
  EXPECT_EQ(run.status, -1) << run.output;
  EXPECT_EQ(linker::main_output_request().variant.vorda_version, 1);
}

TEST_F(OutputRequestsTest, VariantRecords) {
  // Only the options are run here, so the records are seen before the finishing steps can refuse a
  // modifier. A single character is kept both as itself and as a hexadecimal number, 'A' and 10,
  // while the two digits of 12 give number 0x12 and character 0.
  ASSERT_EQ(run_options({"-cz80", "-YA"}).status, -1);
  const linker::VariantRecord& main_variant = linker::main_output_request().variant;
  EXPECT_EQ(main_variant.character, 'A');
  EXPECT_EQ(main_variant.number, 10);
  EXPECT_STREQ(main_variant.option, "-Y");

  restart();
  ASSERT_EQ(run_options({"-cz80", "-Y12"}).status, -1);
  EXPECT_EQ(linker::main_output_request().variant.number, 0x12);
  EXPECT_EQ(linker::main_output_request().variant.character, 0);

  restart();
  // Text before the comma belongs to the main output, text after it to the second file. In ",2"
  // the first part is empty, so the main request gets no text, and argument keeps the comma.
  ASSERT_EQ(run_options({"-cz80", "-y,2"}).status, -1);
  EXPECT_FALSE(linker::main_output_request().variant.text);
  EXPECT_EQ(linker::debug_output_request().variant.character, '2');
  EXPECT_EQ(linker::debug_output_request().variant.argument, ",2");

  restart();
  ASSERT_EQ(run_options({"-cz80", "-yabc,xyz", "-rT"}).status, -1);
  EXPECT_EQ(linker::main_output_request().variant.text.value_or(""), "abc");
  EXPECT_EQ(linker::debug_output_request().variant.text.value_or(""), "xyz");
  EXPECT_EQ(linker::debug_output_character(), 'T');

  // "-y" alone leaves the second file without a variant.
  restart();
  ASSERT_EQ(run_options({"-cz80", "-yabc"}).status, -1);
  EXPECT_EQ(linker::debug_output_request().variant.character, 0);
  EXPECT_FALSE(linker::debug_output_request().variant.text);
}

TEST_F(OutputRequestsTest, WarningsOfTheFinishingStep) {
  // The later -F wins. Since finished() returns just the output of the finishing steps, this also
  // shows that w32 is printed there and not while the second -F is read.
  Captured run = finished({"-Fmotorola", "-Fintel-standard"});
  EXPECT_EQ(run.output, "Warning[w32]: Format option set more than once. Using intel-standard format\n");

  restart();
  // The steps are spelled out because the address translation has to be noted after the options
  // are read and before the requests are finished, a point finished() gives no access to.
  ASSERT_EQ(run_options({"-Fdebug", "-Omotorola=m"}).status, -1);
  linker::note_address_translation_in_use();
  run = options_test::capture([] {
    linker::apply_format_defaults();
    linker::finish_output_requests();
  });
  EXPECT_EQ(run.output,
            "Warning[w69]: Address translation (-M, -b# or -b@) has no effect on the output format "
            "'debug'. The output file will be generated but noaddress translation will be "
            "performed.\n");

  restart();
  ASSERT_EQ(run_options({"-Fintel-standard"}).status, -1);
  // One relocation area is enough to stop intel-standard with e136, whereas address translation
  // above drew only a warning for debug.
  linker::declare_relocation_area("ROM", linker::VoArea::Get(1, "ROM"), 16);
  run = options_test::capture([] {
    linker::apply_format_defaults();
    linker::finish_output_requests();
  });
  EXPECT_EQ(run.error(), 136);
  EXPECT_NE(run.output.find("The output format 'intel-standard' does not support"),
            std::string::npos);
}

TEST_F(OutputRequestsTest, NamesAndLimits) {
  EXPECT_EQ(linker::default_output_name(), "aout");

  restart();
  // The default name keeps the directory and loses the extension. The second file's request
  // receives the -o name in full.
  ASSERT_EQ(run_options({"-cz80", "-o", "out/prog.hex"}).status, -1);
  EXPECT_EQ(linker::default_output_name(), "out/prog");
  EXPECT_EQ(linker::debug_output_request().file_name.value_or(""), "out/prog.hex");

  restart();
  // With no -o given, the file name of a -O request supplies the default name.
  ASSERT_EQ(run_options({"-cz80", "-Oraw-binary=img/a.bin"}).status, -1);
  EXPECT_EQ(linker::default_output_name(), "img/a");

  EXPECT_EQ(linker::normalize_path_copy("a//b/c.x"), "a//b/c.x");
  EXPECT_EQ(linker::normalize_path_copy("c.x"), "c.x");
  EXPECT_EQ(linker::normalize_path_copy(""), "");

  // The limit follows the current format, so the format must be set before each query. 0x10000 is
  // 64 KiB and 0x1000000 is 16 MiB; formats 2 and 20 report 0.
  const std::pair<int, std::uint64_t> limits[] = {{1, 0x10000}, {2, 0}, {3, 0x1000000}, {20, 0}};
  for (auto [code, limit] : limits) {
    linker::set_current_output_format(code);
    EXPECT_EQ(linker::format_address_limit().Magnitude(), limit) << code;
  }
  EXPECT_STREQ(linker::format_name(20), "debug");
  EXPECT_STREQ(linker::format_name(48), "vorda10");
  EXPECT_STREQ(linker::format_name(52), "unknown");
  EXPECT_STREQ(linker::format_name(51), "unknown");
}

}  // namespace
