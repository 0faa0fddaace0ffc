// The passes that a code generator asks for through its hooks, run with a
// hook set that accepts every record (the Z80 code generator installs
// none of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/symbol_tree.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/frontend/types.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

std::int16_t accept_all(compiler::CvmRecord*) { return 1; }
std::int16_t accept_none(compiler::CvmRecord*) { return 0; }

// The code generator's hooks for one run: `accepts_cvm` and the
// `target_options` bits.
struct Hooks {
  std::int16_t (*accepts)(compiler::CvmRecord*) = nullptr;
  std::uint16_t options = 0;
};

// The run after the passes with the hooks installed; the Z80's are put
// back afterwards.
TreeRun hooked_run(const std::string& source, Hooks hooks, const std::vector<std::string>& options) {
  static Hooks installed;
  installed = hooks;
  set_tree_preparation([](compiler::CvmRecord*) {
    compiler::regvar_X00().accepts_cvm = installed.accepts;
    compiler::regvar_X00().target_options = installed.options;
  });
  TreeRun r = compile_trees(source, TreeStop::kAfterPasses, options);
  set_tree_preparation(nullptr);
  compiler::regvar_X00().accepts_cvm = nullptr;
  compiler::regvar_X00().target_options = 0;
  return r;
}

// The trees of a run without line markers and the information lines.
std::string hooked(const std::string& source, Hooks hooks, const char* level = "-s3") {
  TreeRun r = hooked_run(source, hooks, {level});
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << source << "\n" << r.console;
  std::vector<std::string> body;
  for (const std::string& line : r.lines)
    if (line.rfind("-126 ", 0) != 0 && line.rfind("info ", 0) != 0 && line.rfind("function ", 0) != 0) body.push_back(line);
  return joined(body);
}

// The trees after the passes with `accepts_cvm` installed for the run.
std::string expanded(const std::string& source, std::int16_t (*accepts)(compiler::CvmRecord*) = accept_all,
                     std::uint16_t options = 0) {
  return hooked(source, {accepts, options});
}

const std::string kSource = "int x, y, *q, **pp; unsigned u;\nvoid t(void) { ";

// Read-modify-write operators become a load, the plain operation and a
// store; a post form gives the new value stepped back.
TEST(OptimizerHookPasses, ReadModifyWriteBecomesLoadOperationAndStore) {
  const std::string x = "    l -179 16 0 x\n";
  const std::string load_x = "      l -193 3 0 0\n        l -179 16 0 x\n";
  struct Case {
    const char* statement;
    std::string tree;
  };
  const Case cases[] = {
      {"x += 3;", "-190 3 0 0\n  l -194 3 0 0\n" + x + "    r -149 3 0 0\n" + load_x + "      r -178 3 0 3\n"},
      {"x ^= y;", "    r -166 3 0 0\n" + load_x + "      r -193 3 0 0\n"},
      {"x <<= y;", "    r -161 3 0 0\n" + load_x + "      r -170 2 3 0\n"},
      {"++x;", "    r -149 3 0 0\n" + load_x + "      r -178 3 0 1\n"},
      {"x--;", "  l -194 3 0 0\n" + x + "    r -150 3 0 0\n" + load_x + "      r -178 3 0 1\n"},
      {"q += 2;", "    r -204 16 3 0\n      l -193 16 0 0\n        l -179 16 0 q\n      r -178 3 0 4\n"},
      {"y = x++;",
       "    r -150 3 0 0\n      l -194 3 0 0\n        l -179 16 0 x\n        r -149 3 0 0\n"
       "          l -193 3 0 0\n            l -179 16 0 x\n          r -178 3 0 1\n      r -178 3 0 1\n"},
      {"y = *q++;", "        l -194 16 0 0\n          l -179 16 0 q\n          r -204 16 3 0\n"},
      {"y = -x;", "    r -150 3 0 0\n      l -178 3 0 0\n      r -193 3 0 0\n"},
  };
  for (const Case& c : cases) {
    const std::string trees = expanded(kSource + c.statement + " }");
    EXPECT_NE(trees.find(c.tree), std::string::npos) << c.statement << "\n" << trees;
  }
}

// An unsigned value against 0 under a jump is the value itself, the jump
// inverted for <=.
TEST(OptimizerHookPasses, UnsignedTestsAgainstZeroJumpOnTheValue) {
  const std::string at_most = expanded(kSource + "if (u <= 0) y = 1; }");
  EXPECT_NE(at_most.find("-137 0 0 L1\n  l -193 4 0 0\n    l -179 16 0 u\n"), std::string::npos) << at_most;
  const std::string above = expanded(kSource + "if (u > 0) y = 1; }");
  EXPECT_NE(above.find("-136 0 0 L1\n  l -193 4 0 0\n    l -179 16 0 u\n"), std::string::npos) << above;
  const std::string signed_value = expanded(kSource + "if (x > 0) y = 1; }");
  EXPECT_NE(signed_value.find("-171 3 0 0"), std::string::npos) << signed_value;
}

// An address that cannot be evaluated twice is computed once, as a held
// value: without a temporary (-237) or, with `target_options` 0x0001, in
// one (-233).
TEST(OptimizerHookPasses, AddressesThatCannotBeCopiedAreHeld) {
  // The stored value is evaluated first: its load computes the address.
  EXPECT_NE(expanded(kSource + "*q += 3; }").find("  l -194 3 0 0\n    l -237 16 0 H1/2\n    r -149 3 0 0\n"
                                                  "      l -193 3 0 0\n        l -237 16 0 H1/2\n"
                                                  "          l -193 16 0 0\n            l -179 16 0 q\n"
                                                  "      r -178 3 0 3\n"),
            std::string::npos)
      << expanded(kSource + "*q += 3; }");
  const std::string temporary = expanded(kSource + "(*pp)++; }", accept_all, compiler::kTargetWidensCompound);
  EXPECT_NE(temporary.find("  l -194 16 0 0\n    l -233 16 0 H1/2\n      l -182 16 100000000 ?X0000\n"
                           "    r -204 16 3 0\n      l -193 16 0 0\n        l -233 16 0 H1/2\n"
                           "          l -182 16 100000000 ?X0000\n          r -193 16 0 0\n            l -179 16 0 pp\n"),
            std::string::npos)
      << temporary;
}

// What stays: records the hook refuses, and every record without the hook
// (the Z80 code generator).
TEST(OptimizerHookPasses, WhatStaysAsItIs) {
  const std::string refused = expanded(kSource + "x += 3; *q += 3; }", accept_none);
  EXPECT_NE(refused.find("-155 3 "), std::string::npos) << refused;
  EXPECT_EQ(refused.find("-237 "), std::string::npos) << refused;
  const std::string z80 = joined(compile_trees(kSource + "x += 3; }", TreeStop::kAfterPasses, {"-s9"}).lines);
  EXPECT_NE(z80.find("-155 3 "), std::string::npos) << z80;
}

