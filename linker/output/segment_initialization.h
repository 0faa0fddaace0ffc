// Warnings 28 and 29 about segments whose parts are partly initialised, or
// initialised in memory that cannot hold initialised data.
#pragma once

namespace linker {

void check_segment_initialization();

}  // namespace linker
