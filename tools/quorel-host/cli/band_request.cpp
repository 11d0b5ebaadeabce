/*
 * Builds the band a command asks for and checks it at the rate it will run at. Read lays the
 * options over the file's fields or the defaults and remembers the file's rate, bypass and labels;
 * Check relies on these, so Read comes first. BandToDraw takes the result of Read, settles the
 * rate and ends in Check.
 */
#include "tools/quorel-host/cli/band_request.h"

#include <cmath>

#include "tools/cli/units.h"

AskedBand ToAskedBand(const SavedSettings& s) {
  AskedBand b;
  b.type = s.type;
  b.N = s.N;
  b.Fs = s.Fs;
  b.f0 = s.f0;
  b.Df = s.Df;
  b.G = s.G;
  b.GB = s.GB;
  b.Gs = s.Gs;
  return b;
}

SavedSettings FromAskedBand(const AskedBand& b) {
  SavedSettings s;
  s.type = b.type;
  s.N = b.N;
  s.Fs = b.Fs;
  s.f0 = b.f0;
  s.Df = b.Df;
  s.G = b.G;
  s.GB = b.GB;
  s.Gs = b.Gs;
  return s;
}

void BandRequest::Add(CLI::App& app) {
  settings_ = app.add_option("--settings", file_,
                             "a saved settings file (60 bytes, as `edit` and --save-settings write it) to start "
                             "from; the options below override its fields")
                  ->type_name("FILE");
  band_.Add(app, BandOptions::Face::Host);
}

bool BandRequest::Read(SavedSettings& asked, std::string& error) {
  asked = SavedSettings{};
  labels_ = BandLabels{};
  if (fileGiven()) {
    if (!ReadSettingsFile(file_, asked, error)) return false;
    labels_ = BandLabels::FromFile(file_);
    fileFs_ = asked.Fs;
    fileBypass_ = asked.bypass;
  }
  AskedBand band = ToAskedBand(asked);
  if (!band_.Apply(band, labels_, error)) return false;
  // The options hold no bypass and no rate: those stay the file's.
  const SavedSettings kept = asked;
  // FromAskedBand starts from a fresh SavedSettings, so the bypass would fall back to its default
  // without the copy in kept.
  asked = FromAskedBand(band);
  asked.bypass = kept.bypass;
  asked.Fs = kept.Fs;
  return true;
}

bool BandRequest::Check(const SavedSettings& asked, double rateHz, std::string& error) const {
  // Tests the rate remembered from the file, not asked.Fs, because BandToDraw has already put the
  // drawing rate there.
  if (fileGiven() && !(std::isfinite(fileFs_) && fileFs_ > 0)) {
    error = "Fs " + ShortestText(fileFs_) + " kHz from " + file_ + " is not a sample rate above 0";
    return false;
  }
  if (fileGiven() && fileBypass_ != 0 && fileBypass_ != 1) {
    error = "bypass " + std::to_string(fileBypass_) + " from " + file_ + " is not 0 or 1";
    return false;
  }
  AskedBand band = ToAskedBand(asked);
  band.Fs = rateHz / 1000.0;
  BandLabels labels = labels_;
  labels.Fs = {"the sample rate"};
  if (!CheckBand(band, labels, error)) return false;
  // A bypassed band is not filtered, so its design does not matter here.
  if (asked.bypass == 1) return true;
  return CheckDesign(band, error);
}

bool BandToDraw(const BandRequest& request, const RateOption& rate, int32_t fallbackHz, SavedSettings& asked,
                int32_t& rateHz, std::string& error) {
  if (!rate.Read(rateHz, error)) return false;
  // Read has filled in the option's own default, which the caller's fallback replaces.
  if (!rate.given()) rateHz = fallbackHz;
  if (!rate.given() && request.fileGiven()) {
    const double hz = std::round(asked.Fs * 1000.0);
    // Negated so that NaN fails too, and tested before the cast; 11.0254 kHz rounds to 11025 Hz,
    // and Fs then becomes 11.025.
    if (!(hz >= 1 && hz <= kMaxRateHz)) {
      error = "the sample rate of " + request.file() + ", " + ShortestText(asked.Fs) + " kHz, is not from 1 Hz to " +
              std::to_string(kMaxRateHz) + " Hz";
      return false;
    }
    rateHz = static_cast<int32_t>(hz);
  }
  asked.Fs = rateHz / 1000.0;
  asked.bypass = 0;
  return request.Check(asked, rateHz, error);
}
