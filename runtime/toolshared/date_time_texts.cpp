#include "runtime/toolshared/date_time_texts.h"

#include <cstdio>

namespace toolshared {
namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

QuotedText time_text(const std::tm& start) {
  QuotedText out{};
  std::snprintf(out.text, sizeof out.text, "\"%02d:%02d:%02d\"", start.tm_hour, start.tm_min,
                start.tm_sec);
  return out;
}

QuotedText date_text(const std::tm& start) {
  QuotedText out{};
  const char* month = start.tm_mon >= 0 && start.tm_mon < 12 ? kMonthNames[start.tm_mon] : "???";
  std::snprintf(out.text, sizeof out.text, "\"%s %2d %04d\"", month, start.tm_mday,
                start.tm_year + 1900);
  return out;
}

}  // namespace toolshared
