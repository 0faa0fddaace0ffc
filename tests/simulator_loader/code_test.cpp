// Statements, functions, address trees and module records.
#include <gtest/gtest.h>

#include <string>

#include "loader_host.h"

namespace {

using namespace rimz80;
using loadertest::chain_text;
using loadertest::LoadedProgram;
using loadertest::module_named;
using loadertest::symbol_named;

// A C module with one source file; its functions follow in the body.
std::string c_module(const std::string& body) {
  // Type 0x101 is a function without parameters that returns base type 6, and each test gives it
  // to its functions. The body is placed ahead of the module's own end record, so callers pass
  // only the records between t_file_ref and end.
  return R"(
header 1 1 124
t_type w:0x101 b:20 w:6 b:0 b:0
end
module cm proc=0x10
t_aux w:1
t_aux_1 w:0x1700 s1:x
t_debug b:0
t_file_ref w:0 s2:cm.c b:0 b:0 b:0 b:1 b:1 b:124
)" + body + "end\neof\n";
}

TEST(LoaderCode, FunctionWhoseOnlyStatementFollowsItsCodeIsDropped) {
  // A statement is recorded at the address reached so far. In g the byte comes first, so g's
  // statement lands at 0x201, one past g's only byte and exactly on h's entry. In h the statement
  // comes first and the byte follows it, so both belong to 0x201.
  LoadedProgram p(c_module(R"(
t_symbol_def b:1 w:1 l:0x0200 s1:g w:0x101 b:0
t_symbol_def b:1 w:1 l:0x0201 s1:h w:0x101 b:0
t_org b:1 l:0x0200
t_func_begin1 s1:g w:1 w:1 w:2 w:1 w:0
bytes C9
t_src_stat w:3 w:1 w:3 w:9 b:0
t_block_end
t_func_begin1 s1:h w:3 w:1 w:4 w:1 w:0
t_src_stat w:3 w:1 w:3 w:9 b:0
bytes C9
t_block_end
)"));
  ASSERT_TRUE(p.reports().empty()) << p.reports().front();
  const module_rec_M01* module = module_named("cm");
  ASSERT_NE(module, nullptr);
  std::string functions;
  for (const function_entry_M01* f = module->functions; f; f = f->next)
    functions += std::string(name_by_index_M01(f->symbol->name_index)) + ",";
  EXPECT_EQ(functions, "h,");
  // g's statement was retired; h's statement at the same address is the
  // live one there, and the range it shares is h's.
  const stmt_entry_M01* at = statement_at_M01(0x201, 1);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->payload, symbol_named("h", 1));
  EXPECT_EQ(at->range->function_name, symbol_named("h", 1)->name_index);
  // Retiring does not take the entry out of the tree: it stays chained behind the first entry for
  // 0x201 with its kind changed.
  EXPECT_EQ(find_tree_address_M01(0x201, 1)->next->entry_kind, kEntryRetired);
}

