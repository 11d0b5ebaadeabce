// The dialog's plot of a real design, painted headless: the picture is saved
// as PNG in the test's build folder (graph_butterworth.png and a 3x sharper
// copy) and checked where the curve must cross.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "analysis/plot/graph.h"
#include "analysis/response/response.h"
#include "design/design.h"

namespace {

using platform::Rgb;

#ifndef QUOREL_PICTURE_DIR
#define QUOREL_PICTURE_DIR "."
#endif
const std::string kPictureDir = QUOREL_PICTURE_DIR;

// Butterworth boost of order 4: +12 dB at 5 kHz, 4 kHz wide at 9 dB, 44.1 kHz.
struct Design {
  static constexpr int N = 4;
  static constexpr int rows = N / 2 + 1;
  static constexpr double Fs = 44.1;
  std::vector<double> analogNum = std::vector<double>(3 * rows);
  std::vector<double> analogDen = std::vector<double>(3 * rows);
  std::vector<double> protoNum = std::vector<double>(3 * rows);
  std::vector<double> protoDen = std::vector<double>(3 * rows);
  std::vector<double> num = std::vector<double>(5 * rows);
  std::vector<double> den = std::vector<double>(5 * rows);

  Design() {
    const SectionCascade c{analogNum.data(), analogDen.data(), protoNum.data(),
                           protoDen.data(),  num.data(),       den.data()};
    designButterworth(N, 0.0, 12.0, 9.0, 5.0 * kTwoPi / Fs, 4.0 * kTwoPi / Fs, c);
  }

  // |H(e^jw)| in dB, evaluated directly.
  double LevelDb(long double w) const {
    const std::complex<long double> zinv = std::polar(1.0L, -w);
    std::complex<long double> h = 1.0L;
    for (int k = 0; k < rows; ++k) {
      std::complex<long double> b = 0.0L, a = 0.0L, zp = 1.0L;
      for (int m = 0; m < 5; ++m) {
        b += static_cast<long double>(num[5 * k + m]) * zp;
        a += static_cast<long double>(den[5 * k + m]) * zp;
        zp *= zinv;
      }
      h *= b / a;
    }
    return static_cast<double>(20 * std::log10(std::abs(h)));
  }
};

class PlotPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.Create(3000, nullptr));
    graph = std::make_unique<Graph>(&owner, 10, 20, 318, 220, 44100.0);
    // The effect's path: response on 513 points, impulse response of 1024.
    AllocateResponseArrays(response, 513);
    ComputeResponse(response, Design::N, design.num.data(), design.den.data(), Design::Fs);
    ir.assign(1024, 0.0);
    ComputeImpulseResponse(response, ir.data());
    graph->SetData(ir.data(), 1024);
  }
  void TearDown() override {
    FreeResponseArrays(response);
    graph.reset();
    owner.DestroyWindow();
  }

  // Row of the brightest pixel of a column inside the plot area.
  int BrightestRow(int x) const {
    int best = -1, bestSum = -1;
    for (int y = 21; y < 198; ++y) {
      const Rgb c = graph->canvas().PixelAt(x, y);
      const int sum = c.r + c.g + c.b;
      if (sum > bestSum) bestSum = sum, best = y;
    }
    return best;
  }

  Design design;
  ResponseArrays response;
  std::vector<double> ir;
  platform::Dialog owner;
  std::unique_ptr<Graph> graph;
};

TEST_F(PlotPicture, SavedPictureShowsTheResponse) {
  ASSERT_TRUE(graph->canvas().SaveImage(kPictureDir + "/graph_butterworth.png"));
  platform::MemoryCanvas sharp(graph.get(), 306 * 3, 198 * 3);
  sharp.Paint(graph->scene(), 3.0);
  ASSERT_TRUE(sharp.SaveImage(kPictureDir + "/graph_butterworth_x3.png"));

  // Background outside the plot's labels and curve.
  EXPECT_EQ(graph->canvas().PixelAt(2, 195), (Rgb{130, 130, 130}));
  EXPECT_EQ(graph->canvas().PixelAt(300, 195), (Rgb{130, 130, 130}));

  EXPECT_NEAR(graph->GetMaxLevel(), 12.0, 0.05);
  EXPECT_NEAR(graph->GetMinLevel(), 0.0, 0.05);

  // Pixel column i shows level 2i, the response at w = pi * 2i / 513; on an
  // even column the curve passes through 109 - trunc(level * 178/80).
  for (int i : {10, 40, 58, 64, 100, 200, 240}) {
    const double level = design.LevelDb(3.141592653589793238L * 2 * i / 513);
    const int expectedRow = 109 - static_cast<int>(level * 178.0 / 80.0);
    EXPECT_NEAR(BrightestRow(30 + i), expectedRow, 1) << "column " << i << ", " << level << " dB";
    EXPECT_GT(graph->canvas().PixelAt(30 + i, expectedRow).r, 200) << "column " << i;
  }
}

}  // namespace
