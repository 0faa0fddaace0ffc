// The interpreter's memory, flag and fetch helpers are forced inline into
// every instruction handler, and the handlers into their group's switch:
// what the run loop holds stays in registers across an instruction. Under
// the sanitizers those functions grow so large (every inlined access
// instrumented again) that clang needs many minutes to compile them, for a
// build that is never measured; there they are plain inline functions and
// the compiler decides.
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
