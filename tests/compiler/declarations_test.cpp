// Declarations: types of declared names, layouts, redeclaration rules,
// parameter offsets and the limits of nesting.
#include <gtest/gtest.h>

#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

// Returns the first symbol with the name, or null when the run declared none. The pointer leads
// into r.symbols, so it is good only while that DeclarationRun lives; keep the run in a variable.
const Declared* find(const DeclarationRun& r, const std::string& name) {
  for (const Declared& d : r.symbols)
    if (d.name == name) return &d;
  return nullptr;
}

// The kinds of a declared type are listed from the outside in: here the pointer, then the function
// it points at, then the function's result. Only the first entry changes with the model option, 24
// under -ml and 25 under -mb.
TEST(CompilerTypes, CodePointerKindFollowsTheMemoryModel) {
  for (auto [model, kind] : {std::pair{"-ml", 24}, std::pair{"-mb", 25}}) {
    DeclarationRun r = declare_source("int (*fp)(int);", {model});
    const Declared* fp = find(r, "fp");
    ASSERT_NE(fp, nullptr) << model << r.console;
    EXPECT_EQ(fp->kinds, (std::vector<int>{kind, compiler::kFunction, compiler::kInt})) << model;
  }
}

// The range of all the enumerators decides, not the largest alone. 255 fits an unsigned char and
// 256 needs two bytes; with -1 beside it, 200 no longer fits a signed byte, so that type becomes
// short, while -1 to 5 stays in one byte.
TEST(CompilerTypes, EnumerationsTakeTheSmallestFittingType) {
  const struct {
    const char* source;
    std::uint32_t size;
    int underlying;
  } cases[] = {
      {"enum f{X=255} v;", 1, compiler::kUChar},
      {"enum e{A=-1,B=200} v;", 2, compiler::kShort},
      {"enum g{Y=256} v;", 2, compiler::kUShort},
      {"enum h{Z=-1,W=5} v;", 1, compiler::kChar},
  };
  for (const auto& c : cases) {
    DeclarationRun r = declare_source(c.source);
    const Declared* v = find(r, "v");
    ASSERT_NE(v, nullptr) << c.source << r.console;
    EXPECT_EQ(v->size, c.size) << c.source;
    // The last kind is the innermost one, so this reads the underlying integer type whatever
    // stands in front of it.
    EXPECT_EQ(v->kinds.back(), c.underlying) << c.source;
  }
}

// Qualifiers add no entry to kinds: p is a pointer to a const pointer to int and still lists just
// 16, 16, int. A qualifier of the declared object itself, as with q, shows in its attribute
// instead.
TEST(CompilerTypes, QualifiedPointersBelowOtherPointers) {
  DeclarationRun r = declare_source("int *const *p; char *const q; int *volatile *const *w;");
  ASSERT_NE(find(r, "p"), nullptr) << r.console;
  EXPECT_EQ(find(r, "p")->kinds, (std::vector<int>{16, 16, compiler::kInt}));
  EXPECT_EQ(find(r, "q")->attribute & 0x2u, 0x2u);  // const
  EXPECT_EQ(find(r, "w")->kinds, (std::vector<int>{16, 16, 16, compiler::kInt}));
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
}

TEST(CompilerTypes, LayoutOfArraysStructsAndBitFields) {
  DeclarationRun r = declare_source(
      "int a[2][3]; struct {int a:3; int b:5; int c:9;} bits; union {char c; long l;} u; "
      "struct s; struct s {char c; int i;} whole;");
  // Two rows of three 2-byte ints: 2 * 3 * 2 = 12. The two array kinds below come before the
  // element type, one for each dimension.
  EXPECT_EQ(find(r, "a")->size, 12u);
  EXPECT_EQ(find(r, "a")->kinds, (std::vector<int>{compiler::kArray, compiler::kArray, compiler::kInt}));
  // The fields a and b use 3 + 5 = 8 of the 16 bits in an int unit. Another 9 would make 17, so c
  // opens a second unit and the size is 2 * 2 = 4.
  EXPECT_EQ(find(r, "bits")->size, 4u);  // a and b share a unit, c starts the next
  // A union is as large as its largest member, here the 4-byte long.
  EXPECT_EQ(find(r, "u")->size, 4u);
  // One byte for c and two for i with no padding between them: 1 + 2 = 3. The tag was declared
  // incomplete first, so this also shows that the later body completes it.
  EXPECT_EQ(find(r, "whole")->size, 3u);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
}

