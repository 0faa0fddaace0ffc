// The module's segment table, the joining of its lists and the version
// registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/frontend/cvm.h"
#include "compiler/frontend/cvm_op_table.h"
#include "compiler/frontend/types.h"
#include "compiler/frontend/run_context.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

using compiler::run;

// Both lists are collected in table order and compared as whole vectors, so a flag gained or lost,
// or flagged rows in another order, makes this fail. A new row with one of these flags needs its
// op added at the matching place.
TEST(CompilerCvmOps, TableMarksTheFoldedStepAndScopeOps) {
  std::vector<int> linear_only, not_real;
  for (const compiler::CvmOpEntry& row : compiler::kCvmOps) {
    if (row.flags & compiler::kOpLinearOnly) linear_only.push_back(row.op);
    // Either flag puts a row in this list, so exchanging kOpStepMark and kOpScope on a row would
    // not be noticed here.
    if (row.flags & (compiler::kOpStepMark | compiler::kOpScope)) not_real.push_back(row.op);
  }
  EXPECT_EQ(linear_only, (std::vector<int>{-208, -207, -206, -203, -202, -192, -191, -188, -185, -184, -183,
                                           -177, -133, -132}));
  EXPECT_EQ(not_real, (std::vector<int>{-210, -209, -125, -124, -123}));
  EXPECT_STREQ(compiler::cvm_op_entry(-149)->name, "add");
  EXPECT_EQ(compiler::cvm_op_entry(-199)->operands, 2);
  // Labels, source lines and the object writer's records have no row.
  for (int op : {-240, -99, -3, -1, 0}) EXPECT_EQ(compiler::cvm_op_entry(op), nullptr) << op;
}

TEST(CompilerSegments, DefaultNamesAndLookups) {
  // The callback captures nothing, so its results come out through static locals. These outlive a
  // run, which is why names is cleared before it is filled.
  static std::vector<std::string> names;
  static int found_const, found_none;
  static const char* code_after;
  static const compiler::Am *empty_first, *labelled_first, *label_found;
  declare_source("int x;", {}, [] {
    compiler::init_segment_lists_M03();
    compiler::init_segment_names();
    names.clear();
    for (int i : {0, 1, 3, 4, 5, 8, 10, 11, 12, 13, 34, 35}) {
      // A std::string cannot be built from a null pointer, so a missing name is recorded as "-".
      // The expected list has no "-", so each index sampled here must have a name.
      const char* n = run().module.segments[i].name;
      names.push_back(n != nullptr ? n : "-");
    }
    found_const = compiler::find_segment_by_name("CONST");
    found_none = compiler::find_segment_by_name("NOWHERE");
    // The names were copied before this point, so the expected list still begins with CODE. The
    // first call turns CODE into RCODE; the second then finds RCODE and leaves it.
    compiler::set_code_segment_name_M30("RCODE");
    compiler::set_code_segment_name_M30("OTHER");  // only a CODE name is replaced
    code_after = compiler::get_code_segment_name_M30();
    // A segment's first label, or none when another record opens it.
    static compiler::Am label;
    // This has to be asked while segment 4 is still empty; the same call after the append below
    // returns the label.
    empty_first = compiler::first_am_in_seg_M30(4);
    // The returned record must be kept for restore_list_tail. What is appended between the two
    // calls goes to segment 4's list.
    compiler::CvmRecord* previous = compiler::switch_to_segment(4);
    compiler::append_CVM(-3)->left = &label;
    compiler::restore_list_tail(4, previous);
    labelled_first = compiler::first_am_in_seg_M30(4);
    label_found = &label;
  });
  EXPECT_EQ(empty_first, nullptr);
  EXPECT_EQ(labelled_first, label_found);
  EXPECT_EQ(names, (std::vector<std::string>{"CODE", "CSTR", "ZVECT", "CONST", "INTVEC", "SHORTAD", "UDATA0",
                                             "IDATA0", "CDATA0", "UDATA1", "BITVARS", "***"}));
  EXPECT_EQ(found_const, 4);
  // 86 is the answer for a name that no segment has; 0 would mean CODE.
  EXPECT_EQ(found_none, 86);
  EXPECT_STREQ(code_after, "RCODE");
}

TEST(CompilerSegments, JoiningPutsTheSwitchesTogetherInSegmentOrder) {
  static std::vector<int> walk;
  declare_source("int x;", {}, [] {
    compiler::ModuleState& m = run().module;
    compiler::init_segment_lists_M03();
    compiler::init_segment_names();
    compiler::CvmRecord* first = compiler::append_CVM(-999);  // the module's first record
    // Segment 12 is filled before segment 4, so the order 4, 12 in the result comes from the
    // joining and not from the order of filling.
    for (int segment : {12, 4}) {
      compiler::CvmRecord* previous = compiler::switch_to_segment(segment);
      // The op carries its segment number: -1012 for segment 12 and -1004 for segment 4.
      compiler::append_CVM(-1000 - segment);
      m.segments[segment].size = 2;
      compiler::restore_list_tail(segment, previous);
    }
    compiler::concat_segment_lists(first);
    walk.clear();
    // After the joining, one chain from segment 0's head reaches the records of the other
    // segments. A switch is noted as 1000 plus its segment, so 1004 is a switch to segment 4,
    // while other records keep their negative op and cannot be mistaken for one.
    for (compiler::CvmRecord* r = m.segments[0].head; r != nullptr; r = r->next)
      walk.push_back(r->op == compiler::kCvmSegmentSwitch ? 1000 + r->parst : r->op);
  });
  // CDATA0's size also sizes IDATA0, which therefore is output (empty).
  EXPECT_EQ(walk, (std::vector<int>{-103, -999, 1004, 1011, 1012, -103, -1004, -103, -103, -1012}));
}

