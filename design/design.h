// Filter design: from a band's design values to the rows of a section
// cascade. Designers write into caller-owned arrays and allocate nothing.
#pragma once

#include <cstdint>

enum FilterType : int32_t {
  Butterworth = 1,
  ChebyshevI = 2,
  ChebyshevII = 3,
  Elliptic = 4,
};

// The six row arrays of a cascade of L + 1 rows, row after row, row 0 first:
// analogNum, analogDen, protoNum, protoDen with 3 doubles a row; num, den
// with 5 (coefficients of z^0 .. z^-4).
struct SectionCascade {
  double* analogNum;
  double* analogDen;
  double* protoNum;
  double* protoDen;
  double* num;
  double* den;
};

// r = N mod 2 (sign of N), L = (N - r) / 2.
inline int32_t sectionRemainder(int32_t n) { return n % 2; }
inline int32_t sectionCount(int32_t n) { return (n - n % 2) / 2; }

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Maps the analog rows 0..L onto digital prototype rows and shifts the band
// centre to w0.
void bilinearShift(int32_t N, double w0, const SectionCascade& c);

void designButterworth(int32_t N, double G0, double G, double GB, double w0, double Dw,
                       const SectionCascade& c);
void designChebyshev1(int32_t N, double G0, double G, double GB, double w0, double Dw,
                      const SectionCascade& c);
void designChebyshev2(int32_t N, double G0, double G, double GB, double w0, double Dw,
                      const SectionCascade& c);
void designElliptic(int32_t N, double G0, double G, double GB, double w0, double Dw, double Gs,
                    double tol, const SectionCascade& c);
