// The __TIME__ and __DATE__ texts of the preprocessors, from the run's
// start time. The double quotes are part of the texts.
#pragma once

#include <ctime>

namespace toolshared {

struct QuotedText {
  char text[32];
};

// "\"hh:mm:ss\""
QuotedText time_text(const std::tm& start);

// "\"Mmm dd yyyy\"" with the day right-aligned in two columns.
QuotedText date_text(const std::tm& start);

}  // namespace toolshared
