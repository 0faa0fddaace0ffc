// The type model on records read from memory streams: what the readers
// store, which types the module end unifies, the reasons of the
// compatibility check and the C-like texts.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "linker/input/plain_names.h"
#include "linker/input/string_table.h"
#include "linker/input/type_identity.h"
#include "tests/linker_types/type_fixture.h"

namespace {

using namespace linker_types_test;
using linker_test::capture;
using linker::type_record;
using linker::type_ref;
using vorda_fixture::FixtureWriter;

// --- Readers -------------------------------------------------------------

TEST_F(TypeModelTest, TypeIndexWidthFollowsTheTypeFormatVersion) {
  FixtureWriter v9 = Writer(9);
  Pointer(v9, 300, 6);
  // Version 9 writes the index in two bytes, high byte first: 300 is 0x012C.
  EXPECT_EQ(v9.bytes()[1], 0x01);
  EXPECT_EQ(v9.bytes()[2], 0x2C);
  FixtureWriter v10 = Writer(10);
  Pointer(v10, 300, 6);
  EXPECT_EQ(v10.bytes().size(), 5u);  // tag, two VAR bytes, sub-tag, one VAR byte
  // Both widths must read back to the same table. It grows to the highest index plus one, hence
  // 301 slots, and the reference to 6 stays a plain type code.
  for (FixtureWriter* w : {&v9, &v10}) {
    linker::module_types& types = Read(*w);
    ASSERT_EQ(types.slots.size(), 301u);
    EXPECT_EQ(types.slots[300].record->index, 300u);
    EXPECT_EQ(types.slots[300].record->first.code, 6);
  }
}

TEST_F(TypeModelTest, SpecialNamespaceNamesArePerModuleTexts) {
  // Two modules are made first so that the one under test is the third. That is the 3 in the
  // expected texts.
  linker::new_module_types("a.c", 7);
  linker::new_module_types("b.c", 7);
  FixtureWriter w = Writer();
  Name(w, "<unnamed>");
  Name(w, "<unnamed>");
  Name(w, "<internal>");
  Name(w, "<unnamed namespace 9 (x.c)>");
  linker::module_types& types = Read(w, "m.c");
  ASSERT_EQ(types.names.size(), 4u);
  EXPECT_STREQ(types.names[0]->text(), "<unnamed namespace 3 (m.c)>");
  EXPECT_EQ(types.names[0]->flags, linker::kNameUnnamedNamespace);
  // This compares pointers, not characters: both names of the module must share one interned text.
  EXPECT_EQ(types.names[1]->text(), types.names[0]->text());  // made once, interned
  EXPECT_STREQ(types.names[2]->text(), "<internal namespace 3 (m.c)>");
  EXPECT_EQ(types.names[2]->flags, linker::kNameInternalNamespace);
  EXPECT_STREQ(types.names[3]->text(), "<unnamed namespace 9 (x.c)>");  // kept, only flagged
  EXPECT_EQ(types.names[3]->flags, linker::kNameUnnamedNamespace);

  FixtureWriter nameless = Writer();
  Name(nameless, "<unnamed>");
  // With no module name the text has no parentheses. The number moves on to 4 because this is the
  // fourth module.
  EXPECT_STREQ(Read(nameless, "").names[0]->text(), "<unnamed namespace 4>");
}

TEST_F(TypeModelTest, OldStructTextsAreNameTableEntries) {
  FixtureWriter w = Writer(5);
  // This old form holds its texts inside the record instead of referring to name records. The tag
  // and the two member names therefore take name indexes 0 to 2 as they are read, and the name
  // record that follows gets 3. A reader that skipped them would shift the later name references
  // of the module.
  w.byte(0x4A).idx(100).byte(17).s1("S").n4(4).n2(2);
  w.n4(0).s1("a").idx(6).n4(2).s1("b").idx(6);
  Name(w, "next");
  linker::module_types& types = Read(w);
  ASSERT_EQ(types.names.size(), 4u);
  EXPECT_STREQ(types.names[0]->text(), "S");
  EXPECT_STREQ(types.names[1]->text(), "a");
  EXPECT_STREQ(types.names[2]->text(), "b");
  EXPECT_STREQ(types.names[3]->text(), "next");
  const type_record& s = *types.slots[100].record;
  EXPECT_EQ(s.kind(), linker::kTypeStructUnion);
  EXPECT_EQ(s.class_word, 1u);
  EXPECT_EQ(s.name.name(), types.names[0]);  // resolved already
  EXPECT_EQ(s.member_count, 2u);
  EXPECT_EQ(s.members->next->offset, 2u);
}

TEST_F(TypeModelTest, SizeRecordsFillTheEnvironment) {
  FixtureWriter w = Writer();
  // The byte 0x81 gives two results: the size 1 without its top bit, and the char flags 3.
  w.byte(0x4F).byte(54).byte(0x81);
  // Code 24 gives the pointer size of memory 1. Reading it also makes that memory known, under the
  // name DATA1.
  w.byte(0x4F).byte(24).byte(3);
  linker::module_types& types = Read(w);
  EXPECT_EQ(linker::module_env(types).sizes[54], 1);
  EXPECT_EQ(linker::module_env(types).plain_char_flags, 3);  // known, signed
  ASSERT_TRUE(linker::module_env(types).has_memory(1));
  EXPECT_STREQ(linker::module_env(types).memories[1].name, "DATA1");
  EXPECT_EQ(linker::module_env(types).memories[1].pointer_size, 3);

  FixtureWriter big = Writer();
  big.byte(0x4F).byte(200).byte(9);  // no such code: ignored, nothing written past the table
  linker::module_types& other = Read(big);
  EXPECT_EQ(linker::module_env(other).sizes[99], 0);

  // A module whose records set none of it has no environment of its own.
  FixtureWriter plain = Writer();
  Pointer(plain, 100, 6);
  linker::module_types& none = Read(plain);
  // No block is made for such a module, but module_env must still return something readable. Its
  // sizes are zero, and the default pointer kinds hold 255, the value that means none was given.
  EXPECT_EQ(none.env_block, nullptr);
  EXPECT_EQ(linker::module_env(none).sizes[54], 0);
  EXPECT_EQ(linker::module_env(none).plain_char_flags, 0);
  EXPECT_EQ(linker::module_env(none).default_pointers[0], 255);
}

TEST_F(TypeModelTest, DefaultPointerKindsFromPointerSubTags) {
  // Without memory indexes, the sub-tags turn into kinds: 23 becomes 0, 24 becomes 1 and 31
  // becomes 8. The step is not a plain subtraction throughout, since 37 becomes 12, and 255 passes
  // through. With memory indexes the bytes are stored as they are.
  const std::vector<std::uint8_t> bytes = {23, 31, 24, 255, 37};
  for (bool memory_indexes : {false, true}) {
    linker::stream_M02 stream;
    linker::stream_init_memory(stream, bytes.data(), bytes.size());
    linker::in_TAN in = linker::stream_in_TAN(stream);
    linker::type_env env;
    std::uint8_t got[5] = {};
    linker::read_def_ptr_types(in, memory_indexes, env, got);
    const std::vector<std::uint8_t> want =
        memory_indexes ? bytes : std::vector<std::uint8_t>{0, 8, 1, 255, 12};
    // The result goes to two places, the caller's array and the environment, and both have to
    // agree.
    EXPECT_EQ(std::vector<std::uint8_t>(got, got + 5), want);
    EXPECT_EQ(std::vector<std::uint8_t>(env.default_pointers, env.default_pointers + 5), want);
  }
}

TEST_F(TypeModelTest, OldDataPointerBecomesPointerToMemoryWrapper) {
  FixtureWriter w = Writer(6);
  // The memory is part of the sub-tag here, and the record has no other field for it. The reader
  // has to build two records from one: a pointer, and between it and int a wrapper that carries
  // memory index 2.
  w.byte(0x4A).idx(100).byte(25).idx(6);  // DPTR2 to int
  type_record* p = Finish(w);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind(), linker::kTypePointer);
  type_record* wrapper = p->first.record;
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->kind(), linker::kTypeDataAttribute);
  EXPECT_EQ(wrapper->memory_index, 2);
  // Only the bits under the mask 0x3F0 are compared, so other bits of the word may change without
  // failing this test.
  EXPECT_EQ(wrapper->attribute_word & 0x3F0u, 0x130u);
  EXPECT_EQ(wrapper->first.code, 6);
}

