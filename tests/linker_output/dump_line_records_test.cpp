// The output phase's record loop over a loaded module that holds a line
// sequence and statement information: the filter must hear the module's
// source statements at the addresses of their code bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "linker/debuginfo/line_sequence.h"
#include "linker/debuginfo/line_sequence_record.h"
#include "linker/debuginfo/statement_info.h"
#include "linker/debuginfo/statement_info_record.h"
#include "linker/driver/byte_stream.h"
#include "linker/elf/output_buffer.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/object_model.h"
#include "linker/input/object_records.h"
#include "linker/input/record_index.h"
#include "linker/output/dump_values.h"
#include "linker/output/output_filter.h"
#include "linker/output/output_image.h"
#include "tests/linker_driver/run_capture.h"
#include "tests/support/fixture_writer.h"

namespace {

using vorda_fixture::Bytes;
using vorda_fixture::FixtureWriter;

// Writes down every line call, in order, as text.
class RecordingFilter : public linker::DefaultOutputFilterM08 {
 public:
  void SourceFile(const linker::SourceStatement& s, std::uint8_t code) override {
    calls.push_back("line " + std::to_string(code) + " " + std::to_string(s.start_line) + ":" +
                    std::to_string(s.start_column) + "-" + std::to_string(s.end_line) + ":" +
                    std::to_string(s.end_column));
  }
  void FileReference(std::int32_t file, const std::vector<const linker::DiFile*>&) override {
    calls.push_back("file " + std::to_string(file));
  }
  std::vector<std::string> calls;
};

class NoSymbols : public linker::VoToSymbolIndex {
 public:
  std::uint32_t SymbolIndex(const linker::scoped_name*) override { return 0; }
};

struct StepSpec {
  std::int32_t kind;
  std::uint32_t offset;
  std::uint32_t line;  // a sequence line; the step covers only it
  std::uint32_t first_column;
  std::uint32_t last_column;
};

// One block of code_size bytes with lines (flag 2 set), each step falling
// through to the next.
Bytes statement_info_records(const linker::DiSourceLineSequence* sequence,
                             std::uint32_t code_size, const std::vector<StepSpec>& specs) {
  linker::OgStatementInfo info = linker::statement_info_init(code_size, 1, nullptr, 0, 1, 0);
  for (std::uint32_t i = 0; i < specs.size(); ++i) {
    linker::OgStatementInfo::Step step;
    step.kind = specs[i].kind;
    step.range = {specs[i].line, specs[i].first_column, specs[i].line, specs[i].last_column,
                  sequence};
    linker::add_statement_step(info, step, specs[i].offset);
    info.successor_edges.insert({i, i + 1});
  }
  NoSymbols symbols;
  linker::StatementInfoWriterContext context(symbols);
  linker::object_format_output_buffer buffer;
  linker::write_statement_info_record(info, context, buffer);
  return buffer.bytes();
}

class DumpLineRecordsTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    linker::init_record_index();
    // Tests of this fixture run side by side in processes of their own.
    path_ = testing::TempDir() + "dump_line_records_" + std::to_string(getpid()) + ".r01";
    file_ = linker::create_input_file_record("m.r01", linker::kLoadPlain, 0);
    linker::loader_state().first_input_file = file_;
    writer_ = FixtureWriter(5);
    vorda_fixture::ModuleHeader header;
    header.name = "m";
    writer_.begin_module(header);
    writer_.byte(0x54).n2(0x1700).s1("");        // the z80
    writer_.byte(0x4B).byte(0x00).idx(0).byte(0x21).s1("CODE");  // part 0
  }
  void TearDown() override {
    std::remove(path_.c_str());
    LinkerRunTest::TearDown();
  }

  void OrgRel(std::uint8_t part, std::uint32_t offset) { writer_.byte(0x3B).byte(part).n4(offset); }
  void Code(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) writer_.byte(0x36).byte(0xC0 + i);  // t_abs_8
  }

  // Ends the module, loads it as a program module with part 0 at 0x100 and
  // runs the record loop; returns the filter's calls.
  std::vector<std::string> Dump() {
    writer_.end_module().end_of_file();
    EXPECT_TRUE(writer_.write_file(path_));
    file_->path = path_.c_str();
    const Bytes bytes = writer_.bytes();
    linker::stream_M02 stream;
    linker::stream_init_memory(stream, bytes.data(), bytes.size());
    linker::load_modules(*file_, stream);
    linker::module_record& module = *file_->first_module;
    module.load_state = 1;
    EXPECT_FALSE(module.part_table.empty());
    module.part_table[0]->address =
        linker::AreaAddress(linker::CheckedInt64::FromUnsigned32(0x100), linker::VoArea());
    RecordingFilter filter;
    linker::OutputImage image;
    linker::dump_module_records(filter, image);
    bytes_written = image.byte_count();
    return filter.calls;
  }

  std::string path_;
  linker::input_file_record* file_ = nullptr;
  FixtureWriter writer_;
  std::uint64_t bytes_written = 0;
};

