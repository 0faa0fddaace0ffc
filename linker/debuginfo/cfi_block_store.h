// The run-wide store of call-frame names blocks and COMMON blocks: equal
// blocks read from different modules become one shared object.
#pragma once

namespace linker {

class CfiBlockStore {
 public:
  CfiBlockStore() = default;
  CfiBlockStore(const CfiBlockStore&) = delete;
  CfiBlockStore& operator=(const CfiBlockStore&) = delete;
};

// An empty store; the driver makes one at start-up.
CfiBlockStore* new_ordered_map_object();

}  // namespace linker