TEST(CompilerDeclarations, ParametersGetFrameOffsets) {
  DeclarationRun r = declare_source("void f(char c, long d){}");
  // An assertion rather than an expectation, because the lines below index both elements.
  ASSERT_EQ(r.parameters.size(), 2u) << r.console;
  // A char parameter takes a whole two-byte slot: d lies 2 below c, and the total of 6 is 2 for c
  // plus 4 for the long.
  EXPECT_EQ(r.parameters[0].value, -2);
  EXPECT_EQ(r.parameters[1].value, -4);
  EXPECT_EQ(r.parameters[0].segment, 35);
  EXPECT_EQ(r.parameter_size, 6);
}

TEST(CompilerDeclarations, ParametersBecomeLocalRecordsWhenTheirLevelCloses) {
  // The callback passed to declare_source captures nothing, so it can hand its results back only
  // through static storage.
  static std::vector<std::pair<std::string, int>> locals;
  declare_source("void f(char c, long d){}", {}, [] {
    // A static list keeps its contents when the test is repeated in one process; without this the
    // second pass would find four entries.
    locals.clear();
    // Qualifiers are stripped from the type of f before its descriptor is asked for, since the
    // list of locals hangs from the function type's descriptor.
    const compiler::Type* t = compiler::unqualified_type(compiler::am_of(compiler::lookup_symbol("f"))->type);
    // The records form a linked list ending in null. Names and offsets are copied out inside the
    // callback, so the comparison afterwards needs none of the compiler's records.
    for (auto* l = static_cast<const compiler::LocalRecord*>(compiler::descriptor(t)->locals); l != nullptr; l = l->next)
      locals.emplace_back(static_cast<const compiler::Am*>(l->object)->name->name, l->value);
  });
  EXPECT_EQ(locals, (std::vector<std::pair<std::string, int>>{{"c", -2}, {"d", -4}}));
}

// The warnings of a run, one "Warning[n]: text" per line, in order.
std::string warnings(const std::string& console) {
  std::string out;
  // Each match starts at the word Warning, which drops the file and line printed before it. The
  // search then resumes at the end of that line, so a line gives at most one entry.
  for (std::size_t at = console.find("Warning["); at != std::string::npos; at = console.find("Warning[", at)) {
    // For a last line without a newline, end is npos: substr then clamps to the rest of the text,
    // and the next find from npos ends the loop.
    const std::size_t end = console.find('\n', at);
    out += console.substr(at, end - at) + "\n";
    at = end;
  }
  return out;
}

// The rows pair sources with options: -g reports unused names, -w beside it silences them, and no
// option reports nothing. Old-style declarators are reported under -gA but not under -g alone;
// there g() and h(x) give one warning each and the prototype p(int) gives none. In the first row b
// is missing from the list because the return uses it.
TEST(CompilerDeclarations, UnusedLocalsAndOldStyleDeclaratorsUnderTheGlobalCheck) {
  const struct {
    const char* source;
    std::vector<std::string> options;
    const char* warnings;
  } cases[] = {
      // Innermost level first, the parameters when the function ends.
      {"int f(int a, int b) { int c; { int d; } return b; }", {"-g"},
       "Warning[33]: Local or formal 'd' was never referenced\n"
       "Warning[33]: Local or formal 'c' was never referenced\n"
       "Warning[33]: Local or formal 'a' was never referenced\n"},
      {"typedef int T; int f(void) { T t; t = 1; return t; }", {"-g"}, ""},
      {"int f(int a) { int c; return 0; }", {"-g", "-w"}, ""},
      {"int f(int a) { int c; return 0; }", {}, ""},
      {"int g(); int h(x) int x; { return x; } int p(int);", {"-gA"},
       "Warning[35]: Old-style (K&R) type of function declarator\n"
       "Warning[35]: Old-style (K&R) type of function declarator\n"},
      {"int g(); int h(x) int x; { return x; }", {"-g"}, ""},
  };
  for (const auto& c : cases) {
    DeclarationRun r = declare_source(c.source, c.options);
    // Two rows share their source and differ only in options, so the number of options is printed
    // to tell them apart when one fails.
    EXPECT_EQ(warnings(r.console), c.warnings) << c.source << " " << c.options.size();
  }
}

