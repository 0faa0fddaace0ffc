#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/internal_error.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/property_array.h"
#include "linker/input/reading_tables.h"
#include "linker/input/reference_set.h"
#include "linker/input/string_table.h"
#include "tests/linker_driver/run_capture.h"

namespace {

using linker_test::capture;

class ObjectModelTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    linker::init_string_table();
    linker::reset_object_records();
  }
};

TEST_F(ObjectModelTest, StringTableInterns) {
  const char* a = linker::intern_string("main");
  std::string other = "ma";
  other += "in";
  EXPECT_EQ(linker::intern_string(other.c_str()), a);
  EXPECT_NE(linker::intern_string("mainx"), a);
  EXPECT_EQ(linker::intern_string(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_STREQ(linker::intern_string(""), "");
  // Many texts: the table grows and every text is still found.
  std::vector<const char*> stored;
  for (int i = 0; i < 5000; ++i) stored.push_back(linker::intern_string(std::to_string(i)));
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(linker::intern_string(std::to_string(i)), stored[i]);
  EXPECT_EQ(linker::intern_string("main"), a);
}

// Texts of one size are told apart by their bytes, a text with a 0 byte
// inside is not its prefix, and the name kept with a text survives the
// table's growth (which places every text again by its bytes).
TEST_F(ObjectModelTest, StringTableTellsTextsApartByTheirBytes) {
  const char* ab = linker::intern_named_string(std::string_view("ab"));
  const char* ba = linker::intern_string(std::string_view("ba"));
  const char* with_zero = linker::intern_string(std::string_view("ab\0c", 4));
  EXPECT_NE(ab, ba);
  EXPECT_NE(with_zero, ab);
  EXPECT_EQ(linker::intern_string(std::string_view("ab\0c", 4)), with_zero);
  EXPECT_EQ(std::memcmp(with_zero, "ab\0c", 5), 0);
  EXPECT_EQ(linker::interned_name(ab), nullptr);
  // A record placed in the room keeps all but its first word, the table's.
  const unsigned char record[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  void* room = linker::place_interned_name(ab, record, sizeof record);
  ASSERT_NE(room, nullptr);
  const auto text = [](int i) { return "s" + std::to_string(i % 100) + "_" + std::to_string(i); };
  std::vector<const char*> stored;
  for (int i = 0; i < 5000; ++i) stored.push_back(linker::intern_named_string(text(i)));
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(linker::intern_string(text(i)), stored[i]);
  EXPECT_EQ(linker::intern_string(std::string_view("ab")), ab);
  EXPECT_EQ(linker::interned_name(ab), room);
  EXPECT_EQ(std::memcmp(static_cast<unsigned char*>(room) + 8, record + 8, 8), 0);
  for (int i = 0; i < 5000; i += 7) ASSERT_EQ(linker::intern_named_string(text(i)), stored[i]);
  EXPECT_EQ(linker::interned_name(ba), nullptr);
  EXPECT_EQ(linker::interned_name(stored[7]), nullptr);
  linker::clear_interned_names();
  EXPECT_EQ(linker::interned_name(ab), nullptr);
}

// A text stored without room (a module name first, a symbol later) keeps
// its name beside the table; a later request for room finds the stored
// text and gives none.
TEST_F(ObjectModelTest, TextStoredWithoutRoomKeepsItsNameAside) {
  const char* main = linker::intern_string("main");
  EXPECT_EQ(linker::intern_named_string("main"), main);
  const unsigned char record[16] = {};
  EXPECT_EQ(linker::place_interned_name(main, record, sizeof record), nullptr);
  int marker = 0;
  linker::set_interned_name(main, &marker);
  EXPECT_EQ(linker::interned_name(main), &marker);
  linker::clear_interned_names();
  EXPECT_EQ(linker::interned_name(main), nullptr);
}

TEST_F(ObjectModelTest, PropertyArraySlots) {
  linker::property_array* array = nullptr;
  int three = 3, two = 2, two_again = 22;
  EXPECT_EQ(linker::get_property_slot(array, 2), nullptr);
  EXPECT_EQ(linker::set_property_slot(2, array, nullptr), 15u);  // absent + null: nothing
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(linker::set_property_slot(3, array, &three), 0u);
  EXPECT_EQ(linker::get_property_slot(array, 2), nullptr);
  EXPECT_EQ(linker::get_property_slot(array, 3), &three);
  // The definition (slot 2) of a name with externals fits the array they made.
  const linker::property_array* first = array;
  EXPECT_EQ(linker::set_property_slot(2, array, &two), 1u);
  EXPECT_EQ(array, first);
  EXPECT_EQ(linker::get_property_slot(array, 2), &two);
  EXPECT_EQ(linker::get_property_slot(array, 3), &three);
  EXPECT_EQ(linker::set_property_slot(2, array, &two_again), 1u);
  EXPECT_EQ(linker::get_property_slot(array, 2), &two_again);
  EXPECT_EQ(linker::set_property_slot(3, array, nullptr), 0u);  // present: overwritten
  EXPECT_EQ(linker::get_property_slot(array, 3), nullptr);
  linker::free_property_array(array);
  EXPECT_EQ(array, nullptr);
}

// A definition alone is held without an array; the slots read and number
// the same as in one, through every change of form.
TEST_F(ObjectModelTest, PropertyDefinitionAloneAndWithOtherSlots) {
  using linker::get_property_slot;
  using linker::kPropertyDefinition;
  using linker::kPropertyExternals;
  using linker::kPropertyOutputTreeFirst;
  using linker::set_property_slot;
  alignas(8) static char bytes[16];
  void* definition = &bytes[0];
  void* odd = &bytes[1];
  void* externals = &bytes[8];
  struct Case {
    const char* what;
    void* first;   // the definition set first
    void* second;  // then overwritten with this
  };
  for (const Case& c : {Case{"even", definition, &bytes[2]}, Case{"odd first", odd, definition},
                        Case{"odd second", definition, odd}, Case{"null", nullptr, definition}}) {
    linker::property_array* array = nullptr;
    EXPECT_EQ(set_property_slot(kPropertyDefinition, array, c.first), c.first ? 0u : 15u) << c.what;
    if (c.first == nullptr) {
      EXPECT_EQ(array, nullptr) << c.what;
    }
    EXPECT_EQ(get_property_slot(array, kPropertyDefinition), c.first) << c.what;
    EXPECT_EQ(get_property_slot(array, kPropertyExternals), nullptr) << c.what;
    EXPECT_EQ(set_property_slot(kPropertyDefinition, array, c.second), 0u) << c.what;
    EXPECT_EQ(get_property_slot(array, kPropertyDefinition), c.second) << c.what;
    EXPECT_EQ(set_property_slot(kPropertyExternals, array, nullptr), 15u) << c.what;
    EXPECT_EQ(set_property_slot(kPropertyExternals, array, externals), 1u) << c.what;
    EXPECT_EQ(get_property_slot(array, kPropertyDefinition), c.second) << c.what;
    EXPECT_EQ(get_property_slot(array, kPropertyExternals), externals) << c.what;
    EXPECT_EQ(set_property_slot(kPropertyDefinition, array, nullptr), 0u) << c.what;
    EXPECT_EQ(get_property_slot(array, kPropertyDefinition), nullptr) << c.what;
    EXPECT_EQ(set_property_slot(kPropertyOutputTreeFirst, array, definition), 2u) << c.what;
    EXPECT_EQ(get_property_slot(array, kPropertyExternals), externals) << c.what;
    EXPECT_EQ(get_property_slot(array, kPropertyOutputTreeFirst), definition) << c.what;
  }
  // Cleared and set again, a held definition stays at position 0.
  linker::property_array* array = nullptr;
  EXPECT_EQ(set_property_slot(kPropertyDefinition, array, definition), 0u);
  EXPECT_EQ(set_property_slot(kPropertyDefinition, array, nullptr), 0u);
  EXPECT_EQ(get_property_slot(array, kPropertyDefinition), nullptr);
  EXPECT_EQ(set_property_slot(kPropertyDefinition, array, definition), 0u);
  EXPECT_EQ(set_property_slot(kPropertyExternals, array, externals), 1u);
  EXPECT_EQ(get_property_slot(array, kPropertyDefinition), definition);
}

TEST_F(ObjectModelTest, ReferenceSetGrowsFromInPlace) {
  linker::ReferenceSetPool pool;
  linker::ReferenceSet set;
  EXPECT_TRUE(set.Empty());
  set.Add(5, pool);
  EXPECT_TRUE(set.InPlace());
  set.Add(5, pool);
  EXPECT_TRUE(set.InPlace());
  EXPECT_EQ(set.Numbers(), (std::vector<std::uint32_t>{5}));
  set.Add(3, pool);
  EXPECT_FALSE(set.InPlace());
  EXPECT_EQ(set.Numbers(), (std::vector<std::uint32_t>{3, 5}));
  set.Add(3, pool);
  set.Add(9, pool);
  EXPECT_EQ(set.Numbers(), (std::vector<std::uint32_t>{3, 5, 9}));
  set.Clear(pool);
  EXPECT_TRUE(set.Empty());
}

TEST_F(ObjectModelTest, SegmentNamesKeyedByNameAndNamespace) {
  auto code = linker::find_or_insert_segment_name(false, "CODE");
  EXPECT_FALSE(code.had_part);
  auto abs_code = linker::find_or_insert_segment_name(true, "CODE");
  EXPECT_NE(abs_code.node, code.node);
  EXPECT_EQ(linker::current_segment_name(), abs_code.node);
  linker::create_segment_record_M06(linker::kSegmentRelocatable, code.node, 0, false, 0, 0,
                                    nullptr, 0, 1, 1);
  auto again = linker::find_or_insert_segment_name(false, "CODE");
  EXPECT_EQ(again.node, code.node);
  EXPECT_TRUE(again.had_part);
  EXPECT_STREQ(again.node->name, "CODE");
  linker::find_or_insert_segment_name(false, "BSS");
  std::vector<std::string> order;
  linker::for_each_segment_name([&](linker::segment_name_node* node) {
    order.push_back(std::string(node->name) + ((node->flags & linker::kSegmentNameNamespace) ? "/abs" : ""));
  });
  EXPECT_EQ(order, (std::vector<std::string>{"BSS", "CODE", "CODE/abs"}));
}

TEST_F(ObjectModelTest, ModuleNamesCompareFilesOnlyWhenAsked) {
  linker::input_file_record* a = linker::create_input_file_record("a.r01", linker::kLoadPlain, 0);
  linker::input_file_record* b = linker::create_input_file_record("b.r01", linker::kLoadPlain, 0);
  auto first = linker::find_or_insert_module_name("m", a, false);
  linker::module_record* module = linker::create_module_record(1, a, 1, 5, 3, 0, 1, 1, 100);
  EXPECT_EQ(module->name_node, first.node);
  first.node->module = module;
  EXPECT_TRUE(linker::find_or_insert_module_name("m", b, false).has_module);
  auto apart_a = linker::find_or_insert_module_name("n", a, true);
  auto apart_b = linker::find_or_insert_module_name("n", b, true);
  EXPECT_NE(apart_a.node, apart_b.node);
  EXPECT_EQ(linker::find_or_insert_module_name("n", a, true).node, apart_a.node);
  // Module numbers come from the creation counter.
  linker::module_record* second = linker::create_module_record(0, b, 0, 5, 3, 0, 1, 1, 100);
  EXPECT_EQ(second->module_number, module->module_number + 1);
  EXPECT_EQ(module->debug_types, -1);
  EXPECT_EQ(module->revision_level, 1);
}

// Rare module and part fields live in blocks made on first use: a plain
// module or part has none, and reading one sees empty values.
TEST_F(ObjectModelTest, RareModuleAndPartFieldsMakeABlockOnFirstUse) {
  linker::input_file_record* file = linker::create_input_file_record("a.r01", linker::kLoadPlain, 0);
  linker::find_or_insert_module_name("m", file, false);
  linker::module_record* module = linker::create_module_record(1, file, 1, 5, 3, 0, 1, 1, 100);
  EXPECT_EQ(linker::module_extra_if_any(*module), nullptr);
  EXPECT_TRUE(linker::module_absolute_areas(*module).empty());
  EXPECT_EQ(linker::module_key_values(*module), nullptr);
  EXPECT_EQ(linker::module_source_files(*module), nullptr);
  linker::module_extra(*module).line_sequence_position = 7;
  ASSERT_NE(linker::module_extra_if_any(*module), nullptr);
  EXPECT_EQ(&linker::module_extra(*module), linker::module_extra_if_any(*module));
  EXPECT_EQ(linker::module_extra_if_any(*module)->line_sequence_position, 7u);

  auto name = linker::find_or_insert_segment_name(false, "CODE");
  linker::segment_record* a = linker::create_segment_record_M06(
      linker::kSegmentRelocatable, name.node, 0, false, 0, 0, module, 0, 1, 1);
  linker::segment_record* b = linker::create_segment_record_M06(
      linker::kSegmentRelocatable, name.node, 0, false, 0, 0, module, 0, 2, 1);
  EXPECT_EQ(a->side, nullptr);
  linker::set_segment_side(*a, &linker::segment_side_data::merged_into, nullptr);
  EXPECT_EQ(a->side, nullptr);  // a null value makes no block
  EXPECT_EQ(linker::segment_side_or_none(*a).relay_partner, nullptr);
  linker::set_segment_side(*a, &linker::segment_side_data::relay_partner, b);
  ASSERT_NE(a->side, nullptr);
  EXPECT_EQ(linker::segment_side_or_none(*a).relay_partner, b);
  linker::set_segment_side(*a, &linker::segment_side_data::relay_partner, nullptr);
  EXPECT_EQ(linker::segment_side_or_none(*a).relay_partner, nullptr);  // kept block, cleared
  EXPECT_EQ(b->side, nullptr);
}

TEST_F(ObjectModelTest, SecondPlacementDeclarationIsInternalError) {
  auto name = linker::find_or_insert_segment_name(false, "DATA");
  linker::create_segment_record_M06(linker::kSegmentPlacement, name.node, 0, false, 0, 0, nullptr,
                                    1, 0, 3);
  const auto run = capture([&] {
    linker::create_segment_record_M06(linker::kSegmentPlacement, name.node, 0, false, 0, 0,
                                      nullptr, 1, 0, 3);
  });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Diagnostic: create_segment_record_M06 - multiple DSE segments\n"),
            std::string::npos)
      << run.output;
}

TEST_F(ObjectModelTest, EntriesAndExternals) {
  linker::entry_record* entry =
      linker::create_entry_record(linker::CheckedInt64::FromUnsigned32(0x10), nullptr, true, 3, nullptr);
  EXPECT_EQ(linker::entry_debug_if_any(*entry), nullptr);  // no ranges, attributes, function or source range block
  linker::entry_record* other =
      linker::create_entry_record(linker::CheckedInt64::FromUnsigned32(0x20), nullptr, false, 0, nullptr);
  linker::entry_debug_data& block = linker::entry_debug(*other);
  EXPECT_EQ(&linker::entry_debug(*other), &block);  // made once
  EXPECT_EQ(linker::entry_debug_if_any(*other), &block);
  EXPECT_NE(&linker::entry_debug(*entry), &block);
  EXPECT_EQ(linker::entry_debug_if_any(*other), &block);
  EXPECT_EQ(entry->part_and_mark, 0x80000003u);
  EXPECT_EQ(entry->value.area, linker::VoArea::FromKind(1));
  entry->flags = 0xFF;
  linker::init_entry_fields(*entry, linker::CheckedInt64::FromUnsigned32(4), nullptr, false, 2, nullptr);
  EXPECT_EQ(entry->flags, 0xE0);
  EXPECT_EQ(entry->part_and_mark, 2u);
  EXPECT_EQ(linker::entry_value_copy(*entry).value.Magnitude(), 4u);

  // The type lives in the debugging block: none makes no block, a type
  // makes one, and a fresh start of the fields forgets the type.
  linker::entry_record* typed =
      linker::create_entry_record(linker::CheckedInt64::FromUnsigned32(0x30), nullptr, false, 0, nullptr);
  linker::set_entry_type(*typed, linker::type_ref{});
  EXPECT_EQ(linker::entry_debug_if_any(*typed), nullptr);
  EXPECT_EQ(linker::entry_type(*typed).code, 0);
  linker::set_entry_type(*typed, linker::type_ref{nullptr, 5});
  EXPECT_EQ(linker::entry_type(*typed).code, 5);
  ASSERT_NE(linker::entry_debug_if_any(*typed), nullptr);
  typed->flags = 0x80;
  linker::init_entry_fields(*typed, linker::CheckedInt64::FromUnsigned32(0x31), nullptr, false, 0, nullptr);
  EXPECT_EQ(linker::entry_type(*typed).code, 0);
  EXPECT_EQ(typed->flags, 0x80u);
  EXPECT_NE(typed->debug_block, 0u);  // the flags share its word and leave it alone

  linker::property_array* properties = nullptr;
  linker::external_record* first = linker::create_external_record(nullptr, properties);
  linker::external_record* second = linker::create_external_record(nullptr, properties);
  EXPECT_EQ(linker::get_property_slot(properties, linker::kPropertyExternals), second);
  EXPECT_EQ(second->next_of_name, first);
  EXPECT_EQ(first->next_of_name, nullptr);
  EXPECT_EQ(linker::external_debug_if_any(*first), nullptr);
  first->flags = 1;
  linker::external_debug_data& external_block = linker::external_debug(*second);
  EXPECT_EQ(linker::external_debug_if_any(*second), &external_block);
  EXPECT_EQ(linker::external_debug_if_any(*first), nullptr);
  EXPECT_EQ(first->flags, 1u);
  // The array is the holder's; the run's records never see this one.
  linker::free_property_array(properties);

  EXPECT_EQ(linker::alloc_pointer_array(0), nullptr);
  linker::pointer_array* array = linker::alloc_pointer_array(3);
  EXPECT_EQ(array->count, 3u);
  EXPECT_EQ(array->slots[2], nullptr);
}

TEST_F(ObjectModelTest, PagedTablesTakeSixteenBitNumbers) {
  linker::ModuleReadingTables tables;
  linker::external_record external;
  tables.ExternalSlot(65535) = &external;
  EXPECT_EQ(tables.FindExternal(65535), &external);
  EXPECT_EQ(tables.FindExternal(65534), nullptr);
  EXPECT_EQ(tables.FindExternal(70000), nullptr);
  EXPECT_EQ(tables.highest_external(), 65535);
  EXPECT_EQ(tables.ExternalPagesInUse(), 1u);
  tables.Reset();
  EXPECT_EQ(tables.ExternalPagesInUse(), 0u);
  EXPECT_EQ(tables.FindExternal(65535), nullptr);

  linker::diag_text_arg(3, "/objs/m.r01");
  linker::diag_text_arg(4, "m");
  auto run = capture([&] { tables.ExternalSlot(65536); });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Error[e20]: Corrupt file.  External index out of range in module m ( /objs/m.r01 )\n"),
            std::string::npos) << run.output;
  EXPECT_EQ(tables.ExternalPagesInUse(), 0u);
  EXPECT_EQ(tables.highest_external(), -1);

  struct Case {
    std::function<void()> call;
    const char* text;
  };
  const Case cases[] = {
      {[&] { tables.FunctionSlot(65536); }, "F-INDEX out of range"},
      {[&] { tables.GrowPartSlots(1u << 20); }, "Segment part number too large"},
      {[&] { linker::check_type_index(1u << 20); }, "Type index too large"},
  };
  for (const Case& c : cases) {
    run = capture(c.call);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.output.find(std::string("Error[e113]: Corrupt input file: \"") + c.text +
                              "\" in module m ( /objs/m.r01 )"),
              std::string::npos)
        << run.output;
  }
  EXPECT_EQ(tables.PartSlotCount(), 0u);
  tables.GrowPartSlots((1u << 20) - 1);
  EXPECT_EQ(tables.PartSlotCount(), 1u << 20);
}

TEST_F(ObjectModelTest, PartSlotReferences) {
  linker::ModuleReadingTables tables;
  linker::PartSlot& slot = tables.GrowPartSlots(2);
  tables.AddPartReference(slot, 7);
  tables.AddExternalReference(slot, 1);
  tables.AddExternalReference(slot, 0);
  EXPECT_TRUE(slot.parts.InPlace());
  EXPECT_EQ(slot.externals.Numbers(), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(tables.FindPartSlot(3), nullptr);
  tables.Reset();
  EXPECT_EQ(tables.PartSlotCount(), 0u);
}

}  // namespace
