// Jacobi elliptic functions for the elliptic designer, all built on the
// descending Landen transformation. Arguments of sn and cd are normalised:
// u = 1 stands for the quarter period K(k). Nothing here allocates; Landen
// terms live in fixed buffers.
#pragma once

#include <cstdint>

namespace jacobi {

// A complex number as a pair of doubles; the arithmetic the designer needs
// is spelled out below so that every build rounds the same way.
struct Complex {
  double re;
  double im;
};

inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
inline Complex operator*(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Complex operator*(double s, Complex a) { return {s * a.re, s * a.im}; }
// j·a
inline Complex timesJ(Complex a) { return {-a.im, a.re}; }

constexpr int kLandenCapacity = 16;
constexpr double kModulusMin = 1e-6;
constexpr double kModulusMax = 0.9999999999995;  // sqrt(0.999999999999) = sqrt(1 - kmin^2)
constexpr double kSnThreshold = 2.2204e-16;
constexpr int kNomeTerms = 7;  // m = 0..6

// A modulus k with its complement k' = sqrt(1 − k²). Near k = 1 the
// complement is far below the rounding of k (k is 1.0 in double once k' is
// under about 1.05e-8), so a design carries k' itself instead of recovering
// it from k.
struct Modulus {
  double k;
  double kc;
};

// Below this complement the Landen terms are taken from k' (see
// landenSequence(Modulus)); above it 1 − k² loses at most 2.2e-12 relative
// and the terms come from k, as before.
constexpr double kComplementFromBelow = 1e-4;

// Principal square root: branch on |y| <= |x| for the magnitude, imaginary
// part of the sign of y for x < 0 (y == 0 counts as positive).
Complex complexSqrt(Complex z);

// Quotient a / b by Smith's method (ratio im/re when |b.im| <= |b.re|).
Complex complexDivide(Complex a, Complex b);

// Principal logarithm (log |z| + j·arg z), as the standard library gives it.
Complex complexLog(Complex z);

// Descending Landen terms of modulus k with threshold t, written to
// terms[0..n-1]; returns n. No terms when k <= t; at most kLandenCapacity.
int landenSequence(double k, double t, double (&terms)[kLandenCapacity]);

// The same terms for a modulus given with its complement: from k' while
// k' < kComplementFromBelow (then μ = (1 − k')/(1 + k') and the next
// complement 2·sqrt(k')/(1 + k') keep every term accurate where μ is
// near 1), and from k itself otherwise. k' = 0 is the modulus 1.
int landenSequence(Modulus m, double t, double (&terms)[kLandenCapacity]);

// Complete elliptic integral K(k): the Landen product, or its logarithmic
// approximation above kModulusMax (infinite at k = 1).
double ellipticK(double k, double tol);

// K(k) as the Landen steps of cdNormalized realise it: (π/2)·∏(1 + μi) for
// k < 1, and π for k = 1, where cdNormalized takes its single step with the
// term 1. It is the slope of sn(u·K) = cd((u − 1)·K) at u = 0.
double landenK(double k, double tol);
double landenK(Modulus m, double tol);

// K'(k)/K(k); 0 at k = 1.
double ellipticRatio(double k, double tol);

// sn(u·K(k), k) for real u and 0 < k < 1, with the fixed threshold kSnThreshold.
double snNormalized(double u, double k);

// cd(u·K(k), k) for complex u and 0 <= k <= 1.
Complex cdNormalized(Complex u, double k, double tol);
// The same with the Landen terms of landenSequence(Modulus): the modulus 1
// (k' = 0) takes the single step of k = 1.
Complex cdNormalized(Complex u, Modulus m, double tol);

// Complex u with sn(u·K(k), k) = w, 0 <= k < 1, reduced to the real period 4
// and the imaginary period 2·K'/K around the fundamental cell.
Complex asnNormalized(Complex w, double k, double tol);

// Solves the degree equation N·K'(k)/K(k) = K'(k1)/K(k1) for k, 0 <= k1 < 1.
double ellipticDegree(int32_t N, double k1, double tol);
// The same solution with its complement k', computed where it does not
// cancel: the sn product in logarithms when kc^N would underflow, and the
// nome series on the complementary nome when the nome of k is near 1.
// k is what ellipticDegree returns.
Modulus ellipticModulus(int32_t N, double k1, double tol);

}  // namespace jacobi
