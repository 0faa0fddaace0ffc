// The output phase's names for the function of a frame: an index that names
// an external gives its symbol, one that does not names a function record of
// the module (its f-index), and an index without either gives no reference.
#include "linker/debuginfo/cfi_block_store.h"
#include "linker/input/function_records.h"
#include "linker/input/object_model.h"
#include "linker/input/plain_names.h"
#include "linker/output/dump_line_records.h"
#include "tests/linker_cfi/cfi_test_support.h"

namespace {

using namespace cfi_test;

class CfiFunctionNamesTest : public CfiTest {
 protected:
  void SetUp() override {
    CfiTest::SetUp();
    linker::reset_plain_names();
    external_.name = linker::get_plain_name("ext");
    function_.name = linker::get_plain_name("local_f");
    module_.external_table = linker::alloc_pointer_array(1);
    module_.external_table->slots[0] = &external_;
    module_.function_table = linker::alloc_pointer_array(3);
    module_.function_table->slots[1] = &function_;  // f-index 1; 0 and 2 have no record
    for (const Bytes& record : {names_payload(), common_payload(0, "VYR 1", 0, 0, {})}) {
      linker::read_cfi_sub_tag(reader_, record);
    }
  }

  linker::CfiFunctionReference Function(std::uint8_t field) {
    const Bytes frame = {0x03, 0x00, 0x10, field};
    std::unique_ptr<linker::CfiFrameData> data = linker::read_cfi_sub_tag(reader_, frame);
    linker::FromIndicesM08 symbols(module_);
    return linker::build_call_frame_info(*data, symbols)->Function();
  }

  linker::external_record external_;
  linker::function_info_record function_;
  linker::module_record module_;
  linker::CfiBlockStore store_;
  linker::OgVordaCfi reader_{&store_};
};

TEST_F(CfiFunctionNamesTest, SymbolThenFunctionRecordThenNothing) {
  const struct {
    std::uint8_t field;  // index + 1
    const linker::scoped_name* symbol;
    const char* name;
  } cases[] = {
      {0, nullptr, ""},          // no function
      {1, external_.name, ""},   // external 0
      {2, nullptr, "local_f"},   // no external 1: f-index 1
      {3, nullptr, ""},          // f-index 2 has no record
      {9, nullptr, ""},          // beyond both tables
  };
  for (const auto& c : cases) {
    std::string diagnostic;
    linker::CfiFunctionReference function;
    diagnostic = internal_error_of([&] { function = Function(c.field); });
    EXPECT_EQ(diagnostic, "") << int(c.field);
    EXPECT_EQ(function.symbol, c.symbol) << int(c.field);
    EXPECT_EQ(function.name, c.name) << int(c.field);
  }
}

}  // namespace
