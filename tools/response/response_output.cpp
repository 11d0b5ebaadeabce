/*
 * Turns the command line's text into a checked request, then computes the response and writes it
 * in the requested format. Add registers the options, the parser fills their strings, and Apply
 * converts them against the sample rate, stopping at the first value that breaks a rule.
 * WriteResponse takes the finished request and evaluates the cascade at its frequencies. Data is
 * built as text and pictures as encoded bytes, and both leave through the same output call.
 */
#include "tools/response/response_output.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "analysis/plot/response_view.h"
#include "analysis/response/band_response.h"
#include "analysis/response/response_data.h"
#include "tools/cli/units.h"
#include "tools/quorel-host/audio/output_file.h"

#ifndef _WIN32
#include "platform/headless/scene_picture.h"
#endif

namespace {

constexpr int kMinSide = 200, kMaxSide = 10000;

// Only the text is lowered, so the suffix must already be lower case: "BAND.PNG" matches ".png".
// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF.
bool EndsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  if (text.size() < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - s.size() + i])) != s[i]) return false;
  return true;
}

// Leaves kind untouched when no ending matches.
bool KindOf(const std::string& path, ResponseKind& kind) {
  struct Ending {
    const char* suffix;
    ResponseKind kind;
  };
  for (const Ending& e : {Ending{".png", ResponseKind::Png}, Ending{".svg", ResponseKind::Svg},
                          Ending{".csv", ResponseKind::Csv}, Ending{".json", ResponseKind::Json}})
    if (EndsWith(path, e.suffix)) {
      kind = e.kind;
      return true;
    }
  return false;
}

std::string HzText(double hz) { return ShortestText(hz) + " Hz"; }

}  // namespace

// Must run before Apply, which reads the option pointers set here. The parser keeps references to
// the string members, so this object has to stay in place until parsing is done. The values stay
// text so that Apply can read units and quote the input in its messages.
void ResponseOptions::Add(CLI::App& app) {
  pointsOption_ = app.add_option("--points", points_,
                                 "frequencies log-spaced from --from to half the rate, a whole number from 2 to " +
                                     std::to_string(kMaxPoints) + "; default " + std::to_string(kDataPoints) +
                                     " rows of data, " + std::to_string(kPicturePoints) + " in a picture")
                      ->type_name("N");
  atOption_ = app.add_option("--at", at_,
                             "the frequencies instead, comma-separated, each in kHz like --f0 (0.02, 20Hz, 1k), "
                             "above 0 and up to half the rate")
                  ->type_name("F1,F2,...");
  fromOption_ = app.add_option("--from", from_,
                               "left end of the frequency axis in kHz like --f0 (20Hz, 0.02), above 0 and below "
                               "half the rate; default 10 Hz")
                    ->type_name("FREQ");
  sizeOption_ = app.add_option("--size", size_,
                               "picture size in pixels, from " + std::to_string(kMinSide) + " to " +
                                   std::to_string(kMaxSide) + " each; default 1200x800")
                    ->type_name("WxH");
  // Both options choose the frequencies, so the parser refuses them together. --from may still
  // accompany --at, since it also sets where a picture's axis starts.
  app.get_option("--at")->excludes(pointsOption_);
}

