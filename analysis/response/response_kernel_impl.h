// The section loop over blocks of grid points, written once for any vector
// width. Included by each instruction-set copy inside its own target region;
// everything here has internal linkage, so the copies never mix.
#pragma once

#include <cmath>

#include "analysis/response/response_kernel.h"

namespace {

// The floored reciprocal of one value, as the reciprocal primitive computes
// it: 1/z where |z| >= floor, the phase of 1/z with magnitude 1/floor below,
// and 1/floor + j0 at zero.
inline Cplx FlooredRecipOne(double a, double b, double floor) {
  const double floorSquared = floor * floor;
  const double m = a * a + b * b;
  if (m == 0.0) return {1.0 / floor, 0.0};
  if (m < floorSquared) {
    const double d = floor * std::sqrt(m);
    return {a / d, -b / d};
  }
  return {a / m, -b / m};
}

// Ops supplies Vec, kWidth (points a vector), kUnroll (vectors in flight),
// Load, Store, Set1, Mul, Add, Sub, Div, Neg (sign flip), AllAtLeast(v, x)
// (every lane v >= x, false for NaN lanes), LoadSplit(p, re, im) (kWidth
// points from p, unaligned, split into real and imaginary parts) and
// StoreJoin(p, re, im) (the reverse). A block of kUnroll vectors runs
// through all sections; the vectors of a block are independent, so their
// chains overlap. Full blocks move between the arrays and the vectors by
// loads, stores and shuffles only; a short last block goes through the stack
// arrays.
template <typename Ops>
void CascadeResponseBlocks(const Cplx* zinv, Cplx* response, int n, int sections,
                           const double* num, const double* den) {
  using Vec = typename Ops::Vec;
  constexpr int W = Ops::kWidth;
  constexpr int U = Ops::kUnroll;
  constexpr int B = W * U;
  const double floor = kDenominatorFloor;
  const double floorSquared = floor * floor;

  alignas(64) double zre[B], zim[B], hre[B], him[B];
  for (int i0 = 0; i0 < n; i0 += B) {
    const int len = n - i0 < B ? n - i0 : B;
    const Vec zero = Ops::Set1(0.0);
    Vec zr[U], zi[U], hr[U], hi[U];
    if (len == B) {
      for (int u = 0; u < U; ++u) Ops::LoadSplit(zinv + i0 + u * W, zr[u], zi[u]);
    } else {
      // The short last block repeats its last point in the spare lanes; only
      // the valid lanes are stored.
      for (int j = 0; j < B; ++j) {
        const Cplx z = zinv[i0 + (j < len ? j : len - 1)];
        zre[j] = z.re;
        zim[j] = z.im;
      }
      for (int u = 0; u < U; ++u) {
        zr[u] = Ops::Load(zre + u * W);
        zi[u] = Ops::Load(zim + u * W);
      }
    }
    for (int u = 0; u < U; ++u) {
      hr[u] = Ops::Set1(1.0);
      hi[u] = zero;
    }

    for (int k = 0; k < sections; ++k) {
      const double* b = num + 5 * k;
      const double* d = den + 5 * k;
      Vec br[U], bi[U], ar[U], ai[U];
      for (int u = 0; u < U; ++u) br[u] = bi[u] = ar[u] = ai[u] = zero;
      for (int m = 4; m >= 0; --m) {
        const Vec bm = Ops::Set1(b[m]);
        const Vec dm = Ops::Set1(d[m]);
        for (int u = 0; u < U; ++u) {
          // acc = zinv * acc, then acc + (c + j0)
          const Vec nr = Ops::Sub(Ops::Mul(zr[u], br[u]), Ops::Mul(zi[u], bi[u]));
          const Vec ni = Ops::Add(Ops::Mul(zi[u], br[u]), Ops::Mul(zr[u], bi[u]));
          br[u] = Ops::Add(nr, bm);
          bi[u] = Ops::Add(ni, zero);
          const Vec dr = Ops::Sub(Ops::Mul(zr[u], ar[u]), Ops::Mul(zi[u], ai[u]));
          const Vec di = Ops::Add(Ops::Mul(zi[u], ar[u]), Ops::Mul(zr[u], ai[u]));
          ar[u] = Ops::Add(dr, dm);
          ai[u] = Ops::Add(di, zero);
        }
      }

      for (int u = 0; u < U; ++u) {
        // Floored reciprocal of A: the plain quotient where every lane is at
        // or above the floor, lane by lane otherwise.
        Vec rr, ri;
        const Vec mag = Ops::Add(Ops::Mul(ar[u], ar[u]), Ops::Mul(ai[u], ai[u]));
        if (Ops::AllAtLeast(mag, floorSquared)) {
          rr = Ops::Div(ar[u], mag);
          ri = Ops::Div(Ops::Neg(ai[u]), mag);
        } else {
          alignas(64) double are[W], aim[W];
          Ops::Store(are, ar[u]);
          Ops::Store(aim, ai[u]);
          for (int j = 0; j < W; ++j) {
            const Cplx r = FlooredRecipOne(are[j], aim[j], floor);
            are[j] = r.re;
            aim[j] = r.im;
          }
          rr = Ops::Load(are);
          ri = Ops::Load(aim);
        }

        // q = B * r(A), then h = q * h.
        const Vec qr = Ops::Sub(Ops::Mul(br[u], rr), Ops::Mul(bi[u], ri));
        const Vec qi = Ops::Add(Ops::Mul(bi[u], rr), Ops::Mul(br[u], ri));
        const Vec nhr = Ops::Sub(Ops::Mul(qr, hr[u]), Ops::Mul(qi, hi[u]));
        const Vec nhi = Ops::Add(Ops::Mul(qi, hr[u]), Ops::Mul(qr, hi[u]));
        hr[u] = nhr;
        hi[u] = nhi;
      }
    }

    if (len == B) {
      for (int u = 0; u < U; ++u) Ops::StoreJoin(response + i0 + u * W, hr[u], hi[u]);
    } else {
      for (int u = 0; u < U; ++u) {
        Ops::Store(hre + u * W, hr[u]);
        Ops::Store(him + u * W, hi[u]);
      }
      for (int j = 0; j < len; ++j) response[i0 + j] = Cplx{hre[j], him[j]};
    }
  }
}

}  // namespace
