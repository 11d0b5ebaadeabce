/*
 * Prepares, runs and judges single blocks for the validation checks. Fill resets the streams and
 * copies the input in, ProcessBlock passes them to the effect, and CheckBlock then compares the
 * input stream with the same vector, which must stay unmodified in between.
 */
#include "tools/quorel-host/validation/check_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace validation {

std::string Num(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string Db(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f dB", v);
  return text;
}

int ProcessBlock(ZevEffect* fx, Streams& s, int32_t n, bool inNull, bool outNull, bool irNull) {
  StreamBuffer i0{inNull ? nullptr : s.in.data(), 2, 0, n, n};
  StreamBuffer o0{outNull ? nullptr : s.out.data(), 2, 0, n, n};
  StreamBuffer o1{irNull ? nullptr : s.ir.data(), 2, 0, n, n};
  StreamBuffer* inputs[] = {&i0};
  // The order matters: filtered signal first, impulse response second.
  StreamBuffer* outputs[] = {&o0, &o1};
  return fx->Process(inputs, outputs, 0);
}

void CheckBlock(Outcome& o, const Streams& s, const std::vector<double>& input, size_t n,
                const std::string& where) {
  if (!s.in.GuardsIntact() || !s.out.GuardsIntact() || !s.ir.GuardsIntact())
    o.Fail(where + ": a value was written past a buffer's end");
  for (size_t i = 0; i < n && o.passed; ++i) {
    // Comparing bytes catches even 0.0 turned into -0.0, which == would miss.
    if (std::memcmp(&s.in.data()[i], &input[i], sizeof(double)) != 0)
      o.Fail(where + ": the input was changed at sample " + std::to_string(i));
    else if (!std::isfinite(s.out.data()[i]))
      o.Fail(where + ": filtered sample " + std::to_string(i) + " is " + Num(s.out.data()[i]));
    else if (!std::isfinite(s.ir.data()[i]))
      o.Fail(where + ": impulse-response sample " + std::to_string(i) + " is " + Num(s.ir.data()[i]));
  }
}

void Fill(Streams& s, const std::vector<double>& input) {
  s.in.Reset();
  s.out.Reset();
  s.ir.Reset();
  // The copy is not bounded by the stream's size, so input must not be longer than the streams.
  std::copy(input.begin(), input.end(), s.in.data());
}

SavedSettings BoostFor(int32_t rateHz, int32_t type) {
  SavedSettings s;
  s.type = type;
  s.N = 6;
  s.Fs = rateHz / 1000.0;
  // A tenth of the rate, rounded to two decimals: 44.1 kHz gives 441 / 100 = 4.41 kHz.
  s.f0 = std::round(s.Fs * 10.0) / 100.0;
  s.Df = std::round(s.Fs * 5.0) / 100.0;
  s.G = 9.0;
  s.GB = 4.5;
  s.Gs = 2.0;
  return s;
}

}  // namespace validation