TEST(CompilerSegments, VersionQueriesCompareTexts) {
  static int common, older, optimizer, unknown;
  declare_source("int x;", {}, [] {
    compiler::check_component_versions();
    // For one component, CO, the text 1.10F gives 0 and 1.20A gives 1. The unknown component ZZ
    // gives -1, so a caller testing only for nonzero would mix up the last two.
    common = compiler::query_module_version_M30(" CO1.10F");
    older = compiler::query_module_version_M30(" CO1.20A");
    optimizer = compiler::query_module_version_M30(" GL1.06B");
    unknown = compiler::query_module_version_M30(" ZZ1.00A");
  });
  EXPECT_EQ(common, 0);
  EXPECT_EQ(older, 1);
  EXPECT_EQ(optimizer, 0);
  EXPECT_EQ(unknown, -1);
}

}  // namespace
}  // namespace compiler_test

namespace compiler_test {
namespace {

// The source defines b before a, yet a gets number 0 and b gets 1. The function d is only declared
// and is not counted, so the total is 2.
TEST(CompilerSegments, ModuleEndNumbersFunctionsInNameOrder) {
  static std::vector<std::pair<std::string, int>> numbered;
  static std::uint32_t functions;
  static unsigned b_storage;
  declare_source("int b(void){} static int a(void){} extern int c; int d(void); int e;", {}, [] {
    compiler::number_symbols_M03();
    numbered.clear();
    // The list keeps declaration order, so b is entry 0 and a is entry 1 whatever their numbers.
    // The kind test drops the objects c and e.
    for (const compiler::Am* am : compiler::run().declarations.file_scope)
      if (compiler::unqualified_type(am->type)->kind == compiler::kFunction)
        numbered.emplace_back(am->name->name, compiler::descriptor(compiler::unqualified_type(am->type))->function_number);
    functions = compiler::run().module.function_count;
    b_storage = compiler::am_of(compiler::lookup_symbol("b"))->storage_class;
  });
  EXPECT_EQ(functions, 2u);
  EXPECT_EQ(numbered[0], (std::pair<std::string, int>{"b", 1}));
  EXPECT_EQ(numbered[1], (std::pair<std::string, int>{"a", 0}));
  EXPECT_EQ(b_storage, compiler::kGlobal);  // a defined extern function becomes public
}

}  // namespace
}  // namespace compiler_test

namespace compiler_test {
namespace {

TEST(CompilerSegments, LibraryRoutinesVectorsAndFunctionLists) {
  static std::vector<int> extern_numbers;
  static std::vector<std::string> vectors;
  static bool map_ok;
  declare_source("interrupt [8] void i8(void){} interrupt [0] void i0(void){} interrupt [8] void j8(void){}", {"-e"},
                 [] {
                   compiler::fill_xl_entry_M03(nullptr, 3);
                   compiler::fill_xl_entry_M03("?C_MUL", 2);
                   compiler::LibraryRoutine* first = compiler::ref_library_symbol_M03(2);
                   compiler::LibraryRoutine* again = compiler::ref_library_symbol_M03(2);
                   // Braced initializers are evaluated left to right, so the next number is taken
                   // last. It is 1 because the second reference reused the routine numbered 0.
                   extern_numbers = {first->am->segment, again->am->segment, compiler::next_extern_number_M03()};
                   compiler::run().cfe.interrupt_func_option = 1;
                   // The list grows as i8, then i0 i8, then i0 j8 i8: vector 0 goes before 8, and
                   // the second 8 before the first.
                   for (const char* name : {"i8", "i0", "j8"})
                     compiler::insert_vector_M03(compiler::am_of(compiler::lookup_symbol(name)));
                   vectors.clear();
                   for (const compiler::Am* am : compiler::run().module.vector_list) vectors.push_back(am->name->name);
                   compiler::Am* f = compiler::am_of(compiler::lookup_symbol("i0"));
                   compiler::Am* flist = compiler::create_flist_M03(f, 4, "?F_i0");
                   // This ties the function and its list together, so that each can be looked up
                   // from the other below.
                   compiler::save_am_refs(f, flist);
                   // A use of a function-list name the module does not define.
                   compiler::Am* j = compiler::am_of(compiler::lookup_symbol("j8"));
                   // No function list was created for j8, so this reference itself enters ?F_j8 as
                   // an extern. Its segment holds the extern number: 0 went to ?C_MUL, 1 to the
                   // direct call above, and 2 comes here.
                   compiler::LocationRecord* use = compiler::add_flist_reference_M03(j, 0, 7, "?F_j8");
                   compiler::Am* outside = compiler::am_of(compiler::lookup_symbol("?F_j8"));
                   // The whole chain becomes one bool, so a failure does not show which condition
                   // was false.
                   map_ok = compiler::get_flist_am_M03(f) == flist && compiler::get_orig_am_M03(flist) == f &&
                            flist->segment == 6 && outside->storage_class == compiler::kExtern &&
                            outside->segment == 2 && outside->references == use && use->line == 7 &&
                            compiler::get_flist_am_M03(j) == outside;
                 });
  EXPECT_EQ(extern_numbers, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(vectors, (std::vector<std::string>{"i0", "j8", "i8"}));  // an equal vector goes in front
  EXPECT_TRUE(map_ok);
}

}  // namespace
}  // namespace compiler_test