// One damaged record: write puts its bytes, and expected is a piece of the output to look for. The
// end-of-file cases leave expected empty because they all share one message.
struct BadInput {
  const char* what;
  std::function<void(FixtureWriter&)> write;
  const char* expected;
};

// The selectors are the file's: a damaged one is a corrupt file, not an
// internal error.
TEST_F(TypeModelTest, CorruptRecordsEndTheRunWithTheirDiagnostics) {
  // The name kinds written in these tests run from 1 to 7, so 0 and 8 sit just outside at both
  // ends. Sub-tag 14 is likewise one below the 15 of a pointer.
  const std::vector<BadInput> cases = {
      {"sub-tag 45", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(45).idx(6); }, "Corrupt input file: \"Unknown type record sub-tag\""},
      {"sub-tag 22", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(22).idx(6); }, "Corrupt input file: \"Unknown type record sub-tag\""},
      {"sub-tag 14", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(14); }, "Corrupt input file: \"Unknown type record sub-tag\""},
      {"sub-tag 54", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(54); }, "Corrupt input file: \"Unknown type record sub-tag\""},
      {"name kind 0", [](FixtureWriter& w) { w.byte(0xCD).n4(1).byte(0); }, "Corrupt input file: \"Unknown scoped-name sub-tag\""},
      {"name kind 8", [](FixtureWriter& w) { w.byte(0xCD).n4(1).byte(8); }, "Corrupt input file: \"Unknown scoped-name sub-tag\""},
  };
  for (const BadInput& c : cases) {
    // The case before ended its run in the middle of a record, so each one begins with a newly set
    // up fixture.
    SetUp();
    FixtureWriter w = Writer();
    c.write(w);
    // Only reading happens here. The selector has to be rejected at this point, before the module
    // end looks at any type.
    const auto result = capture([&] { Read(w); });
    EXPECT_EQ(result.status, 3) << c.what;
    EXPECT_NE(result.output.find(c.expected), std::string::npos) << c.what << ": " << result.output;
    EXPECT_EQ(result.output.find("I N T E R N A L"), std::string::npos) << c.what;
  }
}

