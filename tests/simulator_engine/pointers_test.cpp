// The pointer conversions between program addresses and typed values, flat
// and with the MMU (CA1 = 8000h, BA = 4000h, CBR = 10h, BBR = 20h).
#include <gtest/gtest.h>

#include <cstring>

#include "engine_fixture.h"
#include "simulator/debugger/type_table.h"
#include "simulator/debugger/value_builders.h"
#include "simulator/engine/pointers/target_pointers.h"

namespace enginetest {
namespace {

using debugger::SsValue;

const std::vector<std::string> kFlat = {"-v0"};
const std::vector<std::string> kMmu = {"-v1", "-setmmu", "84", "10"};

class enginePointers : public EngineFixture {
 protected:
  void start_mmu(bool mmu) {
    start(mmu ? kMmu : kFlat);
    if (!mmu) return;
    const uint8_t bbr = 0x20;
    e().write_E00(34, rimz80::kMemRegister, &bbr, 1);
  }
};

struct PointerRow {
  bool mmu;
  uint32_t address;
  int kind;
  int size;
  uint32_t value;       // the value's image, at the kind's width
  uint8_t memory_type;  // 0 when the kind leaves it unset
  int result;
  const char* error_text;
  int value_kind;       // memory kind of the made value
};

TEST_F(enginePointers, PointerToValue) {
  const PointerRow rows[] = {
      // flat: the address as it is
      {false, 0x1234, 0, 2, 0x1234, 10, 0, "", 0},
      {false, 0x9000, 8, 2, 0x9000, 10, 0, "", 8},
      {false, 0x9000, 9, 3, 0x9000, 1, 0, "", 9},
      // beyond the logical space: rejected for a data pointer
      {false, 0x12345, 0, 4, 0x2345, 0, 5, "0x012345", 0},
      // MMU: common area 1, bank area and common area 0
      {true, 0x9000, 9, 3, 0x109000, 1, 0, "", 9},
      {true, 0x5000, 9, 3, 0x205000, 1, 0, "", 9},
      {true, 0x3000, 9, 3, 0x003000, 1, 0, "", 9},
      // two bytes keep the logical address; three make a data pointer banked
      {true, 0x9000, 0, 2, 0x9000, 10, 0, "", 0},
      {true, 0x9000, 0, 3, 0x9000, 0, 5, "0x109000", 0},
      {true, 0x1000000, 9, 4, 0x000000, 0, 5, "0x1000000", 9},
      // an unknown kind makes a data pointer and is not checked
      {true, 0x9000, 3, 3, 0x9000, 0, 0, "", 0},
  };
  for (const PointerRow& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.address << " kind " << row.kind << " size "
                                    << row.size << (row.mmu ? " mmu" : " flat"));
    start_mmu(row.mmu);
    const rimz80::TargetPointer made = rimz80::pointer_to_value_P10(e(), row.address, row.kind, row.size);
    EXPECT_EQ(made.value.type, debugger::pointer_type_by_memory_kind(row.value_kind));
    EXPECT_EQ(debugger::value_word(made.value, 0), row.value);
    EXPECT_EQ(made.pointer.pointer_kind, row.kind);
    EXPECT_EQ(made.pointer.memory_type, row.memory_type);
    EXPECT_EQ(made.result, row.result);
    if (row.result) {
      EXPECT_STREQ(made.pointer.error_text, row.error_text);
    }
    EXPECT_TRUE(fake::kernel().internals.empty());
  }
}

TEST_F(enginePointers, ValueToPointerKeepsTheValuesType) {
  start_mmu(true);
  SsValue as_long = debugger::value_of_code(8, -1);
  rimz80::value_to_pointer_P10(e(), 0x9000, 3, as_long);
  EXPECT_EQ(as_long.type, debugger::type_object_by_code(8));
  EXPECT_EQ(debugger::value_word(as_long, 0), 0x109000u);

  SsValue as_short = debugger::value_of_code(3, 0);
  rimz80::value_to_pointer_P10(e(), 0x9000, 3, as_short);
  EXPECT_EQ(debugger::value_word(as_short, 0), 0x9000u);  // the type's 16 bits

  SsValue pointer(debugger::pointer_type_by_memory_kind(9));
  rimz80::value_to_pointer_P10(e(), 0x5000, 3, pointer);
  EXPECT_EQ(debugger::value_word(pointer, 0), 0x205000u);
  EXPECT_TRUE(fake::kernel().internals.empty());
}

TEST_F(enginePointers, SizeOutsideOneToFourIsAnInternalErrorWithZero) {
  start_mmu(true);
  const rimz80::TargetPointer made = rimz80::pointer_to_value_P10(e(), 0x9000, 9, 5);
  EXPECT_EQ(debugger::value_word(made.value, 0), 0u);
  ASSERT_EQ(fake::kernel().internals.size(), 1u);
  EXPECT_EQ(fake::kernel().internals[0].function, "pointer_to_value_P10");
  EXPECT_EQ(fake::kernel().internals[0].diagnostic, "illegal count");

  SsValue value = debugger::value_of_code(8, 7);
  rimz80::value_to_pointer_P10(e(), 0x9000, 0, value);
  EXPECT_EQ(debugger::value_word(value, 0), 0u);
  ASSERT_EQ(fake::kernel().internals.size(), 2u);
  EXPECT_EQ(fake::kernel().internals[1].function, "value_to_pointer_P10");

  SsValue untyped;
  rimz80::value_to_pointer_P10(e(), 0x9000, 2, untyped);
  EXPECT_EQ(untyped.type, nullptr);
  EXPECT_EQ(fake::kernel().internals.size(), 3u);
}

}  // namespace
}  // namespace enginetest
