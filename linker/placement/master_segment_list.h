// The master segment list: every segment of the program once placement has
// run, linked through the next-segment link of its first record.
#pragma once

namespace linker {

struct segment_record;

segment_record* master_segment_list();
// Appends a list (linked through next_segment) at the end.
void append_to_master_list(segment_record* first);
// Puts replacement where entry stood (previous: the entry before it, null
// for the head); the entry's next-segment link moves over.
void replace_master_list_entry(segment_record* previous, segment_record* entry,
                               segment_record* replacement);
// Empty list (start of every run and of every final placement).
void reset_master_segment_list();

}  // namespace linker