// A count or a length that runs past the end of the file stops there with
// the loader's end-of-file error, never reading zeros on without end.
TEST_F(TypeModelTest, CountsPastTheEndOfTheFileStopAtIt) {
  // Each case announces far more than it delivers: 0xFFFFFFFF items with none behind them, or a
  // text of that length with two bytes present. The last has no large count and simply breaks off
  // after the element type of an array. The reader must notice the end inside its loop, since
  // looping to the full count would take billions of steps.
  const std::vector<BadInput> cases = {
      {"enum items", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(51).idx(6).n4(kNoName).n4(0xFFFFFFFF); }, ""},
      {"old enum items", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(44).idx(6).s1("E").n4(0xFFFFFFFF); }, ""},
      {"members", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(52).n4(kNoName).n4(1).n4(4).n4(0xFFFFFFFF); }, ""},
      {"old members", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(17).s1("S").n4(4).n2(0xFFFF); }, ""},
      {"parameters", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(35).idx(6).byte(1).n4(0).byte(200); }, ""},
      {"name text", [](FixtureWriter& w) { w.byte(0xCD).n4(1).byte(1).n4(0xFFFFFFFF).raw({'a', 'b'}); }, ""},
      {"template arguments", [](FixtureWriter& w) {
         w.byte(0xCD).n4(1).byte(4).n4(kNoName).n4(0).n4(kNoName).n4(kNoName).n4(kNoName).n4(0xFFFFFFFF);
       }, ""},
      {"template parameters", [](FixtureWriter& w) { w.byte(0xCD).n4(1).byte(7).n4(0xFFFFFFFF); }, ""},
      {"record cut short", [](FixtureWriter& w) { w.byte(0x4A).idx(100).byte(16).idx(6); }, ""},
  };
  for (const BadInput& c : cases) {
    SetUp();
    FixtureWriter w = Writer();
    c.write(w);
    const auto result = capture([&] { Read(w); });
    EXPECT_EQ(result.status, 3) << c.what;
    // A memory stream ends with its own internal error where a file gives
    // error 1 (the end-to-end runs show that one).
    EXPECT_NE(result.output.find("Unexpected EOF"), std::string::npos)
        << c.what << ": " << result.output;
  }
}

TEST_F(TypeModelTest, TypeIndexesAndReferencesAreChecked) {
  FixtureWriter large = Writer(10);
  // 1 << 20 is the first index refused. Version 10 is needed to write it, because the two-byte
  // index of version 9 ends at 65,535.
  Pointer(large, 1u << 20, 6);
  auto result = capture([&] { Read(large); });
  EXPECT_EQ(result.status, 3);
  EXPECT_NE(result.output.find("Error[e113]: Corrupt input file: \"Type index too large\""), std::string::npos)
      << result.output;

  SetUp();
  FixtureWriter below = Writer(10);
  Pointer(below, (1u << 20) - 1, 6);
  // The largest index allowed makes a table of 1,048,576 slots, so the limit on indexes also
  // bounds the size of the table.
  EXPECT_EQ(Read(below).slots.size(), (1u << 20));

  SetUp();
  FixtureWriter dangling = Writer();
  // Index 150 has no record. Reading alone cannot object, since a record may refer to one that
  // follows it, so the error can only come when the references are resolved at the module end.
  Pointer(dangling, 100, 150);
  result = capture([&] { Finish(dangling); });
  EXPECT_EQ(result.status, 3);
  // A type record's reference to a missing index is the model's own
  // internal error.
  EXPECT_NE(result.output.find("In function: gimme_mod_type\nDiagnostic: nr don't exist\nP0: 150 "),
            std::string::npos)
      << result.output;
}

// --- Identity ------------------------------------------------------------

