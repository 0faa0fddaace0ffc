#include "platform/paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(Paths, SeparatorsAndParts) {
  EXPECT_EQ(platform::host_path("a\\b\\c.r01"), "a/b/c.r01");
  EXPECT_EQ(platform::file_part("dir\\sub/name.c"), "name.c");
  EXPECT_EQ(platform::file_part("c:name.c"), "name.c");
  EXPECT_EQ(platform::file_part("name.c"), "name.c");
  EXPECT_EQ(platform::extension("dir.x/name.R01"), ".R01");
  EXPECT_EQ(platform::extension("dir.x/name"), "");
}

TEST(Paths, FullPathIsAbsoluteAndNormal) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(platform::full_path("x/../y\\z.c"), std::string(cwd) + "/y/z.c");
  EXPECT_EQ(platform::full_path("/a/./b//c"), "/a/b/c");
  EXPECT_EQ(platform::full_path(""), "");
  std::string deep(5000, 'd');
  EXPECT_EQ(platform::full_path("/" + deep), "/" + deep);
}

}  // namespace
