#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Clock, SourceDateEpochIsNow) {
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  setenv("TZ", "UTC", 1);
  tzset();
  std::tm t{};
  ASSERT_TRUE(platform::local_time(platform::now(), t));
  EXPECT_EQ(t.tm_year, 70);
  EXPECT_EQ(t.tm_mon, 0);
  EXPECT_EQ(t.tm_mday, 1);
  EXPECT_EQ(t.tm_hour, 0);
  EXPECT_EQ(t.tm_min, 0);
  EXPECT_EQ(t.tm_sec, 0);

  setenv("SOURCE_DATE_EPOCH", "86400", 1);
  EXPECT_EQ(platform::now(), 86400);
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_GT(platform::now(), 86400);
}

}  // namespace
