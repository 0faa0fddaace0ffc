// The interpreter's memory, flag and fetch helpers are forced inline into
// every instruction handler: the run loop is one function and keeps the CPU
// state in registers. Under the sanitizers that one function grows so large
// (every inlined access instrumented again) that clang needs many minutes to
// compile it, for a build that is never measured; there they are plain
// inline functions and the compiler decides.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define Z80_HOT_INLINE
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Z80_HOT_INLINE
#endif
#endif
#ifndef Z80_HOT_INLINE
#define Z80_HOT_INLINE [[gnu::always_inline]]
#endif
