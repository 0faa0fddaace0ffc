// A kernel start reuses what the last session left (kept blocks, recycled
// records, the system macros' names): nothing of that session may show.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/debugger/macros/macro_language.h"
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/debugger/program_db/database.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "tests/simulator/kernel_start/kernel_start.h"

namespace {

// LD A,5 and HALT at 0.
constexpr const char* kHaltProgram = ":020000003E05BB\n:010002007687\n:00000001FF\n";

std::map<std::string, std::string> g_files;

intptr_t drop(void*, unsigned, uintptr_t, intptr_t) { return 0; }
void drop_callback(int, const char*) {}
rimz80_host_window g_window{drop, nullptr};

bool from_memory(const char* name, std::string& text) {
  const auto it = g_files.find(name);
  if (it == g_files.end()) return false;
  text = it->second;
  return true;
}

using MacroList = std::vector<std::pair<std::string, std::string>>;  // name, signature

MacroList macro_list() {
  MacroList list;
  rimz80_macro_info info{};
  for (int i = 0; rimz80::dump_macro_info_M13(i, &info); ++i)
    list.emplace_back(info.name, info.signature ? info.signature : "");
  return list;
}

void start() { kernel_start::start_on_file(kHaltProgram, "start_reuse", ".hex", g_window, drop_callback); }

TEST(StartReuse, ASessionThatReplacedSystemMacrosLeavesTheNextOneItsOwn) {
  rimz80::macros::set_macro_text_source(from_memory);
  start();
  const MacroList pristine = macro_list();
  ASSERT_FALSE(pristine.empty());
  // A user macro takes the place of the first system macro, another of a
  // later one; a variable and a macro of the user's own come after them.
  const std::string first = pristine.front().first;
  const std::string later = pristine[pristine.size() / 2].first;
  g_files["u.mac"] = "var v;\n" + first + "(a, b) { }\n" + later + "() { }\nown(x) { }\n";
  rimz80::under_recovery_point([] { rimz80::read_macro_file_M13("u.mac"); });
  const MacroList changed = macro_list();
  ASSERT_EQ(changed.size(), pristine.size() + 1);
  ASSERT_NE(changed.front(), pristine.front());
  rimz80::exitKernel_M00();

  for (int session = 0; session < 2; ++session) {
    start();
    EXPECT_EQ(macro_list(), pristine) << "session " << session;
    for (const auto& [name, signature] : pristine) {
      const rimz80::macros::MacroRecord* m = rimz80::macros::find_macro(name);
      ASSERT_NE(m, nullptr) << name;
      EXPECT_EQ(m->file, nullptr) << name;
      ASSERT_NE(m->result, nullptr) << name;
      EXPECT_STREQ(rimz80::name_at(m->result->symbol.name_index), name.c_str());
    }
    EXPECT_EQ(rimz80::macros::find_global("v"), nullptr);
    rimz80::exitKernel_M00();
  }
  rimz80::macros::set_macro_text_source(nullptr);
}

// The indexes a list of names gets, entered as a list or one by one, after
// the names interned before it.
TEST(StartReuse, FixedNamesGetTheIndexesOfInterningOneByOne) {
  const std::vector<std::string> names = {"b", "a", "b", "c"};
  const rimz80::FixedNameList list(names);
  const std::vector<std::vector<std::string>> befores = {{}, {"q"}, {"a", "q"}};
  for (const auto& before : befores) {
    rimz80::reset_name_lookup_M32();
    std::vector<uint32_t> expected;
    for (const std::string& n : before) rimz80::intern_name(n);
    for (const std::string& n : names) expected.push_back(rimz80::intern_name(n));
    const uint32_t next = rimz80::intern_name("after");

    rimz80::reset_name_lookup_M32();
    for (const std::string& n : before) rimz80::intern_name(n);
    EXPECT_EQ(rimz80::intern_fixed_names(list), before.empty());
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(rimz80::intern_name(names[i]), expected[i]) << names[i];
      EXPECT_EQ(rimz80::name_at(expected[i]), names[i]);
    }
    EXPECT_EQ(rimz80::intern_name("after"), next);
    EXPECT_STREQ(rimz80::name_at(next), "after");
    EXPECT_STREQ(rimz80::name_at(next + 1), "");
  }
  rimz80::reset_name_lookup_M32();
}

// The database's first block is kept for the next database: it must come
// as cleared as a fresh block, however much of it the last one wrote.
TEST(StartReuse, TheKeptArenaBlockComesCleared) {
  constexpr std::size_t kPiece = 1024;
  constexpr int kPieces = 200;  // more than one block
  for (int round = 0; round < 3; ++round) {
    rimz80::reset_program_database_M01();
    rimz80::DbArena& arena = rimz80::program_db().arena;
    for (int i = 0; i < kPieces; ++i) {
      auto* piece = static_cast<unsigned char*>(arena.allocate(kPiece));
      for (std::size_t b = 0; b < kPiece; ++b)
        ASSERT_EQ(piece[b], 0) << "round " << round << " piece " << i << " byte " << b;
      std::memset(piece, 0xA5, kPiece);
    }
    auto* large = static_cast<unsigned char*>(arena.allocate(40 * 1024));
    EXPECT_EQ(large[0], 0);
    std::memset(large, 0x5A, 40 * 1024);
  }
  rimz80::reset_program_database_M01();
}

}  // namespace
