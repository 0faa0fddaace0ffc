/*
 * Checks text sinks over a string, a file and a callback through the same append and printf calls,
 * and the small text conversions. A string sink collects its text until it is asked for, while the
 * other two pass it on.
 */
#include "linker/driver/text_sink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "linker/driver/conversions.h"
#include "run_capture.h"

namespace {

class TextSinkTest : public linker_test::LinkerRunTest {};

TEST_F(TextSinkTest, StringSinkGrowsToFitTheText) {
  linker::TextSink* sink = linker::sink_open_string();
  EXPECT_EQ(sink->capacity, 200u);
  linker::sink_append(sink, std::string(500, 'a').c_str());
  // Both new capacities are twice the text length after the append: 2 * 500, then 2 * 1000.
  // Doubling 200 until the text fits would give 800 here.
  EXPECT_EQ(sink->capacity, 1000u);
  linker::sink_append(sink, std::string(500, 'b').c_str());
  EXPECT_EQ(sink->capacity, 2000u);
  EXPECT_EQ(std::string(linker::sink_get_string(sink)), std::string(500, 'a') + std::string(500, 'b'));
  linker::sink_close(sink);
}

TEST_F(TextSinkTest, PrintfKeepsLongTextsWhole) {
  linker::TextSink* sink = linker::sink_open_string();
  std::string long_text(3000, 'x');
  EXPECT_EQ(linker::sink_printf(sink, "%s", long_text.c_str()), 3000);
  std::string part(2500, 'y');
  // The result counts the characters of this call, 2500 + 1 + 2500, and not the 3000 already in
  // the sink.
  EXPECT_EQ(linker::sink_printf(sink, "%s|%s", part.c_str(), part.c_str()), 5001);
  EXPECT_EQ(std::string(linker::sink_get_string(sink)), long_text + part + "|" + part);
  linker::sink_close(sink);
}

TEST_F(TextSinkTest, FileAndCallbackSinksWriteThrough) {
  std::FILE* file = std::tmpfile();
  linker::TextSink* to_file = linker::sink_open_file(file);
  linker::sink_printf(to_file, "%d-%s", 7, "x");
  // Closing the sink leaves the file open, so the test can still rewind and read it and has to
  // close it itself.
  linker::sink_close(to_file);
  std::rewind(file);
  char text[16] = {};
  // Three bytes are read into a zeroed array, so the text is terminated for the comparison below.
  EXPECT_EQ(std::fread(text, 1, sizeof text, file), 3u);
  EXPECT_STREQ(text, "7-x");
  std::fclose(file);

  std::string collected;
  linker::TextSink* to_callback = linker::sink_open_callback(
      [](const char* t, void* user) { *static_cast<std::string*>(user) += t; }, &collected);
  linker::sink_printf(to_callback, "%s", "ab");
  linker::sink_printf(to_callback, "%02x", 10);
  // Appending works on every kind of sink, not only on a string.
  linker::sink_append(to_callback, "!");
  linker::sink_close(to_callback);
  EXPECT_EQ(collected, "ab0a!");
}

TEST(ConversionsTest, CompareAndNumberTexts) {
  EXPECT_LT(linker::string_compare("ab", "abc"), 0);
  // The result is the difference of the first two characters that differ, here the terminator 0
  // minus 'c'.
  EXPECT_EQ(linker::string_compare("ab", "abc"), -'c');
  EXPECT_GT(linker::string_compare("b", "a"), 0);
  EXPECT_EQ(linker::string_compare("", ""), 0);
  // Bytes above 0x7F compare as signed characters.
  EXPECT_LT(linker::string_compare("\x80", "a"), 0);
  EXPECT_EQ(linker::u8_to_string(255), "255");
  EXPECT_EQ(linker::int_to_string(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(linker::unsigned_to_string(4294967295u), "4294967295");
}

}  // namespace
