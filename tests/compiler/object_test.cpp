// The object module the compiler writes: header and its extras, symbol and
// type records, the CRC and the final byte, the staging of machine records
// and relocations, and what is left after a failed run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/arena.h"
#include "compiler/frontend/types.h"
#include "compiler_test_host.h"
#include "object_compile.h"
#include "runtime/toolshared/crc16.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

using compiler::run;

const std::string kProgram = "int x;\n";

TEST(CompilerObject, HeaderAndItsExtrasFollowTheOptions) {
  struct Case {
    std::vector<std::string> options;
    std::string header, aux, aux_1;
  };
  const Case cases[] = {
      {{}, "01 05 03 10 05 03 7C 04 70 72 6F 67", "53 00 01", "54 97 00 05 34 2E 30 36 41"},
      {{"-b"}, "00 05 03 10 05 03 7C 04 70 72 6F 67", "53 00 01", "54 97 00 05 34 2E 30 36 41"},
      {{"-mb"}, "01 05 03 11 05 03 7C 04 70 72 6F 67", "53 00 03", "54 97 01 05 34 2E 30 36 41"},
      {{"-v1", "-mb"}, "01 05 03 11 05 03 7C 04 70 72 6F 67", "53 00 03", "54 97 11 05 34 2E 30 36 41"},
      {{"-s9"}, "01 05 03 10 05 03 7C 04 70 72 6F 67", "53 00 09", "54 97 00 05 34 2E 30 36 41"},
  };
  for (const Case& c : cases) {
    const Compiled out = compile_program(kProgram, c.options);
    ASSERT_EQ(out.status, 0) << out.console;
    ASSERT_TRUE(out.object.ok()) << out.object.error;
    const std::vector<std::string> r = record_texts(out.object);
    ASSERT_GE(r.size(), 5u);
    EXPECT_EQ(r[0], c.header) << c.options.size();
    EXPECT_EQ(r[1], c.aux);
    EXPECT_EQ(r[2], c.aux_1);
    // The Z80's double and long double differ from the format's sizes.
    EXPECT_EQ(r[3], "4F 0A 04");
    EXPECT_EQ(r[4], "4F 0B 04");
  }
}

TEST(CompilerObject, DataModuleRecordsInListOrderEndWithTheCrcAndFF) {
  const Compiled out = compile_program(kProgram);
  ASSERT_EQ(out.status, 0) << out.console;
  ASSERT_TRUE(out.object.ok()) << out.object.error;  // the reader checks the CRC
  EXPECT_TRUE(out.object.final_byte);
  const std::vector<std::string> r = record_texts(out.object);
  const std::vector<std::string> after_sizes(r.begin() + 5, r.end());
  EXPECT_EQ(after_sizes, (std::vector<std::string>{
                             "4B 00 00 00 20 04 43 4F 44 45",              // t_seg CODE
                             "4B 00 00 0A 20 06 55 44 41 54 41 30",        // t_seg UDATA0
                             "4C 02 00 0A 00 00 00 00 01 78 00 00 00",     // PUBLIC x
                             "4C 05 00 00 00 00 00 00 10 3F 43 4C 5A 38 30 4C 5F 34 5F 30 36 5F 4C 30 30 00 00 00",
                             "3B 00 00 00 00 00",                          // RSEG CODE
                             "3B 0A 00 00 00 00",                          // RSEG UDATA0
                             "3B 0A 00 00 00 02",                          // DEFS 2
                             "3F"}));
  // The CRC covers the header through t_end and stands high byte first.
  const std::size_t n = out.bytes.size();
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i + 3 < n; ++i) crc = toolshared::crc16_update(crc, out.bytes[i]);
  EXPECT_EQ(out.bytes[n - 4], 0x3F);
  EXPECT_EQ(out.bytes[n - 3], crc >> 8);
  EXPECT_EQ(out.bytes[n - 2], crc & 0xFF);
  EXPECT_EQ(out.bytes[n - 1], 0xFF);
}

TEST(CompilerObject, CrcOfAbc) {
  std::uint16_t crc = 0;
  for (char c : std::string("abc")) crc = toolshared::crc16_update(crc, static_cast<std::uint8_t>(c));
  EXPECT_EQ(crc, 0x1CE9);
}

