#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using platform::WholeFile;
using platform::WholeFileRead;

std::string write_temp(const std::string& bytes) {
  char name[] = "/tmp/wholefileXXXXXX";
  int fd = mkstemp(name);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  return name;
}

std::string text_of(const WholeFile& file) { return std::string(file.bytes.begin(), file.bytes.end()); }

// A plain file comes whole, whatever its size against the read's stretch,
// and with the identity stat gives its name.
TEST(WholeFile, PlainFilesComeWhole) {
  for (std::size_t size : {0, 1, 553, 32767, 32768, 32769, 100000}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    const std::string name = write_temp(bytes);
    WholeFile file;
    ASSERT_EQ(platform::read_whole_file(name.c_str(), file), WholeFileRead::kRead) << size;
    EXPECT_EQ(text_of(file), bytes) << size;
    struct stat info;
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(file.device, info.st_dev);
    EXPECT_EQ(file.inode, info.st_ino);
    std::remove(name.c_str());
  }
}

// A pipe gives its bytes in pieces: it is read to its end, not to its
// first short read.
TEST(WholeFile, APipeIsReadToItsEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    for (const char* piece : {"first ", "second ", "third"}) {
      EXPECT_GT(::write(ends[1], piece, std::char_traits<char>::length(piece)), 0);
      usleep(20000);
    }
    ::close(ends[1]);
  });
  WholeFile file;
  const std::string name = "/proc/self/fd/" + std::to_string(ends[0]);
  EXPECT_EQ(platform::read_whole_file(name.c_str(), file), WholeFileRead::kRead);
  writer.join();
  ::close(ends[0]);
  EXPECT_EQ(text_of(file), "first second third");
}

TEST(WholeFile, WhatDoesNotOpenOrRead) {
  WholeFile file;
  errno = 0;
  EXPECT_EQ(platform::read_whole_file("/nonexistent/x.r01", file), WholeFileRead::kNotOpened);
  EXPECT_EQ(errno, ENOENT);
  // A directory opens but is no input.
  EXPECT_EQ(platform::read_whole_file("/tmp", file), WholeFileRead::kNotOpened);
  EXPECT_EQ(errno, EISDIR);
  // Opens, but its first page is not mapped: the read fails.
  EXPECT_EQ(platform::read_whole_file("/proc/self/mem", file), WholeFileRead::kFailed);
}

}  // namespace
