#include "linker/debuginfo/cfi_block_store.h"

namespace linker {

RcPtr<const CfiNamesBlock> CfiBlockStore::Intern(RcPtr<const CfiNamesBlock> candidate) {
  return *names_.insert(std::move(candidate)).first;
}

CfiCommonRef CfiBlockStore::Intern(CfiCommonRef candidate) {
  return *commons_.insert(std::move(candidate)).first;
}

CfiBlockStore* new_ordered_map_object() { return new CfiBlockStore(); }

}  // namespace linker