// Bit-field loads and stores work on the storage word: shifted and
// masked, a signed field extended from its top bit; a store keeps the
// word's other bits.
TEST(OptimizerHookPasses, BitFieldsWorkOnTheirStorageWord) {
  const std::string source = "struct { unsigned a : 3; unsigned b : 4; int s : 3; } f; int y;\nvoid t(void) { ";
  auto tree = [&](const char* statement) { return expanded(source + statement + " }"); };
  const std::string word = "-193 4 0 0\n          l -179 16 0 f\n";
  EXPECT_NE(tree("y = f.b;").find("    r -164 4 0 0\n      l -160 4 0 0\n        l -193 4 0 0\n          l -179 16 0 f\n"
                                  "        r -178 2 0 3\n      r -178 4 0 15\n"),
            std::string::npos)
      << tree("y = f.b;");
  // The signed field at bit 7: extended from bit 2 of the masked value.
  EXPECT_NE(tree("y = f.s;").find("    r -238 3 2 0\n      l -164 4 0 0\n        l -160 4 0 0\n"), std::string::npos)
      << tree("y = f.s;");
  EXPECT_NE(tree("y = f.s;").find("          r -178 2 0 7\n        r -178 4 0 7\n"), std::string::npos);
  // f.b = 5: the word's other bits (~0x78) and 5 << 3.
  const std::string other_bits = "  l -194 4 0 0\n    l -179 16 0 f\n    r -165 4 0 0\n      l -164 4 0 0\n        l " + word +
                                 "        r -178 4 0 65415\n";
  EXPECT_NE(tree("f.b = 5;").find(other_bits + "      r -178 4 0 40\n"), std::string::npos) << tree("f.b = 5;");
  EXPECT_NE(tree("f.b = y;").find(other_bits + "      r -161 4 0 0\n        l -164 4 0 0\n"), std::string::npos)
      << tree("f.b = y;");
  // A store whose value is used: the store with the value held, then the
  // field's new value from the held value, masked (and extended).
  EXPECT_NE(tree("y = (f.b = y);").find("    r -234 4 0 0\n      l -164 4 0 0\n        l -237 4 0 H1/2\n"
                                        "        r -178 4 0 15\n      r -190 4 0 0\n        l -194 4 0 0\n"),
            std::string::npos)
      << tree("y = (f.b = y);");
  EXPECT_NE(tree("y = (f.s = y);").find("    r -234 3 0 0\n      l -238 3 2 0\n        l -164 4 0 0\n"
                                        "          l -170 4 3 0\n            l -237 3 0 H1/2\n"),
            std::string::npos)
      << tree("y = (f.s = y);");
  // 7 in a signed 3-bit field is -1.
  EXPECT_NE(tree("y = (f.s = 7);").find("    r -234 3 0 0\n      l -178 3 0 -1\n"), std::string::npos)
      << tree("y = (f.s = 7);");
  // Compound assignments and increments: the field's load, the plain
  // operation and the field's store, all on the word; a held address is
  // read once more by the store.
  EXPECT_NE(tree("f.b += y;").find(other_bits + "      r -161 4 0 0\n        l -164 4 0 0\n          l -149 4 0 0\n"
                                   "            l -164 4 0 0\n              l -160 4 0 0\n"),
            std::string::npos)
      << tree("f.b += y;");
  for (const char* statement : {"f.b += y;", "y = (f.b -= y);", "f.b++;", "y = f.s++;", "y = --f.a;", "y = (f.s <<= y);"}) {
    const std::string t = tree(statement);
    for (const char* op : {" -180 ", " -181 ", " -213 ", " -214 ", " -215 ", " -216 ", " -217 ", " -218 ", " -223 "})
      EXPECT_EQ(t.find(op), std::string::npos) << statement << "\n" << t;
  }
  // The old value of a post form: the new one stepped back in the field.
  EXPECT_NE(tree("y = f.b++;").find("    r -164 4 0 0\n      l -150 4 0 0\n        l -234 4 0 0\n"), std::string::npos)
      << tree("y = f.b++;");
  // A field assignment inside another's value: a statement of its own
  // before, into a temporary that the outer assignment reads.
  const std::string nested = tree("y = (f.a = (f.b = y));");
  EXPECT_EQ(nested.rfind("-190 4 0 0\n  l -194 4 0 0\n    l -182 16 100000000 ?X0000\n    r -234 4 0 0\n", 0), 0u)
      << nested;
  EXPECT_NE(nested.find("            r -164 4 0 0\n              l -237 4 0 H2/2\n                l -193 4 0 0\n"
                        "                  l -182 16 100000000 ?X0000\n"),
            std::string::npos)
      << nested;
  // Not where the statement evaluates it on some paths only.
  EXPECT_EQ(tree("y = y && (f.a = (f.b = y));").find("?X0000"), std::string::npos) << tree("y = y && (f.a = (f.b = y));");
  // A sequence its statement always evaluates gives its statements to the
  // list before; one that runs on some paths only stays.
  EXPECT_EQ(tree("y = (f.a = 1, y + 2) + (y = 3, (f.b = 2, y));").find(" -234 "), std::string::npos)
      << tree("y = (f.a = 1, y + 2) + (y = 3, (f.b = 2, y));");
  EXPECT_EQ(tree("y = (f.a = 1, y + 2);").rfind("-190 4 0 0\n  l -194 4 0 0\n    l -179 16 0 f\n", 0), 0u)
      << tree("y = (f.a = 1, y + 2);");
  EXPECT_NE(tree("y = y ? (f.a = 1, y) : 2;").find(" -234 "), std::string::npos) << tree("y = y ? (f.a = 1, y) : 2;");
  // Kept: every field without the hook.
  EXPECT_NE(expanded(source + "f.b = 5; }", accept_none).find("  l -180 4 4100 3\n"), std::string::npos);
  EXPECT_NE(expanded(source + "f.b += 5; }", accept_none).find("  l -217 4 4100 3\n"), std::string::npos);
}

// The trees after the passes with `target_options` set for the run.
std::string with_options(const std::string& source, std::uint16_t options, const char* level) {
  return hooked(source, {nullptr, options}, level);
}

// With `target_options` 0x0004 a ?: stored into a variable becomes a jump
// on its condition and the stores of its two values between its labels.
TEST(OptimizerHookPasses, StoredQmarksBecomeJumpsAndStores) {
  const std::string source = "int x, y, a, b;\nvoid t(void) { ";
  auto trees = [&](const char* statement, const char* level) {
    return with_options(source + statement + " }", compiler::kTargetRebuildsQmark, level);
  };
  const std::string rebuilt =
      "-136 0 0 L1\n  l -193 3 0 0\n    l -179 16 0 a\n-3 0 0 L2:3\n"
      "-190 3 0 0\n  l -194 3 0 0\n    l -179 16 0 x\n    r -193 3 0 0\n      l -179 16 0 y\n-135 0 0 L3\n-3 0 0 L1:4\n"
      "-190 3 0 0\n  l -194 3 0 0\n    l -179 16 0 x\n    r -193 3 0 0\n      l -179 16 0 b\n-3 0 0 L3:5\n";
  EXPECT_EQ(trees("x = a ? y : b;", "-s3"), rebuilt + "-145 0 0 -\n");
  // Through the block passes.
  EXPECT_EQ(trees("x = a ? y : b; y = 1;", "-s9"),
            rebuilt + "-190 3 0 0\n  l -194 3 0 0\n    l -179 16 0 y\n    r -178 3 0 1\n-145 0 0 -\n");
  // A ?: in a value of one is stored in its turn.
  const std::string nested = trees("x = a ? (b ? y : x) : b;", "-s3");
  EXPECT_EQ(nested.find(" -229 "), std::string::npos) << nested;
  auto count = [&nested](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = nested.find(what); at != std::string::npos; at = nested.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("-136 0 0 "), 2u) << nested;
  EXPECT_EQ(count("-135 0 0 "), 2u) << nested;
  EXPECT_EQ(count("  l -194 3 0 0\n    l -179 16 0 x\n"), 3u) << nested;
}