// An extern followed by a plain definition ends up global. An empty parameter list agrees with a
// later prototype whose parameter is an int, a type the default argument promotions leave
// unchanged.
TEST(CompilerDeclarations, RedeclarationsThatAgreeMerge) {
  DeclarationRun r = declare_source("extern int e; int e; int f(); int f(int x); static int st; int pub;");
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  EXPECT_EQ(find(r, "e")->storage, compiler::kGlobal);
  EXPECT_EQ(find(r, "st")->storage, compiler::kStatic);
}

TEST(CompilerDeclarations, StaticAndExternRedeclarations) {
  const struct {
    const char* source;
    const char* diagnostic;  // empty: none
    unsigned storage;
  } cases[] = {
      {"static int f(void); extern int f(void);", "Warning[19]: Storage class \"extern\" ignored; 'f'", compiler::kStatic},
      {"static int f(void); int f(void);", "", compiler::kStatic},
      {"extern int f(void); static int f(void);", "Warning[11]: Storage class \"static\" ignored; 'f'", compiler::kExtern},
      {"struct t x[3];", "Error[67]", compiler::kGlobal},
      // An extern in a block cannot hide a local of an outer block.
      {"void g(void) { int x; { extern int x; } }", "Error[31]: Identifier 'x' redeclared", compiler::kGlobal},
      {"void g(int p) { extern int p; }", "Error[31]: Identifier 'p' redeclared", compiler::kGlobal},
  };
  for (const auto& c : cases) {
    DeclarationRun r = declare_source(c.source);
    // An empty diagnostic means no message at all: errors and warnings both print their number in
    // brackets, so a single bracket anywhere on the console fails the row.
    if (*c.diagnostic == 0) EXPECT_EQ(r.console.find("["), std::string::npos) << c.source << r.console;
    else EXPECT_NE(r.console.find(c.diagnostic), std::string::npos) << c.source << r.console;
    // In this table kGlobal also means that the storage is not checked. A new row that expects
    // global storage would pass here without being tested.
    if (c.storage != compiler::kGlobal) {
      ASSERT_FALSE(r.symbols.empty()) << c.source;
      // The last symbol is the one meant only because the rows that get here declare nothing but
      // f.
      EXPECT_EQ(r.symbols.back().storage, c.storage) << c.source;
    }
  }
}

TEST(CompilerDeclarations, BlockLevelsAndSavedBindingsAreBounded) {
  DeclarationRun deep = declare_source("int x;", {}, [] {
    // The maximum is 50 levels, so 51 pushes from file level go past it by at least one and the
    // run ends with status 3.
    for (int i = 0; i < 51; ++i) compiler::push_block_level();
  });
  EXPECT_NE(deep.console.find("Error[55]: Too deep block nesting (max is 50)"), std::string::npos) << deep.console;
  EXPECT_EQ(deep.status, 3);
  DeclarationRun shadowed = declare_source("int x;", {}, [] {
    // The level is opened first so that the declarations below are block-level ones that hide the
    // file-level x, and bindings have to be saved.
    compiler::push_block_level();
    compiler::SymbolNode* x = compiler::lookup_symbol("x");
    for (int i = 0; i < 1025; ++i) compiler::declare_name(x, compiler::simple_type(compiler::kInt), compiler::kAuto);
  });
  EXPECT_NE(shadowed.console.find("Error[52]"), std::string::npos) << shadowed.console;
}

