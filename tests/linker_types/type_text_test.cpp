// The C-like texts of types and names: the typedef choice and its
// explanations, function and struct declarations of conflict reports,
// attribute words, templates; and the link-phase helpers that print names
// (warning 54, the identifier collection of the MISRA C length check).
#include <tuple>

#include "linker/driver/text_sink.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "tests/linker_types/type_fixture.h"

namespace {

using namespace linker_types_test;
using linker::type_record;
using linker::type_ref;
using linker_test::capture;
using vorda_fixture::FixtureWriter;

class TypeTextTest : public TypeModelTest {
 protected:
  // Reads the module into the shared model and finishes its types in one go, so a test can look up
  // records by the numbers it gave the writer. A test that loads two modules has to pass a
  // different name for each, as AttributeWordsAndMemories does with "a" and "b".
  linker::module_types& ReadAndFinish(const FixtureWriter& w, const char* module = "m") {
    linker::module_types& types = Read(w, module);
    linker::finish_module_types(types, false);
    return types;
  }
  // The index is the type number written in the fixture, such as 100. A number past the end of
  // slots throws from at() and fails the test instead of reading beyond the vector.
  static type_ref Slot(linker::module_types& types, std::uint32_t index) { return Ref(types.slots.at(index).record); }

  // What print_type_in_module writes for the declaration of name.
  static std::string InModule(const type_ref& type, const char* name) {
    linker::TextSink* sink = linker::sink_open_string();
    linker::print_type_in_module(sink, type, linker::get_plain_name(linker::global_scope(), name));
    // The text is copied into a std::string before the sink is closed, so the result does not
    // depend on the sink's own buffer.
    std::string text = linker::sink_get_string(sink);
    linker::sink_close(sink);
    return text;
  }
  static std::string Conflict(type_record* record) {
    linker::TextSink* sink = linker::sink_open_string();
    linker::print_type_conflict(sink, record, nullptr);
    std::string text = linker::sink_get_string(sink);
    linker::sink_close(sink);
    return text;
  }
};

// A record of a name by kind with its length word first.
void ScopedRecord(FixtureWriter& w, std::uint8_t kind) { w.byte(0xCD).n4(0).byte(kind); }

// A name's index is its position in the stream, so the order of the Name and ScopedRecord calls
// decides what the numbers in later records mean. Inserting a name in the middle shifts every
// index after it.
TEST_F(TypeTextTest, TypedefNamesAreChosenByLengthAndExplained) {
  FixtureWriter w = Writer();
  Name(w, "T");                           // 0
  Name(w, "a_rather_long_typedef_name");  // 1
  Name(w, "f");                           // 2
  ScopedRecord(w, 2);                     // 3: the overload of f by the function type 104
  w.n4(2).idx(104);
  Typedef(w, 101, 6, 0);
  Typedef(w, 102, 6, 1);
  Pointer(w, 100, 101);
  Pointer(w, 103, 102);
  Function(w, 104, true, {101});
  linker::module_types& types = ReadAndFinish(w);

  // "T" is shorter than 13/10 of "int"; the long name is not.
  EXPECT_EQ(linker::declaration_text(Slot(types, 100), "x", 0x06), "T * x");
  // With "int" of 3 characters the limit is 3.9: "T" has 1 and is used, the long name has 26 and
  // gives way to its expansion.
  EXPECT_EQ(linker::declaration_text(Slot(types, 103), "y", 0x06), "int * y");
  // 0x0E is 0x06 with the bit 0x08 added, and that bit alone turns "T" back into "int".
  EXPECT_EQ(linker::declaration_text(Slot(types, 100), "x", 0x0E), "int * x");  // typedefs expanded
  EXPECT_EQ(InModule(Slot(types, 100), "x"), "  T * x;\n    typedef int T;\n");

  // A message's slot text collects the typedefs it names; the where clause
  // explains them once and empties the list.
  linker::where_list& list = linker::message_where_list();
  EXPECT_STREQ(linker::scoped_name_text(types.saved_names[3], nullptr, false, &list), "f(T)");
  // The repeated call names T again, yet the where clause below lists the typedef once, so
  // collecting must leave out duplicates.
  EXPECT_STREQ(linker::scoped_name_text(types.saved_names[3], nullptr, false, &list), "f(T)");
  // Here the overload shows its function type as a number of four hex digits: type 104 is 0x0068.
  // No list is passed, so nothing is collected.
  EXPECT_STREQ(linker::scoped_name_text(types.saved_names[3], nullptr, true), "f(0068)");
  linker::TextSink* sink = linker::sink_open_string();
  linker::print_where_clause(sink, list);
  EXPECT_STREQ(linker::sink_get_string(sink), "  where:\n    typedef int T;\n");
  EXPECT_TRUE(list.empty());
  // The list is empty by now, so this call must add nothing, not even the "where:" heading. The
  // sink still holds the text of the first call, which is why the same string is expected again.
  linker::print_where_clause(sink, list);
  EXPECT_STREQ(linker::sink_get_string(sink), "  where:\n    typedef int T;\n");
  linker::sink_close(sink);
}

// Each typedef measures its expansion in a text of its own the first time;
// a long chain of them is cut like any deep text, not followed to its end.
TEST_F(TypeTextTest, LongTypedefChainIsCut) {
  // Even numbers are typedefs and odd ones pointers: T0 is type 100 over pointer 101, which leads
  // to T1 at 102, and so on. The last pair is 6098 and 6099, and pointer 6099 ends the chain at
  // int (6).
  constexpr std::uint32_t kLinks = 3000;
  FixtureWriter w = Writer(10);
  for (std::uint32_t i = 0; i < kLinks; ++i) Name(w, "T" + std::to_string(i));
  for (std::uint32_t i = 0; i < kLinks; ++i) {
    Typedef(w, 100 + 2 * i, 101 + 2 * i, i);
    Pointer(w, 101 + 2 * i, i + 1 < kLinks ? 102 + 2 * i : 6);
  }
  linker::module_types& types = ReadAndFinish(w);
  const std::string text = linker::declaration_text(Slot(types, 100), "x", 0x0E);
  // The cut replaces the whole declaration, the name "x" included. The next call leaves typedefs
  // unexpanded and still finds the short name T0 for the same type.
  EXPECT_EQ(text, "...");
  EXPECT_EQ(linker::declaration_text(Slot(types, 100), "x", 0x06), "T0 x");
}

TEST_F(TypeTextTest, FunctionDeclarationsCarryTheirComment) {
  FixtureWriter w = Writer();
  Function(w, 100, true, {6});
  Function(w, 101, false, {8});
  Function(w, 102, true, {6, 8});
  // Written by hand because this record needs its own return type and attribute byte. After
  // sub-tag 35 come the return type, the attribute byte, a 32-bit word and the parameter count; a
  // count of 0 in a prototyped function prints as (void).
  w.byte(0x4A).idx(103).byte(35).idx(12).byte(0x03).n4(0).byte(0);  // BANKED, prototyped, void ()
  linker::module_types& types = ReadAndFinish(w);
  // The expected texts fix the layout too. A K&R function leaves its parentheses empty and lists
  // parameter types below, while further prototype parameters are indented by 8, the width of "
  // int f(", to stand under the first.
  const std::vector<std::tuple<std::uint32_t, const char*>> cases = {
      {100, "  /* Function, args 1, attr 0 */\n  int f(int);\n"},
      {101, "  /* K&R Function, args 1, attr 0 */\n  int f();\n    long;\n"},
      {102, "  /* Function, args 2, attr 0 */\n  int f(int,\n        long);\n"},
      {103, "  /* Function, args 0, attr 0 */\n  BANKED \n  void f(void);\n"},
  };
  for (const auto& [index, text] : cases) EXPECT_EQ(InModule(Slot(types, index), "f"), text) << index;
  // The same type as a one-line declaration has no comment and no line breaks.
  EXPECT_EQ(linker::declaration_text(Slot(types, 102), "g", 0x06), "int g(int, long)");
}

TEST_F(TypeTextTest, StructBodyIsPrintedOncePerText) {
  FixtureWriter w = Writer();
  Name(w, "node");
  Name(w, "next");
  // Member next has type 101, the pointer back to struct 100, so the type is a cycle. Printing
  // ends because the inner mention of node shows just its keyword and name, not the body again.
  Struct(w, 100, 0, 2, {{0, 1, 101}});
  Pointer(w, 101, 100);
  linker::module_types& types = ReadAndFinish(w);
  EXPECT_EQ(Conflict(types.slots[100].record),
            "  struct node /* Elements: 1, Bytes: 2 */\n"
            "              /* First seen in m */\n"
            "  { \n"
            "    struct node * next;\n"
            "  };\n");
  EXPECT_EQ(linker::declaration_text(Slot(types, 101), "p", 0x06), "struct node * p");
  EXPECT_EQ(linker::declaration_text(Slot(types, 101), "p", 0x04), "node * p");  // no keyword
}

TEST_F(TypeTextTest, AttributeWordsAndMemories) {
  FixtureWriter old = Writer(6);
  // A hand-written type record: number 100, sub-tag 25, then the target type 6.
  old.byte(0x4A).idx(100).byte(25).idx(6);  // DPTR2 to int
  EXPECT_EQ(linker::declaration_text(Slot(ReadAndFinish(old, "a"), 100), "p", 0x06), "int DATA2 * p");

  FixtureWriter w = Writer();
  // A data wrapper: no memory, const, one target bit without a name.
  w.byte(0x4A).idx(101).byte(42).byte(255).idx(6).n4(1).byte(1).byte(0x40);
  Pointer(w, 100, 101);
  // 0x16 is 0x10 + 0x04 + 0x02. The two low bits print as the words restrict and volatile; 0x10
  // has no word and appears in hex in the comment.
  w.byte(0x4A).idx(102).byte(42).byte(255).idx(6).n4(0x16).byte(0);  // volatile restrict, general 0x10
  linker::module_types& types = ReadAndFinish(w, "b");
  EXPECT_EQ(linker::declaration_text(Slot(types, 100), "q", 0x06), "int /* target: 40 */ const * q");
  EXPECT_EQ(linker::declaration_text(Slot(types, 102), "r", 0x06), "int /* general: 10 */ restrict volatile r");
}

TEST_F(TypeTextTest, TemplateNames) {
  FixtureWriter w = Writer();
  Name(w, "vec");  // 0
  ScopedRecord(w, 4);  // 1: vec<int>
  w.n4(0).n4(1).n4(kNoName).n4(kNoName).n4(kNoName).n4(1).byte(1).n2(1).n4(6);
  Name(w, "f");  // 2
  Name(w, "T");  // 3
  ScopedRecord(w, 7);  // 4: the parameter list <T>
  w.n4(1).byte(1).n4(3).n4(0);
  Name(w, "%n(%0p)");  // 5
  ScopedRecord(w, 6);  // 6: a signature with one pair
  w.n4(5).n4(0).n4(0).n4(1).n4(0).n4(0);
  ScopedRecord(w, 4);  // 7: f<int> by its signature
  // The fields point back at earlier names: 2 is f, 4 the parameter list <T>, 6 the signature; the
  // last group is the single argument, type 6 (int).
  w.n4(2).n4(1).n4(4).n4(6).n4(kNoName).n4(1).byte(1).n2(1).n4(6);
  ScopedRecord(w, 5);  // 8: template<> f<int>
  w.n4(7);
  linker::module_types& types = ReadAndFinish(w);
  const auto& names = types.saved_names;
  EXPECT_STREQ(linker::scoped_name_text(names[1]), "vec<int>");
  // The signature text "%n(%0p)" is filled in: %n gives f<T>, %0p gives parameter 0, T, and the
  // bracket then binds T to int. Under template<> the same signature is filled with the argument
  // itself, giving f<int>(int).
  EXPECT_STREQ(linker::scoped_name_text(names[7]), "f<T>(T)[with T=int]");
  EXPECT_STREQ(linker::scoped_name_text(names[8]), "template<> f<int>(int)");
  EXPECT_STREQ(linker::scoped_name_leaf_text(names[8]), "f");
  EXPECT_STREQ(linker::scoped_name_text(names[6]), "$template signature$");
}

TEST_F(TypeTextTest, ExplicitSpecializationBesideAnOrdinaryDefinition) {
  FixtureWriter w = Writer();
  Name(w, "f");
  ScopedRecord(w, 5);
  // Name 1 wraps name 0, so both stand for the same f, once as a specialization and once plain.
  w.n4(0);
  linker::module_types& types = ReadAndFinish(w);
  linker::scoped_name* function = types.saved_names[0];
  linker::scoped_name* special = types.saved_names[1];

  // The records are linked by hand, as no object file supplies them. The warning takes its module
  // names and paths from here, so they have to outlive both checks.
  linker::input_file_record file_a;
  file_a.path = "a.r01";
  linker::input_file_record file_b;
  file_b.path = "b.r01";
  linker::module_name_node name_a{"A", nullptr, nullptr};
  linker::module_name_node name_b{"B", nullptr, nullptr};
  linker::module_record a;
  a.name_node = &name_a;
  a.input_file = &file_a;
  linker::module_record b;
  b.name_node = &name_b;
  b.input_file = &file_b;
  linker::entry_record in_a;
  in_a.name = special;
  in_a.module = &a;
  linker::entry_record in_b;
  in_b.name = function;
  in_b.module = &b;

  linker::set_name_definition(special, &in_a);
  auto result = capture([] { linker::check_explicit_specializations(); });
  EXPECT_EQ(result.output, "");  // the specialization alone

  // The warning needs a definition on both sides. With the second one registered, the check, which
  // takes no arguments, finds the pair through the names themselves.
  linker::set_name_definition(function, &in_b);
  result = capture([] { linker::check_explicit_specializations(); });
  EXPECT_EQ(result.output,
            "Warning[w54]: There are multiple definitions of the function \"f\". One, in module A ( a.r01 ), is "
            "an explicit specialization, while the other, in module B ( b.r01 ), is not.\n");
}

TEST_F(TypeTextTest, IdentifierCollectionAndOrder) {
  // The cases describe a strict order: equal texts are not less either way, and a prefix sorts
  // before the longer text. As an unsigned byte 0xC0 is 192 and follows 'a' (97); as a signed char
  // it would be -64 and come first.
  const std::vector<std::tuple<const char*, const char*, bool>> cases = {
      {"a", "b", true},   {"b", "a", false},        {"ab", "abc", true},
      {"abc", "ab", false}, {"same", "same", false}, {"\xC0", "a", false},  // bytes are unsigned
      {"a", "\xC0", true},  {"", "a", true},         {"", "", false},
  };
  for (const auto& [a, b, less] : cases) EXPECT_EQ(linker::identifier_text_less(a, b), less) << a << " " << b;

  FixtureWriter w = Writer();
  Name(w, "ns");
  // The extra argument puts inner below name 0, ns. It is the one name the collection leaves out,
  // and the null pointer passed later adds nothing either.
  Name(w, "inner", 0);
  Name(w, "plain");
  linker::module_types& types = ReadAndFinish(w);
  std::vector<const char*> collected;
  for (const linker::scoped_name* name : types.saved_names) linker::collect_identifier_name(name, collected);
  linker::collect_identifier_name(nullptr, collected);
  ASSERT_EQ(collected.size(), 2u);
  EXPECT_STREQ(collected[0], "ns");
  EXPECT_STREQ(collected[1], "plain");
}

}  // namespace
