// Module selection and the link-phase tables on modules read by the real
// loader from fixture files: which library modules join and in what order,
// how weak definitions give way, warning 65, the z80 type sizes and memory
// entries, and the order of warning 31's groups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "linker/driver/input_files.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_checks.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/input/plain_names.h"
#include "linker/placement/type_sizes.h"
#include "tests/linker_driver/run_capture.h"
#include "tests/support/fixture_writer.h"

namespace {

using linker_test::capture;
using vorda_fixture::FixtureWriter;
using vorda_fixture::ModuleHeader;

constexpr std::uint8_t kStrong = 0x02;
constexpr std::uint8_t kPubweak = 0x18;
constexpr std::uint8_t kMultweak = 0x1D;
constexpr std::uint8_t kExternal = 0x05;

struct Symbol {
  std::uint8_t storage_class;
  const char* name;
  std::uint32_t value = 0;
};

// One module: a CODE part 0 of data_size bytes, its entries and externals.
struct Module {
  const char* name;
  bool program = true;
  std::vector<Symbol> symbols;
  std::uint8_t data_size = 0;
  std::uint8_t kind = 0x10;
};

class SelectionTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("link-selection-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    LinkerRunTest::TearDown();
  }

  // A second link in one test.
  void Restart() {
    linker::reset_run_state();
    linker::set_fatal_exit_hook(linker_test::throw_run_ended);
    paths_.clear();
  }

  static void Write(FixtureWriter& w, const Module& m) {
    ModuleHeader header;
    header.tag = m.program ? 0x01 : 0x00;
    header.kind = m.kind;
    header.name = m.name;
    w.begin_module(header);
    w.byte(0x54).n2(0x1700).s1("");                       // t_aux_1: the z80
    w.byte(0x4B).byte(0x00).idx(0).byte(0x20).s1("CODE");  // part 0
    std::uint32_t external = 0;
    for (const Symbol& s : m.symbols) {
      const std::uint32_t number = s.storage_class == kExternal ? external++ : 0;
      w.byte(0x4C).byte(s.storage_class).idx(number).n4(s.value).s1(s.name).idx(0).byte(0);
    }
    if (m.data_size != 0) {
      w.byte(0x3B).byte(0).n4(0).byte(0x39).byte(m.data_size);
      for (std::uint8_t i = 0; i < m.data_size; ++i) w.byte(0);
    }
    w.end_module();
  }

  // Each file holds the modules given, in order; the loader reads them all.
  void Load(const std::vector<std::vector<Module>>& files) {
    int n = 0;
    for (const std::vector<Module>& modules : files) {
      FixtureWriter w;
      for (const Module& m : modules) Write(w, m);
      w.end_of_file();
      const std::string path = (dir_ / ("f" + std::to_string(n++) + ".r01")).string();
      ASSERT_TRUE(w.write_file(path));
      linker::register_input_file(path.c_str(), linker::kLoadPlain, 0);
      paths_.push_back(path);
    }
    const auto run = capture([] { linker::load_all_files(); });
    ASSERT_EQ(run.status, -1) << run.output;
    ASSERT_EQ(run.output, "");
  }

  static linker::module_record& ModuleNamed(const char* name) {
    for (linker::input_file_record* f = linker::input_file_list(); f != nullptr; f = f->next) {
      for (linker::module_record* m = f->first_module; m != nullptr; m = m->next) {
        if (std::string(linker::module_name_text(m)) == name) return *m;
      }
    }
    ADD_FAILURE() << "no module " << name;
    static linker::module_record none;
    return none;
  }

  // Kept or dropped: entries of parts out of use move to the dropped list.
  static linker::entry_record* EntryOf(const char* module, const char* name) {
    linker::module_record& m = ModuleNamed(module);
    for (linker::entry_record* list : {m.entries, m.dropped_entries}) {
      for (linker::entry_record* e = list; e != nullptr; e = e->next) {
        if (std::string(linker::plain_name_text(e->name)) == name) return e;
      }
    }
    ADD_FAILURE() << "no entry " << name << " in " << module;
    static linker::entry_record none;
    return &none;
  }

