// The record loop over modules in memory: what each kind of record leaves
// in the object model.
#include <gtest/gtest.h>

#include <string>

#include "linker/driver/byte_stream.h"
#include "linker/driver/processor.h"
#include "linker/formats/module_core_variant.h"
#include "linker/input/function_index.h"
#include "linker/input/function_records.h"
#include "linker/input/load_all_files.h"
#include "linker/input/loader_settings.h"
#include "linker/input/module_load_data.h"
#include "linker/input/module_reading.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/plain_names.h"
#include "linker/input/record_index.h"
#include "linker/input/source_files.h"
#include "tests/linker_driver/run_capture.h"
#include "tests/support/fixture_writer.h"

namespace {

using linker_test::capture;
using vorda_fixture::FixtureWriter;
using vorda_fixture::ModuleHeader;

// Loads modules from memory and leaves the result in file_ for the test to inspect. A test calls
// Begin, appends records with the helpers or raw bytes, and calls Load, which closes the module
// and runs the loader. Tests that write their own module end call LoadBytes instead.
class RecordLoopTest : public linker_test::LinkerRunTest {
 protected:
  // Two tests call this again inside their loops to get a fresh file_ for each case.
  void SetUp() override {
    LinkerRunTest::SetUp();
    linker::init_record_index();
    file_ = linker::create_input_file_record("m.r01", linker::kLoadPlain, 0);
    // Messages show this path, as in "module m ( /objs/m.r01 )".
    file_->path = "/objs/m.r01";
  }

  // A module "m" for the z80 whose body the test writes.
  // Without the target record when the test selected the processor.
  FixtureWriter& Begin(std::uint8_t version = 5, bool target_record = true) {
    // This replaces whatever was written before. The reference returned is to the member, so
    // writer_ and a test's w are the same object.
    writer_ = FixtureWriter(version);
    ModuleHeader header;
    // The version stated in the header must agree with the one the writer encodes with, or the
    // declared version would not fit the field widths.
    header.version = version;
    header.name = "m";
    writer_.begin_module(header);
    if (target_record) writer_.byte(0x54).n2(0x1700).s1("");
    return writer_;
  }

  // Ends the module and the file and loads it.
  linker::module_record& Load() {
    // The last module must still be open here, so a test with several modules ends all but the
    // last itself. The result is the first module; later ones are reached through next.
    writer_.end_module().end_of_file();
    LoadBytes();
    return *file_->first_module;
  }

  void LoadBytes() {
    // The stream is given a pointer into bytes_, a member, so that memory stays valid after this
    // function returns.
    bytes_ = writer_.bytes();
    linker::stream_init_memory(stream_, bytes_.data(), bytes_.size());
    linker::load_modules(*file_, stream_);
  }

  // The output of a load that ends the run.
  linker_test::Captured LoadFailing() {
    // Unlike Load, this returns no module: the run may end before loading is complete.
    writer_.end_module().end_of_file();
    return capture([&] { LoadBytes(); });
  }

  static void Seg(FixtureWriter& w, std::uint32_t part, const char* name, std::uint8_t type = 0x21) {
    w.byte(0x4B).byte(0x00).idx(part).byte(type).s1(name);
  }
  // The part number is a single byte here, while Seg writes it as an index whose width depends on
  // the version.
  static void OrgRel(FixtureWriter& w, std::uint8_t part, std::uint32_t offset) {
    w.byte(0x3B).byte(part).n4(offset);
  }
  static void OrgAbs(FixtureWriter& w, std::uint32_t address) { w.byte(0x3A).n2(0).n4(address); }
  // Writes count zero bytes after the count itself, so the current place moves on by count, at
  // most 255.
  static void Data(FixtureWriter& w, std::uint8_t count) {
    w.byte(0x39).byte(count);
    for (std::uint8_t i = 0; i < count; ++i) w.byte(0);
  }
  // t_symbol_def without attribute bytes.
  static void Symbol(FixtureWriter& w, std::uint8_t storage_class, std::uint32_t number,
                     std::uint32_t value, const char* name) {
    // The number is the part for a definition and the external's number for class 5. The idx(0)
    // after the name is the type index, and the last byte says that no attribute bytes follow.
    w.byte(0x4C).byte(storage_class).idx(number).n4(value).s1(name).idx(0).byte(0);
  }