// Any other ?: that its statement always evaluates is stored into a
// temporary by the statements before it, and its place reads the
// temporary. Two ?: of one line need two temporaries; a later line uses
// the first again.
TEST(OptimizerHookPasses, OtherQmarksGoThroughATemporary) {
  const std::string source = "int x, y, a, b;\nvoid t(void) { int l; ";
  auto trees = [&](const std::string& statements) {
    return with_options(source + statements + " }", compiler::kTargetRebuildsQmark, "-s3");
  };
  auto into = [](const char* temporary, const char* arm) {
    return std::string("-190 3 0 0\n  l -194 3 0 0\n    l -182 16 ") + temporary + "\n    r -193 3 0 0\n      l -179 16 0 " +
           arm + "\n";
  };
  const std::string plus_one =
      "-136 0 0 L1\n  l -193 3 0 0\n    l -179 16 0 a\n-3 0 0 L2:3\n" + into("100000002 ?X0000", "y") +
      "-135 0 0 L3\n-3 0 0 L1:4\n" + into("100000002 ?X0000", "b") +
      "-3 0 0 L3:5\n-190 3 0 0\n  l -194 3 0 0\n    l -179 16 0 x\n    r -149 3 0 0\n      l -193 3 0 0\n"
      "        l -182 16 100000002 ?X0000\n      r -178 3 0 1\n-145 0 0 -\n";
  EXPECT_EQ(trees("x = (a ? y : b) + 1;"), plus_one);
  // The temporary's room is at the end of the frame.
  const TreeRun run = hooked_run(source + "x = (a ? y : b) + 1; }", {nullptr, compiler::kTargetRebuildsQmark}, {"-s3"});
  EXPECT_NE(joined(run.lines).find(" frame 4\n"), std::string::npos) << joined(run.lines);
  const std::string lines = trees("x = (a ? y : b) + (b ? x : a);\n y = (b ? a : x) - 1;");
  EXPECT_NE(lines.find("-190 3 0 0\n  l -194 3 0 0\n    l -179 16 0 x\n    r -149 3 0 0\n      l -193 3 0 0\n"
                       "        l -182 16 100000002 ?X0000\n      r -193 3 0 0\n        l -182 16 100000004 ?X0001\n"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find(into("100000002 ?X0000", "a") + "-135 0 0 L9\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("?X0002"), std::string::npos) << lines;
  // A conditional jump on a ?:, a ?: in a stored ?:'s arm, a store that is
  // not its statement's own.
  EXPECT_NE(trees("if (a ? x : y) b = 1;").find("-136 0 0 L4\n  l -193 3 0 0\n    l -182 16 100000002 ?X0000\n"),
            std::string::npos);
  for (const char* statement : {"if (a ? x : y) b = 1;", "x = a ? (b ? 1 : 2) : 3;", "y = x = a ? y : b;",
                                "x = (a ? 1 : 2) + (b ? (y ? 3 : 4) : 5);"})
    EXPECT_EQ(trees(statement).find(" -229 "), std::string::npos) << statement << "\n" << trees(statement);
  // A sequence above a ?: gives its statements to the list first, also
  // sequences in sequences.
  for (const char* statement : {"x = (y = a ? 1 : 2, y + 1);", "x = (b, a ? y : 2);", "x = (b, (y = 1, a ? y : 2)) + 1;",
                                "x = a ? (y = b ? 1 : 2, y) : 3;"})
    EXPECT_EQ(trees(statement).find(" -229 "), std::string::npos) << statement << "\n" << trees(statement);
  EXPECT_EQ(trees("x = (y = a ? 1 : 2, y + 1);").find(" -234 "), std::string::npos);
  // Kept: a ?: that runs on some paths of its statement only, and every
  // ?: without the option bit.
  EXPECT_NE(trees("x = a && (b ? 1 : 2);").find(" -229 "), std::string::npos);
  EXPECT_NE(trees("x = a && (y = b ? 1 : 2, y);").find(" -229 "), std::string::npos);
  EXPECT_NE(with_options(source + "x = (a ? y : b) + 1; }", 0, "-s3").find(" -229 "), std::string::npos);
}

// The front end already gives a compound assignment wider than its target
// as the store of the converted operation: with `target_options` 0x0001
// the compiler's trees are the same.
TEST(OptimizerHookPasses, TheFrontEndsCompoundAssignmentsNeedNoWidening) {
  const std::string source = "char c; int i; long l; float f;\nvoid t(void) { ";
  auto trees = [&](const char* statement, std::uint16_t options) {
    return with_options(source + statement + " }", options, "-s3");
  };
  for (const char* statement : {"i /= l;", "i += f;", "c -= f;", "c /= 3;", "c += i;", "l /= i;"})
    EXPECT_EQ(trees(statement, compiler::kTargetWidensCompound), trees(statement, 0)) << statement;
}

// A pointer temporary points to void: its type is the module's copy of
// the simple pointer type whose pointee is void. With debug information
// the temporary is numbered like the other locals.
TEST(OptimizerHookPasses, PointerTemporariesPointToVoid) {
  static std::string seen;
  seen.clear();
  set_tree_preparation([](compiler::CvmRecord*) { compiler::regvar_X00().target_options = compiler::kTargetRebuildsQmark; });
  const TreeRun r = compile_trees("int x, y, a, *q;\nvoid t(void) { x = *(a ? q : &y); }", TreeStop::kAfterPasses,
                                  {"-s3", "-r"}, [](compiler::CvmRecord* enter) {
                                    const compiler::FuncInfo* info = compiler::function_info(enter);
                                    const auto* local = info->frame_list;
                                    const auto* am = static_cast<const compiler::Am*>(local->object);
                                    const compiler::Type* t = compiler::unqualified_type(am->type);
                                    seen = std::string(am->name->name) + " kind " + std::to_string(t->kind) +
                                           (t->next == compiler::get_simple_type_ptr_M30(compiler::kVoid) ? " void" : "") +
                                           (t != compiler::get_simple_type_ptr_M30(t->kind) ? " copy" : "") +
                                           " number " + std::to_string(local->number) + " of " +
                                           std::to_string(info->max_scope);
                                  });
  set_tree_preparation(nullptr);
  compiler::regvar_X00().target_options = 0;
  EXPECT_EQ(r.console.find("rror["), std::string::npos) << r.console;
  EXPECT_EQ(seen.substr(0, 20), "?X0000 kind 16 void ") << seen;
  // The debug counter went up by one for it.
  const std::size_t number = seen.find(" copy number ");
  ASSERT_NE(number, std::string::npos) << seen;
  const std::string counts = seen.substr(number + 13);
  EXPECT_EQ(counts.substr(0, counts.find(' ')), counts.substr(counts.rfind(' ') + 1)) << seen;
}

// A function gets at most 10000 temporaries: 10001 ?: that need one on a
// single line (one macro expansion) end the compile with the internal
// error; 10000 do not.
TEST(OptimizerHookPasses, TheTenThousandAndFirstTemporaryIsRefused) {
  auto on_one_line = [](int count) {
    std::string source = "int x, a;\n#define Q x = (a ? 1 : 2) + 1;\n#define Q10 Q Q Q Q Q Q Q Q Q Q\n"
                         "#define Q100 Q10 Q10 Q10 Q10 Q10 Q10 Q10 Q10 Q10 Q10\n"
                         "#define Q1000 Q100 Q100 Q100 Q100 Q100 Q100 Q100 Q100 Q100 Q100\nvoid t(void) { ";
    for (int i = 0; i < count / 1000; ++i) source += "Q1000 ";
    for (int i = 0; i < count % 1000; ++i) source += "Q ";
    return hooked_run(source + "}", {nullptr, compiler::kTargetRebuildsQmark}, {"-s3"});
  };
  const TreeRun fits = on_one_line(10000);
  EXPECT_EQ(fits.console.find("Internal Error"), std::string::npos) << fits.console;
  EXPECT_NE(joined(fits.lines).find("?X9999"), std::string::npos);
  const TreeRun over = on_one_line(10001);
  EXPECT_EQ(over.status, 3);
  EXPECT_NE(over.console.find("create_name - X30"), std::string::npos) << over.console;
  EXPECT_NE(over.console.find("Can't create more than 10000 local variables in a function"), std::string::npos)
      << over.console;
}

// The function's statement of evaluate-and-discard after `skip` others.
compiler::CvmRecord* discard_statement(compiler::CvmRecord* enter, int skip = 0) {
  for (compiler::CvmRecord* c = enter->next; c != nullptr && c->op != compiler::kOpFunctionEnd; c = c->next)
    if (c->op == -190 && skip-- == 0) return c;
  ADD_FAILURE() << "no statement";
  return enter;
}

int count_as_profit(compiler::CvmRecord* occurrence, int count);

// Shapes that no tree builder makes end the compile with the internal
// error of the pass that meets them: a statement of a chain whose owner is
// neither an expression with control flow nor a sequence, a ?: under no
// statement.
TEST(OptimizerHookPasses, ShapesNoTreeBuilderMakesAreInternalErrors) {
  struct Case {
    const char* statements;
    void (*change)(compiler::CvmRecord* enter);
    Hooks hooks;
    bool profit;
    const char* level;
    const char* function;
    const char* text;
  };
  const Case cases[] = {
      {"x = (a ? y : b) + 1;",
       [](compiler::CvmRecord* enter) {
         compiler::CvmRecord* s = discard_statement(enter);
         s->info = reinterpret_cast<std::uintptr_t>(s->left);
       },
       {nullptr, compiler::kTargetRebuildsQmark}, false, "-s3", "rebuild_qmark_X30", "Faulty root!"},
      {"x = (a ? y : b) + 1;", [](compiler::CvmRecord* enter) { discard_statement(enter)->op = -209; },
       {nullptr, compiler::kTargetRebuildsQmark}, false, "-s3", "rebuild_qmark_X30", "Could not find root"},
      {"x = a * b + 1; y = a * b - 1;",
       [](compiler::CvmRecord* enter) {
         discard_statement(enter)->info = reinterpret_cast<std::uintptr_t>(discard_statement(enter, 1));
       },
       {}, true, "-s9e", "check_expression - X41", "Ooops, we should not be here!"},
  };
  for (const Case& c : cases) {
    static Hooks installed;
    static bool profit;
    installed = c.hooks;
    profit = c.profit;
    set_tree_preparation([](compiler::CvmRecord*) {
      compiler::regvar_X00().accepts_cvm = installed.accepts;
      compiler::regvar_X00().target_options = installed.options;
      compiler::regvar_X00().profit_hook = profit ? count_as_profit : nullptr;
    });
    set_tree_change(c.change);
    const TreeRun r =
        compile_trees("int x, y, a, b;\nvoid t(void) { " + std::string(c.statements) + " }", TreeStop::kAfterPasses, {c.level});
    set_tree_change(nullptr);
    set_tree_preparation(nullptr);
    compiler::regvar_X00().accepts_cvm = nullptr;
    compiler::regvar_X00().target_options = 0;
    compiler::regvar_X00().profit_hook = nullptr;
    EXPECT_EQ(r.status, 3) << c.text << "\n" << r.console;
    EXPECT_NE(r.console.find(c.function), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(c.text), std::string::npos) << r.console;
    // Unchanged, the same trees pass.
    set_tree_preparation([](compiler::CvmRecord*) {
      compiler::regvar_X00().target_options = installed.options;
      compiler::regvar_X00().profit_hook = profit ? count_as_profit : nullptr;
    });
    const TreeRun plain =
        compile_trees("int x, y, a, b;\nvoid t(void) { " + std::string(c.statements) + " }", TreeStop::kAfterPasses, {c.level});
    set_tree_preparation(nullptr);
    compiler::regvar_X00().target_options = 0;
    compiler::regvar_X00().profit_hook = nullptr;
    EXPECT_EQ(plain.console.find("Internal"), std::string::npos) << plain.console;
  }
}

// What the synthetic `profit_hook` was asked: the op of the first
// occurrence and the count. It answers the count, 0 for a plain load, or
// 0 when refusing.
std::vector<std::string> g_asked;
bool g_refuse = false;
int count_as_profit(compiler::CvmRecord* occurrence, int count) {
  g_asked.push_back(std::to_string(occurrence->op) + " x" + std::to_string(count));
  return g_refuse || occurrence->op == -193 ? 0 : count;
}

std::string with_profit(const std::string& statements, const char* level, bool refuse = false,
                        std::int16_t (*accepts)(compiler::CvmRecord*) = nullptr) {
  static std::int16_t (*installed)(compiler::CvmRecord*);
  installed = accepts;
  g_asked.clear();
  g_refuse = refuse;
  set_tree_preparation([](compiler::CvmRecord*) {
    compiler::regvar_X00().profit_hook = count_as_profit;
    compiler::regvar_X00().accepts_cvm = installed;
  });
  TreeRun r = compile_trees("int x, y, z, a, b, *p;\nvoid t(void) { " + statements + " }", TreeStop::kAfterPasses, {level});
  set_tree_preparation(nullptr);
  compiler::regvar_X00().profit_hook = nullptr;
  compiler::regvar_X00().accepts_cvm = nullptr;
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  std::vector<std::string> body;
  for (const std::string& line : r.lines)
    if (line.rfind("-126 ", 0) != 0 && line.rfind("function ", 0) != 0) body.push_back(line);
  return joined(body);
}

// The loads of a function's trees after the passes through a computed
// address (not a variable's own), and those of them that carry the
// volatile mark.
struct LoadCount {
  int loads = 0;
  int marked = 0;
};
LoadCount g_loads;
void count_loads(compiler::CvmRecord* enter) {
  std::vector<const compiler::CvmRecord*> todo;
  for (const compiler::CvmRecord* s = enter->next; s != nullptr && s->op != compiler::kOpFunctionEnd; s = s->next)
    todo.push_back(s);
  while (!todo.empty()) {
    const compiler::CvmRecord* r = todo.back();
    todo.pop_back();
    if (r->op >= -99 || r->op == compiler::kOpLineMarker) continue;
    const compiler::CvmRecord* address = r->op == -193 || r->op == -181 ? compiler::left_of(r) : nullptr;
    if (address != nullptr && address->op != compiler::kOpStaticAddress && address->op != compiler::kOpFrameAddress) {
      ++g_loads.loads;
      if (compiler::is_volatile_load(r)) ++g_loads.marked;
    }
    for (const compiler::CvmRecord* c = compiler::left_of(r); c != nullptr; c = c->next) todo.push_back(c);
    for (const compiler::CvmRecord* c = compiler::right_of(r); c != nullptr; c = c->next) todo.push_back(c);
  }
}

// A volatile place changed in place, or a volatile bit-field read, stored
// or changed, keeps its mark on the loads of the storage word that the
// expansions spell out: the later passes keep each of those reads.
TEST(OptimizerHookPasses, SpelledOutLoadsOfVolatilePlacesKeepTheirMark) {
  const std::string source = "struct f { unsigned a : 5; unsigned b : 7; }; volatile struct f *vsp;\n"
                             "struct g { int w; }; volatile struct g *vg; volatile int *vi; long d; int x;\n"
                             "void t(void) { ";
  const char* const statements[] = {
      "x = vsp->b;", "vsp->a = x;", "vsp->a += 3;", "vsp->b++;", "x = vsp->b--;", "vsp->a /= d;",
      "*vi += 3;",   "(*vi)++;",    "vg->w ^= x;",  "vg->w *= d;",
  };
  for (const char* statement : statements) {
    for (const char* level : {"-s3", "-s9"}) {
      static std::int16_t (*installed)(compiler::CvmRecord*);
      installed = accept_all;
      g_loads = {};
      set_tree_preparation([](compiler::CvmRecord*) { compiler::regvar_X00().accepts_cvm = installed; });
      const TreeRun r = compile_trees(source + statement + " }", TreeStop::kAfterPasses, {level}, count_loads);
      set_tree_preparation(nullptr);
      compiler::regvar_X00().accepts_cvm = nullptr;
      EXPECT_EQ(r.console.find("rror["), std::string::npos) << r.console;
      EXPECT_GE(g_loads.marked, 1) << statement << " " << level;
      EXPECT_EQ(g_loads.marked, g_loads.loads) << statement << " " << level << ": " << g_loads.marked << " of "
                                                   << g_loads.loads << " loads marked";
    }
  }
}

// With letter e and `profit_hook`, an expression computed several times
// with one value is computed once into a temporary and read from it; the
// hook is asked with the first occurrence and the count.
TEST(OptimizerHookPasses, RepeatedExpressionsAreKeptInATemporary) {
  for (const char* level : {"-s9e", "-s8e"}) {
    const std::string trees = with_profit("x = a * b + 1; y = a * b - 1;", level);
    EXPECT_NE(trees.find("    r -149 3 0 0\n      l -194 3 0 0\n        l -182 16 100000000 ?X0000\n"
                         "        r -151 3 0 0\n"),
              std::string::npos)
        << level << "\n" << trees;
    EXPECT_NE(trees.find("    r -149 3 0 0\n      l -193 3 0 0\n        l -182 16 100000000 ?X0000\n"
                         "      r -178 3 0 -1\n"),
              std::string::npos)
        << level << "\n" << trees;
    EXPECT_NE(trees.find(" frame 2"), std::string::npos) << trees;
    EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), "-151 x2"), g_asked.end()) << level;
  }
  // Within one statement the readings share a held value in the temporary.
  const std::string shared = with_profit("x = (a * b) / (a * b - 3);", "-s9e");
  // The right operand is evaluated first: it computes, the left reads.
  EXPECT_NE(shared.find("    r -152 3 0 0\n      l -233 3 0 H1/2\n        l -182 16 100000000 ?X0000\n"
                        "      r -149 3 0 0\n        l -233 3 0 H1/2\n          l -182 16 100000000 ?X0000\n"
                        "          r -151 3 0 0\n"),
            std::string::npos)
      << shared;
  // After the read-modify-write expansion the blocks are scanned again,
  // also one whose store goes through a held address.
  const std::string expanded_first = with_profit("x += a * b; y -= a * b;", "-s9e", false, accept_all);
  EXPECT_NE(expanded_first.find("?X0000"), std::string::npos) << expanded_first;
  const std::string held = with_profit("x += a * b; *p += a * b;", "-s9e", false, accept_all);
  EXPECT_NE(held.find("  l -194 3 0 0\n    l -237 16 0 H1/2\n    r -149 3 0 0\n"), std::string::npos) << held;
  EXPECT_NE(held.find("      r -193 3 0 0\n        l -182 16 100000000 ?X0000\n"), std::string::npos) << held;
}