TEST(CompilerDeclarations, PoppingALevelRestoresTheOuterBinding) {
  // Static because the callback captures nothing. The record behind outer is read after
  // declare_source has returned, so this test depends on symbol records outliving that call.
  static const compiler::Am* outer;
  static const compiler::Am* after_pop;
  declare_source("int x;", {}, [] {
    compiler::SymbolNode* x = compiler::lookup_symbol("x");
    outer = compiler::am_of(x);
    compiler::push_block_level();
    compiler::declare_name(x, compiler::simple_type(compiler::kChar), compiler::kAuto);
    compiler::pop_block_level();
    after_pop = compiler::am_of(x);
  });
  // Comparing addresses shows that the very same record is bound again, not an equal copy of it.
  EXPECT_EQ(outer, after_pop);
  // Two null pointers would also compare equal above, so this check is what gives that comparison
  // its meaning; it also guards the access below.
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->scope_level, 0);
}

TEST(CompilerDeclarations, ExtendedKeywordsGiveFlagsAndMemories) {
  DeclarationRun r = declare_source(
      "interrupt [0x38] using [1] void f(void); banked int g(void); no_init int buf; int plain; "
      "interrupt void h();",
      {"-e"});
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  const Declared* f = find(r, "f");
  ASSERT_NE(f, nullptr);
  // The mask is 0x10 interrupt + 0x20 vector + 0x40 using + 0x02 prototyped = 0x72. Masking leaves
  // the other flag bits open, so new flags do not disturb this check.
  EXPECT_EQ(f->function_flags & 0x72u, 0x72u);  // interrupt, vector, using, prototyped
  EXPECT_EQ(f->vector, 0x38);
  EXPECT_EQ(f->bank, 1);
  // The function marked banked gets 0x220, while the interrupt function f, which names no memory,
  // gets 0x210.
  EXPECT_EQ(find(r, "g")->code_memory, 0x220u);
  EXPECT_EQ(f->code_memory, 0x210u);
  // The keyword no_init adds 0x800 to the 0x110 of a plain object: 0x110 + 0x800 = 0x910.
  EXPECT_EQ(find(r, "buf")->attribute, 0x910u);
  EXPECT_EQ(find(r, "plain")->attribute, 0x110u);
  // The rows cover a vector number of 1001, a repeated keyword, two memory keywords on one object,
  // and interrupt functions with a result or a parameter. Each is compiled in a run of its own, so
  // one row's message cannot satisfy another.
  const struct {
    const char* source;
    const char* diagnostic;
  } errors[] = {
      {"interrupt [1001] void k(void);", "Error[143]"},
      {"monitor monitor void h(void);", "Error[0]"},
      {"iram no_init int x;", "Error[99]"},
      {"interrupt int r(void);", "Error[142]"},
      {"interrupt void a(int);", "Error[142]"},
  };
  for (const auto& c : errors) {
    DeclarationRun e = declare_source(c.source, {"-e"});
    EXPECT_NE(e.console.find(c.diagnostic), std::string::npos) << c.source << e.console;
  }
}