  static linker::entry_record* Definition(const char* name) {
    return linker::name_definition(linker::get_plain_name(name));
  }

  static linker::segment_record* Part0(const char* module) {
    return ModuleNamed(module).part_table.at(0);
  }

  std::filesystem::path dir_;
  std::vector<std::string> paths_;
};

// L3 is triggered by P and needs y and z, which L1 and L2 define first.
// The queue loads L1 before L2, so L2's second w is the redefinition.
TEST_F(SelectionTest, LibraryQueueLoadsTheLowestPositionFirst) {
  Load({{{"P", true, {{kExternal, "x"}}}},
        {{"L1", false, {{kStrong, "y"}, {kStrong, "w"}}},
         {"L2", false, {{kStrong, "z"}, {kStrong, "w"}}},
         {"L3", false, {{kStrong, "x"}, {kExternal, "y"}, {kExternal, "z"}}}}});
  const auto run = capture([] { linker::enter_program_modules(); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e27]: Entry \"w\" in module L1 ( " + paths_[1] +
                            " ) redefined in module L2 ( " + paths_[1] + " )\n");
}

// Only the first library module defining a name is queued for it; a later
// definer that the scan passes without a need stays out of the program.
TEST_F(SelectionTest, LibraryQueueTakesTheFirstDefiner) {
  Load({{{"P", true, {{kExternal, "x"}}}},
        {{"L1", false, {{kStrong, "y"}}},
         {"L2", false, {{kStrong, "y"}}},
         {"L3", false, {{kStrong, "x"}, {kExternal, "y"}}},
         {"L4", false, {{kStrong, "v"}}}}});
  const auto run = capture([] { linker::enter_program_modules(); });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(ModuleNamed("L1").load_state, 1);
  EXPECT_EQ(ModuleNamed("L2").load_state, 0);
  EXPECT_EQ(ModuleNamed("L3").load_state, 1);
  EXPECT_EQ(ModuleNamed("L4").load_state, 0);
  EXPECT_EQ(Definition("y"), EntryOf("L1", "y"));
}

// A PUBWEAK f at offset 2 of A gives way to B's strong f at offset 4.
TEST_F(SelectionTest, WeakDefinitionForwardsToTheWinner) {
  Load({{{"A", true, {{kPubweak, "f", 2}}, 6}}, {{"B", true, {{kStrong, "f", 4}}, 8}}});
  const auto run = capture([] { linker::enter_program_modules(); });
  ASSERT_EQ(run.output, "");
  linker::entry_record* winner = EntryOf("B", "f");
  EXPECT_EQ(Definition("f"), winner);
  EXPECT_NE(EntryOf("A", "f")->flags & linker::kEntryOverridden, 0);
  linker::segment_record* loser_part = Part0("A");
  EXPECT_NE(loser_part->flags_b & linker::kPartSuppressed, 0);
  EXPECT_EQ(loser_part->flags_a & linker::kPartIndependent, 0);
  EXPECT_EQ(Part0("B")->flags_b & linker::kPartSuppressed, 0);
  const linker::ForwardingMap* map = linker::find_forwarding_map(loser_part);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->replacing, Part0("B"));
  ASSERT_EQ(map->offsets.size(), 1u);
  EXPECT_EQ(map->offsets.begin()->first.Signed(), 2);
  EXPECT_EQ(map->offsets.begin()->second, winner);

  // Offset 3 of A's part lies one byte past its f: one byte past B's f.
  Part0("B")->address = linker::AreaAddress(linker::CheckedInt64::FromUnsigned32(0x100),
                                            linker::VoArea());
  const linker::AreaAddress moved =
      linker::translate_merged_segment_address(loser_part, linker::CheckedInt64::FromUnsigned32(3));
  EXPECT_EQ(moved.offset.Signed(), 0x105);
}

