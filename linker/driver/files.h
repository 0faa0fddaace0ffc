// The linker's file layer as the rest of the driver sees it: the list file
// handle, and the clean-up that every end of a run performs.
#pragma once

#include <cstdio>

namespace linker {

// The open list file, or null.
std::FILE* list_file();
// True when the open list file is written in HTML.
bool list_file_is_html();
// Makes an opened file the list file (null forgets it).
void set_list_file(std::FILE* file, bool html);

// Closes the list file and removes a partly written output file.
void close_files_at_exit();

// Resolves the paths of the registered input files.
void resolve_input_files();

}  // namespace linker