TEST(CompilerDeclarations, PragmaDefaultsReachFollowingDeclarations) {
  DeclarationRun r = declare_source(
      "#pragma memory=dataseg(MYDATA)\nint in_seg;\niram int own;\n"
      "#pragma memory=dataseg(NI):no_init\nint quiet;\n"
      "#pragma memory=constseg(MYCONST)\nconst int k = 1;\n"
      "#pragma memory=default\nint plain;\n"
      "#pragma function=C_task banked\nint task(void);\n"
      "#pragma function=interrupt[8]\nvoid isr(void);\n"
      "#pragma function=default\nvoid normal(void);\n",
      {"-e"});
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  // Each attribute is 0x110 plus what the declaration picked up: 0x1000 for a named data segment,
  // 0x800 for no_init, 0x400 for iram, 0x2000 for a constant segment and 0x2 for const. So quiet
  // is 0x110 + 0x1000 + 0x800 = 0x1910. The explicit iram on own replaces the segment in force:
  // 0x510 has no 0x1000.
  const struct {
    const char* name;
    std::uint32_t attribute;
  } objects[] = {{"in_seg", 0x1110}, {"own", 0x510}, {"quiet", 0x1910}, {"k", 0x2112}, {"plain", 0x110}};
  for (const auto& o : objects) {
    const Declared* d = find(r, o.name);
    ASSERT_NE(d, nullptr) << o.name;
    EXPECT_EQ(d->attribute, o.attribute) << o.name;
  }
  // The first segment named in a run gets the first number for user segments, so MYDATA has to
  // stay the first name in the source.
  EXPECT_EQ(find(r, "in_seg")->segment, compiler::kFirstUserSegment);
  const Declared* task = find(r, "task");
  EXPECT_EQ(task->function_flags & 0x100000u, 0x100000u);
  EXPECT_EQ(task->code_memory, 0x220u);
  const Declared* isr = find(r, "isr");
  EXPECT_EQ(isr->function_flags & 0x30u, 0x30u);
  EXPECT_EQ(isr->vector, 8);
  EXPECT_EQ(isr->code_memory, 0x210u);
  const Declared* normal = find(r, "normal");
  EXPECT_EQ(normal->function_flags & ~0x2u, 0u);
  // A vector in the declaration while the pragma gives one.
  DeclarationRun twice = declare_source("#pragma function=interrupt[8]\ninterrupt [16] void f(void);", {"-e"});
  EXPECT_NE(twice.console.find("Error[99]"), std::string::npos) << twice.console;
}

TEST(CompilerDeclarations, RedeclaredFunctionsMergeVectorsAndOldStyleLists) {
  // The first declaration leaves the vector open and the second supplies it, so the merged symbol
  // carries 8 and the vector flag. Two different vectors, as in the run with 8 and 9 below, cannot
  // be merged.
  DeclarationRun r = declare_source("interrupt void f(void); interrupt [8] void f(void);", {"-e"});
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  ASSERT_NE(find(r, "f"), nullptr);
  EXPECT_EQ(find(r, "f")->vector, 8);
  EXPECT_EQ(find(r, "f")->function_flags & 0x20u, 0x20u);
  DeclarationRun other = declare_source("interrupt [8] void f(void); interrupt [9] void f(void);", {"-e"});
  EXPECT_NE(other.console.find("Error[136]"), std::string::npos) << other.console;
  // Two old-style parameter lists of different lengths: a warning under -g
  // only (here besides the error of the second definition).
  const char* old_style = "int k(a, b) int a, b; { return a; } int k(c) int c; { return c; }";
  // The lists (a, b) and (c) differ in length. Only this warning is looked for, because the source
  // also draws an error for defining k twice.
  EXPECT_NE(declare_source(old_style, {"-g"}).console.find("Warning[25]"), std::string::npos);
  EXPECT_EQ(declare_source(old_style).console.find("Warning[25]"), std::string::npos);
}

TEST(CompilerDeclarations, StaticAutosWarnOfLocalStorageClasses) {
  const char* source = "void f(register int p) { auto int a; register int r; a = r = p; }";
  // Hides the namespace's function of the same name within this test and returns a count of
  // Warning[24] instead of the text.
  auto warnings = [](const std::string& text) {
    int n = 0;
    for (std::size_t at = text.find("Warning[24]"); at != std::string::npos; at = text.find("Warning[24]", at + 1)) ++n;
    return n;
  };
  // The written auto and register; the parameter keeps its class.
  const std::string with_d = declare_source(source, {"-d"}).console;
  EXPECT_EQ(warnings(with_d), 2) << with_d;
  EXPECT_EQ(warnings(declare_source(source).console), 0);
}