TEST(CompilerObject, TypeRecordsShareEqualPointersButNotStructs) {
  const Compiled out = compile_program(
      "int *p; int *q; struct s { int a; struct s *n; } v; struct t { int a; struct t *n; } w; int (*f)();\n", {"-g"});
  ASSERT_EQ(out.status, 0) << out.console;
  ASSERT_TRUE(out.object.ok()) << out.object.error;
  std::vector<std::string> types, publics;
  for (const r01::Record& r : out.object.modules.front().records) {
    if (r.tag == 0x4A) types.push_back(r01::hex(r.bytes));
    if (r.tag == 0x4C && r.bytes[1] == 2) publics.push_back(r01::hex(r.bytes));
  }
  // Every object's type starts with its memory attribute (0x110); inner
  // types are indexed first.
  EXPECT_EQ(types, (std::vector<std::string>{
                       "4A 00 64 24 00 00 01 10 00 06",                 // int in data memory 1
                       "4A 00 65 23 00 64 00 00 00 02 10 01 00 0D",     // int (): one unknown parameter
                       "4A 00 66 1F 00 65",                             // code pointer to it
                       "4A 00 67 24 00 00 01 10 00 66",                 // f
                       "4A 00 68 17 00 06",                             // data pointer to int
                       "4A 00 69 24 00 00 01 10 00 68",                 // p and q
                       // struct s: tag, size 4, members a and n; n's type comes after
                       "4A 00 6A 11 01 73 00 00 00 04 00 02 00 00 00 00 01 61 00 64 00 00 00 02 01 6E 00 6F",
                       "4A 00 6B 24 00 00 01 10 00 6A",                 // v
                       "4A 00 6C 11 01 74 00 00 00 04 00 02 00 00 00 00 01 61 00 64 00 00 00 02 01 6E 00 71",
                       "4A 00 6D 24 00 00 01 10 00 6C",                 // w
                       "4A 00 6E 17 00 6A",                             // pointer to struct s
                       "4A 00 6F 24 00 00 01 10 00 6E",
                       "4A 00 70 17 00 6C",                             // pointer to struct t
                       "4A 00 71 24 00 00 01 10 00 70",
                   }));
  // In name order: f, p, q, v, w; p and q carry the same index.
  ASSERT_EQ(publics.size(), 5u);
  EXPECT_EQ(publics[1].substr(publics[1].size() - 8), "00 69 00");
  EXPECT_EQ(publics[2].substr(publics[2].size() - 8), "00 69 00");
}

TEST(CompilerObject, DebugOutputCarriesSourceMacrosTagsAndLocationLists) {
  const Compiled out = compile_program("#define N 5\n#define F(a) a\n#define M 1\nint x;\t/* tab */\nstruct s { int a; };\n", {"-r"});
  ASSERT_EQ(out.status, 0) << out.console;
  ASSERT_TRUE(out.object.ok()) << out.object.error;
  std::vector<std::string> picked;
  for (const r01::Record& r : out.object.modules.front().records)
    if (r.tag == 0x52 || r.tag == 0x4E || r.tag == 0xA6 || (r.tag == 0x4C && r.bytes[1] == 6)) picked.push_back(r01::hex(r.bytes));
  EXPECT_EQ(picked, (std::vector<std::string>{
                        "52 00",
                        "4E 01 4D 00 01 31",  // object-like macros in name order: M, N
                        "4E 01 4E 00 01 35",
                        "4C 06 00 00 00 00 00 00 08 73 74 72 75 63 74 20 73 00 64 00",  // "struct s"
                        "A6 02 00 0A 00 00 00 00 01 78 00 65 00 00 00",                 // x, no locations
                        "A6 05 00 00 00 00 00 00 10 3F 43 4C 5A 38 30 4C 5F 34 5F 30 36 5F 4C 30 30 00 0D 00 00 00",
                    }));
  // The kept source lines, the tab already expanded.
  const r01::Record* file = nullptr;
  for (const r01::Record& r : out.object.modules.front().records)
    if (r.tag == 0x46) file = &r;
  ASSERT_NE(file, nullptr);
  const std::string text(file->bytes.begin(), file->bytes.end());
  EXPECT_EQ(file->bytes[1], 0);
  EXPECT_EQ(file->bytes[2], 5);  // five lines
  EXPECT_NE(text.find("prog.c"), std::string::npos);
  EXPECT_NE(text.find("int x;  /* tab */"), std::string::npos);
}

