// The intrusive reference count shared by the debug-information objects
// (source files, statement-info COMMON blocks, names blocks, location
// expressions, resource tuples) and the one counted pointer that holds them.
#pragma once

#include <cstdint>
#include <utility>

#include "linker/driver/rc_ptr.h"

namespace linker {

class GeRcObjectShare {
 public:
  GeRcObjectShare() = default;
  // A copy is a new object: nobody holds it yet.
  GeRcObjectShare(const GeRcObjectShare&) {}
  GeRcObjectShare& operator=(const GeRcObjectShare&) { return *this; }
  virtual ~GeRcObjectShare() = default;

  // The count lives beside the value, so holders of const objects count too.
  void add_reference() const { ++count_; }
  // Destroys the object when the last holder lets go.
  void release() const;
  std::uint32_t reference_count() const { return count_; }

 private:
  mutable std::uint32_t count_ = 0;
};

// A counted pointer: every copy holds one reference. Constructing one from a
// fresh object (count 0) makes it the object's first holder.
template <class T>
class RcPtr {
 public:
  RcPtr() = default;
  RcPtr(std::nullptr_t) {}
  explicit RcPtr(T* object) : object_(rc_ptr_copy(object)) {}
  RcPtr(const RcPtr& other) : object_(rc_ptr_copy(other.object_)) {}
  RcPtr(RcPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  RcPtr(const RcPtr<U>& other) : object_(rc_ptr_copy(static_cast<T*>(other.get()))) {}
  ~RcPtr() { reset(); }

  RcPtr& operator=(const RcPtr& other) {
    RcPtr copy(other);
    swap(copy);
    return *this;
  }
  RcPtr& operator=(RcPtr&& other) noexcept {
    RcPtr moved(std::move(other));
    swap(moved);
    return *this;
  }

  void reset() {
    if (object_ != nullptr) std::exchange(object_, nullptr)->release();
  }
  void swap(RcPtr& other) noexcept { std::swap(object_, other.object_); }

  T* get() const { return object_; }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  friend bool operator==(const RcPtr& a, const RcPtr& b) { return a.object_ == b.object_; }
  friend bool operator==(const RcPtr& a, std::nullptr_t) { return a.object_ == nullptr; }

 private:
  T* object_ = nullptr;
};

// Makes a fresh object and its first holder.
template <class T, class... Args>
RcPtr<T> make_rc(Args&&... args) {
  return RcPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace linker
