/*
 * Covers the path from a -Y modifier to the settings a writer receives. Records built by y_option
 * go to the variant parsers, which reject unknown modifiers, then to the default lookup, which
 * falls back on the selected processor, and finally to writer_settings, which combines request and
 * run state. The processor and the sort flag are global to the linker, so a test must set them
 * before the call that reads them.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats_test_support.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/processor.h"
#include "linker/formats/format_variant_parsers.h"
#include "linker/formats/writers.h"
#include "linker/output/format_tables.h"

namespace {

using formats_test::capture;
using linker::VariantRecord;

constexpr int kZ80Row = 1;
constexpr int kEz80Row = 64;  // asks for linear Intel extended records

// Only the first character is examined, so "12" would give number 1. A non-digit or an empty
// argument leaves the number at -1. The argument must not be null, because its first character is
// read unconditionally.
VariantRecord y_option(const char* argument) {
  VariantRecord record;
  record.option = "-Y";
  record.argument = argument;
  record.number = -1;
  record.character = argument[0];
  if (argument[0] >= '0' && argument[0] <= '9') record.number = argument[0] - '0';
  return record;
}

class VariantTest : public formats_test::LinkerRunTest {};

TEST_F(VariantTest, UnknownIntelModifiersListTheKnownOnes) {
  VariantRecord record = y_option("2");
  const formats_test::Captured standard = capture([&] { linker::intel_standard_variants(record); });
  // A captured status of -1 means that the code returned without ending the run; any other value
  // is the exit status, so here the bad modifier must end it.
  EXPECT_NE(standard.status, -1);
  EXPECT_NE(standard.output.find("Error[e81]: Unknown flag in extended format option -Y2"),
            std::string::npos)
      << standard.output;
  EXPECT_NE(standard.output.find("\nAvailable modifiers for this format:\n"
                                 "  0   End only with :00000001FF\n"
                                 "  1   End with PGMENTRY, else :00000001FF\n"),
            std::string::npos)
      << standard.output;

  const formats_test::Captured extended = capture([&] { linker::intel_extended_variants(record); });
  EXPECT_NE(extended.output.find("  0   Segmented variant\n  1   32-bit linear variant\n"),
            std::string::npos)
      << extended.output;
}

TEST_F(VariantTest, KnownModifiersPass) {
  for (const char* argument : {"0", "1"}) {
    VariantRecord record = y_option(argument);
    // Both parsers run in one capture, so the second is reached only if the first returns.
    const formats_test::Captured run = capture([&] {
      linker::intel_standard_variants(record);
      linker::intel_extended_variants(record);
    });
    EXPECT_EQ(run.status, -1) << argument;
    EXPECT_EQ(run.output, "") << argument;
  }
}

TEST_F(VariantTest, TheExtendedVariantFollowsTheProcessorUnlessGiven) {
  const VariantRecord none;
  linker::select_cpu(kZ80Row);
  // -1 stands for no modifier given, and only then does the processor decide. An explicit modifier
  // wins in both directions: 1 on the first row and 0 on the second.
  EXPECT_EQ(linker::chosen_variant(none), -1);
  EXPECT_EQ(linker::intel_extended_variant_default(none), 0);
  EXPECT_EQ(linker::intel_extended_variant_default(y_option("1")), 1);
  linker::select_cpu(kEz80Row);
  EXPECT_EQ(linker::intel_extended_variant_default(none), 1);
  EXPECT_EQ(linker::intel_extended_variant_default(y_option("0")), 0);
}

TEST_F(VariantTest, SettingsComeFromTheRequestAndTheRun) {
  linker::OutputRequest request;
  request.format_code = linker::kIntelStandardFormat;
  request.file_name = std::string("out/p.hex");
  request.variant = y_option("1");
  linker::WriterSettings settings = linker::writer_settings(request);
  EXPECT_STREQ(settings.format_name, "intel-standard");
  // The limit is the first address that does not fit, so 0xFFFF is the last one the format can
  // hold.
  EXPECT_EQ(settings.address_limit, 0x10000u);
  EXPECT_EQ(settings.variant, 1);
  EXPECT_TRUE(settings.sorted);
  EXPECT_EQ(settings.header, "p.hex");

  // The flag is read when writer_settings runs, so it has to change before the second call; the
  // settings obtained earlier are unaffected.
  linker::sorted_output_flag = 0;  // "-k"
  request.format_code = linker::kIntelExtendedFormat;
  // An empty record replaces the earlier -Y1, so the 0 expected below comes from the processor
  // row.
  request.variant = VariantRecord{};
  linker::select_cpu(kZ80Row);
  settings = linker::writer_settings(request);
  EXPECT_STREQ(settings.format_name, "intel-extended");
  EXPECT_EQ(settings.variant, 0);
  EXPECT_FALSE(settings.sorted);
}

}  // namespace
