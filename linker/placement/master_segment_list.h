// The master segment list: every segment of the program once placement has
// run, linked through the next-segment link of its first record.
#pragma once

namespace linker {

struct segment_record;

segment_record* master_segment_list();
// Appends a list (linked through next_segment) at the end.
void append_to_master_list(segment_record* first);
// Empty list (start of every run and of every final placement).
void reset_master_segment_list();

}  // namespace linker