bool ResponseOptions::Apply(const std::string& out, const char* outName, double rateHz, ResponseRequest& request,
                            std::string& error) const {
  request = ResponseRequest{};
  request.path = out;
  if (!KindOf(out, request.kind)) {
    error = std::string(outName) + " '" + out + "' must end in .png or .svg (a picture) or .csv or .json (data)";
    return false;
  }
  const double nyquist = rateHz / 2;
  if (fromOption_->count() > 0) {
    Frequency f;
    if (!ParseFrequency(from_, f)) {
      error = "--from '" + from_ + "' is not " + kFrequencyForms;
      return false;
    }
    request.fromHz = f.kHz * 1000.0;
    // Written as negated comparisons so that a NaN is refused too.
    if (!(request.fromHz > 0) || !(request.fromHz < nyquist)) {
      error = "--from " + HzText(request.fromHz) + " must be above 0 and below half the sample rate, " + HzText(nyquist);
      return false;
    }
  } else if (!(request.fromHz < nyquist)) {
    // Reached when --from is absent and the rate is 20 Hz or less, as half of it is then not above
    // the 10 Hz default.
    error = "the sample rate " + HzText(rateHz) + " leaves nothing above 10 Hz to show: give --from";
    return false;
  }
  if (sizeOption_->count() > 0) {
    const size_t x = size_.find_first_of("xX");
    int64_t w = 0, h = 0;
    if (x == std::string::npos || !ParseWholeNumber(size_.substr(0, x), w) || !ParseWholeNumber(size_.substr(x + 1), h) ||
        w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) {
      error = "--size '" + size_ + "' is not WxH with both from " + std::to_string(kMinSide) + " to " +
              std::to_string(kMaxSide) + " pixels";
      return false;
    }
    // An explicit size for data is an error instead of being silently ignored.
    if (!request.picture()) {
      error = "--size sizes a picture: " + std::string(outName) + " '" + out + "' is data";
      return false;
    }
    request.width = static_cast<int>(w);
    request.height = static_cast<int>(h);
  }
  if (atOption_->count() > 0) {
    size_t start = 0;
    // The bound includes size() so that a trailing comma still yields an empty last item for the
    // parser to judge. For "1k,2k" the items start at 0 and 3; the second finds no comma, ends at
    // 5, and start becomes 6, which ends the loop.
    while (start <= at_.size()) {
      const size_t comma = std::min(at_.find(',', start), at_.size());
      const std::string item = at_.substr(start, comma - start);
      Frequency f;
      if (!ParseFrequency(item, f)) {
        error = "--at '" + item + "' is not " + kFrequencyForms;
        return false;
      }
      const double hz = f.kHz * 1000.0;
      // Half the rate itself is allowed here but not for --from, which must leave some axis to its
      // right: at 48000 Hz, 24 kHz passes only as --at.
      if (!(hz > 0) || hz > nyquist) {
        error = "--at " + HzText(hz) + " must be above 0 and at most half the sample rate, " + HzText(nyquist);
        return false;
      }
      request.hz.push_back(hz);
      start = comma + 1;
    }
    // Data rows keep the order given, and repeated frequencies stay in both cases.
    if (request.picture()) {
      // A picture's curve runs along its axis.
      std::sort(request.hz.begin(), request.hz.end());
    }
    return true;
  }
  int64_t points = request.picture() ? kPicturePoints : kDataPoints;
  // The default in points survives when the option is absent. The upper limit also keeps the later
  // cast to int in range.
  if (pointsOption_->count() > 0 && (!ParseWholeNumber(points_, points) || points < 2 || points > kMaxPoints)) {
    error = "--points '" + points_ + "' is not a whole number from 2 to " + std::to_string(kMaxPoints);
    return false;
  }
  request.hz = LogSpacedHz(request.fromHz, nyquist, static_cast<int>(points));
  return true;
}

bool WriteResponse(const ResponseRequest& request, const BandSpec& spec, const Cascade& cascade,
                   const MeasuredResponse* measured, std::string& error) {
  const double rateHz = spec.Fs * 1000.0;
  const std::vector<ResponseRow> rows = BandResponse(RowsOf(cascade), rateHz, request.hz);
  std::string text;
  std::vector<unsigned char> bytes;
  switch (request.kind) {
    case ResponseKind::Csv: text = ResponseCsv(rows); break;
    case ResponseKind::Json: text = ResponseJson(spec, rows); break;
    case ResponseKind::Png:
    case ResponseKind::Svg: {
#ifdef _WIN32
      (void)measured;
      error = "pictures are painted by the native build; here " + request.path + " can be .csv or .json";
      return false;
#else
      ResponseViewOptions options;
      options.width = request.width;
      options.height = request.height;
      options.fromHz = request.fromHz;
      const ResponseView view = BuildResponseView(spec, cascade.w0, cascade.Dw, rows, measured, options);
      const auto format = request.kind == ResponseKind::Png ? platform::headless::PictureFormat::Png
                                                            : platform::headless::PictureFormat::Svg;
      // A failed encoding returns before the output file is touched.
      if (!platform::headless::EncodeScene(view.scene, 1.0, format, bytes, error)) return false;
      break;
#endif
    }
  }
  // Text is filled only for data, so an encoded picture's bytes are not overwritten here.
  if (!text.empty()) bytes.assign(text.begin(), text.end());
  return WriteOutputFile(request.path, bytes.data(), bytes.size(), error);
}
