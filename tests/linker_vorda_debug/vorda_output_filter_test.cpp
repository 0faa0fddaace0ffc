// Statements of the newer debug form (statement information against a
// line sequence) as the debug output writes them: the module's file list
// becomes file references after the module's own, each file switch a
// t_new_file and each statement a t_src_stat whose kind is the line code.
// Version 5, which has no file references, loses them with warning 51.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "linker/debuginfo/di_file.h"
#include "linker/driver/diagnostics.h"
#include "linker/elf/vorda_debug_events.h"
#include "linker/elf/vorda_output_filter.h"
#include "linker/elf/vorda_versions.h"
#include "linker/input/object_model.h"
#include "linker/input/type_model.h"
#include "linker/output/output_filter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class ByteSink : public OgBuffer::Out {
 public:
  void Put(std::uint8_t byte) override { bytes.push_back(byte); }
  Bytes bytes;
};

bool contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

class StatementFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { linker::reset_global_scope(); }

  // A module with two statement files (after one file reference of its
  // own, which version 5 refuses); the statements name the second and then
  // the first of them.
  Bytes Write(std::int32_t version_index, bool own_reference) {
    ByteSink sink;
    linker::VordaOutputFilter filter(sink, linker::vorda_version_row(version_index), {});
    linker::module_record module;
    filter.ModuleBegin(module);
    linker::DebugFrameRecord own;
    own.tag = 0xB9;
    own.fields = {0x00, 0x00, 0x00, 0x01, 'o', 0, 0, 0, 1, 1, 70};
    if (own_reference) filter.FrameRecord(own);
    const linker::DiFile first("a.c", 0, 10);
    const linker::DiFile second("b.h", 0, 10);
    const std::vector<const linker::DiFile*> files{&first, &second};
    filter.FileReference(1, files);
    filter.SourceFile(linker::SourceStatement{2, 1, 2, 8}, 14);
    filter.SourceFile(linker::SourceStatement{3, 1, 3, 9}, 12);
    filter.FileReference(0, files);
    filter.SourceFile(linker::SourceStatement{7, 2, 7, 5}, 12);
    filter.FileReference(-1, files);
    filter.SourceFile(linker::SourceStatement{9, 1, 9, 1}, 12);
    filter.ModuleEnd(module);
    filter.WriteModules(1, 1, 70);
    return sink.bytes;
  }
};

TEST_F(StatementFilesTest, BecomeFileReferencesFileSwitchesAndStatements) {
  const Bytes out = Write(3, true);  // version 6
  // The own reference keeps number 0; the statement files follow as 1, 2.
  EXPECT_TRUE(contains(out, {0xB9, 0x00, 0x00, 0x00, 0x01, 'o'}));
  EXPECT_TRUE(contains(out, {0xB9, 0x00, 0x01, 0x00, 0x03, 'a', '.', 'c'}));
  EXPECT_TRUE(contains(out, {0xB9, 0x00, 0x02, 0x00, 0x03, 'b', '.', 'h'}));
  EXPECT_TRUE(contains(out, {0xBA, 0x00, 0x02, 0x47, 0, 2, 0, 1, 0, 2, 0, 8, 14,
                             0x47, 0, 3, 0, 1, 0, 3, 0, 9, 12}));
  EXPECT_TRUE(contains(out, {0xBA, 0x00, 0x01, 0x47, 0, 7, 0, 2, 0, 7, 0, 5, 12}));
  // Outside every file there is no source to show.
  EXPECT_FALSE(contains(out, {0x47, 0, 9, 0, 1}));
}

TEST_F(StatementFilesTest, AreLostWithAWarningInVersion5) {
  const std::uint32_t warnings = linker::warning_count();
  const Bytes out = Write(2, false);  // version 5
  EXPECT_EQ(warnings + 1, linker::warning_count());
  EXPECT_FALSE(contains(out, {0x00, 0x03, 'a', '.', 'c'}));
  EXPECT_FALSE(contains(out, {0x47, 0, 2, 0, 1}));
  EXPECT_FALSE(contains(out, {0x47, 0, 7, 0, 2}));
}

}  // namespace
