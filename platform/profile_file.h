// Private profile (INI) files under the Win32 names: sections in brackets,
// key=value lines. Section and key names match without regard to case;
// whatever else the file holds (comments, blank lines, other sections) is
// kept when it is written. A written file ends every line with LF and
// appears only when complete.
#pragma once

#include <cstdint>

// Copies the value of the key (blanks around it removed) into the buffer,
// cut to size - 1 characters and ended with a zero, or the default when the
// file, the section or the key is absent; returns the number of characters
// copied. A null section or key copies nothing and returns 0.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* default_text, char* buffer,
                                       std::uint32_t size, const char* file);

// Sets the key to the value, adding the section and key when absent. A null
// value deletes the key, a null key deletes the whole section (all of it
// when the file names it twice). Nonzero on
// success; 0 when the file cannot be read or written, or the section is null.
int WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);