  linker::input_file_record* file_ = nullptr;
  FixtureWriter writer_;
  vorda_fixture::Bytes bytes_;
  linker::stream_M02 stream_;
};

// Searches the module's part list by number and returns null if there is no such part.
const linker::segment_record* part_number(const linker::module_record& module, std::uint32_t n) {
  for (const linker::segment_record* p = module.first_part; p != nullptr; p = p->next_in_module) {
    if (p->part_number == n) return p;
  }
  return nullptr;
}

TEST_F(RecordLoopTest, DataInAPartGivesItsSizeAndContents) {
  FixtureWriter& w = Begin();
  Seg(w, 0, "CODE");
  // Data goes to the place set last, so the part has to be selected before the bytes.
  OrgRel(w, 0, 0);
  Data(w, 5);
  const linker::module_record& module = Load();
  const linker::segment_record* part = part_number(module, 0);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->size.Signed(), 5);
  EXPECT_TRUE(part->flags_a & linker::kPartHasContents);
  EXPECT_EQ(module.part_table.size(), 1u);
}

TEST_F(RecordLoopTest, AbsoluteCodeKeepsItsSpans) {
  FixtureWriter& w = Begin();
  OrgAbs(w, 0x100);
  Data(w, 4);
  OrgAbs(w, 0x200);
  const linker::module_record& module = Load();
  // The span at 0x200 is empty: only the first one is recorded.
  ASSERT_EQ(linker::module_absolute_areas(module).size(), 1u);
  EXPECT_EQ(linker::module_absolute_areas(module)[0].first.Signed(), 0x100);
  // The last address is inclusive: 0x100 + 4 - 1 = 0x103.
  EXPECT_EQ(linker::module_absolute_areas(module)[0].last.Signed(), 0x103);
}

TEST_F(RecordLoopTest, TouchingSpansMergeAndOverlapsWarnWithTheCheckOff) {
  FixtureWriter& w = Begin();
  // The first span is 0x104-0x105 and the second 0x100-0x103. They touch, so they join into
  // 0x100-0x105. The third, at 0x102, lies inside that and gives the warning without changing the
  // span.
  OrgAbs(w, 0x104);
  Data(w, 2);
  OrgAbs(w, 0x100);
  Data(w, 4);
  OrgAbs(w, 0x102);
  Data(w, 1);
  // Must be set before the load. With the check off, the overlap is a warning and the run goes on.
  linker::loader_settings().overlap_check = false;
  const auto run = capture([&] { Load(); });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.output, "Warning[w19]: Absolute segments overlaps in module m ( /objs/m.r01 )\n");
  const linker::module_record& module = *file_->first_module;
  ASSERT_EQ(linker::module_absolute_areas(module).size(), 1u);
  EXPECT_EQ(linker::module_absolute_areas(module)[0].first.Signed(), 0x100);
  EXPECT_EQ(linker::module_absolute_areas(module)[0].last.Signed(), 0x105);
}

TEST_F(RecordLoopTest, ReferencesOfAbsoluteCodeStayWithTheModule) {
  FixtureWriter& w = Begin();
  Seg(w, 0, "CODE");
  Seg(w, 1, "DATA");
  OrgAbs(w, 0x100);
  w.byte(0x20).byte(1).n2(0);  // t_rel_p16 to part 1
  OrgRel(w, 0, 0);
  w.byte(0x20).byte(0).n2(0);  // and from part 0 to itself
  const linker::module_record& module = Load();
  ASSERT_NE(module.referenced_parts, nullptr);
  // Only the reference made from absolute code is here; the one made from part 0 is kept by that
  // part.
  ASSERT_EQ(module.referenced_parts->count, 1u);
  EXPECT_EQ(module.referenced_parts->slots[0], part_number(module, 1));
  const linker::segment_record* code = part_number(module, 0);
  ASSERT_NE(code->referenced_parts, nullptr);
  EXPECT_EQ(code->referenced_parts->slots[0], code);
  // Being referred to leaves no trace in the target: the list holds outgoing references.
  EXPECT_EQ(part_number(module, 1)->referenced_parts, nullptr);
}

