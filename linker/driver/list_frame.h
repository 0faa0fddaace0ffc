// The frame of the list file (map file) in text or HTML: the run date, the
// page layout of the text form (width, page length, page headers, the "#"
// border), the file header, the "Invocation" section, and the closing
// error and warning counts. The sections in between are written by the
// map-file part with the line primitives here. The primitives write nothing
// while no list file is open.
#pragma once

#include <string>

namespace linker {

struct ArgumentWord;

struct ListDate {
  int day = 0;
  int month = 0;  // 1 to 12; 0 for a month the clock did not give
  const char* month_name = "???";
  int year = 0;   // years since 1900
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Takes the date of the run: the platform clock in local time, or in test
// mode ("-x#") 17 August 1980, 07:20:00. Warning 44 when the local time
// cannot be had.
void take_list_date();
const ListDate& list_date();

// The command line the invocation section prints (the words after the
// program name, with their source marks).
void set_invocation_arguments(const ArgumentWord* first);

// Line primitives of the text form.
void list_line_end();                  // a line end, counted for paging
void list_pad(int count, char c);
void list_end_line(int n);             // n - 1 blanks, "#", line end
void list_new_page();
void write_html_text(const std::string& text);  // blanks as "&nbsp;"

// One row of the invocation section; a null value leaves the text line
// open for the caller.
void list_row(const char* label, const char* value, bool html);

// The file header; the HTML form is written when the list file is opened
// (driver), the text form at the start of the list phase.
void list_header(bool html);
void write_html_preamble();
void start_text_list();

// The invocation section and the command-line words.
void write_invocation();
void write_command_line(bool html);

// A text for the list file and, unless "-S", the terminal or the agent.
void print_summary_text(const std::string& text);
void print_error_counts();

// The invocation, the sections and the closing counts.
void finish_list();

// Page counter and date back to their start (start of a run).
void reset_list_frame();

}  // namespace linker
