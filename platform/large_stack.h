// Runs a function on a thread of its own with a large stack, so that walks
// whose depth follows the input (a long chain of operators) do not
// overflow the caller's stack. The caller waits for the thread; an
// exception the function throws is thrown again on the caller's thread.
#pragma once

#include <cstddef>
#include <type_traits>

namespace platform {

// Reserved address space; the system commits pages only as they are used.
constexpr std::size_t kLargeStackSize = std::size_t{1} << 30;

// Calls fn(context) on the large stack. When no such thread can be had,
// fn runs on the caller's thread.
void run_on_large_stack(void (*fn)(void*), void* context);

template <class F>
void run_on_large_stack(F&& f) {
  auto thunk = [](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); };
  run_on_large_stack(thunk, const_cast<void*>(static_cast<const void*>(&f)));
}

}  // namespace platform