TEST_F(RecordLoopTest, RelayExpressionsKeepTheirBytes) {
  FixtureWriter& w = Begin();
  Seg(w, 0, "CODE");
  Seg(w, 1, "WEAK");
  // This MULTWEAK definition makes part 1 a relay part, so it is written before the expressions
  // that refer to the parts.
  Symbol(w, 29, 1, 0, "f");  // MULTWEAK in part 1
  OrgRel(w, 0, 0);
  w.byte(0x5E).idx(0).n4(0).byte(0x5B);  // to an ordinary part: cut back
  w.byte(0x5E).idx(1).n4(0).byte(0x5B);  // to the relay part: kept
  const linker::module_record& module = Load();
  // The part index stays in the kept bytes: the relay search reads the
  // expression again as it was written.
  const std::vector<std::uint8_t> expected = {0x5E, 0, 1, 0, 0, 0, 0, 0x5B, 0xFF, 9, 1};
  // Nothing of the first expression is left. The buffer opens with the second: 0x5E, the part
  // index 1 in two bytes, four bytes of offset and 0x5B. That fills positions 0 to 7, position 8
  // holds 0xFF, and the item's buffer_offset is the 9 after it.
  EXPECT_EQ(module.expression_buffer, expected);
  const linker::ModuleLoadData* data = linker::find_module_load_data(module);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->reference_items.size(), 1u);
  EXPECT_EQ(data->reference_items[0].buffer_offset, 9u);
  // The first expression took up offsets 0 and 1 of part 0, so the second lies at 2.
  EXPECT_EQ(data->reference_items[0].location, 2u);  // where the kept item lies
  EXPECT_TRUE(linker::multweak_entries_seen());
}

TEST_F(RecordLoopTest, SourceFilesAndPositions) {
  FixtureWriter& w = Begin();
  Seg(w, 0, "CODE");
  OrgRel(w, 0, 2);
  // No file record has come yet, so the loader has to make up a file to hold this position. The 9
  // returns below as highest_line and the 4 as end_column.
  w.byte(0x47).n2(7).n2(1).n2(9).n2(4).byte(0);  // t_src_stat before any file
  w.byte(0xB9).n2(3).s2("a.c");                  // t_file_ref, time bytes s m h d m y
  for (std::uint8_t b : {30, 15, 9, 24, 12, 125}) w.byte(b);
  const linker::module_record& module = Load();
  const linker::source_file* unknown = linker::module_source_files(module);
  ASSERT_NE(unknown, nullptr);
  EXPECT_STREQ(unknown->name, "- unknown -");
  EXPECT_TRUE(unknown->made_up);
  EXPECT_EQ(unknown->statement_count, 1u);
  EXPECT_EQ(unknown->highest_line, 9u);
  const linker::source_file* ref = unknown->next;
  ASSERT_NE(ref, nullptr);
  // The time stamp is stored in the reverse of the record's order, year first and seconds last.
  EXPECT_EQ(ref->number, 3);
  EXPECT_EQ(std::vector<int>(ref->time_stamp, ref->time_stamp + 6),
            (std::vector<int>{125, 12, 24, 9, 15, 30}));
  const linker::position_table* positions = part_number(module, 0)->positions;
  ASSERT_NE(positions, nullptr);
  ASSERT_EQ(positions->statements.size(), 1u);
  // The statement has the address set by OrgRel, offset 2 in part 0.
  EXPECT_EQ(positions->statements[0].address, 2u);
  EXPECT_EQ(positions->statements[0].end_column, 4);
}