TEST(LoaderCode, SameStartPositionSharesARangeAndARecordedAddressReusesItsStatement) {
  LoadedProgram p(c_module(R"(
t_symbol_def b:1 w:1 l:0x0300 s1:k w:0x101 b:0
t_org b:1 l:0x0300
t_func_begin1 s1:k w:1 w:1 w:9 w:1 w:0
t_src_stat w:2 w:1 w:2 w:1 b:14
t_src_stat w:3 w:3 w:3 w:9 b:0
bytes 00
t_src_stat w:3 w:3 w:3 w:9 b:0
bytes 00
t_src_stat w:4 w:3 w:4 w:9 b:0
t_src_stat w:5 w:3 w:5 w:9 b:0
bytes C9
t_block_end
)"));
  ASSERT_TRUE(p.reports().empty()) << p.reports().front();
  EXPECT_EQ(chain_text(symbol_named("k", 1)), "255:2 0:3 0:3 0:5");
  const stmt_entry_M01* first = statement_at_M01(0x300, 1);
  const stmt_entry_M01* second = statement_at_M01(0x301, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->range, second->range);
  int nodes = 0;
  for (const range_stmt_node_M01* n = first->range->statements; n; n = n->next) ++nodes;
  EXPECT_EQ(nodes, 2);
  // Line 4 was recorded at 0302h and then replaced there by line 5.
  const source_file_M01* file = find_source_file_M01("cm.c");
  ASSERT_NE(file, nullptr);
  std::string lines;
  for (const source_range_M01* r = file->ranges; r; r = r->next) lines += std::to_string(r->start_line) + ",";
  EXPECT_EQ(lines, "2,3,5,");
}

TEST(LoaderCode, StatementSearchAndTreeNeighbours) {
  LoadedProgram p = LoadedProgram::from_fixture("cmain.d01");
  ASSERT_TRUE(p.reports().empty()) << p.reports().front();
  // No statement starts at 0x10A, so the search goes down to the nearest one below, at 0x107. The
  // function's end limits this: 0x10B finds nothing although the same statement is still the
  // nearest.
  const stmt_entry_M01* last_of_f = search_statements_M01(0x10A, 1);
  ASSERT_NE(last_of_f, nullptr);
  EXPECT_EQ(last_of_f->address, 0x107u);
  EXPECT_EQ(last_of_f->range->start_line, 4);
  EXPECT_EQ(search_statements_M01(0x10B, 1), nullptr) << "just past f's end";
  EXPECT_EQ(search_statements_M01(0x105, 1)->range->start_line, 9);
  EXPECT_EQ(search_statements_M01(0x0FF, 1), nullptr);
  EXPECT_EQ(search_statements_M01(0x100, 40), nullptr);

  // The neighbour functions step between recorded addresses and skip the gaps, as from 0x107 to
  // 0x8000. With no neighbour left, the upward step gives 0xFFFFFFFF and the downward step gives
  // 0.
  EXPECT_EQ(next_tree_address_M01(0x8000, 1), 0xFFFFFFFFu) << "0x8000 is the highest (pt)";
  EXPECT_EQ(next_tree_address_M01(0x107, 1), 0x8000u);
  EXPECT_EQ(prev_tree_address_M01(0x100, 1), 0x15u);
  EXPECT_EQ(prev_tree_address_M01(0, 1), 0u);
  EXPECT_EQ(symbol_entry_at_M01(0x14, 1)->payload, symbol_named("?C_PUTCHAR", 1));
}

TEST(LoaderCode, ModuleWithoutCodeIsReusedByTheNextHeader) {
  LoadedProgram p(R"(
header 1 1 124
end
module NOCODE
t_symbol_def b:1 w:1 l:0x10 s1:lonely w:0 b:0
end
module CODE
t_org b:1 l:0
bytes 00
end
module AFTER
end
eof
)");
  ASSERT_TRUE(p.reports().empty()) << p.reports().front();
  std::string modules;
  for (const module_rec_M01* m = first_module_M01(); m; m = m->next)
    modules += std::string(name_by_index_M01(m->name_index)) + ",";
  EXPECT_EQ(modules, "CODE,AFTER,");
  // The symbol was defined under NOCODE and points to that module record. The record was then
  // taken over by CODE, so the pointer is still valid but now leads to CODE. AFTER has no code
  // either, yet it is listed because no header follows to reuse it.
  EXPECT_EQ(symbol_named("lonely", 1)->owner, first_module_M01());
}

TEST(LoaderCode, EmbeddedSourceFileLandsUnderItsOwnName) {
  std::string text = c_module(R"(
t_file w:2 s1:"../../src/emb.c" s2:"int a;" s2:""
)");
  const std::string reference = "t_file_ref w:0 s2:cm.c b:0 b:0 b:0 b:1 b:1 b:124\n";
  // Without the reference to cm.c the embedded file is the module's only source. The string must
  // match the line in c_module exactly, because erase throws std::out_of_range when find returns
  // npos.
  text.erase(text.find(reference), reference.size());
  LoadedProgram p(text);
  ASSERT_TRUE(p.reports().empty()) << p.reports().front();
  const source_file_M01* file = find_source_file_M01("emb.c");
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->name, "../../src/emb.c");
  // Only the last six characters are compared: the directories of the recorded name are dropped
  // from the path, and where the file was put is left open.
  EXPECT_EQ(std::string(file->path).substr(std::string(file->path).size() - 6), "/emb.c");
  // Each s2 string becomes one line with its own newline, so the empty second string still adds
  // one.
  EXPECT_EQ(loadertest::read_text(file->path), "int a;\n\n");
  EXPECT_EQ(file->year, 2024);
}

}  // namespace