// Outside level 8, of two records of equal profit with ranges of one
// expression in one block, the first found is kept: within a block (two
// ranges of a * b around a change) and across blocks (a life entering the
// block and one leaving it). At level 8 both ranges of the block are kept.
TEST(OptimizerHookPasses, OfEqualProfitsOneRangeOfAnExpressionInABlockIsKept) {
  const char* block = "x = a * b + 1; y = a * b - 1; *p = 3; z = a * b + 2; *p = a * b;";
  const std::string one = with_profit(block, "-s9e");
  EXPECT_EQ(std::count(g_asked.begin(), g_asked.end(), "-151 x2"), 2) << one;
  EXPECT_NE(one.find("?X0000"), std::string::npos) << one;
  EXPECT_EQ(one.find("?X0001"), std::string::npos) << one;
  const std::string both = with_profit(block, "-s8e");
  EXPECT_NE(both.find("?X0001"), std::string::npos) << both;
  // Of unequal profits both stay: the second range has three readings.
  const std::string unequal = with_profit("x = a * b + 1; y = a * b - 1; *p = 3; z = a * b + 2; y = a * b - z; *p = a * b;", "-s9e");
  EXPECT_NE(unequal.find("?X0001"), std::string::npos) << unequal;
  const char* lives = "if (a) x = a * b + 1; else y = a * b - 1; z = a * b; *p = z; x = a * b; "
                      "if (x) y = a * b + 2; else z = a * b + 3;";
  const std::string across = with_profit(lives, "-s9e");
  EXPECT_EQ(std::count(g_asked.begin(), g_asked.end(), "-151 x3"), 2) << across;
  EXPECT_NE(across.find("?X0000"), std::string::npos) << across;
  EXPECT_EQ(across.find("?X0001"), std::string::npos) << across;
}

