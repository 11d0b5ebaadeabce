/*
 * Decides whether a module really runs the band it was asked for. ModuleAppliesAsAsked starts an
 * instance with the requested settings, processes one block to get its impulse response, reads the
 * settings back and hands both to the two judgements. The first difference writes the message and
 * ends the check, so the order of the comparisons decides what is reported. Most numbers are
 * compared as text with a fixed count of decimals, so a difference too small to show is accepted.
 */
#include "tools/quorel-host/settings/applied_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/band_rules.h"
#include "tools/cli/band_options.h"
#include "tools/cli/units.h"
#include "tools/quorel-host/cli/band_request.h"
#include "tools/quorel-host/loading/loaded_effect.h"

namespace {

// v with `decimals` decimals, as a fixed-point field shows it (locale-free).
std::string Fixed(double v, int decimals) {
  // The largest double has 309 digits before the point, so 400 characters leave room for a sign
  // and the few decimals used here. A text that did not fit would fall back to the shortest form.
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return ShortestText(v);
  std::string text(buffer, r.ptr);
  // A field shows a negative value that rounds to zero as "-0.00": the same
  // band as "0.00".
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// The value left after v has been shown with that many decimals and read again: 0.004 at 2
// decimals prints as "0.00" and comes back as 0.
double ReadFixed(double v, int decimals) {
  const std::string text = Fixed(v, decimals);
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  return back;
}

// NaN needs its own test because it never equals itself. Otherwise the shown text decides, not the
// distance: at 2 decimals 5.001 and 5.004 are alike, while 5.004 and 5.006 differ.
bool ShownAlike(double a, double b, int decimals) {
  return a == b || (std::isnan(a) && std::isnan(b)) || Fixed(a, decimals) == Fixed(b, decimals);
}

// Why the module holds a frequency other than the one asked.
std::string FrequencyReason(const char* name, double asked, double applied, double Fs, double limit) {
  if (applied == ReadFixed(asked, 2)) return std::string("it keeps 2 decimals of ") + name;
  // At a rate of 48 kHz the limit is 24 for f0 and 23 for Df, so a Df asked as 23.5 and applied as
  // 12 gets this reason. It must come before the test against half the rate, which would also
  // match an f0 above 24.
  if (asked > limit && applied == Fs * 0.25)
    return std::string("it moves ") + name + " above " + ShortestText(limit) +
           " kHz to a quarter of the rate when the rate is set";
  if (asked >= Fs / 2) return "it is above half the sample rate, " + ShortestText(Fs / 2) + " kHz";
  return "the module changed it";
}

}  // namespace

bool AppliedAsAsked(const SavedSettings& asked, const SavedSettings& a, std::string& error) {
  auto refuse = [&](const std::string& field, const std::string& askedText, const std::string& appliedText,
                    const std::string& reason) {
    error = "the module applied " + field + " " + appliedText + " where " + askedText + " was asked: " + reason;
    return false;
  };
  if (a.bypass != asked.bypass)
    return refuse("bypass", std::to_string(asked.bypass), std::to_string(a.bypass), "it takes only 0 or 1");
  if (a.type != asked.type)
    return refuse("type", std::to_string(asked.type), std::to_string(a.type),
                  "it keeps its type for a number outside 1..4");
  if (a.N != asked.N)
    return refuse("N", std::to_string(asked.N), std::to_string(a.N),
                  a.N == kMaxOrder ? "the highest order it runs is " + std::to_string(kMaxOrder)
                                   : std::string("the module changed it"));
  if (!ShownAlike(a.Fs, asked.Fs, 6))
    return refuse("Fs", ShortestText(asked.Fs) + " kHz", ShortestText(a.Fs) + " kHz", "the module changed it");
  const struct {
    const char* name;
    double asked, applied, limit;
  } frequencies[] = {{"f0", asked.f0, a.f0, asked.Fs / 2}, {"Df", asked.Df, a.Df, asked.Fs / 2 - 1}};
  for (const auto& f : frequencies) {
    // A frequency kept to its shown decimals may still no longer be one
    // (0.004 kHz kept as 0): the applied band must pass the rules too.
    const bool stillValid = f.applied > 0 && f.applied < a.Fs / 2;
    if (!ShownAlike(f.applied, f.asked, 2) || !stillValid)
      return refuse(f.name, ShortestText(f.asked) + " kHz", ShortestText(f.applied) + " kHz",
                    FrequencyReason(f.name, f.asked, f.applied, asked.Fs, f.limit));
  }
  const struct {
    const char* name;
    double asked, applied;
  } gains[] = {{"G", asked.G, a.G}, {"GB", asked.GB, a.GB}, {"Gs", asked.Gs, a.Gs}};
  for (const auto& g : gains)
    if (!ShownAlike(g.applied, g.asked, 2))
      return refuse(g.name, ShortestText(g.asked) + " dB", ShortestText(g.applied) + " dB",
                    "the module changed it");
  // The gains as applied must still be in order (a GB kept to two decimals
  // may meet G).
  std::string rule;
  AskedBand applied = ToAskedBand(a);
  if (!CheckBand(applied, BandLabels::FromFile("the module's settings"), rule)) {
    error = "the band the module applied is not the one asked: " + rule;
    return false;
  }
  return true;
}

bool ResponseShowsTheBand(const SavedSettings& asked, const std::vector<double>& ir, std::string& error) {
  // Both gains must show as zero: G 0.004 with GB 0.001 counts as flat. A flat or bypassed band is
  // accepted before ir is looked at.
  const bool flat = Fixed(asked.G, 2) == Fixed(0.0, 2) && Fixed(asked.GB, 2) == Fixed(0.0, 2);
  if (flat || asked.bypass == 1) return true;
  // One nonzero sample is enough. An empty ir has none and is judged a refusal.
  if (std::any_of(ir.begin(), ir.end(), [](double v) { return v != 0.0; })) return true;
  error = std::string("the module refused the ") + BandTypeKeyword(asked.type) + " band of order " +
          std::to_string(asked.N) + ": it kept passing the signal through (its design may not run)";
  return false;
}

Applied ModuleAppliesAsAsked(const ModuleLoader& module, const SavedSettings& asked, int32_t rateHz,
                             std::string& error) {
  LoadedEffect fx;
  if (!fx.Start(module, asked, kPlotBlockLength, rateHz, error)) return Applied::Failed;
  // Starting from zeros means a response the module never writes also reads as a refusal.
  std::vector<double> ir(static_cast<size_t>(kPlotBlockLength), 0.0);
  fx.Process(nullptr, nullptr, ir.data());
  SavedSettings applied;
  if (!fx.Save(applied, error)) return Applied::Failed;
  fx.Finish();
  // The && keeps the settings message: the response is judged only when every field matched, so it
  // cannot overwrite the first reason.
  const bool asAsked = AppliedAsAsked(asked, applied, error) && ResponseShowsTheBand(asked, ir, error);
  return asAsked ? Applied::AsAsked : Applied::Refused;
}

std::string RunSummary(const SavedSettings& a, int64_t frames, int channels, double seconds) {
  std::string band = std::string(BandTypeKeyword(a.type)) + " N " + std::to_string(a.N) + ", f0 " +
                     ShortestText(a.f0) + " kHz, Df " + ShortestText(a.Df) + " kHz, G " + ShortestText(a.G) +
                     " dB, GB " + ShortestText(a.GB) + " dB";
  if (a.type == Elliptic) band += ", Gs " + ShortestText(a.Gs) + " dB";
  band += " at " + ShortestText(a.Fs) + " kHz";
  if (a.bypass == 1) band += ", bypassed";
  char timing[96];
  // Fs is in kHz, hence the factor of 1000: 96000 frames at 48 kHz are 2.000 s.
  std::snprintf(timing, sizeof timing, " (%.3f s of audio) in %.3f s", frames / (a.Fs * 1000.0), seconds);
  return "applied " + band + " to " + std::to_string(frames) + (frames == 1 ? " frame" : " frames") + " of " +
         std::to_string(channels) + (channels == 1 ? " channel" : " channels") + timing;
}