TEST_F(TypeModelTest, EqualTypesOfTwoModulesAreOneRecord) {
  auto node = [] {
    FixtureWriter w = Writer();
    Name(w, "node");
    Name(w, "next");
    // The struct's member has type 101 and that pointer leads back to 100, so the type contains
    // itself. A comparison that simply followed references would never finish on it.
    Struct(w, 100, 0, 2, {{0, 1, 101}});
    Pointer(w, 101, 100);
    return w;
  };
  type_record* a = Finish(node(), "A");
  type_record* b = Finish(node(), "B");
  // Equal types are one address: the slot of module B has to lead to the record that A brought in.
  EXPECT_EQ(a, b);
  // The counts walk the global list, which shows that the second module's copies were not kept
  // there beside the first ones.
  EXPECT_EQ(KeptCount(linker::kTypeStructUnion), 1u);
  EXPECT_EQ(KeptCount(linker::kTypePointer), 1u);
}

TEST_F(TypeModelTest, ArraysIgnoreTheirByteSizeTypedefsKeepTheirNames) {
  FixtureWriter a = Writer();
  Array(a, 100, 6, 20, 10);
  // The same ten elements with byte size 0 instead of 20 are still the same type. Eleven elements
  // make another type even with the byte size equal.
  FixtureWriter b = Writer();
  Array(b, 100, 6, 0, 10);
  FixtureWriter c = Writer();
  Array(c, 100, 6, 20, 11);
  type_record* first = Finish(a, "A");
  EXPECT_EQ(Finish(b, "B"), first);
  EXPECT_NE(Finish(c, "C"), first);

  FixtureWriter t = Writer();
  Name(t, "T");
  Typedef(t, 100, 6, 0);
  FixtureWriter u = Writer();
  Name(u, "U");
  Typedef(u, 100, 6, 0);
  FixtureWriter t2 = Writer();
  Name(t2, "T");
  Typedef(t2, 100, 6, 0);
  type_record* tt = Finish(t, "T1");
  // Both typedefs stand for type 6, so only the name keeps them apart. The third, again named T,
  // joins the first although it comes from another module.
  EXPECT_NE(Finish(u, "U"), tt);
  EXPECT_EQ(Finish(t2, "T2"), tt);
}

// --- Compatibility -------------------------------------------------------

struct CompatCase {
  const char* what;
  // Each side writes a module of its own, and the record at index 100 of each is the type
  // compared.
  std::function<void(FixtureWriter&)> left;
  std::function<void(FixtureWriter&)> right;
  const char* difference;  // "" when compatible
};