TEST_F(RecordLoopTest, SymbolsByStorageClass) {
  // Has to be set before the load, because it decides which locals are kept: "?0042" is dropped
  // and "?042" stays.
  linker::loader_settings().local_symbol_suppression = 1;  // "-nc"
  FixtureWriter& w = Begin();
  Seg(w, 0, "CODE");
  Symbol(w, 1, 0, 0x1234, "?DBG_3B");
  Symbol(w, 2, 0, 0xFFFFFFFE, "rel");
  Symbol(w, 24, 0, 4, "weak");
  Symbol(w, 3, 0, 1, "?0042");
  Symbol(w, 3, 0, 2, "?042");
  Symbol(w, 5, 0, 0, "ext");
  Symbol(w, 6, 0, 0, "td");
  const linker::module_record& module = Load();
  // The name "?DBG_3B" is taken apart: the digit 3 sets bit 3 and the letter B becomes the
  // variant. It does not become an entry.
  EXPECT_EQ(module.debug_types, 1 << 3);
  EXPECT_EQ(module.debug_variant, 'B');
  const linker::entry_record* rel = module.entries;
  ASSERT_NE(rel, nullptr);
  EXPECT_STREQ(linker::plain_name_text(rel->name), "rel");
  // The 32-bit value 0xFFFFFFFE of a relative entry is read as signed, hence -2.
  EXPECT_EQ(rel->value.offset.Signed(), -2);
  // The symbol is in part 0, so the field holds the mark alone.
  EXPECT_EQ(rel->part_and_mark, linker::kEntryRelativeMark);
  const linker::entry_record* weak = rel->next;
  ASSERT_NE(weak, nullptr);
  EXPECT_EQ(weak->flags, linker::kEntryPubweak);
  // The list ends after "rel" and "weak", so the locals and the class 6 symbol "td" are not among
  // the entries.
  EXPECT_EQ(weak->next, nullptr);
  ASSERT_NE(module.locals, nullptr);
  EXPECT_STREQ(linker::plain_name_text(module.locals->name), "?042");
  EXPECT_EQ(module.locals->next, nullptr);
  ASSERT_NE(module.external_table, nullptr);
  auto* ext = static_cast<linker::external_record*>(module.external_table->slots[0]);
  EXPECT_STREQ(linker::plain_name_text(ext->name), "ext");
}

TEST_F(RecordLoopTest, ExternalsOfOneNameAndTypeAreShared) {
  FixtureWriter& w = Begin();
  Symbol(w, 5, 0, 0, "shared");
  // The first module is closed by hand, because Load will close only the second.
  w.end_module();
  ModuleHeader second;
  second.name = "n";
  w.begin_module(second);
  // Begin wrote this target record for the first module only, so the second needs its own.
  w.byte(0x54).n2(0x1700).s1("");
  Symbol(w, 5, 0, 0, "shared");
  const linker::module_record& first = Load();
  const linker::module_record& other = *first.next;
  // The slots are compared as pointers: both modules must refer to the same external record, not
  // to two equal ones.
  EXPECT_EQ(first.external_table->slots[0], other.external_table->slots[0]);
}

// The core variant is the high nibble of the low byte of the target word,
// taken from the first program module only: a library module before it
// and the modules after it do not count.
TEST_F(RecordLoopTest, CoreVariantIsTheFirstProgramModulesFlagNibble) {
  struct Case {
    std::uint16_t library, first, second;
    bool variant2;
  };
  // In 0x1720 the nibble is 2, which gives true. 0x172F also gives true, since its low nibble is
  // ignored, and in 0x1702 the nibble is 0 although the 2 appears lower down.
  const Case cases[] = {
      {0x1700, 0x1720, 0x1700, true},  {0x1700, 0x1710, 0x1720, false},
      {0x1720, 0x1700, 0x1720, false}, {0x1700, 0x172F, 0x1700, true},
      {0x1700, 0x1702, 0x1700, false},
  };
  for (const Case& c : cases) {
    SetUp();
    // The variant query takes no argument and so depends on the loader's state, which must point
    // at this case's file.
    linker::loader_state().first_input_file = file_;
    writer_ = FixtureWriter(5);
    ModuleHeader library, first, second;
    // Tag 0x00 marks a library module; the other two keep the header's default tag.
    library.tag = 0x00;
    library.name = "lib";
    first.name = "m";
    second.name = "n";
    writer_.begin_module(library).byte(0x54).n2(c.library).s1("").end_module();
    writer_.begin_module(first).byte(0x54).n2(c.first).s1("").end_module();
    // This module is left open for Load to end.
    writer_.begin_module(second).byte(0x54).n2(c.second).s1("");
    Load();
    EXPECT_EQ(linker::first_module_core_variant2(), c.variant2) << std::hex << c.first;
  }
}

