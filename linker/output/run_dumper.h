// The "Dumper" phase: writes every requested output.
#pragma once

namespace linker {

class CfiBlockStore;

void run_dumper(CfiBlockStore& blocks);

}  // namespace linker
