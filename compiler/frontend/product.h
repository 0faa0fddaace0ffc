// The compiler's product texts: program name, sign-on, notice, product
// information.
#pragma once

#include <string>

namespace compiler {

inline constexpr const char* kProgramName = "ucxz80";
inline constexpr const char* kHostWord = "WIN";
// The product text of the product information.
inline constexpr const char* kProductText = " ";

// The sign-on on the console; extra text (or null) below the version line.
void print_sign_on_M00(const char* extra);

// The maker's notice line with a year.
std::string notice_line(const char* year);

// The notice of the product information, with the target's year.
std::string product_notice();

}  // namespace compiler
