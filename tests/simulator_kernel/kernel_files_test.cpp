// The kernel's files: names, user files, the program-file byte reader and
// the extraction of embedded sources.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "recording_host.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_run.h"

namespace {

using kerneltest::RecordingHost;
using kerneltest::scratch_path;
using kerneltest::write_file;

class KernelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    kerneltest::fresh_kernel(host);
    rimz80::set_command_output_mode_M00(rimz80::kModeNormal);
  }
  void TearDown() override { rimz80::exitKernel_M00(); }
  // Runs body under a recovery point, so an error raised inside comes back here and does not leave
  // the test. The result is the error's number, or 0 when body ran to its end.
  template <class Body>
  int raised(Body body) {
    int number = 0;
    rimz80::under_recovery_point(body, &number);
    return number;
  }
  RecordingHost host;
};

TEST_F(KernelFiles, NamesGetTheDefaultExtensionOnlyWhenTheyHaveNone) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Prog", "Prog.d01"},        {"Prog.", "Prog"},         {"Prog.hex", "Prog.hex"},
      {"a.b/Prog", "a.b/Prog.d01"}, {"a.b\\Prog", "a.b\\Prog.d01"}, {"C:Prog", "C:Prog.d01"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rimz80::build_file_name_M02(nullptr, c.name, "d01"), c.expected) << c.name;
}

TEST_F(KernelFiles, OpensTheNameWithItsCaseKept) {
  const std::string path = scratch_path("Prog.d01");
  write_file(path, "x");
  const std::string name = scratch_path("Prog");
  // The file on disk is Prog.d01 and the name passed lacks the extension. On a file system that
  // tells case apart, any folding of the name would miss the file.
  std::FILE* f = rimz80::open_file_M02(rimz80::kReadBinary, nullptr, name.c_str(), "d01",
                                       rimz80::kPolicyQuiet);
  ASSERT_NE(f, nullptr);
  rimz80::close_file_M02(f);
}

// The same 250-character name is refused in three ways: the quiet policy returns null, the error
// policy raises error 1, and the fatal policy reports fatal error 10 through the callback.
TEST_F(KernelFiles, AnOverlongPathIsRefusedByEachPolicy) {
  const std::string name(250, 'a');
  EXPECT_EQ(rimz80::open_file_M02(rimz80::kReadText, nullptr, name.c_str(), nullptr,
                                  rimz80::kPolicyQuiet),
            nullptr);
  EXPECT_EQ(raised([&] {
              rimz80::open_file_M02(rimz80::kReadText, nullptr, name.c_str(), nullptr,
                                    rimz80::kPolicyError);
            }),
            1);
  rimz80::open_file_M02(rimz80::kReadText, nullptr, name.c_str(), nullptr, rimz80::kPolicyFatal);
  ASSERT_EQ(host.callbacks.size(), 1u);
  // With start position 0, rfind can match only at the beginning, so this is a prefix test. The
  // rest of the long name in the message is left unchecked.
  EXPECT_EQ(host.callbacks[0].text.rfind("Fatal error[10]: Unable to open file \"aaa", 0), 0u);
}

// The second argument of readUserFile_M02 decides what happens at the end of the file: 0 starts
// again at the first number with a notice, 1 raises error 7.
TEST_F(KernelFiles, TextUserFileReadsHexNumbersAndStartsAgainAtTheEnd) {
  const std::string path = scratch_path("values.txt");
  write_file(path, "1A  ff\n");
  const uint16_t h = rimz80::open_user_file_M02(path.c_str(), rimz80::kReadText);
  EXPECT_EQ(rimz80::readUserFile_M02(h, 0), 0x1Au);
  EXPECT_EQ(rimz80::readUserFile_M02(h, 0), 0xFFu);
  // No notice has been sent although only the newline is left: the end is noticed by the next
  // read, not by the one that takes the last number.
  EXPECT_TRUE(host.texts(RIMZ80_MSG_TEXT).empty());
  EXPECT_EQ(rimz80::readUserFile_M02(h, 0), 0x1Au);
  EXPECT_EQ(host.texts(RIMZ80_MSG_TEXT),
            std::vector<std::string>{"EOF encountered in file \"" + path + "\"; file reset\n"});
  EXPECT_EQ(rimz80::readUserFile_M02(h, 0), 0xFFu);
  // The position is again behind "ff", so this read meets the end too, but now the 1 forbids the
  // restart.
  EXPECT_EQ(raised([&] { rimz80::readUserFile_M02(h, 1); }), 7);
}

