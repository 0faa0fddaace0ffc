// The run-wide store of call-frame names blocks and COMMON blocks: equal
// blocks read from different modules become one shared object. Both sets
// are ordered by value, never by address.
#pragma once

#include <cstddef>
#include <set>

#include "linker/debuginfo/cfi_frame_info.h"

namespace linker {

class CfiBlockStore {
 public:
  CfiBlockStore() = default;
  CfiBlockStore(const CfiBlockStore&) = delete;
  CfiBlockStore& operator=(const CfiBlockStore&) = delete;

  // The member equal to the candidate, the candidate itself when it is new.
  RcPtr<const CfiNamesBlock> Intern(RcPtr<const CfiNamesBlock> candidate);
  CfiCommonRef Intern(CfiCommonRef candidate);

  std::size_t NamesCount() const { return names_.size(); }
  std::size_t CommonCount() const { return commons_.size(); }

 private:
  struct NamesLess {
    bool operator()(const RcPtr<const CfiNamesBlock>& a, const RcPtr<const CfiNamesBlock>& b) const {
      return cfi_names_block_less(*a, *b);
    }
  };
  struct CommonLess {
    bool operator()(const CfiCommonRef& a, const CfiCommonRef& b) const {
      return cfi_common_less(*a, *b);
    }
  };

  std::set<RcPtr<const CfiNamesBlock>, NamesLess> names_;
  std::set<CfiCommonRef, CommonLess> commons_;
};

// An empty store; the driver makes one at start-up.
CfiBlockStore* new_ordered_map_object();

}  // namespace linker
