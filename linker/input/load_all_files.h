// The "Loader" phase: reads every registered input file and its modules
// into the object model.
#pragma once

namespace linker {

struct input_file_record;
struct stream_M02;

void load_all_files();

// Reads one file's modules (the file is opened as the current stream).
void load_file(input_file_record& file);
// The modules of a file from a stream, up to the end-of-file mark.
void load_modules(input_file_record& file, stream_M02& stream);

// The global input-file list, made from the files the command line named
// the first time it is asked for.
input_file_record* input_file_list();

}  // namespace linker