TEST(CompilerDeclarations, DeclaratorStackIsBounded) {
  // Builds the oversized sources, for example three times "int(" gives "int(int(int(".
  auto repeated = [](const char* text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  // Pointers, parameter lists and struct bodies nested past the limit: one
  // diagnostic, no unbounded recursion.
  for (const std::string& source : {"int " + repeated("*", 200) + "p;", "int f(" + repeated("int(", 20000) + ");",
                                    repeated("struct a {", 20000) + "int x;",
                                    repeated("struct { int (*f)(", 10000) + "int);"}) {
    // The pointer chain of 200 passes the limit of 128 by a little; the others go 10000 or 20000
    // levels deep, so a parser that used a stack frame per level would show itself here.
    DeclarationRun r = declare_source(source);
    // The sources run to tens of thousands of characters and more, so a failure prints only the
    // beginning of the source and of the console.
    EXPECT_NE(r.console.find("Error[53]: Declarator too complex (max is 128"), std::string::npos)
        << source.substr(0, 40) << r.console.substr(0, 400);
  }
}

// Function types nested through typedefs, as deep as the source is long:
// "typedef void (*A1)(A0);" and so on, twice over with other names.
std::string typedef_chain(const char* name, int depth, const char* innermost) {
  // Level 0 takes the innermost type and each later level i takes level i - 1 as its parameter.
  // With name A, depth 3 and int this gives A0(int), A1(A0) and A2(A1), so the outermost name
  // always ends in depth - 1.
  std::string out = std::string("typedef void (*") + name + "0)(" + innermost + ");\n";
  for (int i = 1; i < depth; ++i)
    out += std::string("typedef void (*") + name + std::to_string(i) + ")(" + name + std::to_string(i - 1) + ");\n";
  return out;
}

TEST(CompilerDeclarations, TypesNestedThroughTypedefsCompareToAnyDepth) {
  constexpr int kDepth = 50000;
  // The chain's numbering starts at 0, so the outermost typedef of 50000 is number 49999.
  const std::string last = std::to_string(kDepth - 1);
  // A and B are built alike under different names, so they can be matched only by structure, level
  // by level. C differs from them in its level 0 alone, long instead of int.
  const std::string chains = typedef_chain("A", kDepth, "int") + typedef_chain("B", kDepth, "int") +
                             typedef_chain("C", kDepth, "long");
  DeclarationRun same = declare_source(chains + "extern A" + last + " x; extern B" + last + " x;");
  EXPECT_EQ(same.console.find("Error["), std::string::npos) << same.console.substr(0, 400);
  // The innermost parameters differ: one error, found at the bottom.
  DeclarationRun differ = declare_source(chains + "extern A" + last + " x; extern C" + last + " x;");
  EXPECT_NE(differ.console.find("Error[136]: Redeclaration error"), std::string::npos) << differ.console;
}

}  // namespace
}  // namespace compiler_test