TEST_F(RecordLoopTest, CallSitesAddTheirTwoFrameSizeSets) {
  linker::select_cpu(linker::kCpuRow8051);
  // The processor was chosen by select_cpu, so the module is written without a target record.
  FixtureWriter& w = Begin(5, false);
  Seg(w, 0, "OVR");
  Seg(w, 1, "OVR2");
  w.byte(0xB0).n2(0).n2(0).n2(0).n4(0).byte(0).byte(0);  // top level: index 0 taken
  // Defined just before its function record: the test expects that record in the debug data of
  // this entry.
  Symbol(w, 2, 0, 0, "f");
  w.byte(0xB0).n2(1).n2(0).n2(0).n4(0).byte(0).byte(0);  // t_sub_def_func, index 1
  w.byte(0xCB).n2(1).n2(2).n2(0);                        // t_src_call 1 -> 2
  // Two sets follow the call. The first has one pair, frame segment 0 with 4 bytes; the second has
  // two, segment 0 with 2 and segment 1 with 1.
  w.byte(0xC4).n4(1).byte(0xCA).idx(0).n4(4).n2(0);
  w.byte(0xC4).n4(2).byte(0xCA).idx(0).n4(2).n2(0).byte(0xCA).idx(1).n4(1).n2(0);
  const linker::module_record& module = Load();
  ASSERT_NE(module.function_table, nullptr);
  ASSERT_EQ(module.function_table->count, 2u);
  // The top-level record uses up index 0 but leaves its slot empty, so f is at index 1.
  EXPECT_EQ(module.function_table->slots[0], nullptr);
  auto* record = static_cast<linker::function_info_record*>(module.function_table->slots[1]);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(linker::entry_debug_if_any(*module.entries), nullptr);
  EXPECT_EQ(linker::entry_debug_if_any(*module.entries)->function_info, record);
  ASSERT_NE(record->stack_calls, nullptr);
  EXPECT_EQ(record->stack_calls->callee, 2u);
  // {0: 4} and {0: 2, 1: 1}: OVR is frame segment 0, OVR2 frame segment 1.
  const linker::size_vector& sizes = record->stack_calls->stack_sizes;
  // The sets are added segment by segment: 4 + 2 = 6 here, and 0 + 1 = 1 for segment 1.
  EXPECT_EQ(sizes.Get(0), 6u);
  EXPECT_EQ(sizes.Get(1), 1u);
  EXPECT_EQ(linker::frame_segment_count(), 2u);
  // Frame segment 1 stands for the module's part 1.
  const linker::segment_record* part = module.first_part;
  while (part != nullptr && part->part_number != 1) part = part->next_in_module;
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->name_node->frame_segment, 1u);
}