// At level 8 the count is shifted left by the loop depth when the goal is
// speed (letter S); at other levels it is the count.
TEST(OptimizerHookPasses, TheLevel8CountWeighsLoops) {
  const char* loop = "while (x) { y = a * b + 1; z = a * b - 1; }";
  with_profit(loop, "-s8e");
  EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), "-151 x4"), g_asked.end());
  with_profit(loop, "-z8e");
  EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), "-151 x2"), g_asked.end());
  with_profit(loop, "-s9e");
  EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), "-151 x2"), g_asked.end());
}

// What stays: a refused expression, an occurrence that runs on some paths
// only (the pass would compute *p where p may be null), comparisons, and
// everything without letter e or without the hook.
TEST(OptimizerHookPasses, ExpressionsStayWhereNoTemporaryIsSafeOrWanted) {
  const std::string plain = with_profit("x = a * b + 1; y = a * b - 1;", "-s9");
  EXPECT_EQ(plain.find("?X"), std::string::npos) << plain;
  EXPECT_TRUE(g_asked.empty());
  EXPECT_EQ(with_profit("x = a * b + 1; y = a * b - 1;", "-s9e", true).find("?X"), std::string::npos);
  EXPECT_FALSE(g_asked.empty());
  const std::string guarded = with_profit("x = p ? *p + a : 0; y = p ? *p + a : 1;", "-s9e");
  EXPECT_EQ(guarded.find("?X"), std::string::npos) << guarded;
  with_profit("x = (a < b) + 1; y = (a < b) - 1;", "-s9e");
  for (const std::string& asked : g_asked)
    for (const char* comparison : {"-171 ", "-172 ", "-173 ", "-174 ", "-175 ", "-176 "})
      EXPECT_EQ(asked.rfind(comparison, 0), std::string::npos) << asked;
  EXPECT_FALSE(g_asked.empty());
  const std::string z80 = joined(compile_trees("int x, y, a, b;\nvoid t(void) { x = a * b + 1; y = a * b - 1; }",
                                               TreeStop::kAfterPasses, {"-s9e"}).lines);
  EXPECT_EQ(z80.find("?X"), std::string::npos) << z80;
}

// ---- Running the trees ----
//
// A small interpreter of the statement trees, so a rewrite can be shown to
// keep what the function does: the function runs on given values of its
// statics before and after the passes, and the statics must end the same.
// Objects are byte arrays; an address is (object number << 8) + offset.
class TreeRunner {
 public:
  // Statics start as the given values; a name in `pointers` holds the
  // address of the static it names.
  TreeRunner(const std::map<std::string, std::int64_t>& initial, const std::map<std::string, std::string>& pointers)
      : initial_(initial), pointers_(pointers) {}

  void run(compiler::CvmRecord* enter) {
    for (compiler::CvmRecord* c = enter->next; c != nullptr && c->op != compiler::kOpFunctionEnd; c = c->next)
      if (c->op == compiler::kCvmLabel) labels_[label_am(c)] = c;
    // Every static of the fixtures is compared, whether the trees touch
    // it or not.
    for (const char* name : {"x", "y", "z", "a", "b", "n", "u", "w", "f"})
      if (const compiler::Am* am = compiler::find_global_symbol_M30(name)) address_of(am);
    int steps = 0;
    for (compiler::CvmRecord* c = enter->next; c != nullptr && c->op != compiler::kOpFunctionEnd;) {
      if (++steps > 100000) {
        failure = "no end";
        return;
      }
      c = statement(c);
    }
  }
  // The statics with a name, as their bytes; pointers, whose values are
  // this runner's numbering, left out.
  std::map<std::string, std::vector<std::uint8_t>> statics() const {
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (const auto& [am, number] : numbers_) {
      const compiler::Type* t = compiler::unqualified_type(am->type);
      if (am->segment == compiler::kFrameSegment || am->name == nullptr || (t != nullptr && t->kind >= 16 && t->kind <= 31))
        continue;
      out[am->name->name] = memory_.at(number);
    }
    return out;
  }
  std::string failure;

 private:
  using Cvm = compiler::CvmRecord;
  static Cvm* L(const Cvm* r) { return static_cast<Cvm*>(r->left); }
  static Cvm* R(const Cvm* r) { return static_cast<Cvm*>(r->right); }
  static bool is_signed(int parst) { return parst == 1 || parst == 3 || parst == 5; }
  static int size(int parst) { return parst >= 16 && parst <= 31 ? 2 : compiler::sizeof_type_M30(parst); }
  static std::int64_t fit(std::int64_t v, int parst) {
    const int bits = 8 * size(parst);
    if (bits >= 64) return v;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    std::uint64_t u = static_cast<std::uint64_t>(v) & mask;
    if (is_signed(parst) && ((u >> (bits - 1)) & 1) != 0) u |= ~mask;
    return static_cast<std::int64_t>(u);
  }

