// The shared fixtures and the smallest file, loaded through the kernel.
#include <gtest/gtest.h>

#include <string>

#include "loader_host.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace {

using namespace rimz80;
using loadertest::chain_text;
using loadertest::LoadedProgram;
using loadertest::module_named;
using loadertest::symbol_named;

TEST(LoaderFixtures, HeaderAndGlobalEndOnly) {
  LoadedProgram p("header 1 1 124\nend\neof\n");
  EXPECT_TRUE(p.reports().empty());
  EXPECT_EQ(first_module_M01(), nullptr);
}

TEST(LoaderFixtures, HelloLoadsItsSymbols) {
  LoadedProgram p = LoadedProgram::from_fixture("hello.d01");
  ASSERT_TRUE(p.reports().empty()) << p.reports().front();
  ASSERT_NE(module_named("HELLO"), nullptr);
  EXPECT_EQ(symbol_named("?C_PUTCHAR", 1)->value, 0x14u);
  EXPECT_EQ(symbol_named("?C_EXIT", 1)->memory_class, 1);
  EXPECT_EQ(symbol_named("HELLO", kKindModule)->owner, module_named("HELLO"));
  EXPECT_EQ(module_named("HELLO")->functions, nullptr) << "no source-level information";
}

TEST(LoaderFixtures, CmainStatementsFunctionsAndSourceFile) {
  LoadedProgram p = LoadedProgram::from_fixture("cmain.d01");
  ASSERT_TRUE(p.reports().empty()) << p.reports().front();
  const module_rec_M01* module = module_named("cmain");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(is_c_module_M01(module));
  EXPECT_EQ(module->aux_word & 4, 4);
  std::string functions;
  for (const function_entry_M01* f = module->functions; f; f = f->next)
    functions += std::string(name_by_index_M01(f->symbol->name_index)) + ",";
  EXPECT_EQ(functions, "main,f,") << "the implicit functions kept no statements";
  EXPECT_EQ(chain_text(symbol_named("main", 1)), "255:7 0:8 0:9");
  EXPECT_EQ(chain_text(symbol_named("f", 1)), "255:3 0:4");
  const auto* body = static_cast<const function_body_M01*>(symbol_named("main", 1)->type);
  EXPECT_EQ(body->end_address, 0x106u);
  EXPECT_EQ(body->first_statement->range->function_name, symbol_named("main", 1)->name_index);

  bool told = false;
  for (const loadertest::Message& m : p.messages) told |= m.msg == RIMZ80_MSG_SOURCE_FILE && m.text == "cmain.c";
  EXPECT_TRUE(told);
  ASSERT_NE(find_source_file_M01("cmain.c"), nullptr);
  EXPECT_EQ(find_source_file_M01("cmain.c")->highest_end_line, 9u);
  // Had CSTARTUP loaded no code, its record would have been reused for the next header and could
  // not be found by name here.
  EXPECT_EQ(module_named("CSTARTUP")->next, module) << "the start-up loaded code";
}

TEST(LoaderFixtures, StructGlobalPublishesItsMembers) {
  LoadedProgram p = LoadedProgram::from_fixture("cmain.d01");
  const symbol_rec_M01* x = symbol_named("x", 2);
  const symbol_rec_M01* y = symbol_named("y", 2);
  ASSERT_TRUE(x && y);
  // x and y are members of pt, which lies at 0x8000. Each is published as a symbol of its own
  // whose value is pt's address plus the member's offset, so y is 0x8000 + 2.
  EXPECT_EQ(x->value, 0x8000u);
  EXPECT_EQ(y->value, 0x8002u);
  ASSERT_EQ(x->type->kind, kTypeDataAttribute);
  EXPECT_EQ(static_cast<const attribute_type_M01*>(x->type)->base.type, base_type_rec_M01(4));
}

TEST(LoaderFixtures, StructGlobalWithoutObjectAttributeBitPublishesNothing) {
  std::string text = loadertest::read_text(std::string(Z80_FIXTURES) + "/cmain.d01.txt");
  const std::string with = "t_sub_def_obj_attr w:0 l:1 b:0";
  ASSERT_NE(text.find(with), std::string::npos);
  // Changing 1 to 2 clears bit 0 but keeps the value nonzero, which shows that the bit decides and
  // not merely a nonzero field. The ASSERT_NE above keeps replace from being called with npos.
  text.replace(text.find(with), with.size(), "t_sub_def_obj_attr w:0 l:2 b:0");
  LoadedProgram p(text);
  ASSERT_TRUE(p.reports().empty()) << p.reports().front();
  EXPECT_EQ(symbol_named("x", 2), nullptr);
  EXPECT_NE(symbol_named("pt", 2), nullptr);
}

TEST(LoaderFixtures, CmainAsVersion10LoadsToAnEqualDatabase) {
  // Each load has a block of its own because the kernel and its database are global: the first
  // program must be gone before the second starts. The dump is taken inside the block, while the
  // program is still loaded.
  std::string v6, v10;
  {
    LoadedProgram p = LoadedProgram::from_fixture("cmain.d01");
    v6 = loadertest::database_dump(false);
  }
  {
    mkd01::Options options;
    options.version = 10;
    LoadedProgram p = LoadedProgram::from_fixture("cmain.d01", options);
    ASSERT_TRUE(p.reports().empty()) << p.reports().front();
    v10 = loadertest::database_dump(false);
  }
  // Two empty dumps would compare equal as well, so the comparison needs this check to mean
  // anything.
  EXPECT_FALSE(v6.empty());
  EXPECT_EQ(v6, v10);
}

TEST(LoaderFixtures, OldFilesNameTheirPointerSpaces) {
  LoadedProgram p = LoadedProgram::from_fixture("cmain.d01");
  std::string spaces;
  for (const mem_info_M01* m = first_mem_info_M01(); m; m = m->next)
    spaces += std::to_string(m->space) + ":" + std::to_string(m->size) + ":" +
              std::to_string(m->digits) + ":" + m->name + ",";
  // Each item reads space:size:digits:name, so space 9 has size 3 and is written with 8 digits.
  // Comparing one string also fixes the order of the list.
  EXPECT_EQ(spaces, "0:2:4:data,9:3:8:banked function,8:2:4:function,");
}

}  // namespace