TEST_F(TypeModelTest, CompareTypesGivesItsReasonsOutermostFirst) {
  auto struct_s = [](const char* tag, std::uint32_t size, const char* second) {
    // The captures are copies because the returned writer runs long after this call has ended.
    // Size 0 selects the incomplete form, a struct without members; otherwise there are two
    // members of type 6 at offsets 0 and 2.
    return [=](FixtureWriter& w) {
      Name(w, tag);
      Name(w, "w");
      Name(w, second);
      if (size == 0) {
        Struct(w, 100, 0, 0, {});
      } else {
        Struct(w, 100, 0, size, {{0, 1, 6}, {2, 2, 6}});
      }
    };
  };
  // Each reason starts with "; " so that they can be strung together, the outer one first: a
  // differing parameter is followed by why its types differ. Types 7 and 8 are accepted for each
  // other only when the functions have no prototype. An array without a bound fits one with ten
  // elements.
  const std::vector<CompatCase> cases = {
      {"pointers", [](FixtureWriter& w) { Pointer(w, 100, 6); }, [](FixtureWriter& w) { Pointer(w, 100, 5); },
       "; different basic types"},
      {"K&R long / unsigned long", [](FixtureWriter& w) { Function(w, 100, false, {8}); },
       [](FixtureWriter& w) { Function(w, 100, false, {7}); }, ""},
      {"prototyped long / unsigned long", [](FixtureWriter& w) { Function(w, 100, true, {8}); },
       [](FixtureWriter& w) { Function(w, 100, true, {7}); },
       "; function types differ in parameter 1; different basic types"},
      {"variable part / long", [](FixtureWriter& w) { Function(w, 100, true, {6, 13}); },
       [](FixtureWriter& w) { Function(w, 100, true, {6, 8}); },
       "; function types differ in parameter 2; different basic types"},
      {"parameter counts", [](FixtureWriter& w) { Function(w, 100, true, {6}); },
       [](FixtureWriter& w) { Function(w, 100, true, {}); },
       "; function types have different numbers of parameters"},
      {"complete / incomplete S", struct_s("S", 4, "x"), struct_s("S", 0, "x"), ""},
      {"complete S / incomplete T", struct_s("S", 4, "x"), struct_s("T", 0, "x"),
       "; one type is an incomplete struct/class/union, and the tags are different"},
      {"field names", struct_s("S", 4, "x"), struct_s("S", 4, "y"),
       "; class/struct/union field names do not match: x vs y"},
      // Identity does not compare sizes: the members differ too.
      {"struct sizes", struct_s("S", 4, "x"),
       [](FixtureWriter& w) {
         // The second member sits at 4 instead of 2, so the offsets differ as well, yet only the
         // sizes are reported. The size check therefore has to come before the check of the
         // offsets.
         Name(w, "S");
         Name(w, "w");
         Name(w, "x");
         Struct(w, 100, 0, 6, {{0, 1, 6}, {4, 2, 6}});
       },
       "; class/struct/union types have different sizes"},
      {"member offsets", struct_s("S", 4, "x"),
       [](FixtureWriter& w) {
         // Here both sizes are 4 and the names agree, which leaves the offset of x, 1 against 2,
         // as the only difference.
         Name(w, "S");
         Name(w, "w");
         Name(w, "x");
         Struct(w, 100, 0, 4, {{0, 1, 6}, {1, 2, 6}});
       },
       "; class/struct/union field/base offsets do not match for field/base 'x'"},
      {"array without bound", [](FixtureWriter& w) { Array(w, 100, 6, 20, 10); },
       [](FixtureWriter& w) { Array(w, 100, 6, 0, 0); }, ""},
      {"array element types", [](FixtureWriter& w) { Array(w, 100, 6, 20, 10); },
       [](FixtureWriter& w) { Array(w, 100, 5, 20, 10); },
       "; array types have different element types; different basic types"},
      {"typedef looked through", [](FixtureWriter& w) {
         // Identity keeps a typedef apart from its target, but compatibility must not: a pointer
         // to T fits a pointer to type 6.
         Name(w, "T");
         Typedef(w, 101, 6, 0);
         Pointer(w, 100, 101);
       },
       [](FixtureWriter& w) { Pointer(w, 100, 6); }, ""},
      {"pointer against array", [](FixtureWriter& w) { Pointer(w, 100, 6); },
       [](FixtureWriter& w) { Array(w, 100, 6, 20, 10); }, "; different composite type kinds"},
  };
  for (const CompatCase& c : cases) {
    // A new global scope for each case, so that the types of one case cannot be unified with those
    // of the one before.
    SetUp();
    FixtureWriter l = Writer();
    c.left(l);
    FixtureWriter r = Writer();
    c.right(r);
    type_record* left = Finish(l, "A");
    type_record* right = Finish(r, "B");
    // The yes-or-no answer and the text come from two functions. They must agree: compatible
    // exactly when the text is empty.
    EXPECT_EQ(linker::compare_types(&linker::global_scope(), Ref(left), Ref(right)), c.difference[0] == '\0')
        << c.what;
    EXPECT_EQ(linker::type_difference_text(Ref(left), Ref(right)), c.difference) << c.what;
  }
}

TEST_F(TypeModelTest, BoolTakesTheIntegerTypeOfItsSize) {
  FixtureWriter w = Writer();
  w.byte(0x4F).byte(47).byte(1);
  // The pointer is there only because Finish returns the record of index 100, and its checked
  // access would throw if the table had no such slot.
  Pointer(w, 100, 6);
  Finish(w);
  // The references below carry a bare code and no module, so the size 1 read for code 47 has to
  // reach the comparison through shared state. With that size the type fits code 1 but not code 2.
  const type_ref boolean{nullptr, 47};
  EXPECT_EQ(linker::type_difference_text(boolean, type_ref{nullptr, 1}), "");
  EXPECT_EQ(linker::type_difference_text(boolean, type_ref{nullptr, 2}), "; different basic types");
  // Unequal basic codes always give their reason.
  EXPECT_EQ(linker::type_difference_text(type_ref{nullptr, 3}, type_ref{nullptr, 4}), "; different basic types");
}

// --- Texts ---------------------------------------------------------------

TEST_F(TypeModelTest, DeclarationTexts) {
  FixtureWriter w = Writer();
  Pointer(w, 100, 6);
  // This refers to an array that is written after it, so the text depends on references resolved
  // at the module end.
  Pointer(w, 101, 102);
  Array(w, 102, 6, 20, 10);
  linker::module_types& types = Read(w);
  linker::finish_module_types(types, false);
  EXPECT_EQ(linker::declaration_text(Ref(types.slots[100].record), "x", 0x06), "int * x");
  // The parentheses are needed because [10] binds tighter than *. Without them the text would
  // declare an array of pointers.
  EXPECT_EQ(linker::declaration_text(Ref(types.slots[101].record), "p", 0x06), "int (* p)[10]");
  EXPECT_EQ(linker::declaration_text(type_ref{nullptr, 7}, "n", 0x06), "unsigned long n");
}