  std::int64_t address_of(const compiler::Am* am) {
    auto [at, fresh] = numbers_.emplace(am, static_cast<int>(numbers_.size()) + 1);
    if (fresh) {
      memory_[at->second].assign(64, 0);
      std::int64_t v = 0;
      if (am->name != nullptr) {
        if (auto given = initial_.find(am->name->name); given != initial_.end()) v = given->second;
        if (auto target = pointers_.find(am->name->name); target != pointers_.end())
          v = address_of(compiler::find_global_symbol_M30(target->second.c_str()));
      }
      std::vector<std::uint8_t>& bytes = memory_[at->second];
      for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return std::int64_t{at->second} << 8;
  }
  std::uint8_t& byte(std::int64_t address, int i) {
    auto object = memory_.find(static_cast<int>(address >> 8));
    const std::int64_t offset = (address & 0xff) + i;
    if (object == memory_.end() || offset >= 64) {
      failure = "bad address";
      static std::uint8_t junk;
      return junk;
    }
    return object->second[static_cast<std::size_t>(offset)];
  }
  std::int64_t read(std::int64_t address, int parst) {
    std::uint64_t v = 0;
    for (int i = size(parst) - 1; i >= 0; --i) v = (v << 8) | byte(address, i);
    return fit(static_cast<std::int64_t>(v), parst);
  }
  void write(std::int64_t address, int parst, std::int64_t v) {
    for (int i = 0; i < size(parst); ++i) byte(address, i) = static_cast<std::uint8_t>(v >> (8 * i));
  }

  Cvm* jump_to(const Cvm* jump) {
    const auto at = labels_.find(compiler::label_of(jump));
    if (at == labels_.end()) failure = "no label";
    return at == labels_.end() ? nullptr : at->second;
  }
  // Runs one statement; gives the next.
  Cvm* statement(Cvm* c) {
    switch (c->op) {
      case compiler::kOpJump: return jump_to(c);
      case compiler::kOpJumpIfZero: return value(L(c)) == 0 ? jump_to(c) : c->next;
      case compiler::kOpJumpIfNotZero: return value(L(c)) != 0 ? jump_to(c) : c->next;
      case compiler::kOpReturn: return nullptr;
      case compiler::kOpDiscard: case -189: value(L(c)); return c->next;
      default:
        if (c->op < -99 && c->op != compiler::kOpLineMarker && c->op != -123 && c->op != -124 && c->op != -125 &&
            c->op != -209 && c->op != -210)
          failure = "statement " + std::to_string(c->op);
        return c->next;
    }
  }
  // A bit-field compound assignment or increment (step 1): the field's
  // new value, or its old one for a post form.
  std::int64_t field_update(Cvm* r, std::int32_t plain) {
    const int width = r->aux & 0xff;
    const auto offset = static_cast<int>(r->value);
    const int word = is_signed(r->parst) ? r->parst + 1 : r->parst;
    const std::int64_t mask = (std::int64_t{1} << width) - 1;
    const bool step = r->op >= -216 && r->op <= -213;
    const std::int64_t v = step ? 1 : value(R(r));
    const std::int64_t a = value(L(r));
    auto field_of = [&](std::int64_t bits) {
      std::int64_t field = (bits >> offset) & mask;
      if (is_signed(r->parst) && ((field >> (width - 1)) & 1) != 0) field -= mask + 1;
      return field;
    };
    std::int64_t bits = read(a, word);
    const std::int64_t old = field_of(bits);
    const std::int64_t result = fit(binary(plain, r->parst, old, v), r->parst);
    bits = (bits & ~(mask << offset)) | ((result & mask) << offset);
    write(a, word, bits);
    return r->op == -214 || r->op == -213 ? old : field_of(bits);
  }
  std::int64_t compound(const Cvm* r, std::int32_t plain) {
    const std::int64_t a = value(L(r));
    const std::int64_t v = value(R(r));
    const std::int64_t result = fit(binary(plain, r->parst, read(a, r->parst), v), r->parst);
    write(a, r->parst, result);
    return result;
  }
  std::int64_t binary(std::int32_t op, int parst, std::int64_t x, std::int64_t y) {
    const bool u = !is_signed(parst);
    const auto ux = static_cast<std::uint64_t>(fit(x, parst)) & ((std::uint64_t{1} << (8 * size(parst))) - 1);
    const auto uy = static_cast<std::uint64_t>(fit(y, parst)) & ((std::uint64_t{1} << (8 * size(parst))) - 1);
    switch (op) {
      case -149: case -204: return x + y;
      case -150: case -205: return x - y;
      case -151: return x * y;
      case -152: if (y == 0) { failure = "divide by 0"; return 0; } return u ? static_cast<std::int64_t>(ux / uy) : x / y;
      case -153: if (y == 0) { failure = "divide by 0"; return 0; } return u ? static_cast<std::int64_t>(ux % uy) : x % y;
      case -164: return x & y;
      case -165: return x | y;
      case -166: return x ^ y;
      case -161: return static_cast<std::int64_t>(static_cast<std::uint64_t>(x) << (y & 63));
      case -160: return u ? static_cast<std::int64_t>(ux >> (y & 63)) : fit(x, parst) >> (y & 63);
      case -171: return u ? ux > uy : x > y;
      case -172: return u ? ux < uy : x < y;
      case -173: return u ? ux >= uy : x >= y;
      case -174: return u ? ux <= uy : x <= y;
      case -175: return fit(x, parst) == fit(y, parst);
      case -176: return fit(x, parst) != fit(y, parst);
      default: failure = "op " + std::to_string(op); return 0;
    }
  }
  std::int64_t value(Cvm* r) {
    switch (r->op) {
      case compiler::kOpConstant: return fit(r->value, r->parst);
      case compiler::kOpStaticAddress: case compiler::kOpFrameAddress: return address_of(address_record(r)->am);
      case -193: return read(value(L(r)), r->parst);
      case compiler::kOpStore: {
        const std::int64_t v = fit(value(R(r)), r->parst);
        write(value(L(r)), r->parst, v);
        return v;
      }
      case compiler::kOpConversion: return fit(fit(value(L(r)), r->aux), r->parst);
      case -147: return fit(-value(L(r)), r->parst);
      case -148: return fit(~value(L(r)), r->parst);
      case -238: {
        const std::int64_t v = value(L(r));
        const int top = r->aux;
        return fit(((v >> top) & 1) != 0 ? (v | ~((std::int64_t{2} << top) - 1)) : (v & ((std::int64_t{2} << top) - 1)),
                   r->parst);
      }
      case compiler::kOpQmarkIfZero: case compiler::kOpQmarkIfNotZero: {
        const bool first = (value(L(r)) != 0) == (r->op == compiler::kOpQmarkIfZero);
        return fit(value(first ? R(r) : R(r)->next), r->parst);
      }
      case compiler::kOpSequence:
        for (Cvm* c = R(r); c != nullptr; c = c->next) statement(c);
        return value(L(r));
      case -237: case -233: {
        const auto key = r->value;
        if (r->op == -237 ? r->left != nullptr : r->right != nullptr) {
          const std::int64_t v = value(r->op == -237 ? L(r) : R(r));
          if (r->op == -233) write(value(L(r)), r->parst, v);
          held_[key] = v;
          return v;
        }
        if (r->op == -233) return read(value(L(r)), r->parst);
        return held_.at(key);
      }
      case -181: case -180: {
        const int width = r->aux & 0xff;
        const auto offset = static_cast<int>(r->value);
        const int word = is_signed(r->parst) ? r->parst + 1 : r->parst;
        const std::int64_t mask = (std::int64_t{1} << width) - 1;
        std::int64_t stored = 0;
        if (r->op == -180) stored = value(R(r));
        const std::int64_t a = value(L(r));
        std::int64_t bits = read(a, word);
        if (r->op == -180) {
          bits = (bits & ~(mask << offset)) | ((stored & mask) << offset);
          write(a, word, bits);
        }
        std::int64_t field = (bits >> offset) & mask;
        if (is_signed(r->parst) && ((field >> (width - 1)) & 1) != 0) field -= mask + 1;
        return field;
      }
      case -226: return field_update(r, -166);
      case -225: return field_update(r, -165);
      case -224: return field_update(r, -164);
      case -223: return field_update(r, -161);
      case -222: return field_update(r, -160);
      case -221: return field_update(r, -153);
      case -220: return field_update(r, -152);
      case -219: return field_update(r, -151);
      case -218: return field_update(r, -150);
      case -217: return field_update(r, -149);
      case -216: case -214: return field_update(r, -150);
      case -215: case -213: return field_update(r, -149);
      case -155: return compound(r, -149);
      case -156: return compound(r, -150);
      case -157: return compound(r, -151);
      case -158: return compound(r, -152);
      case -159: return compound(r, -153);
      case -167: return compound(r, -164);
      case -168: return compound(r, -165);
      case -169: return compound(r, -166);
      case -162: return compound(r, -160);
      case -163: return compound(r, -161);
      case -195: case -196: case -197: case -198: {
        const std::int64_t a = value(L(r));
        const std::int64_t old = read(a, r->parst);
        const std::int64_t updated = fit(r->op == -195 || r->op == -197 ? old + r->aux : old - r->aux, r->parst);
        write(a, r->parst, updated);
        return r->op == -195 || r->op == -196 ? old : updated;
      }
      default:
        if (r->op >= -176 && r->op <= -171) return binary(r->op, r->parst, value(L(r)), value(R(r)));
        return fit(binary(r->op, r->parst, value(L(r)), value(R(r))), r->parst);
    }
  }

  std::map<std::string, std::int64_t> initial_;
  std::map<std::string, std::string> pointers_;
  std::map<const compiler::Am*, int> numbers_;
  std::map<int, std::vector<std::uint8_t>> memory_;
  std::map<const compiler::Am*, Cvm*> labels_;
  std::map<std::intptr_t, std::int64_t> held_;
};

// The statics after function t ran on the given values, its trees taken
// after the passes with the hooks installed (or with none).
struct Ran {
  std::map<std::string, std::vector<std::uint8_t>> statics;
  std::string failure;
};
const std::map<std::string, std::string> kPointers = {{"q", "x"}, {"fp", "f"}, {"pp", "q"}};
Ran run_t(const std::string& source, Hooks hooks, int (*profit)(compiler::CvmRecord*, int),
          const std::map<std::string, std::int64_t>& initial, const char* level) {
  static Hooks installed;
  static int (*installed_profit)(compiler::CvmRecord*, int);
  static const std::map<std::string, std::int64_t>* values;
  static Ran result;
  installed = hooks;
  installed_profit = profit;
  values = &initial;
  result = {};
  set_tree_preparation([](compiler::CvmRecord*) {
    compiler::regvar_X00().accepts_cvm = installed.accepts;
    compiler::regvar_X00().target_options = installed.options;
    compiler::regvar_X00().profit_hook = installed_profit;
  });
  const TreeRun r = compile_trees(source, TreeStop::kAfterPasses, {level}, [](compiler::CvmRecord* enter) {
    if (std::string(compiler::get_am_name_M30(compiler::function_info(enter)->function_am)) != "t") return;
    TreeRunner runner(*values, kPointers);
    runner.run(enter);
    result.statics = runner.statics();
    result.failure = runner.failure;
  });
  set_tree_preparation(nullptr);
  compiler::regvar_X00().accepts_cvm = nullptr;
  compiler::regvar_X00().target_options = 0;
  compiler::regvar_X00().profit_hook = nullptr;
  EXPECT_EQ(r.console.find("rror["), std::string::npos) << r.console;
  return result;
}

// Outside level 8 a value that enters a block unchanged continues the
// ranges its predecessors end with, when every predecessor has one: one
// temporary, stored where the value is computed and read in the block it
// enters. Not at level 8, not where a predecessor lacks it, and not in a
// function of more than 160 blocks.
TEST(OptimizerHookPasses, RangesContinueAcrossBlocks) {
  const char* diamond = "if (a) x = a * b + 1; else y = a * b - 1; z = a * b * 2;";
  const std::string joined_trees = with_profit(diamond, "-s9e");
  EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), "-151 x3"), g_asked.end());
  auto count = [&joined_trees](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = joined_trees.find(what); at != std::string::npos; at = joined_trees.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("l -194 3 0 0\n        l -182 16 100000000 ?X0000\n        r -151 3 0 0\n"), 2u) << joined_trees;
  EXPECT_EQ(count("l -193 3 0 0\n        l -182 16 100000000 ?X0000\n"), 1u) << joined_trees;
  with_profit(diamond, "-s8e");
  EXPECT_EQ(std::find(g_asked.begin(), g_asked.end(), "-151 x3"), g_asked.end());
  with_profit("if (a) x = a * b + 1; z = a * b * 2;", "-s9e");
  EXPECT_EQ(std::find(g_asked.begin(), g_asked.end(), "-151 x2"), g_asked.end());
  std::string many;
  for (int i = 0; i < 161; ++i) many += "if (a) y = y + 1; ";
  with_profit(many + diamond, "-s9e");
  EXPECT_EQ(std::find(g_asked.begin(), g_asked.end(), "-151 x3"), g_asked.end());
  with_profit(many.substr(0, 40 * std::string("if (a) y = y + 1; ").size()) + diamond, "-s9e");
  EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), "-151 x3"), g_asked.end());
}

