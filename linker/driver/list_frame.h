// The frame of the list file: its date, its paging and the closing part.
// The line primitives write nothing while no list file is open.
#pragma once

namespace linker {

// Ends a line of the list file and counts it for paging.
void list_line_end();

// Takes the date and time of the run for the list file.
void take_list_date();

// Starts the text form of the list, and finishes the list (sections and
// closing counts).
void start_text_list();
void finish_list();

}  // namespace linker
