/*
 * Takes a band from option text to a checked request. BandOptions::Add registers each option with
 * a string to hold its text, the command line is then parsed, and Apply turns the given texts into
 * numbers in an AskedBand, naming each field it sets in a BandLabels. CheckBand judges the result
 * whatever its source and uses the labels to word its messages; CheckDesign then tries the design
 * itself. Apply therefore needs Add and a parse before it, and CheckDesign expects a band that
 * CheckBand has passed.
 */
#include "tools/cli/band_options.h"

#include <cmath>

#include "engine/band_rules.h"
#include "engine/design_band.h"
#include "tools/cli/units.h"

namespace {

std::string Quoted(const FieldLabel& label, const std::string& value, const char* unit) {
  return label.name + " " + value + unit + label.origin;
}

std::string Quoted(const FieldLabel& label, double value, const char* unit) {
  return Quoted(label, ShortestText(value), unit);
}

// f0 or Df: finite, above 0, below half the rate; a bare number that fits
// only when read as Hz gets a hint.
bool CheckFrequency(const FieldLabel& label, double kHz, double Fs, std::string& error) {
  const std::string half = ShortestText(Fs / 2);
  // This test comes first because NaN compares false with everything: it would pass the test
  // against 0 and end up reported as above half the rate.
  if (!std::isfinite(kHz)) {
    error = Quoted(label, kHz, "") + " is not a finite number";
    return false;
  }
  if (kHz <= 0) {
    error = Quoted(label, kHz, " kHz") + " is not above 0";
    return false;
  }
  if (kHz < Fs / 2) return true;
  error = Quoted(label, kHz, " kHz") + " is " + (kHz == Fs / 2 ? "at" : "above") +
          " half the sample rate, " + half + " kHz";
  // With Fs 44.1, a bare 5000 is over 22.05 kHz but fits as 5 kHz, so the hint offers 5000Hz or
  // 5k. A bare 30000 would still be 30 kHz, so it gets no hint.
  const double asHz = kHz / 1000.0;
  if (label.bare && asHz < Fs / 2) {
    const std::string hz = ShortestText(kHz);
    error += "; did you mean " + hz + " Hz? write " + hz + "Hz or " + ShortestText(asHz) + "k";
  }
  return false;
}

}  // namespace

BandLabels BandLabels::FromFile(const std::string& file) {
  const std::string from = " from " + file;
  BandLabels l;
  // The pairs point into l, so the loop fills its members in place. The labels keep bare false, so
  // a value read from a file never gets the Hz hint.
  for (auto [label, name] : {std::pair{&l.type, "type"}, {&l.N, "N"}, {&l.Fs, "Fs"}, {&l.f0, "f0"}, {&l.Df, "Df"},
                             {&l.G0, "G0"}, {&l.G, "G"}, {&l.GB, "GB"}, {&l.Gs, "Gs"}})
    *label = FieldLabel{name, from};
  return l;
}

bool ParseBandType(const std::string& text, int32_t& type) {
  FilterType t = Butterworth;
  if (!ParseFilterType(text, t)) return false;
  type = t;
  return true;
}

const char* BandTypeKeyword(int32_t type) {
  const FilterTypeInfo* info = FindFilterType(type);
  return info ? info->keyword : "unknown";
}

// Built from the engine's table, so help and messages follow it when a type is added.
std::string BandTypeSpellings() {
  std::string text;
  for (const FilterTypeInfo& t : kFilterTypes) text += (text.empty() ? "" : ", ") + std::string(t.keyword);
  return text + " or 1.." + std::to_string(kFilterTypeCount);
}

// The cast does not check the number; CheckBand tests the type before it calls this.
BandSpec ToBandSpec(const AskedBand& b) {
  BandSpec s;
  s.type = static_cast<FilterType>(b.type);
  s.N = b.N;
  s.Fs = b.Fs;
  s.f0 = b.f0;
  s.Df = b.Df;
  s.G0 = b.G0;
  s.G = b.G;
  s.GB = b.GB;
  s.Gs = b.Gs;
  return s;
}

