// The global part's type and name records: bytes of the records the
// loader reads, name numbering, typedefs below name indexes, field limits.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "linker/driver/internal_error.h"
#include "linker/elf/vorda_output_filter.h"
#include "linker/elf/vorda_type_writer.h"
#include "linker/input/type_model.h"

namespace {

using linker::type_record;
using linker::type_ref;

struct InternalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throwing carries control out of the writer and back to the test, which can then compare the
// message. Only the diagnostic text is kept.
void throw_internal(const char*, const char* diagnostic, std::int32_t, std::int32_t) {
  throw InternalError(diagnostic);
}

class VordaTypeWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    linker::reset_global_scope();
    linker::set_internal_error_hook(throw_internal);
  }
  // The hook is global and would otherwise stay in place for tests outside this fixture, such as
  // VordaSegmentTypes.
  void TearDown() override { linker::set_internal_error_hook(nullptr); }

  // Sets by hand the output number that other records will refer to and marks the record as
  // referenced, so a test can choose exact numbers, including ones out of range.
  type_record* record(std::uint8_t kind, std::uint32_t number) {
    type_record* r = linker::new_type_record(linker::global_scope());
    r->kind_word = kind;
    r->output_number = number;
    r->referenced = true;
    return r;
  }
  linker::scoped_name* name(const char* text) {
    return linker::get_plain_name(linker::global_scope(), text);
  }
  std::vector<std::uint8_t> written(std::uint32_t flags, const type_record& r) {
    linker::object_format_output_buffer out;
    linker::VordaTypeWriter writer(out, flags);
    // With name indexes the type record holds just numbers, so the names have to be numbered and
    // written ahead of it. The returned bytes then start with the name records; without the flag
    // the texts sit inside the type record.
    if (flags & linker::kTanNamesAsNumbers) {
      linker::number_type_names(writer, {&r});
      linker::write_marked_names(writer);
    }
    linker::write_type_record(writer, r);
    return out.bytes();
  }
};

TEST_F(VordaTypeWriterTest, StructIsOldSubTagWithTextsUpToVersion7) {
  type_record* s = record(linker::kTypeStructUnion, 100);
  s->class_word = 1;
  s->size = 4;
  s->name = linker::name_ref::entry(name("S"));
  auto* a = linker::new_member_node(linker::global_scope());
  // A type_ref without a record stands for a built-in type by its code, and 6 goes into the output
  // unchanged.
  a->type = type_ref{nullptr, 6};
  a->name = linker::name_ref::entry(name("a"));
  a->offset = 2;
  s->members = a;
  s->member_count = 1;
  // In order: tag, number 100, sub-tag 0x11, the counted text "S", size 4, member count 1, then
  // the member's offset 2, counted text "a" and type 6.
  const std::vector<std::uint8_t> want = {0x4A, 0x00, 0x64, 0x11, 0x01, 'S', 0, 0, 0, 4,
                                          0x00, 0x01, 0, 0, 0, 2, 0x01, 'a', 0x00, 0x06};
  EXPECT_EQ(want, written(0, *s));
}

TEST_F(VordaTypeWriterTest, StructUnionWithNameIndexesAboveVersion7) {
  type_record* s = record(linker::kTypeStructUnion, 100);
  s->class_word = 2;
  s->size = 2;
  s->name = linker::name_ref::entry(name("U"));
  // The length 10 covers kind (1), text length (4), text (1) and parent (4), but neither the tag
  // nor itself. In the type record four 32-bit words follow sub-tag 0x34: name index 0, class word
  // 2, size 2 and member count 0.
  const std::vector<std::uint8_t> want = {
      // Scoped_NAME "U", no parent: length 10, kind 1, text length 1.
      0xCD, 0, 0, 0, 10, 0x01, 0, 0, 0, 1, 'U', 0xFF, 0xFF, 0xFF, 0xFF,
      0x4A, 0x00, 0x64, 0x34, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0};
  EXPECT_EQ(want, written(linker::kTanNamesAsNumbers, *s));
}

TEST_F(VordaTypeWriterTest, ParentsAreNumberedBeforeTheirChildren) {
  linker::scoped_name* outer = name("N");
  linker::scoped_name child;
  child.own_text = "x";
  child.parent = linker::name_ref::entry(outer);
  linker::scoped_name* inner = &child;
  linker::VordaNameNumbers numbers;
  // Adding the child first numbers its parent, so N gets 0 and x gets 1, and a name record can
  // refer back to a parent already written. A second Add returns the same number and adds no
  // entry.
  EXPECT_EQ(1u, numbers.Add(inner));
  EXPECT_EQ(0u, numbers.Find(outer));
  EXPECT_EQ(1u, numbers.Add(inner));
  ASSERT_EQ(2u, numbers.Names().size());
  EXPECT_EQ(outer, numbers.Names()[0]);
}

TEST_F(VordaTypeWriterTest, TypedefStandsForItsTypeWithoutNameIndexes) {
  type_record* pointer = record(linker::kTypePointer, 100);
  pointer->first = type_ref{nullptr, 6};
  type_record* t = record(linker::kTypeTypedef, 101);
  t->first = type_ref{pointer, linker::kTypeRecordCode};
  linker::object_format_output_buffer out;
  linker::VordaOutTanOut old_form(out, 0);
  linker::VordaOutTanOut new_form(out, linker::kTanNamesAsNumbers);
  // Without name indexes typedef 101 is followed to its pointer, 100; with them it keeps its own
  // number. Built-in codes pass through.
  EXPECT_EQ(100u, old_form.OutputTypeIndex(type_ref{t, linker::kTypeRecordCode}));
  EXPECT_EQ(101u, new_form.OutputTypeIndex(type_ref{t, linker::kTypeRecordCode}));
  EXPECT_EQ(6u, old_form.OutputTypeIndex(type_ref{nullptr, 6}));
}

TEST_F(VordaTypeWriterTest, TypeNumberBeyondSixteenBitsIsRefused) {
  // 0x10000 is 65536, the first number that no longer fits the 16-bit field.
  type_record* p = record(linker::kTypePointer, 0x10000);
  p->first = type_ref{nullptr, 6};
  try {
    written(0, *p);
    FAIL() << "no internal error";
  } catch (const InternalError& e) {
    EXPECT_STREQ("Object format limit exceeded (value 65536 > 65535)", e.what());
  }
}

TEST(VordaSegmentTypes, LoaderCodesZeroToSix) {
  // Codes 0, 1, 2 and 6 stay as they are, 14 to 16 become 1, and 7, 8, 13 and 200 become 2, which
  // keeps each result within the 0 to 6 the loader accepts.
  struct Case { int code; int want; } cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {6, 6}, {7, 2}, {8, 2}, {13, 2}, {14, 1}, {15, 1}, {16, 1}, {200, 2}};
  for (const Case& c : cases) EXPECT_EQ(c.want, linker::loader_segment_type(c.code)) << c.code;
}

}  // namespace
