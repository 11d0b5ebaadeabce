// The band's options as both programs take them (--type --order --f0 --df
// --g --gb --gs), read with their units, and the rules a requested band must
// follow before any work: the type, the order within the module's highest,
// every number finite, f0 and Df above 0 and below half the sample rate, and
// the gains' order. The same rules judge a band read from a settings file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "engine/band_spec.h"

// The band's fields as asked. Frequencies in kHz, gains in dB.
struct AskedBand {
  int32_t type = 1;
  int32_t N = 5;
  double Fs = 44.1;
  double f0 = 5.0, Df = 1.0;
  double G0 = 0.0, G = 0.0, GB = 0.0, Gs = 0.01;
};

// How a message names one field: the option ("--f0") or the field with
// where it came from ("f0", " from band.bin"); `bare` marks a frequency
// written without a unit, which may get a hint that it was meant in Hz.
struct FieldLabel {
  FieldLabel(std::string n = {}, std::string o = {}, bool b = false)
      : name(std::move(n)), origin(std::move(o)), bare(b) {}
  std::string name;
  std::string origin;
  bool bare;
};

struct BandLabels {
  FieldLabel type{"--type"}, N{"--order"}, Fs{"--fs"}, f0{"--f0"}, Df{"--df"};
  FieldLabel G0{"--g0"}, G{"--g"}, GB{"--gb"}, Gs{"--gs"};
  // Every field named as read from a file (settings): "f0 from FILE".
  static BandLabels FromFile(const std::string& file);
};

// The options on one command. quorel-host's (Host) override a settings
// file's fields and say so in their help; quorel-design's (Design) are
// required and add --fs and --g0.
class BandOptions {
 public:
  enum class Face { Host, Design };
  void Add(CLI::App& app, Face face);
  // Reads every given option into band (and names it in labels); false with
  // a one-line message naming the option, the value and the accepted forms,
  // or the required option that is missing.
  bool Apply(AskedBand& band, BandLabels& labels, std::string& error) const;
  bool Given(const char* name) const;

 private:
  struct Entry {
    std::string text;
    CLI::Option* option = nullptr;
    bool given() const { return option && option->count() > 0; }
  };
  Entry type_, order_, fs_, f0_, df_, g0_, g_, gb_, gs_;
  Face face_ = Face::Host;
};

// The filter type for its keyword (butterworth, chebyshev1, chebyshev2,
// elliptic) or number 1..4; false for anything else.
bool ParseBandType(const std::string& text, int32_t& type);
// "butterworth" for 1 and so on; "unknown" outside 1..4.
const char* BandTypeKeyword(int32_t type);
// The accepted spellings, for help and messages.
std::string BandTypeSpellings();

// The engine's value type of a requested band.
BandSpec ToBandSpec(const AskedBand& band);

// The request rules above; false with a one-line message naming the field,
// its value and the rule, e.g. "--f0 30 kHz is above half the sample rate,
// 22.05 kHz", with a hint for a bare frequency that fits only as Hz.
bool CheckBand(const AskedBand& band, const BandLabels& labels, std::string& error);

// Designs a band that passed CheckBand with the engine's one design entry;
// false with the reason when the design is refused (not finite, not
// stable), for which the module keeps passing the signal through.
bool CheckDesign(const AskedBand& band, std::string& error);
