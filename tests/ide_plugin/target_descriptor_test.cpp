/*
 * Checks the path of the plug-in's own file, and the parent of the directory holding it, against
 * the path Linux reports for the running program.
 */
#include "ide/plugin/target_descriptor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

namespace {

TEST(PluginModulePaths, OwnFileAndTheParentOfItsDirectory) {
  // Linked statically here, the plug-in's code lies in this test program.
  char self[PATH_MAX];
  // readlink adds no terminating zero and returns -1 on failure, so the length is checked before
  // it bounds the string.
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  const std::string program(self, static_cast<std::size_t>(length));
  EXPECT_EQ(PluginModulePath().str(), program);
  const std::string directory = program.substr(0, program.rfind('/'));
  EXPECT_EQ(PluginParentDirectory().str(), directory.substr(0, directory.rfind('/')));
}

}  // namespace
