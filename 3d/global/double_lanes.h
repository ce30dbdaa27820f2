// The drawing's lanes, through the compilers' vector extensions: SSE2 on
// x86-64, NEON on 64-bit ARM, simd128 in WebAssembly where it is on, plain
// code elsewhere. Two doubles at once: each lane does the very IEEE
// operation that scalar code would, so it rounds to the same bits; the
// batches of projection, shading and distances are built on these. Four
// 32-bit integers at once: the triangle filler's corners.
#pragma once
#include <cmath>
#include <cstdint>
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
// Two 32-bit integers (a V2 converted lane by lane).
typedef int32_t I2 __attribute__((vector_size(8)));
// Four 32-bit integers; comparing two gives an I4 mask.
typedef int32_t I4 __attribute__((vector_size(16)));

// Where mask is all ones a, elsewhere b, lane by lane: bit masks rather
// than jumps.
inline V2 Select(M2 mask, V2 a, V2 b) { return (V2)((mask & (M2)a) | (~mask & (M2)b)); }
inline I4 Select(I4 mask, I4 a, I4 b) { return (a & mask) | (b & ~mask); }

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
