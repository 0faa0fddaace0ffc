// The product's texts: sign-on, version line, notice.
#pragma once

namespace assembler {

inline constexpr const char* kProcessorName = "Z80/64180";
inline constexpr const char* kVersion = "4.06";
inline constexpr char kEdition = 'A';
inline constexpr const char* kHostWord = "WIN";
inline constexpr const char* kDefaultYearText = "1999";

// The hidden listing letter '#' reproduces an old release's version line.
inline constexpr const char* kFixedVersion = "2.11";
inline constexpr char kFixedEdition = 'D';
inline constexpr const char* kFixedHostWord = "DOS";

inline constexpr const char* kProductLineFormat = "Vyr %s Assembler V%s%c/WIN";
inline constexpr const char* kSignOnFormat = "\n    Vyr %s Assembler V%s%c/%s\n";
inline constexpr const char* kVersionTextFormat = " Assembler V%s%c/%s";
// With the year text; at most 63 characters once formatted.
inline constexpr const char* kNoticeFormat = "Copyright 1987-%s Vyr Systems";

}  // namespace assembler