TEST_F(KernelFiles, TextUserFileFaults) {
  struct Case {
    const char* content;
    int error;
  } cases[] = {{"123456789\n", 4}, {"12G4\n", 4}, {"", 7}, {" \n\t\n", 7}};
  // Nine hex digits do not fit in 32 bits, and G is no hex digit: both are error 4. A file without
  // any number gives error 7 even though 0 asks for a restart, since starting again would never
  // find a value.
  for (const Case& c : cases) {
    const std::string path = scratch_path("bad.txt");
    write_file(path, c.content);
    const uint16_t h = rimz80::open_user_file_M02(path.c_str(), rimz80::kReadText);
    EXPECT_EQ(raised([&] { rimz80::readUserFile_M02(h, 0); }), c.error) << c.content;
    // Each round uses the same path, so the handle is given back before the next round rewrites
    // and reopens the file.
    rimz80::closeUserFile_M02(h);
  }
}

// Each misuse has its own number: reading a file opened for writing is 2, writing one opened for
// reading is 3, opening one that is already open is 5, and opening one that does not exist is 1.
TEST_F(KernelFiles, UserFileModesAndWrites) {
  const std::string text = scratch_path("out.txt");
  const std::string binary = scratch_path("out.bin");
  const uint16_t t = rimz80::open_user_file_M02(text.c_str(), rimz80::kWriteText);
  const uint16_t b = rimz80::open_user_file_M02(binary.c_str(), rimz80::kWriteBinary);
  rimz80::writeUserFile_M02(t, 0x1F);
  // A binary file takes only the low byte: of 0x1241 it keeps 0x41, the letter A. The text file
  // gets the whole value in hex with a newline.
  rimz80::writeUserFile_M02(b, 0x1241);
  EXPECT_EQ(raised([&] { rimz80::readUserFile_M02(t, 0); }), 2);
  EXPECT_EQ(raised([&] { rimz80::open_user_file_M02(text.c_str(), rimz80::kWriteText); }), 5);
  // Both files are closed before they are read back, so nothing written can still sit in a buffer.
  // The close also allows the text file to be opened again for reading.
  rimz80::closeUserFile_M02(t);
  rimz80::closeUserFile_M02(b);
  EXPECT_EQ(kerneltest::read_file(text), "1F\n");
  EXPECT_EQ(kerneltest::read_file(binary), "A");
  const uint16_t r = rimz80::open_user_file_M02(text.c_str(), rimz80::kReadText);
  EXPECT_EQ(raised([&] { rimz80::writeUserFile_M02(r, 1); }), 3);
  EXPECT_EQ(raised([&] { rimz80::open_user_file_M02(scratch_path("none").c_str(), 0); }), 1);
  rimz80::closeUserFile_M02(r);
  // A handle outside the table is reported through the callback, and the call returns normally, so
  // no recovery point is needed.
  rimz80::closeUserFile_M02(600);
  EXPECT_EQ(host.callbacks.back().text.find("fileHandle overflow") != std::string::npos, true);
}

// The progress percentages the byte reader sends over a file of that size.
std::vector<uintptr_t> progress_over(RecordingHost& host, std::size_t size) {
  const std::string path = scratch_path("prog" + std::to_string(size) + ".bin");
  write_file(path, std::string(size, 'z'));
  rimz80::open_in_file_M02(path.c_str());
  // Drops whatever was sent up to the opening, so that only messages from the reads are returned.
  host.sent.clear();
  for (std::size_t i = 0; i < size; ++i) rimz80::read_load_byte_M02();
  rimz80::close_in_file_M02();
  return host.wparams(RIMZ80_MSG_PROGRESS);
}

