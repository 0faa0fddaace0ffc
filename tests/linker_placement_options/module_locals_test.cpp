// The walk over a module's local symbols: absolute and segment-relative
// locals, the "-n" kind filter and locals of suppressed segment parts.
#include <map>
#include <vector>

#include "linker/driver/check_options.h"
#include "linker/driver/module_locals.h"
#include "linker/input/module_records.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "tests/linker_placement_options/option_run.h"

namespace {

using placement_options_test::OptionRunTest;

// Keyed by the address of a local and filled by a test once its locals exist; kind_of answers -1
// for a local without an entry.
std::map<const linker::entry_record*, std::int32_t> definition_kinds;

std::int32_t kind_of(const linker::entry_record& local) {
  auto found = definition_kinds.find(&local);
  return found == definition_kinds.end() ? -1 : found->second;
}

class ModuleLocalsTest : public OptionRunTest {
 protected:
  // The kind callback is a global hook, so the linker state is reset first, addresses left by an
  // earlier test are dropped from the map, and TearDown takes the hook out again.
  void SetUp() override {
    OptionRunTest::SetUp();
    definition_kinds.clear();
    linker::set_local_definition_kind(kind_of);
    linker::init_module_record(module_);
  }
  void TearDown() override {
    linker::set_local_definition_kind(nullptr);
    OptionRunTest::TearDown();
  }

  linker::entry_record* add_local(std::int64_t value, bool relative = false, std::uint32_t part = 0) {
    auto* local = linker::create_entry_record(linker::CheckedInt64::FromSigned64(value), &module_,
                                              relative, part, nullptr);
    *tail_ = local;
    // Keeping the address of the last link appends in creation order, which the expected walk
    // orders rely on.
    tail_ = &local->next;
    return local;
  }

  linker::segment_record* add_part(std::uint32_t number, std::int64_t address, linker::VoArea area) {
    linker::segment_name_node* name = linker::find_or_insert_segment_name(false, "SEG").node;
    auto* part = linker::create_segment_record_M06(linker::kSegmentRelocatable, name, 0, false, 0, 0,
                                                   &module_, 0, number, 1);
    part->address = linker::AreaAddress(linker::CheckedInt64::FromSigned64(address), area);
    // New parts go to the front of the module's chain, and the index is rebuilt after each
    // insertion so that a local's part number leads to its part.
    part->next_in_module = module_.first_part;
    module_.first_part = part;
    linker::index_module_parts(module_);
    return part;
  }

  std::vector<linker::entry_record*> walk(bool include_suppressed = false, bool kind_filter = false) {
    std::vector<linker::entry_record*> seen;
    // False as second argument starts a walk and true continues it; the position is kept outside
    // this loop. Relative locals can come back in one reused record, so read their values before
    // the next step.
    for (auto* l = linker::next_module_local(&module_, false, include_suppressed, kind_filter); l != nullptr;
         l = linker::next_module_local(&module_, true, include_suppressed, kind_filter)) {
      seen.push_back(l);
    }
    return seen;
  }

  linker::module_record module_;
  linker::entry_record** tail_ = &module_.locals;
};

TEST_F(ModuleLocalsTest, AbsoluteLocalsComeBackAsThemselves) {
  auto* a = add_local(1);
  auto* b = add_local(2);
  auto* c = add_local(3);
  EXPECT_EQ(walk(), (std::vector<linker::entry_record*>{a, b, c}));
  EXPECT_EQ(linker::next_module_local(&module_, true, false, false), nullptr);
}

TEST_F(ModuleLocalsTest, RelativeLocalIsACopyWithTheSegmentAddress) {
  const linker::VoArea data = linker::VoArea::FromKind(2);
  add_part(3, 0x8000, data);
  auto* absolute = add_local(0x10);
  auto* first = add_local(0x20, true, 3);
  auto* second = add_local(0x30, true, 3);
  EXPECT_EQ(linker::next_module_local(&module_, false, false, false), absolute);
  linker::entry_record* copy = linker::next_module_local(&module_, true, false, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, first);
  // Part address 0x8000 plus 0x20 gives 0x8020. The sum is formed in the copy only, so the
  // module's record keeps 0x20 and a later walk does not add the address twice.
  EXPECT_EQ(copy->value.offset.Signed(), 0x8020);
  EXPECT_EQ(copy->value.area, data);
  EXPECT_EQ(first->value.offset.Signed(), 0x20);
  // The same copy is refilled for the next relative local, now 0x8000 + 0x30, which overwrites the
  // 0x8020 checked above.
  EXPECT_EQ(linker::next_module_local(&module_, true, false, false), copy);
  EXPECT_EQ(copy->value.offset.Signed(), 0x8030);
  EXPECT_EQ(second->value.offset.Signed(), 0x30);
  EXPECT_EQ(linker::next_module_local(&module_, true, false, false), nullptr);
}

TEST_F(ModuleLocalsTest, KindFilterUnderSuppressionOfAllLocals) {
  ASSERT_EQ(run({"-n"}).status, -1);
  auto* plain = add_local(1);
  auto* kind20 = add_local(2);
  auto* kind35 = add_local(3);
  auto* kind43 = add_local(4);
  auto* kind21 = add_local(5);
  // The first local stays out of the map and so has kind -1; 21 shows that the filter picks single
  // kinds and not the whole span from 20 to 43.
  definition_kinds = {{kind20, 20}, {kind35, 35}, {kind43, 43}, {kind21, 21}};
  (void)plain;
  // The module carries no kinds: nothing at all.
  EXPECT_TRUE(walk(false, true).empty());
  module_.content_flags |= 0x04;
  EXPECT_EQ(walk(false, true), (std::vector<linker::entry_record*>{kind20, kind35, kind43}));
  // Without the kind filter "-n" hides the locals even though the module now carries kinds.
  EXPECT_TRUE(walk(false, false).empty());
}

TEST_F(ModuleLocalsTest, CompilerGeneratedSuppressionLeavesTheWalkAlone) {
  ASSERT_EQ(run({"-nc"}).status, -1);
  EXPECT_EQ(linker::local_symbol_suppression(), linker::kSuppressGeneratedLocals);
  auto* a = add_local(1);
  EXPECT_EQ(walk(), std::vector<linker::entry_record*>{a});
}

TEST_F(ModuleLocalsTest, LocalsOfSuppressedParts) {
  linker::segment_record* part = add_part(1, 0x100, linker::VoArea::FromKind(1));
  part->flags_b |= linker::kPartSuppressed;
  add_local(0x1, true, 1);  // no type: dropped with its part
  auto* typed = add_local(0x2, true, 1);
  linker::set_entry_type(*typed, linker::type_ref{nullptr, 5});
  EXPECT_TRUE(walk().empty());
  std::vector<linker::entry_record*> seen = walk(true);
  // Only the typed local survives, as a copy at 0x100 + 0x2 = 0x102. The suppressed mark is put on
  // that copy, and the module's record stays unmarked.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0]->flags & linker::kLocalSuppressed, 0);
  EXPECT_EQ(seen[0]->value.offset.Signed(), 0x102);
  EXPECT_EQ(typed->flags & linker::kLocalSuppressed, 0);
}

}  // namespace
