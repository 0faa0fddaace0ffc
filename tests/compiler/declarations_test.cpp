// Declarations: types of declared names, layouts, redeclaration rules,
// parameter offsets and the limits of nesting.
#include <gtest/gtest.h>

#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

const Declared* find(const DeclarationRun& r, const std::string& name) {
  for (const Declared& d : r.symbols)
    if (d.name == name) return &d;
  return nullptr;
}

TEST(CompilerTypes, CodePointerKindFollowsTheMemoryModel) {
  for (auto [model, kind] : {std::pair{"-ml", 24}, std::pair{"-mb", 25}}) {
    DeclarationRun r = declare_source("int (*fp)(int);", {model});
    const Declared* fp = find(r, "fp");
    ASSERT_NE(fp, nullptr) << model << r.console;
    EXPECT_EQ(fp->kinds, (std::vector<int>{kind, compiler::kFunction, compiler::kInt})) << model;
  }
}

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
    EXPECT_EQ(v->kinds.back(), c.underlying) << c.source;
  }
}

TEST(CompilerTypes, LayoutOfArraysStructsAndBitFields) {
  DeclarationRun r = declare_source(
      "int a[2][3]; struct {int a:3; int b:5; int c:9;} bits; union {char c; long l;} u; "
      "struct s; struct s {char c; int i;} whole;");
  EXPECT_EQ(find(r, "a")->size, 12u);
  EXPECT_EQ(find(r, "a")->kinds, (std::vector<int>{compiler::kArray, compiler::kArray, compiler::kInt}));
  EXPECT_EQ(find(r, "bits")->size, 4u);  // a and b share a unit, c starts the next
  EXPECT_EQ(find(r, "u")->size, 4u);
  EXPECT_EQ(find(r, "whole")->size, 3u);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
}

TEST(CompilerDeclarations, ParametersGetFrameOffsets) {
  DeclarationRun r = declare_source("void f(char c, long d){}");
  ASSERT_EQ(r.parameters.size(), 2u) << r.console;
  EXPECT_EQ(r.parameters[0].value, -2);
  EXPECT_EQ(r.parameters[1].value, -4);
  EXPECT_EQ(r.parameters[0].segment, 35);
  EXPECT_EQ(r.parameter_size, 6);
}

TEST(CompilerDeclarations, RedeclarationsThatAgreeMerge) {
  DeclarationRun r = declare_source("extern int e; int e; int f(); int f(int x); static int st; int pub;");
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  EXPECT_EQ(find(r, "e")->storage, compiler::kGlobal);
  EXPECT_EQ(find(r, "st")->storage, compiler::kStatic);
}

TEST(CompilerDeclarations, DeclaratorStackIsBounded) {
  std::string stars(200, '*');
  DeclarationRun r = declare_source("int " + stars + "p;");
  EXPECT_NE(r.console.find("Error[53]: Declarator too complex (max is 128"), std::string::npos) << r.console;
}

}  // namespace
}  // namespace compiler_test
