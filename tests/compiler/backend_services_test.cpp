// The back-end services: relocation kinds, labels, memory pools, the
// version registry, patches and the layout of code with alternatives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

using compiler::run;

std::vector<std::uint8_t> staged() {
  const compiler::ObjectWriterState& s = compiler::object_writer();
  return {s.staging, s.staging + s.staged};
}

struct Services {
  static inline std::vector<std::uint8_t> shifted;
  static inline std::string label;
  static inline bool two_blocks = false;
  static inline int versions[3];
  static void run_step() {
    compiler::begin_machine_rec();
    compiler::dump_rel_object_M30(nullptr, 0x10208, 0x12345678);
    shifted = staged();
    compiler::Am* l = nullptr;
    for (int i = 0; i < 12; ++i) l = compiler::new_label_M30(0, 0);
    char buffer[5];
    label = compiler::label_text_M30(buffer, sizeof buffer, l);
    compiler::MemoryPool pool;
    void* a = compiler::get_mem_M30(&pool, 20000, true);
    void* b = compiler::get_mem_M30(&pool, 20000, true);
    void* c = compiler::get_mem_M30(&pool, 12680, true);  // fits beside the second
    two_blocks = a != nullptr && b != nullptr && static_cast<char*>(c) == static_cast<char*>(b) + 20000;
    compiler::check_component_versions();
    compiler::insert_module_version_M30(" CO1.13B");
    versions[0] = compiler::query_module_version_M30(" CO1.10F");
    versions[1] = compiler::query_module_version_M30(" GL1.06B");
    versions[2] = compiler::query_module_version_M30(" QQ1.00A");
  }
};

TEST(CompilerObject, BackEndServicesKindsLabelsPoolsVersions) {
  declare_source("int x;", {}, [] {
    run().module.current = compiler::append_CVM(-999);
    Services::run_step();
  });
  // A data item of size code 2 shifted right by 8: a 24-bit constant.
  EXPECT_EQ(Services::shifted, (std::vector<std::uint8_t>{0xA3, 0x56, 0x34, 0x12, 0x00}));
  EXPECT_EQ(Services::label, "?001");
  EXPECT_TRUE(Services::two_blocks);
  EXPECT_EQ(Services::versions[0], 0);
  EXPECT_EQ(Services::versions[1], 0);
  EXPECT_EQ(Services::versions[2], -1);
}

struct Limit {
  static inline int which = 0;
  static void run_step() {
    compiler::MemoryPool pool;
    switch (which) {
      case 0: compiler::get_mem_M30(&pool, 32680, true); compiler::get_mem_M30(&pool, 32681, true); break;
      case 1:
        compiler::check_component_versions();
        for (int i = 0; i < 20; ++i) compiler::insert_module_version_M30(" AB1.00A");
        break;
      case 2: compiler::insert_module_version_M30(" AB1.00"); break;
    }
  }
};

TEST(CompilerObject, BackEndServiceLimitsAreInternalErrors) {
  const char* texts[] = {"Diagnostic: Too large request", "Diagnostic: To many of em", "Diagnostic: Not a suitable string"};
  for (int i = 0; i < 3; ++i) {
    Limit::which = i;
    const DeclarationRun out = declare_source("int x;", {}, [] { Limit::run_step(); });
    EXPECT_EQ(out.status, 3);
    EXPECT_NE(out.console.find(texts[i]), std::string::npos) << out.console;
  }
}

// Code laid out from machine records: a label after three code bytes, an
// alternative whose second (kept) variant is one byte, a patch moved behind
// the rest, and a reference to the label.
struct Layout {
  static inline std::int32_t label_value, code_size, distance;
  static inline std::vector<int> order;
  static void run_step() {
    compiler::ModuleState& m = run().module;
    m.current = m.segments[0].head;
    compiler::begin_machine_rec();
    for (int b : {0x00, 0x01, 0x02}) compiler::put_abs_8(b);
    compiler::Am* label = compiler::new_label_M30(0, 0);
    compiler::label_here(label);
    compiler::begin_alt_seq_M23(1);
    compiler::put_abs_16(0x1234);  // first variant: two bytes
    compiler::next_alternative();
    compiler::put_abs_8(0x18);  // second variant: one byte
    compiler::end_alt_seq_M23(nullptr);
    compiler::CvmRecord* alternative = compiler::object_writer().open->prev;
    compiler::put_abs_8(0xBB);
    compiler::CvmRecord* reference = compiler::dump_rel_obj_M23(label, compiler::kDistance8, 0);
    // Code made later that belongs right after the alternative.
    compiler::begin_patch_M23();
    compiler::put_abs_8(0xAA);
    compiler::end_patch_M23(alternative);
    compiler::append_CVM(compiler::kCvmEndOfModule);
    compiler::resolve_alternatives_M30();
    label_value = label->value;
    code_size = compiler::object_writer().code_size;
    compiler::adjust_reference(reference);
    distance = compiler::machine_bytes(compiler::reference_machine(reference))[compiler::reference_offset(reference)];
    order.clear();
    for (compiler::CvmRecord* r = m.segments[0].head->next; r != nullptr; r = r->next) {
      if (compiler::is_machine_record(r) && r->op > 0) order.push_back(compiler::machine_bytes(r)[r->op - 1]);
    }
  }
};