TEST_F(TypeModelTest, AnonymousStructIsNamedByItsFirstModule) {
  // These two modules only move the count on: the struct belongs to the third, and its made-up
  // name combines that number with its type index, 3 and 101.
  linker::new_module_types("a", 7);
  linker::new_module_types("b", 7);
  FixtureWriter w = Writer();
  Name(w, "v");
  Struct(w, 101, kNoName, 2, {{0, 0, 6}});
  type_record* s = Finish(w, "c", 101);
  EXPECT_EQ(linker::declaration_text(Ref(s), "", 0), "struct __Unnamed_3_101");
}

TEST_F(TypeModelTest, NameTexts) {
  FixtureWriter w = Writer();
  Name(w, "f");
  w.byte(0xCD).n4(7).byte(2).n4(0).idx(101);  // overload of f by the function type 101
  Name(w, "<internal>");
  // The parent is given by position: 2 is the <internal> name just above, so a name inserted
  // before it would have to change this number.
  Name(w, "g", 2);
  Function(w, 101, true, {});
  linker::module_types& types = Read(w, "m");
  linker::finish_module_types(types, false);
  const auto& names = types.saved_names;
  ASSERT_EQ(names.size(), 4u);
  // The suffix is the function's type index in four hexadecimal digits: 101 is 0x65.
  EXPECT_EQ(linker::print_name_text(names[1], 0x06), "f(0065)");
  EXPECT_EQ(linker::print_name_text(names[3], 0x06), "g");
  // The flags differ from the line above only by 0x20, and with that bit the enclosing namespace
  // is printed too. The special text carries number 1 because this is the first module.
  EXPECT_EQ(linker::print_name_text(names[3], 0x26), "<internal namespace 1 (m)>::g");
}

// A template of vec (kind 4) with its parameter list (kind 7) and its
// signature (kind 6), an overload (kind 2), a block (kind 3) and an explicit
// specialization (kind 5), as two modules write them: each is one global
// name, a copy with a block of its own kind.
TEST_F(TypeModelTest, ScopedNamesOfTwoModulesAreOneGlobalNameWithTheirBlocks) {
  // Names refer to each other by position, so the order of these records is part of the data.
  // Calling this twice gives both modules the same bytes.
  auto module = [] {
    FixtureWriter w = Writer();
    Name(w, "vec");                                          // 0
    Name(w, "T");                                            // 1
    w.byte(0xCD).n4(18).byte(7).n4(1).byte(1).n4(1).n4(0);   // 2: <T>
    w.byte(0xCD).n4(21).byte(6).n4(0).n4(3).n4(0).n4(1).n4(4).n4(5);  // 3: vec, pair (4, 5)
    // The template refers to the parameter list 2 and the signature 3, then carries one argument
    // of type 6. Together with the parameter name T this gives the text "T=int" below.
    w.byte(0xCD).n4(35).byte(4).n4(0).n4(1).n4(2).n4(3).n4(kNoName).n4(1).byte(1).n2(0).n4(6);
    w.byte(0xCD).n4(7).byte(2).n4(0).idx(101);                // 5: vec by the function type 101
    w.byte(0xCD).n4(9).byte(3).n4(0).n4(7);                   // 6: block 7 of vec
    w.byte(0xCD).n4(5).byte(5).n4(4);                         // 7: template<> of 4
    // The overload at 5 already refers to this type, which is written last and is resolved only at
    // the module end.
    Function(w, 101, true, {});
    return w;
  };
  linker::module_types& a = Read(module(), "A");
  linker::finish_module_types(a, false);
  linker::module_types& b = Read(module(), "B");
  linker::finish_module_types(b, false);
  ASSERT_EQ(a.saved_names.size(), 8u);
  ASSERT_EQ(b.saved_names.size(), 8u);
  const std::uint8_t kinds[] = {linker::kScopedName, linker::kScopedName,
                                linker::kScopedTemplateParameterList,
                                linker::kScopedTemplateSignature, linker::kScopedTemplate,
                                linker::kScopedOverload, linker::kScopedBlock,
                                linker::kScopedExplicitSpecialization};
  for (std::size_t i = 0; i < 8; ++i) {
    linker::scoped_name* global = a.saved_names[i];
    ASSERT_NE(global, nullptr) << i;
    // One address for both modules means that the second module's name was found, not added again.
    EXPECT_EQ(b.saved_names[i], global) << i;
    EXPECT_TRUE(global->in_table) << i;
    EXPECT_EQ(global->kind, kinds[i]) << i;
    // The global name must not be the module's own object but a copy of it.
    EXPECT_NE(global, a.names[i]) << i;
  }
  const linker::scoped_name* list = a.saved_names[2];
  ASSERT_NE(list->parameters, nullptr);
  // The copy needs a block of its own as well. If it pointed to the module's block, the global
  // name would depend on data that belongs to one module.
  EXPECT_NE(list->parameters, a.names[2]->parameters);
  ASSERT_EQ(list->parameters->size(), 1u);
  EXPECT_EQ((*list->parameters)[0].kind, 1);
  const linker::scoped_name* signature = a.saved_names[3];
  ASSERT_NE(signature->signature, nullptr);
  EXPECT_NE(signature->signature, a.names[3]->signature);
  EXPECT_EQ(signature->signature->word, 3u);
  ASSERT_EQ(signature->signature->pairs.size(), 1u);
  EXPECT_EQ(signature->signature->pairs[0], std::make_pair(4u, 5u));
  const linker::scoped_name* templ = a.saved_names[4];
  ASSERT_NE(templ->template_data, nullptr);
  EXPECT_NE(templ->template_data, a.names[4]->template_data);
  EXPECT_EQ(templ->template_data->flags, 1u);
  ASSERT_EQ(templ->template_data->arguments.size(), 1u);
  EXPECT_EQ(templ->template_data->arguments[0].type.code, 6);
  // Names 5 to 7 are the overload, the block and the specialization. All three keep their data in
  // a reference block, so one loop covers them.
  for (std::size_t i = 5; i < 8; ++i) {
    const linker::scoped_name* global = a.saved_names[i];
    ASSERT_NE(global->reference, nullptr) << i;
    EXPECT_NE(global->reference, a.names[i]->reference) << i;
  }
  EXPECT_EQ(a.saved_names[5]->reference->function_type.code, a.names[5]->reference->function_type.code);
  EXPECT_EQ(a.saved_names[6]->reference->block_number, 7u);
  const std::pair<std::size_t, const char*> texts[] = {
      {4, "vec[with T=int]"}, {5, "vec(0065)"}, {6, "vec{7}"}, {7, "template<> vec"}};
  for (const auto& [i, text] : texts) {
    EXPECT_EQ(linker::print_name_text(a.saved_names[i], 0x06), text) << i;
    // The copy must print like the module's name it was made from, so nothing the text needs may
    // be lost in copying.
    EXPECT_EQ(linker::print_name_text(a.saved_names[i], 0x06), linker::print_name_text(a.names[i], 0x06)) << i;
  }
}

