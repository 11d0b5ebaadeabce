// `--response OUT` of quorel-design and OUT of `quorel-host response`: the
// band's response written by OUT's extension as a picture (.png, .svg) or
// as data (.csv, .json), with the options both programs share: --points,
// --at, --from and --size.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/response/transfer_estimate.h"
#include "engine/band_spec.h"
#include "engine/cascade.h"

enum class ResponseKind { Png, Svg, Csv, Json };

// What was asked, checked against the band's rate by ResponseOptions::Apply.
struct ResponseRequest {
  std::string path;
  ResponseKind kind = ResponseKind::Png;
  std::vector<double> hz;  // the frequencies, ascending or as --at gave them
  double fromHz = 10.0;
  int width = 1200, height = 800;
  bool picture() const { return kind == ResponseKind::Png || kind == ResponseKind::Svg; }
};

// Default points: 1024 rows of data; a picture draws 4096.
inline constexpr int kDataPoints = 1024;
inline constexpr int kPicturePoints = 4096;
inline constexpr int kMaxPoints = 1000000;

class ResponseOptions {
 public:
  // Adds --points, --at, --from and --size to app.
  void Add(CLI::App& app);
  // The request for OUT at `rateHz`: the kind from OUT's extension, the
  // frequencies (--points log-spaced from --from to half the rate, or
  // --at), the picture's size. False with a one-line message naming the
  // option, the value and the rule.
  bool Apply(const std::string& out, const char* outName, double rateHz, ResponseRequest& request,
             std::string& error) const;

 private:
  std::string points_, at_, from_, size_;
  CLI::Option* pointsOption_ = nullptr;
  CLI::Option* atOption_ = nullptr;
  CLI::Option* fromOption_ = nullptr;
  CLI::Option* sizeOption_ = nullptr;
};

// Computes the designed response of `cascade` (the band `spec`) at the
// request's frequencies and writes it, with the measured curves when given
// (pictures only), as an output file: a regular file appears whole or not
// at all, a device, FIFO or "-" is written in place. False with a one-line
// reason.
bool WriteResponse(const ResponseRequest& request, const BandSpec& spec, const Cascade& cascade,
                   const MeasuredResponse* measured, std::string& error);