// Of 1000 bytes every ten make one percent, which gives the values 1 to 99, and 100 is held back.
// With 50 bytes there is one message for each byte, and the last value is 50 although the whole
// file has been read.
TEST_F(KernelFiles, ByteReaderSendsProgressNeverOneHundred) {
  const std::vector<uintptr_t> thousand = progress_over(host, 1000);
  ASSERT_EQ(thousand.size(), 99u);
  for (std::size_t i = 0; i < thousand.size(); ++i) EXPECT_EQ(thousand[i], i + 1);
  const std::vector<uintptr_t> fifty = progress_over(host, 50);
  ASSERT_EQ(fifty.size(), 50u);
  EXPECT_EQ(fifty.back(), 50u);
}

TEST_F(KernelFiles, ByteReaderPastTheEndIsFatalError1) {
  const std::string path = scratch_path("one.bin");
  write_file(path, "A");
  rimz80::open_in_file_M02(path.c_str());
  EXPECT_EQ(rimz80::read_load_byte_M02(), 'A');
  // A fatal error abandons the operation with -1. The number 1 appears only in the callback text,
  // unlike an ordinary error, whose number comes back through raised().
  EXPECT_EQ(raised([] { rimz80::read_load_byte_M02(); }), -1);
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_EQ(host.callbacks[0].text,
            "Fatal error[1]: Input file error: \"found unexpected EOF in file\". Failed tag is 100.");
}

// A program file holding one embedded source of two lines.
void open_embedded(const std::string& file) {
  // Each line is stored as a two-byte length, high byte first, and then its characters: 00 03
  // "int", 00 02 ";}". That makes 2 + 3 + 2 + 2 = 9 bytes. The size must be given because the data
  // starts with a zero byte, where a plain C string would end.
  write_file(file, std::string("\0\x03int\0\x02;}", 9));
  rimz80::open_in_file_M02(file.c_str());
}

TEST_F(KernelFiles, EmbeddedSourcesLandInAPrivateTemporaryDirectory) {
  ::setenv("TMPDIR", scratch_path("").c_str(), 1);
  open_embedded(scratch_path("embedded.bin"));
  // The directories in the name are dropped and only x.c is used, so an embedded name with ".."
  // cannot place the file outside the temporary directory. The 2 is the number of stored lines,
  // and each gets a newline when written.
  const std::string path = rimz80::extract_source_file_M02("../../x.c", 2);
  rimz80::close_in_file_M02();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(path.size() - 4), "/x.c");
  EXPECT_NE(path.find("/LOKAR0000.tmp/"), std::string::npos);
  EXPECT_EQ(kerneltest::read_file(path), "int\n;}\n");
  // Cuts off the three characters of "x.c" and leaves the directory with its final slash.
  const std::string dir = path.substr(0, path.size() - 3);
  struct stat st{};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // Owner rights only: the group and others can neither list nor enter the directory.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  rimz80::exitKernel_M00();
  // Shut-down must remove the directory itself, not just the file in it, so stat has to fail now.
  EXPECT_NE(::stat(dir.c_str(), &st), 0);
  ::unsetenv("TMPDIR");
}

TEST_F(KernelFiles, AnEmbeddedNameWithoutFileIsCorrupt) {
  // After the directories are dropped, none of these names leaves a usable file name. Extraction
  // then returns an empty path and reports fatal error 22 with the name as it was given.
  for (const char* name : {"..", ".", "dir/", ""}) {
    // A kernel that has reported one fatal error aborts later ones silently, so each name needs a
    // fresh kernel for its report to appear.
    kerneltest::fresh_kernel(host);
    open_embedded(scratch_path("embedded.bin"));
    EXPECT_EQ(rimz80::extract_source_file_M02(name, 2), "") << name;
    rimz80::close_in_file_M02();
    ASSERT_EQ(host.callbacks.size(), 1u) << name;
    EXPECT_EQ(host.callbacks[0].text, std::string("Fatal error[22]: File \"") + name + "\" corrupted");
  }
}

}  // namespace