// CLI11 keeps a reference to each entry's text, so this object must stay in place until the
// command line has been parsed. The options are bound as strings because the units are read later,
// in Apply.
void BandOptions::Add(CLI::App& app, Face face) {
  face_ = face;
  const bool host = face == Face::Host;
  // Host options override the settings file; the defaults are the effect's.
  auto otherwise = [&](const char* value) {
    // These defaults are help text and set nothing. Keep them in step with the initial values in
    // AskedBand.
    return host ? std::string("; default: the settings file's, else ") + value : std::string();
  };
  const std::string rateRule = host ? "half the input's sample rate" : "fs/2";
  // Required options are checked in Apply, after unknown options have been
  // reported, so a mistyped name is told as such.
  auto add = [&](Entry& e, const char* name, const char* type, const std::string& help) {
    // --g0 can be left out because AskedBand starts it at 0 dB, and --gs because its need depends
    // on the type and the gains. This only marks the help; the list in Apply does the enforcing,
    // so the two must agree.
    const bool required = !host && std::string(name) != "--g0" && std::string(name) != "--gs";
    e.option = app.add_option(name, e.text, help + (required ? " (required)" : ""))->type_name(type);
  };
  add(type_, "--type", "TYPE", "filter type: " + BandTypeSpellings() + otherwise("butterworth"));
  add(order_, "--order", "N",
      "filter order, a whole number from 1 to " + std::to_string(kMaxOrder) + otherwise("5"));
  // On the host --fs and --g0 are not registered. Their option pointers stay null, given() is
  // false, and Apply leaves the caller's Fs and G0 as they were.
  if (!host) add(fs_, "--fs", "FREQ", "sample rate in kHz (48, 48k, 48kHz, 48000Hz), above 0");
  add(f0_, "--f0", "FREQ",
      "centre frequency in kHz (5, 5k, 5kHz, 5000Hz), above 0 and below " + rateRule + otherwise("5 kHz"));
  add(df_, "--df", "FREQ",
      "bandwidth at the gain GB, in kHz like --f0, above 0 and below " + rateRule + otherwise("1 kHz"));
  if (!host) add(g0_, "--g0", "GAIN", "reference gain G0 in dB (6 or 6dB); default: 0 dB");
  add(g_, "--g", "GAIN",
      std::string("peak gain G in dB (6 or 6dB); G equal to ") + (host ? "0 dB" : "G0") +
          " passes the signal through" + otherwise("0 dB"));
  add(gb_, "--gb", "GAIN",
      std::string("bandwidth gain GB in dB, strictly between ") + (host ? "0 dB" : "G0") + " and G" +
          otherwise("0 dB"));
  add(gs_, "--gs", "GAIN",
      std::string("stop-band gain Gs in dB for the elliptic type, strictly between ") + (host ? "0 dB" : "G0") +
          " and GB" + (host ? otherwise("0.01 dB") : std::string("; required for an elliptic band unless G is G0")));
}

// The name must carry its dashes, as in "--gs". An option this face did not register counts as not
// given.
bool BandOptions::Given(const char* name) const {
  for (const Entry* e : {&type_, &order_, &fs_, &f0_, &df_, &g0_, &g_, &gb_, &gs_})
    if (e->option && e->option->get_name() == name) return e->given();
  return false;
}

// Fields are stored as they are read, so a refusal can leave band partly changed: with --order 3
// and an unreadable --f0, N is already 3. Only the order's range is tested here; limits on the
// other numbers are left to CheckBand.
bool BandOptions::Apply(AskedBand& band, BandLabels& labels, std::string& error) const {
  auto refuse = [&](const Entry& e, const char* forms) {
    error = e.option->get_name() + " '" + e.text + "' is not " + forms;
    return false;
  };
  if (face_ == Face::Design) {
    for (const Entry* e : {&type_, &order_, &fs_, &f0_, &df_, &g_, &gb_}) {
      if (!e->given()) {
        error = e->option->get_name() + " is required (see --help)";
        return false;
      }
    }
  }
  if (type_.given()) {
    // The temporary string behind c_str() lives until the end of the full expression, long enough
    // for refuse to copy it into error.
    if (!ParseBandType(type_.text, band.type)) return refuse(type_, ("a filter type: " + BandTypeSpellings()).c_str());
    labels.type = {"--type"};
  }
  if (order_.given()) {
    int64_t n = 0;
    if (!ParseWholeNumber(order_.text, n)) return refuse(order_, kWholeForms);
    // The range is tested in 64 bits, before the narrowing below: 4294967297 would otherwise
    // become order 1.
    if (n < 1 || n > kMaxOrder) {
      error = "--order " + order_.text + " is not an order from 1 to " + std::to_string(kMaxOrder) +
              (n > kMaxOrder ? " (the highest the module runs)" : "");
      return false;
    }
    band.N = static_cast<int32_t>(n);
    labels.N = {"--order"};
  }
  // The rows hold references, so the loop writes straight into the caller's band and labels.
  const struct {
    const Entry& entry;
    double& value;
    FieldLabel& label;
  } frequencies[] = {{fs_, band.Fs, labels.Fs}, {f0_, band.f0, labels.f0}, {df_, band.Df, labels.Df}};
  for (const auto& f : frequencies) {
    if (!f.entry.given()) continue;
    Frequency parsed;
    if (!ParseFrequency(f.entry.text, parsed)) return refuse(f.entry, kFrequencyForms);
    f.value = parsed.kHz;
    // Whether a unit was written travels with the label, as CheckFrequency needs it for its hint.
    f.label = {f.entry.option->get_name(), "", parsed.bare};
  }
  const struct {
    const Entry& entry;
    double& value;
    FieldLabel& label;
  } gains[] = {{g0_, band.G0, labels.G0}, {g_, band.G, labels.G}, {gb_, band.GB, labels.GB}, {gs_, band.Gs, labels.Gs}};
  for (const auto& g : gains) {
    if (!g.entry.given()) continue;
    if (!ParseGain(g.entry.text, g.value)) return refuse(g.entry, kGainForms);
    g.label = {g.entry.option->get_name()};
  }
  return true;
}

