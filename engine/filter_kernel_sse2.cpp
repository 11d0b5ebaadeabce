// The cascade loop on 128-bit vectors: two rows per instruction. SSE2 is the
// baseline of both builds (x86-64, and the 32-bit build with -msse2).
#include "engine/filter_kernel_wavefront.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

struct Sse2Ops {
  using Vec = __m128d;
  using Mask = __m128d;
  static constexpr int kWidth = 2;
  static Vec Load(const double* p) { return _mm_loadu_pd(p); }
  static void Store(double* p, Vec a) { _mm_storeu_pd(p, a); }
  static Vec Set1(double x) { return _mm_set1_pd(x); }
  static Vec Mul(Vec a, Vec b) { return _mm_mul_pd(a, b); }
  static Vec Add(Vec a, Vec b) { return _mm_add_pd(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm_sub_pd(a, b); }
  // Built from and/andnot because SSE2 has no blend instruction. It mixes bits, so each mask lane
  // must be all ones or all zeros, as the comparisons in ActiveRows give.
  static Vec Select(Vec mask, Vec a, Vec b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
  }
  // The upper lane of last drops out: last = (5, 7) with x = 3 gives (3, 5).
  static Vec ShiftIn(Vec last, double x) { return _mm_unpacklo_pd(_mm_set_sd(x), last); }
  using LaneIndex = int;
  static LaneIndex IndexOf(int lane) { return lane; }
  static double Lane(Vec a, LaneIndex index) {
    return _mm_cvtsd_f64(index == 0 ? a : _mm_unpackhi_pd(a, a));
  }
  // For n = 4 at step 5 the bounds are row <= 5 and row >= 2: row 5 takes sample 0 and row 2 takes
  // sample 3, the block's last.
  static Vec ActiveRows(Vec row, int step, int n) {
    const Vec started = _mm_cmple_pd(row, _mm_set1_pd(step));
    const Vec unfinished = _mm_cmpge_pd(row, _mm_set1_pd(double(step) - n + 1));
    return _mm_and_pd(started, unfinished);
  }
};

}  // namespace

void FilterRowsSse2(const double* in, double* out, int n, int sections, double w0,
                    const double* protoDen, const double* protoNum, double* state) {
  FilterRowsWavefront<Sse2Ops>(in, out, n, sections, w0, protoDen, protoNum, state);
}

#else

// Keeps the declared function defined without SSE2; kCopies has a null entry for it in that case.
void FilterRowsSse2(const double* in, double* out, int n, int sections, double w0,
                    const double* protoDen, const double* protoNum, double* state) {
  FilterRowsPlain(in, out, n, sections, w0, protoDen, protoNum, state);
}

#endif
