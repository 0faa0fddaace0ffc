// Names, the name tree, types and member lookup, loaded from small files.
#include <gtest/gtest.h>

#include <string>

#include "loader_host.h"
#include "runtime/toolshared/crc16.h"
#include "simulator/engine/kernel/list_select.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace {

using namespace rimz80;
using loadertest::LoadedProgram;

// The sum starts at 0 and takes one character at a time, and the last result is returned
// unchanged.
uint16_t crc_of(const std::string& text) {
  uint16_t crc = 0;
  for (const char c : text) crc = toolshared::crc16_update(crc, static_cast<uint8_t>(c));
  return crc;
}

TEST(LoaderCrc, CheckValues) {
  EXPECT_EQ(crc_of("123456789"), 0xBCDD);
  EXPECT_EQ(crc_of("abc"), 0x1CE9);
}

TEST(LoaderNames, ScopedNamesMakeOneEntryPerRecordAndOneNodePerText) {
  // The records get indices 0 to 5 in file order. The last field of the first four is the
  // enclosing scope, with 0xFFFFFFFF for none: entry 2 leads to 1 and then to 0, which gives
  // b::a::name, while entry 3 stands alone. Entry 4 is an alias of entry 2, and entry 5 is a scope
  // entry.
  LoadedProgram p(R"(
version 10
header 1 1 124
t_scoped_name l:0 b:1 s4:b l:0xFFFFFFFF
t_scoped_name l:0 b:1 s4:a l:0
t_scoped_name l:0 b:1 s4:name l:1
t_scoped_name l:0 b:1 s4:name l:0xFFFFFFFF
t_scoped_name l:0 b:2 l:2 w:7
t_scoped_name l:0 b:3 l:0xFFFFFFFF l:9
end
eof
)");
  EXPECT_TRUE(p.reports().empty());
  ASSERT_EQ(name_table_size_M01(), 6u);
  EXPECT_STREQ(name_by_index_M01(2), "name");
  EXPECT_STREQ(name_by_index_M01(3), "name");
  ASSERT_NE(find_name_node_M01("name"), nullptr);
  // Entries 2 and 3 share one node because their text is equal, and the node keeps the index of
  // the first.
  EXPECT_EQ(find_name_node_M01("name")->name_index, 2u);
  EXPECT_EQ(name_table_entry_M01(3)->node, find_name_node_M01("name"));
  EXPECT_EQ(scope_name_text_M01(2), "b::a::name");
  EXPECT_EQ(scope_name_text_M01(3), "name");
  EXPECT_EQ(scope_name_text_M01(kNoName), "");
  EXPECT_STREQ(name_by_index_M01(4), "name") << "an alias is followed once";
  EXPECT_STREQ(name_by_index_M01(5), "") << "a scope entry has no text";
  EXPECT_STREQ(name_by_index_M01(99), "");
}

TEST(LoaderNames, TreeOrdersBytewiseAndCaseSensitive) {
  LoadedProgram p("header 1 1 124\nend\neof\n");
  for (const char* text : {"b", "B", "a", "\xE4", "ab"}) enter_name_M01(text);
  std::string order;
  for_each_name_node_M01([&](name_node_M01* node) { order += std::string(node->text) + ","; });
  // Bytes are compared as unsigned values: B is 0x42, a is 0x61, b is 0x62 and the last is 0xE4.
  // Compared as signed characters, 0xE4 would be negative and come first.
  EXPECT_EQ(order, "B,a,ab,b,\xE4,");
}

// Type 0x101 is a function returning type 6 whose parameters are 4, 6 and the ellipsis 13. Type
// 0x110 is the aggregate S of size 6 with members a at 0, b at 2 and a second a at 4; the repeated
// name is what makes a lookup ambiguous in MemberLookup.
constexpr const char* kTypes = R"(
header 1 1 124
t_type w:0x101 b:20 w:6 b:0 b:3 w:4 w:6 w:13
t_type w:0x102 b:21 b:0x45 w:6
t_type w:0x103 b:21 b:0x52 w:6
t_type w:0x104 b:21 b:0x33 w:6
t_type w:0x110 b:17 n:S l:6 w:3 l:0 n:a w:6 l:2 n:b w:6 l:4 n:a w:4
t_size_type b:14 b:7
end
eof
)";

TEST(LoaderTypes, FunctionParametersAttributesAndSizes) {
  LoadedProgram p(kTypes);
  EXPECT_TRUE(p.reports().empty());
  auto* function = static_cast<function_type_M01*>(get_type_ptr(0x101));
  ASSERT_EQ(function->kind, kTypeFunction);
  int listed = 0;
  const param_node_M01* last = nullptr;
  for (const param_node_M01* n = function->params; n; n = n->next, ++listed) last = n;
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(function->param_count, 2) << "a final ... is listed, not counted";
  EXPECT_EQ(last->type.type->kind, kTypeEllipsis);
  EXPECT_EQ(function->return_type.type, base_type_rec_M01(6));

  // The attribute byte is not always stored as it stands: 0x45 gains 0x4000 and 0x52 gains 0x8000,
  // while 0x33 stays the same.
  EXPECT_EQ(static_cast<attribute_type_M01*>(get_type_ptr(0x102))->value, 0x4045u);
  EXPECT_EQ(static_cast<attribute_type_M01*>(get_type_ptr(0x103))->value, 0x8052u);
  EXPECT_EQ(static_cast<attribute_type_M01*>(get_type_ptr(0x104))->value, 0x33u);

  EXPECT_EQ(size_entry_M01(15), 7u) << "an address's size is the pointer's";
  EXPECT_EQ(size_entry_M01(14), 2u) << "code 14 keeps its default";
}

