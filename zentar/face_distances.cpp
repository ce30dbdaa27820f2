// Two lanes of doubles: SSE2 on x86-64, NEON on 64-bit ARM, simd128 in
// WebAssembly where it is on, plain code elsewhere. The square root is the
// one correctly rounded operation everywhere, so either way gives CalcDist's
// bits.
#include "zentar/face_distances.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace render {
namespace {

typedef double V2 __attribute__((vector_size(16)));

V2 Load(const double* p) {
  V2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

V2 SquareRoot(V2 v) {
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

}  // namespace

void FaceCentres::Clear() {
  x.clear();
  y.clear();
  z.clear();
  faces.clear();
}

void FaceCentres::Add(uint16_t face, XYZ centre) {
  x.push_back(centre.X);
  y.push_back(centre.Y);
  z.push_back(centre.Z);
  faces.push_back(face);
}

void MeasureFaces(XYZ from, const FaceCentres& centres, std::vector<double>* dists) {
  const size_t n = centres.faces.size();
  dists->resize(n);
  double* out = dists->data();
  const V2 fx = {from.X, from.X}, fy = {from.Y, from.Y}, fz = {from.Z, from.Z};
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    // As CalcDist(from, centre): from - centre, squares summed left to right.
    const V2 dx = fx - Load(&centres.x[i]), dy = fy - Load(&centres.y[i]),
             dz = fz - Load(&centres.z[i]);
    const V2 dist = SquareRoot(dx * dx + dy * dy + dz * dz);
    std::memcpy(out + i, &dist, sizeof dist);
  }
  if (i < n) out[i] = CalcDist(from, {centres.x[i], centres.y[i], centres.z[i]});
}

}  // namespace render
