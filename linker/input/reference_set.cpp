#include "linker/input/reference_set.h"

namespace linker {

ReferenceSetPool::~ReferenceSetPool() {
  for (auto* set : free_) delete set;
}

std::set<std::uint32_t>* ReferenceSetPool::Take() {
  if (free_.empty()) return new std::set<std::uint32_t>;
  auto* set = free_.back();
  free_.pop_back();
  return set;
}

void ReferenceSetPool::Give(std::set<std::uint32_t>* set) {
  set->clear();
  free_.push_back(set);
}

ReferenceSet::ReferenceSet(ReferenceSet&& other) noexcept
    : single_(other.single_), in_place_(other.in_place_), set_(other.set_) {
  other.in_place_ = false;
  other.set_ = nullptr;
}

ReferenceSet& ReferenceSet::operator=(ReferenceSet&& other) noexcept {
  if (this == &other) return *this;
  delete set_;
  single_ = other.single_;
  in_place_ = other.in_place_;
  set_ = other.set_;
  other.in_place_ = false;
  other.set_ = nullptr;
  return *this;
}

ReferenceSet::~ReferenceSet() { delete set_; }

void ReferenceSet::Add(std::uint32_t number, ReferenceSetPool& pool) {
  if (set_ != nullptr) {
    set_->insert(number);
    return;
  }
  if (!in_place_) {
    single_ = number;
    in_place_ = true;
    return;
  }
  if (single_ == number) return;
  set_ = pool.Take();
  set_->insert(single_);
  set_->insert(number);
  in_place_ = false;
}

std::vector<std::uint32_t> ReferenceSet::Numbers() const {
  std::vector<std::uint32_t> numbers;
  numbers.reserve(Size());
  ForEach([&](std::uint32_t n) { numbers.push_back(n); });
  return numbers;
}

void ReferenceSet::Clear(ReferenceSetPool& pool) {
  if (set_ != nullptr) pool.Give(set_);
  set_ = nullptr;
  in_place_ = false;
}

}  // namespace linker