TEST(LoaderTypes, MemoryKindPointersShareTheirSpace) {
  LoadedProgram p(R"(
version 7
header 1 1 124
t_type w:0x105 b:37 w:6
t_type w:0x106 b:37 w:0x107
t_type w:0x107 b:21 b:0 w:4
end
eof
)");
  EXPECT_TRUE(p.reports().empty());
  // Pointer 0x105 has the plain type 6 as its target, so an attribute carrying the memory kind is
  // put between them. Pointer 0x106 refers to 0x107, which is defined only afterwards and is an
  // attribute already, so none is added. Both end up with 12 in first, and space 12 is still
  // listed once.
  for (const uint16_t index : {0x105, 0x106}) {
    auto* pointer = static_cast<pointer_type_M01*>(get_type_ptr(index));
    ASSERT_EQ(pointer->kind, kTypePointer);
    auto* target = static_cast<attribute_type_M01*>(pointer->target.type);
    ASSERT_EQ(target->kind, kTypeAttribute);
    EXPECT_EQ(target->first, 12);
  }
  EXPECT_EQ(static_cast<pointer_type_M01*>(get_type_ptr(0x106))->target.type, get_type_ptr(0x107))
      << "an attribute target gets the memory kind itself";
  int spaces = 0;
  for (const mem_info_M01* m = first_mem_info_M01(); m; m = m->next) spaces += m->space == 12;
  EXPECT_EQ(spaces, 1);
  EXPECT_EQ(first_mem_info_M01()->space, 0) << "the default space comes first";
}

// A type index no record defines comes from a damaged file: the file is
// refused as corrupted, never with an internal error (message kind 0).
TEST(LoaderTypes, UnknownIndexIsACorruptedFile) {
  LoadedProgram p(R"(
version 8
header 1 1 124
t_type w:0x120 b:49 w:0x999 l:0xFFFFFFFF
end
eof
)");
  ASSERT_EQ(p.diagnostics.size(), 1u);
  EXPECT_NE(p.diagnostics[0].kind, 0);
  // rfind with position 0 tests for a prefix. The scratch file's name differs from run to run, so
  // only the text before it and the word after it are checked.
  EXPECT_EQ(p.diagnostics[0].text.rfind("Fatal error[22]: File \"", 0), 0u);
  EXPECT_NE(p.diagnostics[0].text.find("corrupted"), std::string::npos);
}

TEST(LoaderTypes, TypedefCycleIsACorruptedFile) {
  // Both indices are defined here, so a check for unknown ones finds nothing wrong. The cycle
  // 0x120 to 0x121 and back must be noticed while the references are followed, or the load would
  // never end.
  LoadedProgram p(R"(
version 8
header 1 1 124
t_type w:0x120 b:49 w:0x121 l:0xFFFFFFFF
t_type w:0x121 b:49 w:0x120 l:0xFFFFFFFF
end
eof
)");
  ASSERT_EQ(p.diagnostics.size(), 1u);
  EXPECT_EQ(p.diagnostics[0].text.rfind("Fatal error[22]: File \"", 0), 0u);
  EXPECT_NE(p.diagnostics[0].text.find("corrupted"), std::string::npos);
}

int g_hook_calls = 0;
int g_hook_answer = 0;
std::string g_hook_title;

int choose(const char* const*, int count, const char* title) {
  ++g_hook_calls;
  g_hook_title = title ? title : "";
  // Any number of choices other than two gives -1, which cancels. The prepared answer thus counts
  // only when exactly the two members named a are offered.
  return count == 2 ? g_hook_answer : -1;
}

TEST(LoaderTypes, MemberLookup) {
  LoadedProgram p(kTypes);
  const aggregate_type_M01* s = find_aggregate_by_name_M01("S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(find_aggregate_by_index_M01(s->tag_name), s);
  EXPECT_EQ(find_member_M01(s, "b", 0)->offset, 2u);
  // With 0 as the last argument the first match is taken without asking, so a gives offset 0
  // although another a lies at 4.
  EXPECT_EQ(find_member_M01(s, "a", 0)->offset, 0u);
  EXPECT_EQ(find_member_M01(s, "c", 0), nullptr);

  set_interactive_choice_M01(0);
  EXPECT_EQ(find_member_M01(s, "b", 1), nullptr) << "without choice even one match is none";
  set_preferred_member_name_M01(find_member_M01(s, "b", 0)->name_index);
  EXPECT_EQ(find_member_M01(s, "b", 1)->offset, 2u) << "unless it is the preferred name";
  // The preferred name outlives the call that set it, so it is cleared before the lookups that
  // follow.
  set_preferred_member_name_M01(kNoName);

  set_interactive_choice_M01(1);
  // No hook has been set yet: with choice switched on, a single match is returned without asking.
  EXPECT_EQ(find_member_M01(s, "b", 1)->offset, 2u);
  set_list_select_hook_T00(choose);
  g_hook_answer = 1;
  // The answer is a zero-based position among the matches, so 1 selects the second a, at offset 4.
  EXPECT_EQ(find_member_M01(s, "a", 1)->offset, 4u);
  EXPECT_EQ(g_hook_calls, 1);
  EXPECT_EQ(g_hook_title, "Resolve ambiguity");
  g_hook_answer = -1;
  int number = 0;
  // A cancelled choice does not return null: the lookup is left through the recovery point, which
  // reports false and hands over error number 123.
  EXPECT_FALSE(under_recovery_point([&] { find_member_M01(s, "a", 1); }, &number));
  EXPECT_EQ(number, 123);
  set_list_select_hook_T00(nullptr);
}

}  // namespace
