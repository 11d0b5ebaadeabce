// The band a command is asked for: a saved settings file (--settings FILE),
// then the band's options (--type --order --f0 --df --g --gb --gs) over its
// fields, and the request rules at the rate the band will run at, the same
// for a file's fields as for the options.
#pragma once

#include <string>

#include "tools/cli/band_options.h"
#include "tools/quorel-host/cli/host_options.h"
#include "tools/quorel-host/settings/settings_file.h"

class BandRequest {
 public:
  void Add(CLI::App& app);
  // The nine fields asked: the file's (or the effect's defaults), with the
  // given options over them. False with a one-line message for an
  // unreadable file or a bad option value. No rule is checked yet.
  bool Read(SavedSettings& asked, std::string& error);
  bool fileGiven() const { return settings_ && settings_->count() > 0; }
  const std::string& file() const { return file_; }
  // The request rules for `asked` run at rateHz (a file's own rate and
  // bypass must be sound too, though the band runs at rateHz); false with a one-line
  // message naming the field, its value and the rule (e.g. "--f0 30 kHz is
  // above half the sample rate, 22.05 kHz"), or the reason the design
  // is refused.
  bool Check(const SavedSettings& asked, double rateHz, std::string& error) const;

 private:
  std::string file_;
  CLI::Option* settings_ = nullptr;
  BandOptions band_;
  BandLabels labels_;
  double fileFs_ = 0;      // the rate the file's band was saved at
  int32_t fileBypass_ = 0;
};

// The band `asked` (as Read gave it) set up to be drawn rather than run on
// audio: at --rate, else the rate saved with the settings file, else
// fallbackHz; Fs set to that rate and the bypass off (bypassing only passes
// the audio through, the picture is the band's); then checked by the request
// rules there. False with a one-line message.
bool BandToDraw(const BandRequest& request, const RateOption& rate, int32_t fallbackHz, SavedSettings& asked,
                int32_t& rateHz, std::string& error);

// The fields of saved settings as a requested band, and back.
// (G0 is 0 dB in saved settings; the bypass is not a band field.)
AskedBand ToAskedBand(const SavedSettings& s);
SavedSettings FromAskedBand(const AskedBand& b);