// main.c includes inc.h at its line 3: sequence lines 1-3 are main.c 1-3,
// 4-7 inc.h 1-4, 8 on main.c 4 on. The record numbers the files by name:
// inc.h is file 0, main.c file 1.
TEST_F(DumpLineRecordsTest, StatementsOfTheLineSequenceReachTheFilterAtTheirBytes) {
  linker::OgSourceLineSequence sequence;
  {
    linker::RcPtr<linker::DiFile> main_c = linker::make_rc<linker::DiFile>("main.c", 0, 20);
    linker::RcPtr<linker::DiFile> inc_h = linker::make_rc<linker::DiFile>("inc.h", 0, 4);
    linker::OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, main_c.get());
    builder.Enter(3, 0, inc_h.get());
    builder.Leave();
    builder.Leave();
  }
  linker::object_format_output_buffer line_record;
  linker::encode_line_sequence_start(sequence, line_record);

  OrgRel(0, 2);
  // The statement information comes before the sequence record: the loop
  // must know the sequence from the start of the module.
  writer_.raw(statement_info_records(&sequence, 6,
                                     {{3, 0, 1, 1, 10},     // file start
                                      {1, 0, 2, 1, 5},
                                      {1, 2, 5, 1, 3},      // hidden by the next
                                      {1, 2, 6, 2, 8},
                                      {2, 3, 7, 1, 1},      // not a line step
                                      {11, 4, 9, 1, 1}}));
  writer_.raw(line_record.bytes());
  Code(6);

  const auto run = linker_test::capture([&] {
    EXPECT_EQ(Dump(), (std::vector<std::string>{
                          "file 1", "line 14 1:1-1:10", "line 12 2:1-2:5",
                          "file 0", "line 12 3:2-3:8",
                          "file 1", "line 15 5:1-5:1"}));
  });
  EXPECT_EQ(run.status, -1) << run.output;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(bytes_written, 6u);
}

// Without a sequence record the lines are the producer's own and no file
// of the module is known (no file is announced: -1 is where every cursor
// starts); a second block in the part takes over from the
// first at its own address.
TEST_F(DumpLineRecordsTest, WithoutASequenceLinesPassUnchangedAndEachBlockStartsWhereItLies) {
  OrgRel(0, 0);
  writer_.raw(statement_info_records(nullptr, 2, {{3, 0, 1, 1, 4}, {1, 1, 7, 3, 9}}));
  Code(2);
  // A COMMON block is written again for the second block: the module would
  // then hold two with id 0, so only its data record is kept.
  Bytes second = statement_info_records(nullptr, 2, {{11, 0, 12, 1, 2}, {1, 1, 13, 5, 6}});
  second.erase(second.begin(), second.begin() + 2 + second[1]);
  writer_.raw(second);
  Code(2);

  const auto run = linker_test::capture([&] {
    EXPECT_EQ(Dump(), (std::vector<std::string>{"line 14 1:1-1:4", "line 12 7:3-7:9",
                                                "line 15 12:1-12:2", "line 12 13:5-13:6"}));
  });
  EXPECT_EQ(run.status, -1) << run.output;
  EXPECT_EQ(bytes_written, 4u);
}

}  // namespace