// --- The global name table -------------------------------------------------

// The names of a 2,000-module program (16 labels a module, names that share
// all but their last characters), each under a namespace name so that the
// table holds them: looked up once more after they are made, each is found
// in at most two compares on average, so the bucket depends on every
// character of a name.
TEST_F(TypeModelTest, NameLookUpsTakeAtMostTwoComparesOnAverage) {
  linker::name_scope& scope = linker::global_scope();
  linker::scoped_name* space = linker::get_plain_name(scope, "space");
  std::vector<std::string> texts;
  // 2,000 modules with one name and 16 labels each make 34,000 texts, such as m12 and s12_7.
  for (int m = 0; m < 2000; ++m) {
    texts.push_back("m" + std::to_string(m));
    for (int k = 0; k < 16; ++k) texts.push_back("s" + std::to_string(m) + "_" + std::to_string(k));
  }
  const auto look_up = [&](const std::string& text) {
    linker::scoped_name key;
    key.own_text = linker::intern_string(text);
    // The parent is what brings these names into the table. Without it they would be found through
    // their texts, and the table's counters would measure nothing.
    key.parent = linker::name_ref::entry(space);
    return linker::find_or_add_name(scope, &key, nullptr);
  };
  std::vector<linker::scoped_name*> made;
  for (const std::string& text : texts) made.push_back(look_up(text));
  // The counters are read after the names are made, so that the average covers only the second
  // round, in which each look-up has to succeed.
  const std::uint64_t found = scope.names.found, compares = scope.names.found_compares;
  for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(look_up(texts[i]), made[i]) << texts[i];
  const double average = static_cast<double>(scope.names.found_compares - compares) /
                         static_cast<double>(scope.names.found - found);
  // Guards the average: if some look-ups had not been counted as found, the quotient above would
  // describe fewer names than intended.
  EXPECT_EQ(scope.names.found - found, texts.size());
  EXPECT_LE(average, 2.0);
  std::printf("compares per successful look-up: %.3f\n", average);
  // A name's byte fields share the last word of its table item: the table's
  // insertions and its moves when it grows leave them as they were.
  for (const linker::scoped_name* name : made) {
    ASSERT_EQ(name->kind, linker::kScopedName);
    ASSERT_TRUE(name->in_table);
    ASSERT_EQ(name->state, 0);
  }
  // The walk over the table follows the order the names were made in.
  std::vector<linker::scoped_name*> walked;
  linker::for_each_global_name([&](linker::scoped_name* name) { walked.push_back(name); });
  ASSERT_GE(walked.size(), made.size());
  // Only the end of the walk is compared, because "space" was made earlier and comes before these
  // names. The size check above keeps the subtraction inside the vector.
  EXPECT_TRUE(std::equal(made.begin(), made.end(), walked.end() - made.size()));
}

