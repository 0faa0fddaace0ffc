// Marks the C entry points a host looks up in a shared library. Everything
// else in the tree is built with hidden visibility.
#pragma once

#ifdef __cplusplus
#define Z80_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define Z80_EXPORT __attribute__((visibility("default")))
#endif
