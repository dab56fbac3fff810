#pragma once

// The render's hottest loops are built twice: once for the baseline x86-64 that every
// machine runs, once for x86-64-v3 (AVX2 and fused multiply-add, on most processors made
// since 2015). The loader picks the copy this processor can run, once, when the program or
// plug-in loads, so nothing is dropped for older machines. The library is built without
// fused multiply-adds, so both copies give the same figures to the last bit.
//
// Use it inside an attribute list: [[QUAV_HOT_CLONES]] or [[gnu::flatten, QUAV_HOT_CLONES]].
//
// ThreadSanitizer builds keep one copy: the loader runs the code that picks a copy before
// the sanitizer's runtime is ready, and that code, instrumented, would crash at load.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && ! defined(__clang__) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(QUAV_NO_HOT_CLONES)
    #define QUAV_HOT_CLONES gnu::target_clones ("arch=x86-64-v3", "default")
#else
    #define QUAV_HOT_CLONES
#endif
