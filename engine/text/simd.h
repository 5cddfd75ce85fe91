// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the engine takes its SSE2 paths. LEXIKORN_SSE2 is 1 where the
// compiler targets SSE2 (every x86-64 compiler does), unless the build asks
// for the portable code with LEXIKORN_NO_SIMD (the CMake option
// LEXIKORN_PORTABLE), which gives the same answers without the intrinsics.
// Every SSE2 block tests LEXIKORN_SSE2, never __SSE2__, so that both sides are
// built and tested.
#pragma once

#if defined(__SSE2__) && !defined(LEXIKORN_NO_SIMD)
#define LEXIKORN_SSE2 1
#include <emmintrin.h>
#else
#define LEXIKORN_SSE2 0
#endif
