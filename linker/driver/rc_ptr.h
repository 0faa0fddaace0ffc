// Copies of pointers to reference-counted objects: each copy holds one more
// reference. A null pointer copies as null.
#pragma once

namespace linker {

template <class T>
concept ReferenceCounted = requires(T& object) { object.add_reference(); };

template <ReferenceCounted T>
T* rc_ptr_copy(T* pointer) {
  if (pointer != nullptr) pointer->add_reference();
  return pointer;
}

// Initialises a holder from another one.
template <ReferenceCounted T>
void rc_ptr_init_copy(T*& destination, T* source) {
  destination = rc_ptr_copy(source);
}

}  // namespace linker
