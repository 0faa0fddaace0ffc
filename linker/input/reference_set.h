// The set of part or external numbers that a segment part's code refers to:
// empty, one number held in place, or a sorted set taken from a recycling
// pool once a second, different number arrives.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace linker {

class ReferenceSetPool {
 public:
  ReferenceSetPool() = default;
  ReferenceSetPool(const ReferenceSetPool&) = delete;
  ReferenceSetPool& operator=(const ReferenceSetPool&) = delete;
  ~ReferenceSetPool();

  std::set<std::uint32_t>* Take();
  void Give(std::set<std::uint32_t>* set);

 private:
  std::vector<std::set<std::uint32_t>*> free_;
};

// A set owns the storage it took from its pool: Clear gives it back; a set
// that is dropped without Clear (a module whose reading ended on an error)
// frees it.
class ReferenceSet {
 public:
  ReferenceSet() = default;
  ReferenceSet(const ReferenceSet&) = delete;
  ReferenceSet& operator=(const ReferenceSet&) = delete;
  ReferenceSet(ReferenceSet&& other) noexcept;
  ReferenceSet& operator=(ReferenceSet&& other) noexcept;
  ~ReferenceSet();

  bool Empty() const { return !in_place_ && set_ == nullptr; }
  bool InPlace() const { return in_place_; }
  std::size_t Size() const { return in_place_ ? 1 : set_ != nullptr ? set_->size() : 0; }

  void Add(std::uint32_t number, ReferenceSetPool& pool);

  // Ascending.
  template <class Visit>
  void ForEach(Visit visit) const {
    if (in_place_) {
      visit(single_);
      return;
    }
    if (set_ != nullptr)
      for (std::uint32_t n : *set_) visit(n);
  }
  std::vector<std::uint32_t> Numbers() const;

  // Empties the set, returning its storage to the pool.
  void Clear(ReferenceSetPool& pool);

 private:
  std::uint32_t single_ = 0;
  bool in_place_ = false;
  std::set<std::uint32_t>* set_ = nullptr;
};

}  // namespace linker
