// "-M", "-U", "-V", "-H", "-h", "-J" and "--image_input": the records they
// make and their errors.
#include <string>
#include <vector>

#include "linker/driver/address_options.h"
#include "linker/driver/checksum_requests.h"
#include "linker/driver/filler_options.h"
#include "linker/driver/image_input_option.h"
#include "linker/driver/input_files.h"
#include "linker/driver/memory_types.h"
#include "linker/driver/output_requests.h"
#include "linker/input/name_trees.h"
#include "tests/linker_placement_options/option_run.h"

namespace {

using placement_options_test::kFatalLine;
using placement_options_test::OptionRunTest;

using AddressFillTest = OptionRunTest;

// The explanation is followed directly by the closing fatal line, with no line break added. An
// empty explanation leaves just the first line and the closing one.
std::string e106(const std::string& word, const std::string& explanation) {
  return "Error[e106]: Syntax error or bad argument in " + word + "\n" + explanation + kFatalLine;
}

TEST_F(AddressFillTest, AddressTranslationPairsByteCounts) {
  // The right side may be split as long as the totals agree: 8000-BFFF is 0x4000 bytes, and the
  // two ranges on the right are 0x2000 each.
  auto result = run({"-M(CODE)0-FFFF=10000-1FFFF", "-M8000-BFFF=10000-11FFF,20000-21FFF"});
  // -1 is the status of a run whose options were all accepted. Rejected ones end with a real exit
  // status, such as the 3 in ChecksumErrors.
  ASSERT_EQ(result.status, -1) << result.output;
  ASSERT_EQ(linker::address_translation_pairs().size(), 2u);
  EXPECT_EQ(linker::address_translation_pairs()[1].right.size(), 2u);
  EXPECT_TRUE(linker::output_request_settings().address_translation);
  // Options pile up in global settings, so the fixture's SetUp is called by hand between two
  // command lines within one test.
  SetUp();
  // The left side covers 0x100 bytes, the two right ranges together 0x200.
  expect_stop({"-M0-FF=100-1FF,300-3FF"},
              "Error[e134]: The left and right address ranges do not cover the same number of "
              "bytes: \"-M0-FF=100-1FF,300-3FF\"\n" + std::string(kFatalLine));
  SetUp();
  // Without a "=" there is no right side at all. That is a syntax error, not a mismatch of sizes.
  expect_stop({"-M0-FF"}, e106("-M0-FF", ""));
}

TEST_F(AddressFillTest, AddressSharingTakesTheLeftAreaByDefault) {
  auto result = run({"-U(CODE)0-FF=(DATA)0-FF", "-U(DATA)100-1FF=200-2FF"});
  ASSERT_EQ(result.status, -1) << result.output;
  const auto& pairs = linker::address_sharing_pairs();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_NE(pairs[0].left[0].area, pairs[0].right[0].area);
  // The second option names no area on the right, so the right side takes the left one's, DATA,
  // and not some fixed default.
  EXPECT_EQ(pairs[1].left[0].area, pairs[1].right[0].area);
  // Callers share one table: repeated calls must return the same object.
  EXPECT_EQ(&linker::address_sharing_table(), &linker::address_sharing_table());
  SetUp();
  expect_stop({"-U0-FF=0-1FF"},
              "Error[e134]: The left and right address ranges do not cover the same number of "
              "bytes: \"-U0-FF=0-1FF\"\n" + std::string(kFatalLine));
}

TEST_F(AddressFillTest, RelocationAreas) {
  // The -V options come first because -Z then uses RAM as an area name, which exists only through
  // the second -V. The number after the comma is the count of address bits.
  auto result = run({"-V(CODE)ROMAREA,16", "-V(DATA)RAM,8", "-Z(RAM)X=0-FF"});
  ASSERT_EQ(result.status, -1) << result.output;
  EXPECT_EQ(linker::memory_address_bits(linker::VoArea::Get(1, "ROMAREA")), 16);
  EXPECT_EQ(linker::memory_address_bits(linker::VoArea::Get(2, "RAM")), 8);
  struct Case {
    std::string word;
    std::string output;
  };
  // A word may hold several options separated by a space. The duplicate case needs two, as the
  // first definition alone is valid.
  const std::vector<Case> cases = {
      {"-V(CODE)R,16 -V(CODE)R,16", "Error[e137]: Duplicate relocation area: \"-V(CODE)R,16\"\n" +
                                        std::string(kFatalLine)},
      {"-V(CODE)", e106("-V(CODE)", "")},
      {"-V(CODE)R:1", e106("-V(CODE)R:1", "")},
      {"-V(CODE)R,16x", e106("-V(CODE)R,16x", "")},
      {"-VCODE", e106("-VCODE", "")},
      {"-V(CODE", e106("-V(CODE", "")},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<std::string> words;
    // Splits at the spaces. For the last option find returns npos, substr then takes the rest, and
    // at becomes npos too, which ends the loop.
    for (std::size_t at = 0, next; at != std::string::npos; at = next == std::string::npos ? next : next + 1) {
      next = c.word.find(' ', at);
      words.push_back(c.word.substr(at, next - at));
    }
    expect_stop(words, c.output);
  }
}

TEST_F(AddressFillTest, FillerBytes) {
  auto result = run({"-HABC", "-h(CODE)0-FF,200-2FF", "-h100-1FF"});
  ASSERT_EQ(result.status, -1) << result.output;
  const linker::filler_settings& f = linker::filler();
  // An odd number of digits is filled up with a zero on the left, so ABC becomes 0A BC and not AB
  // 0C.
  EXPECT_EQ(f.bytes, (std::vector<std::uint8_t>{0x0A, 0xBC}));
  EXPECT_TRUE(f.given);
  EXPECT_FALSE(f.code_fill);
  // Each -h makes one entry however many ranges it lists, so three ranges give two entries.
  ASSERT_EQ(f.fill_ranges.size(), 2u);
  EXPECT_EQ(f.fill_ranges[0].ranges.size(), 2u);
  // The second -h names no segment type and gets 1, the number of CODE.
  EXPECT_EQ(f.fill_ranges[1].segment_type, 1);
  EXPECT_EQ(linker::filler_byte_at(linker::CheckedInt64::FromUnsigned32(0)), 0x0A);
  // The address picks the byte, so the pattern does not restart with each range: 0x1001 is odd and
  // takes the second of the two bytes.
  EXPECT_EQ(linker::filler_byte_at(linker::CheckedInt64::FromUnsigned32(0x1001)), 0xBC);
  SetUp();
  // "-hc" is a flag and not a range: it sets code_fill and adds nothing to fill_ranges.
  run({"-HAB", "-hc"});
  EXPECT_EQ(linker::filler().bytes, std::vector<std::uint8_t>{0xAB});
  EXPECT_TRUE(linker::filler().code_fill);
  EXPECT_TRUE(linker::filler().fill_ranges.empty());
}

TEST_F(AddressFillTest, FillerErrors) {
  expect_stop({"-HXY"}, "Error[e39]: Illegal character specified in option -HXY\n" + std::string(kFatalLine));
  SetUp();
  // 100 alone has no end address, and filling needs one. This message comes without the closing
  // fatal line, unlike its neighbours.
  expect_stop({"-H00", "-h(CODE)100"}, "Error[e103]: Ranges must be closed in -h(CODE)100\n");
  SetUp();
  expect_stop({"-H00", "-h0-FF;"}, "Error[e39]: Illegal character specified in option -h0-FF;\n" +
                                      std::string(kFatalLine));
  SetUp();
  // The ranges are valid here, but without -H there are no bytes to fill them with.
  expect_stop({"-h0-FF"}, "Error[e30]: Option -h also requires the -H option\n" + std::string(kFatalLine));
}

TEST_F(AddressFillTest, ChecksumDefaults) {
  // Only size and algorithm are given, so every other field shows its default.
  auto result = run({"-H00", "-J2,crc16"});
  ASSERT_EQ(result.status, -1) << result.output;
  ASSERT_EQ(linker::checksum_requests().size(), 1u);
  const linker::checksum_request& r = linker::checksum_requests()[0];
  EXPECT_EQ(r.size, 2);
  EXPECT_EQ(r.algorithm, linker::kChecksumCrc16);
  // The polynomial is stored with its leading bit: 0x11021 has bit 16 set, although the checksum
  // is 16 bits wide.
  EXPECT_EQ(r.polynomial, 0x11021u);
  EXPECT_EQ(r.complement, 0u);
  EXPECT_FALSE(r.mirror);
  EXPECT_EQ(r.symbol, "__checksum");
  EXPECT_TRUE(r.symbol_not_given);
  EXPECT_EQ(r.segment, "CHECKSUM");
  // Alignment is kept as a power of two, so exponent 0 means 1 byte.
  EXPECT_EQ(r.alignment_exponent, 0);
  EXPECT_EQ(r.initial, 0u);
  EXPECT_TRUE(r.ranges.empty());
  EXPECT_TRUE(linker::checksum_commands_exist());
}

TEST_F(AddressFillTest, ChecksumWithAllFields) {
  // The fields are size, algorithm, flags, symbol, segment, alignment and initial value, and an
  // empty one keeps its default. After "=" come the ranges, and "==" sets one_range_at_a_time.
  auto result = run({"-H00", "-J2,crc16,,,,,m#FFFF=0-7FFF;(DATA)0-FF",
                     "-J4,crc=.79764919,2m,sym,SEG,8,.10==1000-1FFF,{S}", "-J1,sum,1"});
  ASSERT_EQ(result.status, -1) << result.output;
  ASSERT_EQ(linker::checksum_requests().size(), 3u);
  const linker::checksum_request& a = linker::checksum_requests()[0];
  EXPECT_TRUE(a.initial_mirrored);
  EXPECT_TRUE(a.initial_bytewise);
  EXPECT_EQ(a.initial, 0xFFFFu);
  ASSERT_EQ(a.ranges.size(), 2u);
  EXPECT_EQ(a.ranges[0].last.Signed(), 0x7FFF);
  // The second range names DATA and the first names nothing, so the two end up in different areas.
  EXPECT_NE(a.ranges[0].area, a.ranges[1].area);
  EXPECT_FALSE(a.one_range_at_a_time);
  const linker::checksum_request& b = linker::checksum_requests()[1];
  EXPECT_EQ(b.algorithm, linker::kChecksumCrcPolynomial);
  // A leading dot marks a decimal number. Without it the digits would be read as hexadecimal, as
  // with the FFFF above.
  EXPECT_EQ(b.polynomial, 79764919u);
  EXPECT_EQ(b.complement, 2u);
  EXPECT_TRUE(b.mirror);
  EXPECT_EQ(b.symbol, "sym");
  EXPECT_FALSE(b.symbol_not_given);
  EXPECT_EQ(b.segment, "SEG");
  // 8 is 2 to the power of 3.
  EXPECT_EQ(b.alignment_exponent, 3);
  // ".10" is decimal and gives 10, whereas a plain 10 would give 16.
  EXPECT_EQ(b.initial, 10u);
  EXPECT_TRUE(b.one_range_at_a_time);
  // A name in braces stands for a segment and is collected apart from the address ranges.
  EXPECT_EQ(b.segments, std::vector<std::string>{"S"});
  EXPECT_EQ(linker::checksum_requests()[2].complement, 1u);
  EXPECT_EQ(linker::checksum_requests()[2].algorithm, linker::kChecksumSum);
}

TEST_F(AddressFillTest, ChecksumErrors) {
  struct Case {
    std::string argument;
    std::string explanation;
  };
  // The texts show how far the parser got: a bad range list is quoted from the range that fails,
  // so "0-FF;0-FF)" reports only its second part. 100000000 has nine hexadecimal digits and no
  // longer fits in 32 bits. The last case has one comma too many and gets no explanation.
  const std::vector<Case> cases = {
      {"3,sum", "  Size must be 1, 2, or 4: '3'"},
      {"2", "  No algorithm specified"},
      {"2,", "  No algorithm specified"},
      {"2=0-FF", "  No algorithm specified"},
      {"2,md5", "  Unknown algorithm: \"md5\""},
      {"2,sum,12", "  More than one complement specifier: '12'"},
      {"2,sum,x", "  Unknown flag: 'x'"},
      {"2,sum,,,,3", "   Alignment is not a power of two: 3"},
      {"2,sum,,,,0", "   Alignment is not a power of two: 0"},
      {"2,crc=100000000", "Number out of range: 100000000"},
      {"2,sum=0-FF;0-FF)", "Problem in range list: \"0-FF)\""},
      {"2,sum=[0-FF", "Problem in range list: \"[0-FF\""},
      {"2,sum,,,,,,", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::string word = "-J" + c.argument;
    placement_options_test::Captured result = run({"-H00", word});
    EXPECT_EQ(result.status, 3) << word;
    // Searches instead of comparing the whole output, so other messages around the expected one do
    // not matter.
    EXPECT_NE(result.output.find(e106(word, c.explanation)), std::string::npos) << result.output;
  }
  SetUp();
  // The size is read as decimal, while the polynomial in the next case is read as hexadecimal,
  // which is why 2x and 1g name different number bases.
  expect_stop({"-H00", "-J2x,sum"},
              "Error[e51]: Decimal value expected in option -J2x,sum\n  \"2x\"" + std::string(kFatalLine));
  SetUp();
  expect_stop({"-H00", "-J2,crc=1g"},
              "Error[e51]: Hexadecimal value expected in option -J2,crc=1g\n  \"1g\"" +
                  std::string(kFatalLine));
  SetUp();
  // 100 is hexadecimal here, that is 256, one more than a 1-byte checksum can hold. Read as
  // decimal it would fit.
  expect_stop({"-H00", "-J1,sum,,,,,100"},
              "Error[e161]: The checksum command defined in -J1,sum,,,,,100 specifies an initial "
              "value that does not fit in the size of the checksum.\n");
  SetUp();
  expect_stop({"-J1,sum"}, "Error[e30]: Option -J also requires the -H option\n" + std::string(kFatalLine));
}

TEST_F(AddressFillTest, ImageInputMakesModulePartAndEntry) {
  auto result = run({"--image_input=boot.bin,BOOT,IMAGE,4", "--image_input=b2.bin,B2,IMAGE,1"});
  ASSERT_EQ(result.status, -1) << result.output;
  ASSERT_EQ(linker::image_inputs().size(), 2u);
  const linker::image_input& image = linker::image_inputs()[0];
  EXPECT_STREQ(image.file->name, "boot.bin");
  // The mask tests this one flag and lets the file carry others as well.
  EXPECT_EQ(image.file->kind_flags & linker::kInputImageFile, linker::kInputImageFile);
  EXPECT_EQ(image.file->first_module, image.module);
  // The leading space belongs to the made-up module name. The number counts the images from 0.
  EXPECT_STREQ(image.module->name_node->name, " Image file 0");
  EXPECT_EQ(image.module->name_node->module, image.module);
  EXPECT_EQ(image.module->program_flag, 1);
  EXPECT_EQ(image.module->first_part, image.part);
  // The image's part sits at index 1 of the table, and the entry below refers to it by that index.
  ASSERT_EQ(image.module->part_table.size(), 2u);
  EXPECT_EQ(image.module->part_table[1], image.part);
  EXPECT_STREQ(image.part->name_node->name, "IMAGE");
  // The alignment of 4 from the command line is stored as exponent 2.
  EXPECT_EQ(image.part->alignment, 2);
  EXPECT_EQ(image.part->segment_type, 0);
  EXPECT_EQ(image.part->module, image.module);
  EXPECT_EQ(image.module->entries, image.entry);
  EXPECT_STREQ(image.symbol, "BOOT");
  EXPECT_TRUE(image.entry->value.offset.IsZero());
  // Combines the part's index, 1, with the mark for a relative value. With offset zero the entry
  // stands at the start of the image's part.
  EXPECT_EQ(image.entry->part_and_mark, linker::kEntryRelativeMark | 1u);
  EXPECT_STREQ(linker::image_inputs()[1].module->name_node->name, " Image file 1");
  // Two of the three are the images. The third comes from the run itself and not from the options
  // listed here.
  EXPECT_EQ(linker::registered_input_files().size(), 3u);
}

TEST_F(AddressFillTest, ImageInputErrors) {
  // In the second case the number is read as far as it goes and only the rest, x, is reported. A
  // missing field is reported by quoting the last one that was present.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"b.bin,B,IMAGE,3", "   Alignment is not a power of two: 3"},
      {"b.bin,B,IMAGE,4x", "   Extra characters after end of alignment: 'x'"},
      {"b.bin,B", "   Missing param after: 'B'"},
      {"b.bin", "   Missing param after: 'b.bin'"},
  };
  for (const auto& [argument, explanation] : cases) {
    SetUp();
    const std::string word = "--image_input=" + argument;
    expect_stop({word}, e106(word, explanation));
  }
}

}  // namespace