// Of two PUBWEAK definitions the first stays unless its part is empty and
// unplaced; an empty one gives way to the later one.
TEST_F(SelectionTest, EmptyWeakDefinitionLosesToALaterPubweak) {
  struct Case {
    std::uint8_t first_size;
    const char* winner;
    const char* loser;
  };
  for (const Case c : {Case{0, "B", "A"}, Case{4, "A", "B"}}) {
    SCOPED_TRACE(c.first_size);
    Restart();
    Load({{{"A", true, {{kPubweak, "f"}}, c.first_size}}, {{"B", true, {{kPubweak, "f"}}, 4}}});
    const auto run = capture([] { linker::enter_program_modules(); });
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Definition("f"), EntryOf(c.winner, "f"));
    EXPECT_NE(EntryOf(c.loser, "f")->flags & linker::kEntryOverridden, 0);
    EXPECT_EQ(EntryOf(c.winner, "f")->flags & linker::kEntryOverridden, 0);
    EXPECT_NE(linker::find_forwarding_map(Part0(c.loser)), nullptr);
  }
}

// Whichever comes first, each holder is named once, in input order.
TEST_F(SelectionTest, MultweakAndPubweakGiveWarning65) {
  const std::string expected =
      "Warning[w65]: There are both MULTWEAK and PUBWEAK definitions for the symbol named "
      "\"f\". This does not work in the general case. PUBWEAK definitions occur in the "
      "module(s) \"B\". MULTWEAK definitions occur in the module(s) \"A\", \"C\".\n";
  const Module a{"A", true, {{kMultweak, "f"}}, 2};
  const Module b{"B", true, {{kPubweak, "f"}}, 2};
  const Module c{"C", true, {{kMultweak, "f"}}, 2};
  for (const auto& files : {std::vector<std::vector<Module>>{{a}, {b}, {c}},
                            std::vector<std::vector<Module>>{{b}, {a}, {c}}}) {
    Restart();
    Load(files);
    const auto run = capture([] { linker::enter_program_modules(); });
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.output, expected);
  }
}

// No module gives sizes: the built-in list and the z80 pointer defaults,
// and the memories that only those sizes describe.
TEST_F(SelectionTest, Z80PointerSizesAndMemoryEntries) {
  Load({{{"A", true, {}, 2}}});
  capture([] {
    linker::enter_program_modules();
    linker::merge_predefined_type_sizes();
    linker::build_memory_table();
  });
  EXPECT_EQ(linker::predefined_type_size(6), 2);
  EXPECT_EQ(linker::predefined_type_size(10), 8);
  EXPECT_EQ(linker::predefined_type_size(23), 2);
  EXPECT_EQ(linker::predefined_type_size(31), 2);
  EXPECT_EQ(linker::predefined_type_size(32), 3);
  EXPECT_EQ(linker::predefined_type_size(24), -1);
  struct Memory {
    int index;
    const char* name;
    int size;
  };
  for (const Memory m : {Memory{0, "DATA0", 2}, Memory{8, "CODE0", 2}, Memory{9, "CODE1", 3}}) {
    const linker::ProgramMemory& memory = linker::program_memory(m.index);
    EXPECT_TRUE(memory.present) << m.name;
    EXPECT_EQ(memory.name, m.name);
    EXPECT_EQ(memory.pointer_size, m.size) << m.name;
  }
  EXPECT_FALSE(linker::program_memory(1).present);
  EXPECT_FALSE(linker::program_memory(10).present);
}

// Three modules of kind 0x13 and two of 0x14: the newer group comes first.
TEST_F(SelectionTest, Warning31ListsTheNewestGroupFirst) {
  std::vector<std::vector<Module>> files;
  const char* names[] = {"M1", "M2", "M3", "M4", "M5"};
  const std::uint8_t kinds[] = {0x13, 0x14, 0x13, 0x14, 0x13};
  for (int i = 0; i < 5; ++i) files.push_back({Module{names[i], true, {}, 2, kinds[i]}});
  Load(files);
  const auto run = capture([] {
    linker::enter_program_modules();
    linker::report_module_sets();
  });
  EXPECT_EQ(run.output,
            "Warning[w31]: Modules have been compiled with possibly incompatible settings:\n"
            "   2 modules (including 'M2' [Z80/64180 v0 m0 ...]) used one set.\n"
            "   3 modules (including 'M1' [Z80/64180 v0 m0 ...]) used one set.\n");
}

}  // namespace