TEST(CompilerObject, LayoutKeepsTheSecondAlternativeAndGivesLabelsTheirOffsets) {
  declare_source("int x;", {}, [] { Layout::run_step(); });
  EXPECT_EQ(Layout::label_value, 3);
  // 3 bytes, the one-byte variant, the patch's 0xAA, 0xBB and the distance.
  EXPECT_EQ(Layout::code_size, 7);
  // The distance is taken from the value's own position (6) back to the label.
  EXPECT_EQ(Layout::distance, static_cast<std::uint8_t>(3 - 6));
  EXPECT_EQ(Layout::order, (std::vector<int>{0x02, 0x18, 0xAA, 0xFD}));
}

}  // namespace
}  // namespace compiler_test

namespace compiler_test {
namespace {

struct Switches {
  static inline std::vector<std::int32_t> ops;
  static inline int size = 0, label_value = -1;
  static void run_step() {
    compiler::Am* first = compiler::new_switch_table_M30();
    compiler::add_switch_entry_M30(2, 7);
    compiler::Am* second = compiler::new_switch_table_M30();
    compiler::add_switch_entry_M30(1, 9);
    compiler::switch_connect_M30(first);
    compiler::add_switch_address_M30(2, second);
    compiler::emit_switch_tables_M30();
    compiler::emit_switch_tables_M30();  // once per module
    ops.clear();
    for (compiler::CvmRecord* r = run().module.segments[3].head->next; r != nullptr; r = r->next) ops.push_back(r->op);
    size = run().module.segments[3].size;
    label_value = second->value;
  }
};

TEST(CompilerObject, SwitchTablesGoToTheirSegmentOnce) {
  declare_source("int x;", {}, [] { Switches::run_step(); });
  // The first table's label, its value and the address added to it later,
  // then the second table.
  EXPECT_EQ(Switches::ops, (std::vector<std::int32_t>{-3, -112, -107, -3, -110}));
  EXPECT_EQ(Switches::size, 5);
  EXPECT_EQ(Switches::label_value, 4);
}

}  // namespace
}  // namespace compiler_test

namespace compiler_test {
namespace {

struct TypeServices {
  static inline std::vector<int> got;
  static void run_step() {
    got = {compiler::reduce_parst_M30(compiler::kInt),        compiler::reduce_parst_M30(compiler::kUInt),
           compiler::reduce_parst_M30(compiler::kLongDouble), compiler::reduce_parst_M30(compiler::kDouble),
           compiler::reduce_parst_M30(compiler::kChar),       compiler::sizeof_type_M30(compiler::kLong),
           compiler::bit_number_M30(8),                       compiler::bit_number_M30(0x80000000u),
           compiler::bit_number_M30(6),
           compiler::find_global_symbol_M30("x") != nullptr,  compiler::find_global_symbol_M30("int") != nullptr};
    compiler::sizeof_type_M30(41);
  }
};

TEST(CompilerObject, TypeServicesReduceToTheSizesTheTargetHas) {
  const DeclarationRun out = declare_source("int x;", {}, [] { TypeServices::run_step(); });
  // int and short, and float, double and long double have one size each on the Z80.
  EXPECT_EQ(TypeServices::got, (std::vector<int>{compiler::kShort, compiler::kUShort, compiler::kFloat, compiler::kFloat,
                                                 compiler::kChar, 4, 4, 32, 0, 1, 0}));
  EXPECT_EQ(out.status, 3);
  EXPECT_NE(out.console.find("Diagnostic: parst out of range"), std::string::npos) << out.console;
}

}  // namespace
}  // namespace compiler_test

namespace compiler_test {
namespace {

struct Locations {
  static inline std::vector<int> a_kinds, b_kinds;
  static void run_step() {
    using namespace compiler;
    Am* a = am_of(lookup_symbol("a"));
    Am* b = am_of(lookup_symbol("b"));
    run().module.current = run().module.list_tail;
    begin_machine_rec();
    put_abs_8(0);
    debug_location_M30(a, LocationTriple{3, 1, 0}, true);
    debug_location_M30(b, LocationTriple{3, 2, 0}, true);
    debug_location_M30(nullptr, LocationTriple{}, false);
    put_abs_8(0);
    debug_location_M30(a, LocationTriple{3, 1, 0}, true);  // still there: no new record
    debug_location_M30(nullptr, LocationTriple{}, false);  // b has left its register
    auto kinds = [](Am* am) {
      std::vector<int> k;
      for (const CvmRecord* r : object_writer().locations[am]) k.push_back(reinterpret_cast<const LocationTriple*>(r->word)->kind);
      return k;
    };
    a_kinds = kinds(a);
    b_kinds = kinds(b);
  }
};

TEST(CompilerObject, VariableLocationsAreRecordedWhenTheyChange) {
  declare_source("int a; int b;", {"-r"}, [] { Locations::run_step(); });
  EXPECT_EQ(Locations::a_kinds, (std::vector<int>{3}));
  EXPECT_EQ(Locations::b_kinds, (std::vector<int>{3, 21}));
}

}  // namespace
}  // namespace compiler_test
