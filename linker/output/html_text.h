// Texts of the list file: the quoting of names and command-line words, and
// the cells of HTML tables.
#pragma once

#include <string>

namespace linker {

// A text holding a blank or a double quote is enclosed in double quotes,
// each inner double quote written as backslash + double quote; with html,
// "<", ">", "&" and line ends are further written as "&lt;", "&gt;",
// "&amp;" and "<br>".
std::string html_escape(const std::string& text, bool html);

// Only the HTML characters of html_escape, without the quoting.
std::string html_escape_characters(const std::string& text);

// Writes "  <tag><font size=level+2>", the formatted text and "</font>\n"
// to the list file (nothing without one).
void html_font_printf(const char* cell_tag, long level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace linker
