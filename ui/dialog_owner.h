// What the parameter dialog needs of the object that owns it: the values it
// fits committed gains against, a place to commit a field, the redesign
// that follows a commit, the bypass and flat marks, the shape pictures and
// the impulse response its plot shows. The dialog knows its owner only
// through this interface.
#pragma once

#include <cstdint>

// The values of the edited band as the owner holds them.
struct DialogBand {
  int32_t type;  // 1..4
  double Fs;     // kHz
  double G;      // dB
  double GB;
  double Gs;
};

// The values a commit stores.
enum class DialogField { Type, N, F0, Df, G0, G, GB, Gs, Fs };

class DialogOwner {
 public:
  // The host's sample rate in Hz, asked once when the dialog opens.
  virtual int32_t SampleRateHz() = 0;
  virtual DialogBand ReadBand() const = 0;
  // Stores a committed value in the edited band. Returns 0 when stored; 1
  // when it is below zero (N, f0, Df) and 2 when above Fs/2 (f0): not stored.
  // Type, G, GB and Gs mark a redesign as due; N, f0 and Df when stored; G0
  // by its fit to G and GB; Fs never.
  virtual int CommitField(DialogField field, double value) = 0;
  // The redesign after a commit.
  virtual void Redesign() = 0;
  virtual void SetBypassed(bool bypassed) = 0;
  // G and GB read as 0: the band passes the input through until the next
  // redesign settles it, unless it is bypassed.
  virtual void MarkFlat() = 0;
  virtual void ShowShapes(bool show) = 0;
  // The impulse response the plot shows; null when there is none to show.
  virtual const double* ImpulseResponse(int32_t& length) const = 0;

 protected:
  ~DialogOwner() = default;
};
