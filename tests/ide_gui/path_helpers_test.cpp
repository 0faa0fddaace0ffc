/*
 * Checks path helpers of two kinds: those that work on the text alone, and those that create
 * directories or search the disk. Slashes and backslashes are both understood as input, but the
 * helpers join with a backslash, so expected results may mix the two. An invalid path is thrown as
 * a C string, which the tests turn into a marker text so that failures fit into the same tables as
 * results.
 */
#include "ide/gui/path_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/ide_gui/scratch.h"

namespace {

constexpr const char* kThrows = "<throws>";

std::string result_of(CString (*function)(const CString&), const char* path) {
  try {
    return function(CString(path)).str();
  } catch (const char* text) {
    EXPECT_STREQ(text, "invalid path");
    return kThrows;
  }
}

TEST(GuiPaths, NamePartsOfBackslashPaths) {
  // A dot inside a directory name does not start an extension, and of several dots in a file name
  // the last one counts. PathWithoutExtension keeps ".text" but removes ".c", ".gz" and a bare
  // dot. PathDirectory keeps the backslash of a drive root, and throws when no name follows the
  // last separator.
  const struct {
    CString (*function)(const CString&);
    const char* path;
    const char* expected;
  } cases[] = {
      {PathFileName, "D:\\dir\\file.c", "file.c"},
      {PathFileName, "file.c", "file.c"},
      {PathFileName, "D:\\dir\\", ""},
      {PathExtension, "D:\\dir\\main.c", ".c"},
      {PathExtension, "D:\\dir.x\\file", ""},
      {PathExtension, "archive.tar.gz", ".gz"},
      {PathWithoutExtension, "main.c", "main"},
      {PathWithoutExtension, "archive.tar.gz", "archive.tar"},
      {PathWithoutExtension, "file.text", "file.text"},
      {PathWithoutExtension, "file.", "file"},
      {PathDirectory, "D:\\file", "D:\\"},
      {PathDirectory, "D:\\dir\\file", "D:\\dir"},
      {PathDirectory, "\\\\server", "\\\\"},
      {PathDirectory, "\\\\server\\share", "\\\\server"},
      {PathDirectory, "dir/sub/file", "dir/sub"},
      // The separator at index 0 has nothing before it to test.
      {PathDirectory, "\\x", ""},
      {PathDirectory, "D:", kThrows},
      {PathDirectory, "D:\\dir\\", kThrows},
      {PathDirectory, "", kThrows},
  };
  for (const auto& c : cases) EXPECT_EQ(result_of(c.function, c.path), c.expected) << c.path;
}

TEST(GuiPaths, CombineClimbsOnlyALeadingRunOfParents) {
  // Each leading ".." removes one directory from the base: two of them turn D:\proj\sub\deep into
  // D:\proj. A ".." after a name is left in the text. An absolute second path replaces the base,
  // but a single leading backslash does not make it absolute. A base ending in a separator cannot
  // be climbed, just as PathDirectory rejects it.
  const struct {
    const char* base;
    const char* relative;
    const char* expected;
  } cases[] = {
      {"D:\\proj\\sub", "..\\inc", "D:\\proj\\inc"},
      {"D:\\proj\\sub\\deep", "..\\..\\inc", "D:\\proj\\inc"},
      {"D:\\proj", "E:\\x", "E:\\x"},
      {"D:\\proj", "\\\\srv\\x", "\\\\srv\\x"},
      {"D:\\proj\\", "\\obj", "D:\\proj\\obj"},
      {"D:\\proj", "obj", "D:\\proj\\obj"},
      {"D:\\proj", "", "D:\\proj"},
      {"D:\\proj", "a\\..\\b", "D:\\proj\\a\\..\\b"},
      {"D:\\proj", "..\\", "D:\\"},
      {"", "x", "x"},
      {"", "", ""},
      {"/home/u/proj", "../inc", "/home/u\\inc"},
      {"D:\\proj\\", "..\\x", kThrows},
      {"D:", "..\\x", kThrows},
  };
  for (const auto& c : cases) {
    std::string got;
    try {
      got = CombinePaths(CString(c.base), CString(c.relative)).str();
    } catch (const char*) {
      got = kThrows;
    }
    EXPECT_EQ(got, c.expected) << c.base << " + " << c.relative;
  }
}

TEST(GuiPaths, EnsureDirectoryCreatesTheChainButNeverOverAFile) {
  ScratchDirectory dir;
  const std::string file = dir / "plain";
  std::ofstream(file) << "x";
  EXPECT_FALSE(EnsureDirectory(CString(file)));
  // Nothing can be created below a plain file, so the call must fail and leave the file alone.
  EXPECT_FALSE(EnsureDirectory(CString(file + "\\below")));
  EXPECT_FALSE(std::filesystem::exists(file + "/below"));

  const std::string deep = dir.path() + "\\a\\b\\c";
  EXPECT_TRUE(EnsureDirectory(CString(deep)));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  // A directory that already exists counts as success, so the call can be repeated.
  EXPECT_TRUE(EnsureDirectory(CString(deep)));
}

std::vector<std::string> names(const CStringList& list) {
  std::vector<std::string> out;
  for (const CString& s : list) out.push_back(s.str());
  return out;
}

TEST(GuiPaths, FindFilesInNameOrderAndRecursively) {
  ScratchDirectory dir;
  const std::string base = dir.path();
  std::filesystem::create_directories(base + "/sub/deeper");
  for (const char* f : {"b.c", "a.c", "x.h", "sub/s.c", "sub/deeper/d.c"}) std::ofstream(base + "/" + f) << "";
  // A link back up must not be walked again (nor forever).
  ASSERT_EQ(symlink(base.c_str(), (base + "/sub/up").c_str()), 0);

  CStringList found;
  // Results are appended, so this entry must survive, and the returned 2 counts the new ones
  // alone.
  found.AddTail("kept");
  EXPECT_EQ(FindFiles("*.c", CString(base), found), 2);
  EXPECT_EQ(names(found), (std::vector<std::string>{"kept", base + "\\a.c", base + "\\b.c"}));

  CStringList none;
  EXPECT_EQ(FindFiles("*.zzz", CString(base), none), 0);
  EXPECT_TRUE(none.IsEmpty());

  CStringList all;
  // The files of a directory come before those of its subdirectories. Following the link would add
  // a.c and b.c again, so the count of 4 also proves that it was not walked.
  EXPECT_EQ(FindFilesRecursive("*.c", CString(base), all), 4);
  EXPECT_EQ(names(all), (std::vector<std::string>{base + "\\a.c", base + "\\b.c", base + "\\sub\\s.c",
                                                  base + "\\sub\\deeper\\d.c"}));

  // "*.*" matches every entry, "." and ".." and names without a dot too.
  CStringList every;
  // The five entries are ".", "..", "deeper", "s.c" and "up".
  EXPECT_EQ(FindFiles("*.*", CString(base + "/sub"), every), 5);
}

}  // namespace
