// Switch statements: the case list's bounds, the table sizes and the
// constants of test chains, whose extreme cases fold at compile time.
#include <climits>
#include <vector>

#include "routine_fixture.h"
#include "compiler/codegen/switch_statement.h"

namespace {

using namespace codegen;
using codegen_test::RoutineRun;

class CodegenSwitch : public RoutineRun {};

// A case list of these values, ascending, with the default entry last.
struct CaseList {
  explicit CaseList(const std::vector<int32_t>& values) : entries(values.size() + 1) {
    for (size_t i = 0; i < values.size(); ++i) entries[i].value = values[i];
    for (size_t i = 0; i + 1 < entries.size(); ++i) entries[i].next = &entries[i + 1];
  }
  CaseEntry* head() { return &entries.front(); }
  std::vector<CaseEntry> entries;
};

TEST_F(CodegenSwitch, BoundsAndTableSizes) {
  CaseList chars({1, 2, 5});
  const CaseBounds b = case_list_bounds_P13(chars.head());
  EXPECT_EQ(b.first, 1);
  EXPECT_EQ(b.last, 5);
  EXPECT_EQ(b.count, 3u);
  EXPECT_EQ(b.end, &chars.entries.back());
  EXPECT_EQ(dense_entry_count(b.first, b.last), 5);
  EXPECT_EQ(switch_table_bytes(1, 8, 5), 15u);  // first, count, default and five labels
  EXPECT_EQ(switch_table_bytes(2, 32, 3), 22u);  // count, three values, default, three labels
  EXPECT_EQ(switch_table_bytes(1, 16, 40), 86u);
  CaseList none({});
  EXPECT_EQ(case_list_bounds_P13(none.head()).count, 0u);
  // The range of a long switch is counted without overflow.
  EXPECT_EQ(dense_entry_count(INT32_MIN, INT32_MAX), int64_t{1} << 32);
  EXPECT_EQ(dense_entry_count(-5, 65019), kSwitchTableLimit);
  EXPECT_EQ(dense_entry_count(0, 65023), kSwitchTableLimit - 1);
}

struct ChainCase {
  const char* what;
  int32_t op, value;
  int bits;
  bool flipped, never;
  uint32_t k;
};

TEST_F(CodegenSwitch, ChainConstants) {
  const std::vector<ChainCase> cases = {
      {"uchar > 255 never holds", -140, 255, 8, false, true, 0},
      {"schar > 127 never holds", -140, 127, 8, true, true, 0},
      {"uint < 0 never holds", -141, 0, 16, false, true, 0},
      {"int < -32768 never holds", -141, -32768, 16, true, true, 0},
      {"ulong > 0xFFFFFFFF never holds", -140, -1, 32, false, true, 0},
      {"long > LONG_MAX never holds", -140, INT32_MAX, 32, true, true, 0},
      {"ulong > 5 compares with 6", -140, 5, 32, false, false, 6},
      {"long > -2 compares with the flipped -1", -140, -2, 32, true, false, 0x7FFFFFFF},
      {"int < 5 compares with 0x8005", -141, 5, 16, true, false, 0x8005},
      {"uchar == -1 is 255", -142, -1, 8, false, false, 0xFF},
      {"int != 3 in a signed chain", -143, 3, 16, true, false, 0x8003},
      {"char < -127 is not the smallest", -141, -127, 8, true, false, 1},
  };
  for (const ChainCase& c : cases) {
    const ChainTest t = chain_test_constant(c.op, c.value, c.bits, c.flipped);
    EXPECT_EQ(t.never, c.never) << c.what;
    if (!c.never) {
      EXPECT_EQ(t.k, c.k) << c.what;
    }
  }
}

}  // namespace