// The order's range is tested here as well as in Apply, since a band can also come from a settings
// file. The sequence matters: Fs must be known good before f0 and Df are compared with half of it,
// and the gains must be finite before their order is judged.
bool CheckBand(const AskedBand& b, const BandLabels& l, std::string& error) {
  if (!IsFilterType(b.type)) {
    error = Quoted(l.type, std::to_string(b.type), "") + " is not a filter type (" + BandTypeSpellings() + ")";
    return false;
  }
  if (b.N < 1 || b.N > kMaxOrder) {
    error = Quoted(l.N, std::to_string(b.N), "") + " is not an order from 1 to " + std::to_string(kMaxOrder) +
            (b.N > kMaxOrder ? " (the highest the module runs)" : "");
    return false;
  }
  if (!std::isfinite(b.Fs) || b.Fs <= 0) {
    error = Quoted(l.Fs, b.Fs, " kHz") + " is not a sample rate above 0";
    return false;
  }
  if (!CheckFrequency(l.f0, b.f0, b.Fs, error) || !CheckFrequency(l.Df, b.Df, b.Fs, error)) return false;
  const struct {
    const FieldLabel& label;
    double value;
  } gains[] = {{l.G0, b.G0}, {l.G, b.G}, {l.GB, b.GB}, {l.Gs, b.Gs}};
  // Gs must be finite for every type, though its place among the gains is judged only for the
  // elliptic one.
  for (const auto& g : gains) {
    if (!std::isfinite(g.value)) {
      error = Quoted(g.label, g.value, "") + " is not a finite number of dB";
      return false;
    }
  }
  const std::string g0 = ShortestText(b.G0) + " dB (G0)";
  // With G0 0, G 6 and GB 7 the message says that GB must lie strictly between 0 dB (G0) and 6 dB
  // (G).
  if (!BandwidthGainInOrder(b.G0, b.G, b.GB)) {
    error = Quoted(l.GB, b.GB, " dB") + " is out of order: it must lie strictly between " + g0 + " and " +
            ShortestText(b.G) + " dB (G)";
    return false;
  }
  if (b.type == Elliptic && !StopGainInOrder(b.G0, b.G, b.GB, b.Gs)) {
    error = Quoted(l.Gs, b.Gs, " dB") + " is out of order: for an elliptic band it must lie strictly between " + g0 +
            " and " + ShortestText(b.GB) + " dB (GB)";
    return false;
  }
  // The engine's rules are the judge; the checks above only word them.
  if (const DesignError e = CheckBandRequest(ToBandSpec(b)); e != DesignError::None) {
    error = DesignErrorRule(e);
    return false;
  }
  return true;
}

bool CheckDesign(const AskedBand& band, std::string& error) {
  // The designed cascade is dropped; only the outcome is wanted.
  const DesignOutcome outcome = DesignBand(ToBandSpec(band));
  if (outcome.ok()) return true;
  error = std::string("the ") + BandTypeKeyword(band.type) + " band of order " + std::to_string(band.N) +
          " is refused: " + DesignErrorRule(outcome.error) + " (the module would pass the signal through unfiltered)";
  return false;
}
