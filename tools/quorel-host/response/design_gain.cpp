/*
 * Designs a band from saved settings into a cascade of second- and fourth-order coefficient rows,
 * then multiplies the rows' responses at one frequency and returns the magnitude in dB. The
 * designers write through raw pointers into vectors local to the call, so the cascade must not
 * outlive it.
 */
#include "tools/quorel-host/response/design_gain.h"

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "design/design.h"

double DesignedGainDb(const SavedSettings& s, double frequencyHz) {
  const int32_t L = sectionCount(s.N);
  const size_t rows = static_cast<size_t>(L) + 1;
  std::vector<double> aNum(rows * 3), aDen(rows * 3), pNum(rows * 3), pDen(rows * 3), num(rows * 5),
      den(rows * 5);
  const SectionCascade c{aNum.data(), aDen.data(), pNum.data(), pDen.data(), num.data(), den.data()};
  const double G0 = 0.0;
  // f0, Df and Fs are all in kHz, so the unit cancels: 5 kHz at 44.1 kHz gives about 0.712 radians
  // per sample.
  const double w0 = kTwoPi * s.f0 / s.Fs;
  const double Dw = kTwoPi * s.Df / s.Fs;
  switch (s.type) {
    case Butterworth: designButterworth(s.N, G0, s.G, s.GB, w0, Dw, c); break;
    case ChebyshevI: designChebyshev1(s.N, G0, s.G, s.GB, w0, Dw, c); break;
    case ChebyshevII: designChebyshev2(s.N, G0, s.G, s.GB, w0, Dw, c); break;
    case Elliptic:
      designElliptic(s.N, G0, s.G, s.GB, w0, Dw, s.Gs, std::numeric_limits<double>::epsilon(), c);
      break;
    default: return std::numeric_limits<double>::quiet_NaN();
  }
  // H(z) = prod over rows of num(z^-1) / den(z^-1), z = e^jw.
  const double w = kTwoPi * frequencyHz / (s.Fs * 1000.0);
  const std::complex<double> zinv = std::polar(1.0, -w);
  std::complex<double> h = 1.0;
  for (size_t r = 0; r < rows; ++r) {
    std::complex<double> n = 0.0, d = 0.0;
    // Horner's rule, highest power first, so no separate powers of zinv are needed.
    for (int k = 4; k >= 0; --k) {
      n = n * zinv + num[r * 5 + static_cast<size_t>(k)];
      d = d * zinv + den[r * 5 + static_cast<size_t>(k)];
    }
    h *= n / d;
  }
  return 20.0 * std::log10(std::abs(h));
}