TEST(CompilerObject, NothingIsLeftAfterAnErrorAFatalStopOrAWriteError) {
  Compiled out = compile_program("int x; int x;\n", {"-a", "prog.s01"});
  EXPECT_EQ(out.status, 2);
  EXPECT_FALSE(out.object_exists);
  EXPECT_FALSE(out.asm_exists);

  // A complete function before the error does not make an object either.
  out = compile_program("int f(void) { return 1; }\nint g(void) { return y; }\n", {"-a", "prog.s01"});
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.console.find("Error["), std::string::npos) << out.console;
  EXPECT_FALSE(out.object_exists);
  EXPECT_FALSE(out.asm_exists);

  out = compile_program("int y = 5;\nchar s[2] = \"abc\";\n", {"-a", "prog.s01"});
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.console.find("Error[104]"), std::string::npos) << out.console;
  EXPECT_FALSE(out.object_exists);
  EXPECT_FALSE(out.asm_exists);

  out = compile_program(kProgram, {"-o", "/dev/full."});
  EXPECT_EQ(out.status, 3);
  EXPECT_NE(out.console.find("Error writing object file"), std::string::npos) << out.console;

  // A write error that only the closing reports: the object goes too.
  out = compile_program(kProgram, {}, true);
  EXPECT_EQ(out.status, 3);
  EXPECT_NE(out.console.find("Error writing object file"), std::string::npos) << out.console;
  EXPECT_FALSE(out.object_exists);
}

TEST(CompilerObject, ChecksumTestModePrintsTheCrcWhenItDiffersAndRemovesTheObject) {
  const Compiled first = compile_program(kProgram, {"-g#1"});
  const Compiled second = compile_program(kProgram, {"-g#1"});
  EXPECT_EQ(first.status, 0);
  const std::size_t at = first.console.find(" CHK=");
  ASSERT_NE(at, std::string::npos) << first.console;
  EXPECT_EQ(first.console.find("\n********************\n CHK="), at - 22);
  EXPECT_FALSE(first.object_exists);
  const std::string banner = first.console.substr(at, first.console.find('\n', at) - at);
  EXPECT_NE(second.console.find(banner), std::string::npos);
  const std::string crc = banner.substr(5);
  const Compiled matching = compile_program(kProgram, {"-g#" + crc});
  EXPECT_EQ(matching.status, 0);
  EXPECT_EQ(matching.console.find("CHK="), std::string::npos) << matching.console;
  EXPECT_FALSE(matching.object_exists);
}

// ---- the writer's routines, inside a run ----

// A run over the source whose step runs after the declarations; the step's
// results are kept in statics.
template <typename Step>
DeclarationRun inside_run(Step) {
  return declare_source("int x;", {}, [] {
    compiler::init_segment_lists_M03();
    compiler::init_segment_names();
    run().module.current = compiler::append_CVM(-999);
    Step::run();
  });
}

std::vector<std::uint8_t> staged() {
  const compiler::ObjectWriterState& s = compiler::object_writer();
  return {s.staging, s.staging + s.staged};
}

struct StageAbs24 {
  static inline std::vector<std::uint8_t> bytes;
  static void run() {
    compiler::begin_machine_rec();
    compiler::put_abs_24(0x123456);
    bytes = staged();
  }
};

TEST(CompilerObject, A24BitConstantIsStagedLowByteFirstThenZero) {
  inside_run(StageAbs24{});
  EXPECT_EQ(StageAbs24::bytes, (std::vector<std::uint8_t>{0xA3, 0x56, 0x34, 0x12, 0x00}));
}

struct FillRecord {
  static inline int full_count = -1;
  static void run() {
    compiler::begin_machine_rec();
    for (int i = 0; i < 1024; ++i) compiler::put_buffer_byte(i);
    compiler::CvmRecord* r = compiler::object_writer().open;
    compiler::end_machine_rec_M23();
    full_count = r->op;
    compiler::begin_machine_rec();
    for (int i = 0; i < 1025; ++i) compiler::put_buffer_byte(i);
  }
};