// A plain name (no parent) is one global name for its text, however the
// text is given (interned or not, null or empty), without a place in the
// table; it has the hash the table would have given it, and takes its
// place in the walk when it is made.
TEST_F(TypeModelTest, PlainNamesAreFoundThroughTheirText) {
  linker::name_scope& scope = linker::global_scope();
  // Taken before "space" is made, so that the later count shows that neither "space" nor "alpha"
  // took a place in the table.
  const std::uint32_t in_table = scope.names.count;
  linker::scoped_name* space = linker::get_plain_name(scope, "space");
  std::string buffer = "alpha";
  linker::scoped_name key;
  key.own_text = buffer.c_str();  // not interned
  // Computed before the name exists, to be compared with the hash stored in the name that the next
  // call makes.
  const std::uint32_t hash = linker::hash_scoped_name(&key, nullptr);
  linker::scoped_name* alpha = linker::find_or_add_name(scope, &key, nullptr);
  // The flag is set although the name has no place in the table, so it cannot be read as a sign
  // that the table's count includes the name.
  EXPECT_TRUE(alpha->in_table);
  EXPECT_EQ(alpha->hash_item.hash, hash);
  // The key pointed into a local buffer. The name has to hold the interned text instead, or it
  // would be left with a dangling pointer once the buffer is gone.
  EXPECT_EQ(alpha->text(), linker::intern_string("alpha"));
  EXPECT_EQ(linker::get_plain_name(scope, "alpha"), alpha);
  // The form without a scope argument has to find the same name in the global scope.
  EXPECT_EQ(linker::get_plain_name(std::string_view("alpha")), alpha);
  EXPECT_EQ(linker::find_or_add_name(scope, &key, nullptr), alpha);

  linker::scoped_name under = key;
  // The same text under a parent is a different name, and the one here that does go into the
  // table.
  under.parent = linker::name_ref::entry(space);
  linker::scoped_name* alpha_in_space = linker::find_or_add_name(scope, &under, nullptr);
  EXPECT_NE(alpha_in_space, alpha);
  EXPECT_EQ(scope.names.count, in_table + 1);  // only the name with a parent

  linker::scoped_name none;
  none.own_text = nullptr;
  linker::scoped_name* empty = linker::find_or_add_name(scope, &none, nullptr);
  // Null and empty count as the same text for a look-up. The name was made from null, so its text
  // stays null even though "" finds it.
  EXPECT_EQ(linker::get_plain_name(scope, ""), empty);

  // Names without a parent live in their texts' rooms, without parent or
  // text fields: a null text stays null.
  EXPECT_TRUE(space->packed);
  EXPECT_TRUE(alpha->packed);
  EXPECT_STREQ(space->text(), "space");
  EXPECT_TRUE(linker::name_parent(*alpha).is_none());
  EXPECT_FALSE(alpha_in_space->packed);
  EXPECT_EQ(linker::name_parent(*alpha_in_space).name(), space);
  EXPECT_TRUE(empty->packed);
  EXPECT_EQ(empty->text(), nullptr);

  std::vector<linker::scoped_name*> walked;
  linker::for_each_global_name([&](linker::scoped_name* name) { walked.push_back(name); });
  ASSERT_GE(walked.size(), 4u);
  // The walk has to merge both sorts of names in the order they were made: alpha_in_space comes
  // from the table and stands between plain names that do not.
  const std::vector<linker::scoped_name*> last(walked.end() - 4, walked.end());
  EXPECT_EQ(last, (std::vector<linker::scoped_name*>{space, alpha, alpha_in_space, empty}));
}

// The order of a scope's names comes back as it was made, whether the
// names lie side by side, far apart or before one another in memory, and
// a walk sees only the names made before it began.
TEST(NameOrderTest, NamesComeBackInTheOrderMade) {
  static linker::scoped_name in_data[3];
  std::vector<linker::scoped_name> in_heap(300);
  linker::scoped_name on_stack;
  // Static, heap and stack objects give steps of any size in either direction, such as from
  // element 299 back to 2. The first element appears twice, and both entries must come back.
  std::vector<const linker::scoped_name*> made = {&in_heap[0], &in_heap[1], &in_heap[299], &in_heap[2],
                                                  &in_data[2], &on_stack,  &in_data[0],  &in_heap[0],
                                                  &in_heap[150]};
  linker::name_order order;
  for (const linker::scoped_name* name : made) order.push_back(name);
  std::vector<const linker::scoped_name*> walked;
  order.walk([&](linker::scoped_name* name) {
    walked.push_back(name);
    // Added at the very first name, with the rest of the walk still ahead. The new entry must not
    // show up in this walk, only at the end of the next one.
    if (walked.size() == 1) order.push_back(&in_data[1]);
  });
  EXPECT_EQ(walked, made);
  walked.clear();
  order.walk([&](linker::scoped_name* name) { walked.push_back(name); });
  made.push_back(&in_data[1]);
  EXPECT_EQ(walked, made);
}

}  // namespace