namespace compiler_test {
namespace {

TEST(CompilerExplain, DeclarationsInEnglish) {
  // Each entry is one unbroken piece of the explanation, indentation included. In the reversed
  // bit-field row, a ends at the top of a 16-bit unit, 16 - 3 = 13, b follows at 13 - 5 = 8, and
  // c, too wide for the 8 bits left, starts a new unit at 16 - 9 = 7.
  const struct {
    const char* source;
    const char* lines;
  } cases[] = {
      {"enum {A=5};", "Identifier: A\nstorage class: enum const: 5\n\n"},
      {"int f(char, ...);",
       "Identifier: f\nstorage class: extern\n  prototyped non_banked function returning\n    xxx - int\n"
       "  and having following parameter(s):\n    storage class: auto\n    xxx - unsigned char\n"
       "    storage class: auto\n    ... (ellipses)\n\n"},
      {"struct s {int i;} v;", "size: 2\n  xxx - struct s\n\n"},
      {"char *const p;", "  const xxx - xxx data pointer to\n    unsigned char\n"},
      {"long g[];", "size: unknown\n  xxx - array of\n    long\n"},
      // A const pointer under an array, a pointer or a function: the
      // qualifier stays with the pointer it qualifies.
      {"int *const g[2];", "  xxx - array of 2\n    const - xxx data pointer to\n      int\n"},
      {"int *const *p;", "  xxx - xxx data pointer to\n    const - xxx data pointer to\n      int\n"},
      {"int *volatile f(void);", "  prototyped non_banked function returning\n    xxx - xxx data pointer to\n      int\n"},
      // Members and parameters in source order, each under its own line.
      {"struct {int (*f)(char, long); long l;} v;",
       "  xxx - struct containing:\n    offset: 0\n    Identifier: f\n    xxx - non_banked code pointer to\n"
       "      prototyped non_banked function returning\n        xxx - int\n"
       "      and having following parameter(s):\n        storage class: auto\n        xxx - unsigned char\n"
       "        storage class: auto\n        xxx - long\n    offset: 2\n    Identifier: l\n    xxx - long\n"},
      // Qualifiers after a tag qualify the declared type.
      {"struct s {int i;}; struct s const *p;", "  xxx - xxx data pointer to\n    const - struct s\n"},
      // A typedef's qualifier stays as it was after a function returned it,
      // and its memory reaches the objects declared with it.
      {"typedef const int CI; CI f(void); CI x;", "Identifier: x\nstorage class: global\nsize: 2\n  const xxx - int\n"},
      {"typedef iram int IT; IT y;", "Identifier: y\nstorage class: global\nsize: 2\n  iram xxx - int\n"},
      // Reversed bit-fields count from the unit's top bit.
      {"#pragma bitfields=reversed\nstruct {int a:3; int b:5; int c:9;} v;",
       "    Identifier: a\n    field: bit offset 13, width 3 type: int\n    offset: 0\n    Identifier: b\n"
       "    field: bit offset 8, width 5 type: int\n    offset: 2\n    Identifier: c\n"
       "    field: bit offset 7, width 9 type: int\n"},
      {"C_task void t(void);", "  prototyped C_task non_banked function returning\n"},
      {"typedef int F(); F *const *g[2];",
       "  xxx - array of 2\n    xxx data pointer to\n      const - non_banked code pointer to\n"},
  };
  for (const auto& c : cases) {
    // The rows depend on both options: -X asks for the explanations, and -e admits keywords such
    // as iram and C_task.
    DeclarationRun r = declare_source(c.source, {"-X", "-e"});
    EXPECT_NE(r.console.find(c.lines), std::string::npos) << c.source << "\n" << r.console;
  }
}

TEST(CompilerExplain, NestedFunctionTypesAreExplainedInnermostLast) {
  // Each level is a pointer, its function and that function's parameter,
  // four columns further in; the explanation's lines grow with the depth,
  // so the depth stays small here.
  constexpr int kDepth = 300;
  static std::string explained;
  // The explanation is requested directly for the type of x in the callback; without -X the 300
  // typedefs are not explained as well, so the text searched below comes from this one call.
  DeclarationRun r = declare_source(typedef_chain("A", kDepth, "int") + "extern A" + std::to_string(kDepth - 1) + " x;",
                                    {}, [] {
                                      compiler::show_M13(compiler::am_of(compiler::lookup_symbol("x"))->type, nullptr,
                                                         0, nullptr);
                                    });
  // Four columns for each of the 300 levels put the innermost parameter behind 1200 spaces.
  const std::string innermost = std::string(4 * kDepth, ' ') + "xxx - int\n";
  ASSERT_GE(r.console.size(), innermost.size());
  // Equal first and last positions mean at most one match. Both are npos when there is none, so
  // the next check is needed to make it exactly one.
  EXPECT_EQ(r.console.find(innermost), r.console.rfind(innermost));
  EXPECT_NE(r.console.find(innermost), std::string::npos);
}

}  // namespace
}  // namespace compiler_test