TEST_F(RecordLoopTest, ContinuedModuleWithASecondProgramEntryStops) {
  FixtureWriter& w = Begin();
  Seg(w, 0, "CODE");
  // This record ends the module and gives a program entry. The checksum is written here because
  // the test closes the module itself.
  w.byte(0x3E).byte(0).n4(0).emit_crc();  // t_end_rel
  // The checksum starts anew, since the continued piece ends with one of its own.
  w.restart_crc().error_continuation();
  // A second end record with a program entry in the same module is the error expected here.
  w.byte(0x3E).byte(0).n4(0).emit_crc().end_of_file();
  const auto run = capture([&] { LoadBytes(); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output,
            "Error[e113]: Corrupt input file: \"multiple program entries\" in module m "
            "( /objs/m.r01 )\n" + std::string(linker_test::kFatalLine));
}

TEST_F(RecordLoopTest, ContinuedModuleKeepsWhatItDeclared) {
  FixtureWriter& w = Begin();
  Seg(w, 0, "CODE");
  w.byte(0x3F).emit_crc();
  w.restart_crc().error_continuation();
  // Part 0 was declared before the break, and the continued piece uses it without declaring it
  // again.
  OrgRel(w, 0, 0);
  Data(w, 3);
  w.byte(0x3F).emit_crc().end_of_file();
  const auto run = capture([&] { LoadBytes(); });
  EXPECT_EQ(run.status, -1);
  const linker::module_record& module = *file_->first_module;
  // The continuation is joined to the first module and does not become another one.
  EXPECT_EQ(module.next, nullptr);
  EXPECT_EQ(part_number(module, 0)->size.Signed(), 3);
}

TEST_F(RecordLoopTest, RecordMacrosExpandInPlace) {
  FixtureWriter& w = Begin();
  Seg(w, 0, "CODE");
  OrgRel(w, 0, 0);
  // The macro body is itself a data record: code 0x39, count 2 and two zero bytes. The explicit
  // length of 4 is needed because the zeros would otherwise end the string early.
  w.byte(0xD1).var(4).sv(std::string("\x39\x02\x00\x00", 4));  // t_umacro_def 4: two bytes
  w.byte(0xD2).var(4).byte(0xD2).var(4);
  const linker::module_record& module = Load();
  // Two uses of a macro that places 2 bytes give 4.
  EXPECT_EQ(part_number(module, 0)->size.Signed(), 4);
}

TEST_F(RecordLoopTest, CorruptNumbersStopWithTheirErrors) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*body)(FixtureWriter&);
    const char* message;
  };
  const Case cases[] = {
      {"function index without record",
       [](FixtureWriter& w) {
         Symbol(w, 1, 0, 0, "g");  // static sizes with no function record before them
         w.byte(0xB2).n2(0).n2(0).n2(0).n2(0).n2(0).n2(0).n2(0).n2(0);
       },
       "Error[e113]: Corrupt input file: \"F-INDEX out of range\""},
      {"reference to an unknown function",
       [](FixtureWriter& w) { w.byte(0xAD).n2(3); },
       "Error[e113]: Corrupt input file: \"F-INDEX out of range\""},
      {"type index too large",
       [](FixtureWriter& w) { w.byte(0x4C).byte(2).n2(0).n4(0).s1("x").n2(0xFFFF).byte(0); },
       "Error[e113]: Corrupt input file: \"Reference to undefined type\""},
      {"part number too large",
       [](FixtureWriter& w) { w.byte(0xC7).var(1u << 20).n4(0); },
       "Error[e113]: Corrupt input file: \"Segment part number too large\""},
  };
  for (const Case& c : cases) {
    // The case before this one ended its run with an error, so the linker's state is reset before
    // the next load.
    linker::reset_run_state();
    SetUp();
    // The first letter of the case name selects the setup: 'r' runs on the 8051 without a target
    // record, 'p' writes version 10, and other letters use version 5 for the z80. Renaming a case
    // can therefore change what it tests.
    if (c.name[0] == 'r') linker::select_cpu(linker::kCpuRow8051);
    FixtureWriter& w = Begin(c.name[0] == 'p' ? 10 : 5, c.name[0] != 'r');
    c.body(w);
    const auto run = LoadFailing();
    EXPECT_EQ(run.status, 3) << c.name;
    // Finding the message at position 0 means that the output begins with it; the module text that
    // follows is not compared.
    EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << c.name << ": " << run.output;
  }
}

}  // namespace