// Each rewrite keeps what the function does: its statics end the same as
// without the hooks, for every start.
TEST(OptimizerHookPasses, TheRewrittenTreesComputeTheSame) {
  const std::string globals =
      "int x, y, z, a, b, *q, **pp; unsigned u; struct { unsigned a : 3; unsigned b : 4; int s : 3; } f, *fp;\n";
  struct Case {
    const char* body;
    Hooks hooks;
    int (*profit)(compiler::CvmRecord*, int);
    const char* level;
  };
  const Case cases[] = {
      {"x = (a ? y : b) + (b ? a : y); y = a ? (b ? 1 : 2) : 3; if (a ? b : 0) z = x + 1;",
       {nullptr, compiler::kTargetRebuildsQmark}, nullptr, "-s3"},
      {"x = (a ? y : b) + (b ? a : y); y = a ? (b ? 1 : 2) : 3; if (a ? b : 0) z = x + 1;",
       {nullptr, compiler::kTargetRebuildsQmark}, nullptr, "-s9"},
      // ?: in sequences: their statements go before the statement first.
      {"x = (y = a ? 1 : 2, y + 1); z = (b, a ? x : y) + 1; y = x ? (z = a ? 1 : 2, z) : 3; b = (a, (u = b ? 4 : 5, u));",
       {nullptr, compiler::kTargetRebuildsQmark}, nullptr, "-s3"},
      {"x = (y = a ? 1 : 2, y + 1); z = (b, a ? x : y) + 1; y = x ? (z = a ? 1 : 2, z) : 3; b = (a, (u = b ? 4 : 5, u));",
       {nullptr, compiler::kTargetRebuildsQmark}, nullptr, "-s9"},
      {"y = (f.b = x) + (f.s = x); f.a = y; x = f.s + f.b; z = (fp->s = z) + (fp->a = 9);", {accept_all, 0}, nullptr,
       "-s3"},
      {"y = (f.b = x) + (f.s = x); f.a = y; x = f.s + f.b; z = (fp->s = z) + (fp->a = 9);",
       {accept_all, compiler::kTargetWidensCompound}, nullptr, "-s3"},
      // Compound assignments and increments of fields, their values used
      // or not, and field assignments inside another's value.
      {"f.b += x; y = (f.s -= y); z = (fp->a *= z); f.b ^= 5; y = (fp->s |= x) + 1; x = (f.b >>= 1); z = (f.a <<= 1) - x;",
       {accept_all, 0}, nullptr, "-s3"},
      {"f.b++; y = f.s--; z = ++fp->a + 1; x = --f.b; y = fp->s++ + x; z = f.a++; y = (f.s %= 3) + 1; x = (fp->b /= 2);",
       {accept_all, 0}, nullptr, "-s3"},
      {"f.b++; y = f.s--; z = ++fp->a + 1; x = --f.b; y = fp->s++ + x; z = f.a++; y = (f.s &= x) + 1; x = (fp->b += y);",
       {accept_all, compiler::kTargetWidensCompound}, nullptr, "-s9"},
      {"y = (f.a = (f.b = y)); z = (fp->s = (f.a = z) + 1); x = (f.b = (fp->s += x));", {accept_all, 0}, nullptr, "-s3"},
      {"y = (x = f.b, f.s = x) + 1; z = (f.a++, f.b += 2, f.s); x = y ? (f.a = 1, f.b) : 2; u = (z, (x = 2, f.s)) + 1;",
       {accept_all, 0}, nullptr, "-s3"},
      {"y = (f.a = (f.b = (f.s = y))); z = (fp->s = (f.a = z) + (x ? (f.b = x) : 2));",
       {accept_all, compiler::kTargetWidensCompound}, nullptr, "-s9"},
      {"x += a; y -= x; *q += 3; z = (*q)++; a = -b; if (u <= 0) z = z + 1; (*pp)++;", {accept_all, 0}, nullptr, "-s3"},
      {"x += a; y -= x; *q += 3; z = (*q)++; a = -b; if (u <= 0) z = z + 1; (*pp)++;",
       {accept_all, compiler::kTargetWidensCompound}, nullptr, "-s3"},
      {"x = a * b + 1; y = a * b - x; z = (a * b) / (a * b - 1000);", {}, count_as_profit, "-s9e"},
      {"x = a * b + 1; y = a * b - x; z = (a * b) / (a * b - 1000);", {}, count_as_profit, "-s8e"},
      // q points to x: a store to x changes *q with no event in its record.
      {"x += ((*q << 1) & a * b); b = (*q << 1) + 1;", {}, count_as_profit, "-s9e"},
      // Ranges joined across blocks, and ranges that cannot be.
      {"if (a) x = a * b + 1; else y = a * b - 1; z = a * b * 2;", {}, count_as_profit, "-s9e"},
      {"if (a) x = a * b + 1; z = a * b * 2; y = a * b;", {}, count_as_profit, "-s9e"},
      {"if (a) x = a * b + 1; else y = a * b - 1; a = 5; z = a * b * 2;", {}, count_as_profit, "-s9e"},
      {"if (a) y = x * b + 1; else z = x * b - 1; *q = 7; b = x * b * 2;", {}, count_as_profit, "-s9e"},
      {"if (a) { y = x * b + 1; *q = 7; } else z = x * b - 1; b = x * b * 2;", {}, count_as_profit, "-s9e"},
      {"if (a) { y = x * b + 1; x = 2; } else z = x * b - 1; b = x * b * 2;", {}, count_as_profit, "-s9e"},
      {"x = a * b; while (z > 0) { y = y + a * b; z = z - 1; } b = a * b;", {}, count_as_profit, "-s9e"},
      {"x = a * b; do { y = y + a * b; z = z - 1; } while (z > 0);", {}, count_as_profit, "-s9e"},
      {"x = a * b; do { y = y + a * b; a = a + 1; } while (a < 3); z = a * b;", {}, count_as_profit, "-s9e"},
      // The expanded read-modify-write operators, then the temporaries,
      // also over held addresses.
      {"x += a * b; y -= a * b + x; z *= a * b;", {accept_all, 0}, count_as_profit, "-s9e"},
      {"x += a * b; y -= a * b + x; *q += a * b;", {accept_all, 0}, count_as_profit, "-s9e"},
      {"*q += a * b; y = a * b + *q; (*pp)[0] -= a * b; z = *q + a * b;", {accept_all, 0}, count_as_profit, "-s9e"},
      {"*q += a * b; y = a * b + *q; (*pp)[0] -= a * b; z = *q + a * b;", {accept_all, compiler::kTargetWidensCompound},
       count_as_profit, "-s9e"},
      {"(*q)++; x = *q * b + a * b; *q *= a * b; y = a * b;", {accept_all, 0}, count_as_profit, "-s8e"},
      // Records of equal profit sharing an expression in a block.
      {"x = a * b + 1; y = a * b - 1; *q = 3; z = a * b + 2; *q = a * b;", {}, count_as_profit, "-s9e"},
      {"if (a) x = a * b + 1; else y = a * b - 1; z = a * b; *q = z; x = a * b; if (x) y = a * b + 2; else z = a * b + 3;",
       {}, count_as_profit, "-s9e"},
  };
  const std::map<std::string, std::int64_t> starts[] = {
      {}, {{"a", 1}, {"b", 2}, {"x", 3}, {"y", -4}, {"z", 5}, {"u", 7}, {"f", 0x1234}},
      {{"a", 0}, {"b", 7}, {"x", -1}, {"y", 100}, {"z", -3}, {"u", 0}, {"f", 0xffff}},
      {{"a", -3}, {"b", 0}, {"x", 6}, {"y", 0}, {"z", 1}, {"u", 1}, {"f", 0x0f0f}},
  };
  for (const Case& c : cases) {
    const std::string source = globals + "void t(void) { " + c.body + " }";
    for (const auto& start : starts) {
      const Ran plain = run_t(source, {}, nullptr, start, c.level);
      const Ran hooked = run_t(source, c.hooks, c.profit, start, c.level);
      EXPECT_EQ(plain.failure, "") << c.body;
      EXPECT_EQ(hooked.failure, "") << c.body;
      EXPECT_FALSE(plain.statics.empty());
      EXPECT_EQ(hooked.statics, plain.statics) << c.body << " " << c.level << " " << c.hooks.options;
    }
  }
}

