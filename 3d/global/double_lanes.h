// Two doubles at once, through the compilers' vector extensions: SSE2 on
// x86-64, NEON on 64-bit ARM, simd128 in WebAssembly where it is on, plain
// code elsewhere. Each lane does the very IEEE operation that scalar code
// would, so it rounds to the same bits; the drawing's batches (projection,
// shading, distances) are built on these.
#pragma once
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace lanes {

typedef double V2 __attribute__((vector_size(16)));
// What comparing two V2 gives: all ones in a lane where it holds.
typedef decltype(V2{} < V2{}) M2;

inline V2 Splat(double v) { return V2{v, v}; }

inline V2 Load(const double* p) {
  V2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Correctly rounded in every lane, as std::sqrt is.
inline V2 Sqrt(V2 v) {
#if defined(__SSE2__)
  return reinterpret_cast<V2>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v)));
#elif defined(__aarch64__)
  return reinterpret_cast<V2>(vsqrtq_f64(reinterpret_cast<float64x2_t>(v)));
#elif defined(__wasm_simd128__)
  return reinterpret_cast<V2>(wasm_f64x2_sqrt(reinterpret_cast<v128_t>(v)));
#else
  return V2{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

}  // namespace lanes
