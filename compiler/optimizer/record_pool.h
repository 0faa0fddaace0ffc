#pragma once
// Records of one kind: a free list in front of storage that lives for the
// run. Taking gives a value-initialised record; a reset drops both.
#include <deque>
#include <vector>

namespace optimizer {

template <class T>
struct RecordPool {
  std::deque<T> store;
  std::vector<T*> free;
  T* take() {
    if (free.empty()) return &store.emplace_back();
    T* r = free.back();
    free.pop_back();
    *r = T{};
    return r;
  }
  void give(T* r) { free.push_back(r); }
  void reset() {
    free.clear();
    store.clear();
  }
};

}  // namespace optimizer