// Random small programs of the shapes the passes rewrite (?:, fields,
// compound assignments, repeated products, branches and loops) leave the
// statics the same with each hook set as without: a fixed seed, so a
// failure repeats.
class ProgramMaker {
 public:
  explicit ProgramMaker(unsigned seed) : random_(seed) {}
  std::string program() {
    std::string body;
    const int n = pick(3, 6);
    for (int i = 0; i < n; ++i) body += statement(2);
    return body;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::string variable() {
    static const char* const names[] = {"x", "y", "z", "a", "b"};
    return names[pick(0, 4)];
  }
  std::string expression(int depth) {
    static const char* const leaves[] = {"x", "y", "a", "b", "*q", "f.s", "f.b", "a * b"};
    static const char* const operators[] = {" + ", " - ", " * ", " & ", " | ", " ^ "};
    if (depth == 0 || pick(0, 3) == 0) return pick(0, 4) == 0 ? std::to_string(pick(1, 9)) : leaves[pick(0, 7)];
    switch (pick(0, 6)) {
      case 0: return "(" + expression(depth - 1) + " ? " + expression(depth - 1) + " : " + expression(depth - 1) + ")";
      // w is read nowhere else, and written once in a statement, so the
      // order of its store is free.
      case 6:
        if (comma_) return "(" + expression(depth - 1) + " - 1)";
        comma_ = true;
        return "(w = " + expression(depth - 1) + ", " + expression(depth - 1) + ")";
      case 1: return "(" + expression(depth - 1) + " < " + expression(depth - 1) + ")";
      case 2: return "(" + expression(depth - 1) + (pick(0, 1) != 0 ? " << 1)" : " >> 2)");
      default: return "(" + expression(depth - 1) + operators[pick(0, 5)] + expression(depth - 1) + ")";
    }
  }
  std::string statement(int depth) {
    comma_ = false;
    switch (depth > 0 ? pick(0, 9) : pick(0, 6)) {
      case 0: return "*q += " + expression(2) + "; ";
      case 1: return variable() + " += " + expression(2) + "; ";
      case 2: return "f.b = " + expression(2) + "; ";
      case 3: return "y = (f.s = " + expression(1) + ") + 1; ";
      case 4: return variable() + "++; ";
      case 5: return variable() + " = " + expression(3) + "; ";
      // Two fields of one word are one object: one change per statement.
      case 6: return "y = (f.b += " + expression(1) + ") + 1; z = f.s++ - 1; ";
      case 7: case 8:
        return "if (" + expression(2) + ") { " + statement(depth - 1) + statement(depth - 1) + "} else { " +
               statement(depth - 1) + "} ";
      default: return "n = 3; while (n > 0) { " + statement(depth - 1) + statement(depth - 1) + "n = n - 1; } ";
    }
  }
  std::mt19937 random_;
  bool comma_ = false;
};

TEST(OptimizerHookPasses, RandomProgramsComputeTheSame) {
  const std::string globals =
      "int x, y, z, a, b, n, w, *q; struct { unsigned a : 3; unsigned b : 4; int s : 3; } f;\n";
  struct Hooked {
    Hooks hooks;
    int (*profit)(compiler::CvmRecord*, int);
    const char* level;
  };
  const Hooked variants[] = {
      {{nullptr, compiler::kTargetRebuildsQmark}, nullptr, "-s9"},
      {{accept_all, 0}, nullptr, "-s3"},
      {{accept_all, compiler::kTargetWidensCompound}, nullptr, "-s9"},
      {{}, count_as_profit, "-s9e"},
      {{}, count_as_profit, "-z8e"},
      {{accept_all, compiler::kTargetRebuildsQmark}, count_as_profit, "-s9e"},
      {{accept_all, compiler::kTargetRebuildsQmark | compiler::kTargetWidensCompound}, count_as_profit, "-s8e"},
      {{}, count_as_profit, "-z9e"},
  };
  const std::map<std::string, std::int64_t> starts[] = {
      {{"a", 3}, {"b", -2}, {"x", 5}, {"y", 7}, {"z", -1}, {"f", 0x2a5}},
      {{"a", 0}, {"b", 9}, {"x", -6}, {"y", 0}, {"z", 2}, {"f", 0x1c3}},
  };
  ProgramMaker maker(52);
  for (int i = 0; i < 40; ++i) {
    const std::string source = globals + "void t(void) { " + maker.program() + "}";
    for (const Hooked& v : variants)
      for (const auto& start : starts) {
        const Ran plain = run_t(source, {}, nullptr, start, v.level);
        const Ran hooked = run_t(source, v.hooks, v.profit, start, v.level);
        ASSERT_EQ(plain.failure, "") << source;
        ASSERT_EQ(hooked.failure, "") << source << " " << v.level;
        ASSERT_EQ(hooked.statics, plain.statics) << source << " " << v.level << " " << v.hooks.options;
      }
  }
}

}  // namespace
}  // namespace compiler_test