TEST(CompilerObject, MachineRecordHoldsExactly1024Bytes) {
  const DeclarationRun out = inside_run(FillRecord{});
  EXPECT_EQ(FillRecord::full_count, 1024);
  EXPECT_EQ(out.status, 3);
  EXPECT_NE(out.console.find("Diagnostic: Overflow in VORDA"), std::string::npos) << out.console;
}

// Relocatable items: what each stages for a target in the code segment
// (with a reference record, patched at the end), in a data segment and
// outside the module.
struct Relocations {
  struct Row {
    int type;
    int target;  // 0 code label, 1 data object, 2 external
    int addend;
    std::vector<std::uint8_t> expected;
    bool reference;
    std::vector<std::uint8_t> got = {};
    bool got_reference = false;
  };
  static inline std::vector<Row> rows;
  static inline std::vector<std::uint8_t> patched;
  static void run() {
    compiler::Am* label = compiler::new_label_M30(0, 0);
    compiler::Am* data = compiler::am_of(compiler::lookup_symbol("x"));
    data->segment = 10;
    data->value = 4;
    compiler::Am* external = compiler::ref_library_symbol_M03((compiler::fill_xl_entry_M03(nullptr, 0),
                                                               compiler::fill_xl_entry_M03("?EXT", 0), 0))->am;
    compiler::Am* targets[3] = {label, data, external};
    for (Row& row : rows) {
      compiler::begin_machine_rec();
      compiler::CvmRecord* ref = compiler::dump_rel_obj_M23(targets[row.target], row.type, row.addend);
      row.got = staged();
      row.got_reference = ref != nullptr;
      compiler::end_machine_rec_M23();
    }
    // A 16-bit reference to a code label placed after 3 bytes of code.
    compiler::begin_machine_rec();
    compiler::CvmRecord* ref = compiler::dump_rel_obj_M23(label, compiler::kRel16, 0);
    compiler::CvmRecord* m = compiler::object_writer().open;
    compiler::end_machine_rec_M23();
    label->value = 0x1234;
    compiler::adjust_reference(ref);
    patched.assign(compiler::machine_bytes(m), compiler::machine_bytes(m) + m->op);
  }
};

