// Handlers of the listing options both tools share ("-p", "-t"). They
// return nonzero for an invalid argument and set the caller's variable.
#pragma once

namespace toolshared {

// Decimal digits only, 10 to 150.
int set_page_length_option(const char* text, int& page_length);

// One digit 2 to 9 and nothing after it.
int set_tab_option(const char* text, int& tab_spacing);

}  // namespace toolshared