TEST(CompilerObject, RelocatableItemsStageTheirRecords) {
  using B = std::vector<std::uint8_t>;
  Relocations::rows = {
      {compiler::kRel16, 0, 0, B{0x20, 0x00, 0x00, 0x00}, true},
      {compiler::kRel16, 1, 2, B{0x20, 0x0A, 0x00, 0x06}, false},
      {compiler::kRel16, 1, -6, B{0x24, 0x0A, 0xFF, 0xFE}, false},
      {compiler::kRel16, 2, 0, B{0x21, 0x00, 0x00, 0x00, 0x00}, false},
      {compiler::kRel8, 1, 0, B{0x5E, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x04, 0x5A}, false},  // push, pop 8
      {compiler::kRelLow, 1, 0, B{0x1E, 0x0A, 0x00, 0x04}, false},
      {compiler::kRelHighLow, 2, 1, B{0x1F, 0x00, 0x00, 0x01, 0x00, 0x01}, false},
      {compiler::kRel24, 1, 0, B{0x9F, 0x0A, 0x00, 0x00, 0x00, 0x04}, false},
      {compiler::kRel32, 2, 0, B{0x33, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
      {compiler::kDistance8, 0, 0, B{0x36, 0x00}, true},
      {compiler::kDistance16, 2, 3, B{0x2B, 0x00, 0x00, 0x00, 0x03}, false},
      {compiler::kDistance32, 1, 0,
       B{0x5E, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x04, 0x62, 0x00, 0x00, 0x00, 0x00, 0x64, 0x5C}, false},
  };
  inside_run(Relocations{});
  for (const Relocations::Row& row : Relocations::rows) {
    EXPECT_EQ(r01::hex(row.got), r01::hex(row.expected)) << "type " << row.type << " target " << row.target;
    EXPECT_EQ(row.got_reference, row.reference) << "type " << row.type << " target " << row.target;
  }
  EXPECT_EQ(Relocations::patched, (std::vector<std::uint8_t>{0x20, 0x00, 0x12, 0x34}));
}

// A function's scope with its locals, as the statement code will make it
// under "-r": an auto with a location in a register, a register variable
// and a tag, then the end of the scope.
struct Scope {
  static void run_step() {
    using namespace compiler;
    auto make_am = [](const char* name, unsigned sc, int value) {
      auto* am = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
      *am = Am{};
      am->scope_level = 2;
      am->storage_class = sc;
      am->value = value;
      am->type = simple_type(kInt);
      am->name = lookup_symbol(name);
      return am;
    };
    Am* function = am_of(lookup_symbol("f"));
    FunctionDescriptor* f = descriptor(unqualified_type(function->type));
    f->positions[0] = 1;
    f->positions[1] = 5;
    f->positions[2] = 3;
    f->positions[3] = 1;
    Am* a = make_am("a", kAuto, -2);
    Am* r = make_am("r", kRegister, 0);
    static TagRecord tag{2, nullptr, nullptr, "t"};
    tag.type = simple_type(kInt);
    auto local = [](void* object, int number, int sc, int value, LocalRecord* next) {
      auto* l = static_cast<LocalRecord*>(arena_alloc_M00(sizeof(LocalRecord)));
      *l = LocalRecord{next, object, number, sc, value};
      return l;
    };
    // The locals list, newest first; number 4 belongs to another scope.
    f->locals = local(a, 4, kAuto, 9, local(&tag, 3, -1, 0, local(r, 2, kRegister, 0, local(a, 1, kAuto, -2, nullptr))));
    ModuleState& m = run().module;
    CvmRecord* scope = append_CVM(-123);
    scope->value = reinterpret_cast<std::intptr_t>(function);
    scope->parst = 1;
    scope->aux = 3;
    m.current = scope;
    begin_machine_rec();
    put_abs_8(0);
    insert_var_loc_record_M23(a, LocationTriple{3, 0x12, 0});
    put_abs_8(0);
    end_machine_rec_M23();
    m.current = m.list_tail;
    // Two statement ranges; the second ends before it starts and is dropped.
    for (int end_column : {9, 2}) {
      CvmRecord* position = append_CVM(kCvmStatementPosition);
      position->left = reinterpret_cast<void*>(std::intptr_t{12});
      position->right = reinterpret_cast<void*>(std::intptr_t{5});
      position->info = 2;
      position->word = end_column;
      position->parst = 2;
    }
    append_CVM(-125);
    append_CVM(kCvmEndOfModule);
    finish_module_M03();
  }
};

TEST(CompilerObject, ScopeAndStatementRecordsUnderDebugOutput) {
  const DeclarationRun d = declare_source("extern int f(void);", {"-r", "-o", "x.r01"}, [] { Scope::run_step(); });
  ASSERT_EQ(d.status, -1) << d.console;
  const r01::File f = r01::read_r01_file("x.r01");
  ASSERT_TRUE(f.ok()) << f.error;
  std::vector<std::string> scope;
  for (const r01::Record& r : f.modules.front().records)
    if (r.tag == 0xA7 || r.tag == 0x47 || r.tag == 0x49) scope.push_back(r01::hex(r.bytes));
  EXPECT_EQ(scope, (std::vector<std::string>{
                       "A7 01 66 00 01 00 05 00 03 00 01 00 03 "
                       // the tag t, kind 6
                       "06 00 00 00 00 00 00 06 65 6E 75 6D 20 74 00 06 00 00 "
                       // r: register (8) of register class 6
                       "08 00 06 00 00 00 00 01 72 00 06 00 00 "
                       // a: auto (7) of class 2 at -2, in register 0x12 from code offset 1
                       "07 00 02 FF FF FF FE 01 61 00 06 00 01 00 00 00 00 00 01 03 00 12 00 00 00 00",
                       "47 00 02 00 05 00 02 00 09 0C",  // line 2, columns 5 to 9, kind 12
                       "49",
                   }));
}

}  // namespace
}  // namespace compiler_test
