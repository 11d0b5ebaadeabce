// The shape window: which picture it shows, how it paints it, and how it
// closes.
#include "ui/filt_shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "platform/headless/user.h"

namespace {

using platform::Rgb;
using platform::headless::Click;
using platform::headless::PaintLog;
using platform::headless::ScreenPixel;

// A solid colour per picture, so a pixel tells which one was copied.
Rgb ColourOf(int bitmapId) {
  // The low byte of the id goes to red and the next byte to green, so ids below 65536 all get
  // different colours: 300 gives 44, 1, 77. The casts are needed because brace initialisation
  // refuses a narrowing int.
  return Rgb{static_cast<uint8_t>(bitmapId % 256), static_cast<uint8_t>(bitmapId / 256), 77};
}

// Every pixel is alike, so a test may sample the copied area anywhere and still learn which id it
// came from.
platform::Bitmap SolidPicture(int bitmapId) {
  std::vector<Rgb> pixels(shapebitmap::Width * shapebitmap::Height, ColourOf(bitmapId));
  return platform::Bitmap::FromPixels(shapebitmap::Width, shapebitmap::Height, std::move(pixels));
}

class FiltShapeTest : public ::testing::Test {
 protected:
  // The order matters: leftover messages are dropped before a new window can receive them, and the
  // provider is in place before Create, which already loads the first picture.
  void SetUp() override {
    platform::headless::DiscardMessages();
    platform::headless::SetBitmapProvider([this](int id) {
      // The set is consulted on each load, not once, so a test can erase an id after Create and
      // make only later loads fail. An empty Bitmap is the failed load.
      if (!known.count(id)) return platform::Bitmap();
      return SolidPicture(id);
    });
    ASSERT_TRUE(shape.Create(shapeid::Template, nullptr));
  }
  void TearDown() override {
    // The provider's lambda holds this fixture's address and is kept outside the fixture, so it
    // has to go before the fixture is destroyed.
    platform::headless::SetBitmapProvider(nullptr);
    platform::headless::DiscardMessages();
  }

  // Looks at all four buttons, so a second one left checked fails as surely as the wanted one left
  // clear.
  void ExpectOnlyChecked(int radio) {
    for (int id : {shapeid::Butterworth, shapeid::Chebyshev1, shapeid::Chebyshev2, shapeid::Elliptic}) {
      EXPECT_EQ(shape.IsChecked(id), id == radio) << "radio " << id;
    }
  }

  std::set<int> known{shapebitmap::Butterworth, shapebitmap::Chebyshev1, shapebitmap::Chebyshev2,
                      shapebitmap::Elliptic};
  FiltShape shape;
};

// The picture is chosen during Create, not at the first Show, which is why an id is reported
// although nothing has been painted.
TEST_F(FiltShapeTest, StartsHiddenWithTheButterworthPicture) {
  EXPECT_FALSE(shape.IsVisible());
  EXPECT_EQ(shape.ShownBitmapId(), shapebitmap::Butterworth);
  ExpectOnlyChecked(shapeid::Butterworth);
  EXPECT_TRUE(PaintLog(shape).empty());  // nothing painted while hidden
}

TEST_F(FiltShapeTest, ShowingCopiesThePictureAtTenTen) {
  shape.Show(true);
  const auto log = PaintLog(shape);
  // Fatal on purpose, since the checks below index the log and an empty one has no entry 0.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].x, 10);
  EXPECT_EQ(log[0].y, 10);
  EXPECT_EQ(log[0].width, 230);
  EXPECT_EQ(log[0].height, 169);
  EXPECT_EQ(log[0].bitmapId, shapebitmap::Butterworth);
  EXPECT_EQ(ScreenPixel(shape, 10, 10), ColourOf(shapebitmap::Butterworth));
  // The last pixel covered: 10 + 230 - 1 = 239 across and 10 + 169 - 1 = 178 down. The two checks
  // after it step one pixel outside opposite corners, which catches a copy that is shifted or too
  // large.
  EXPECT_EQ(ScreenPixel(shape, 239, 178), ColourOf(shapebitmap::Butterworth));
  EXPECT_NE(ScreenPixel(shape, 9, 9), ColourOf(shapebitmap::Butterworth));
  EXPECT_NE(ScreenPixel(shape, 240, 179), ColourOf(shapebitmap::Butterworth));
}

struct RadioCase {
  int radio;
  int bitmap;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RadioCase; without it a failing case is printed as raw bytes.
void PrintTo(const RadioCase& c, std::ostream* os) {
  *os << "radio " << c.radio << " shows bitmap " << c.bitmap;
}

// FiltShapeTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FiltShapeRadioTest : public FiltShapeTest, public ::testing::WithParamInterface<RadioCase> {};

TEST_P(FiltShapeRadioTest, ClickShowsItsPictureAtOnce) {
  const RadioCase& c = GetParam();
  shape.Show(true);
  // Drops the paint caused by Show, so whatever the log holds afterwards was caused by the click.
  platform::headless::ClearPaintLog(shape);
  Click(shape, c.radio);
  EXPECT_EQ(shape.ShownBitmapId(), c.bitmap);
  ExpectOnlyChecked(c.radio);
  const auto log = PaintLog(shape);
  ASSERT_FALSE(log.empty());  // repainted during the click, not later
  EXPECT_EQ(log.back().bitmapId, c.bitmap);
  EXPECT_EQ(ScreenPixel(shape, 100, 100), ColourOf(c.bitmap));
}

INSTANTIATE_TEST_SUITE_P(Pictures, FiltShapeRadioTest,
                         ::testing::Values(RadioCase{shapeid::Butterworth, shapebitmap::Butterworth},
                                           RadioCase{shapeid::Chebyshev1, shapebitmap::Chebyshev1},
                                           RadioCase{shapeid::Chebyshev2, shapebitmap::Chebyshev2},
                                           RadioCase{shapeid::Elliptic, shapebitmap::Elliptic}),
                         [](const ::testing::TestParamInfo<RadioCase>& info) -> std::string {
                           // GoogleTest needs these suffixes unique and made of letters, digits or
                           // underscores. A new radio without its own case still gets a valid name
                           // from its number.
                           switch (info.param.radio) {
                             case shapeid::Butterworth: return "Butterworth";
                             case shapeid::Chebyshev1: return "Chebyshev1";
                             case shapeid::Chebyshev2: return "Chebyshev2";
                             case shapeid::Elliptic: return "Elliptic";
                             default: return "Radio" + std::to_string(info.param.radio);
                           }
                         });

TEST_F(FiltShapeTest, ManyClicksLeaveNoPicturesBehind) {
  Click(shape, shapeid::Elliptic);
  // The baseline is read with Elliptic shown, after one swap. Each round of the loop also ends on
  // Elliptic, so both counts describe the same state, 200 clicks apart.
  const int settled = platform::headless::LiveBitmapCount();
  for (int i = 0; i < 50; ++i) {
    for (int id : {shapeid::Butterworth, shapeid::Chebyshev1, shapeid::Chebyshev2, shapeid::Elliptic}) {
      Click(shape, id);
    }
  }
  EXPECT_EQ(platform::headless::LiveBitmapCount(), settled);
}

TEST_F(FiltShapeTest, DestroyingReleasesThePicture) {
  // The fixture's own window is alive and already counted here, so the test measures only what the
  // inner window adds and gives back.
  const int before = platform::headless::LiveBitmapCount();
  {
    FiltShape other;
    ASSERT_TRUE(other.Create(shapeid::Template, nullptr));
    Click(other, shapeid::Chebyshev1);
    EXPECT_GT(platform::headless::LiveBitmapCount(), before);
  }
  EXPECT_EQ(platform::headless::LiveBitmapCount(), before);
}

TEST_F(FiltShapeTest, FailedLoadKeepsThePreviousPicture) {
  Click(shape, shapeid::Chebyshev1);
  // Must come after Create and the first click, so that a good picture is already held when the
  // next load fails.
  known.erase(shapebitmap::Chebyshev2);
  shape.Show(true);
  Click(shape, shapeid::Chebyshev2);
  EXPECT_EQ(shape.ShownBitmapId(), shapebitmap::Chebyshev1);
  EXPECT_EQ(ScreenPixel(shape, 100, 100), ColourOf(shapebitmap::Chebyshev1));
  ExpectOnlyChecked(shapeid::Chebyshev2);  // the button itself still follows the click
}

// A plain TEST, because the fixture would install a provider. With none, no load succeeds and the
// shown id stays 0, yet creation and the radio buttons still work.
TEST(FiltShapeWithoutPictures, StillCreatesAndSelectsButterworth) {
  platform::headless::SetBitmapProvider(nullptr);
  FiltShape shape;
  ASSERT_TRUE(shape.Create(shapeid::Template, nullptr));
  EXPECT_EQ(shape.ShownBitmapId(), 0);
  EXPECT_TRUE(shape.IsChecked(shapeid::Butterworth));
  Click(shape, shapeid::Elliptic);
  EXPECT_EQ(shape.ShownBitmapId(), 0);
}

TEST_F(FiltShapeTest, EnterDoesNothing) {
  shape.Show(true);
  Click(shape, shapeid::Chebyshev2);
  // Enter is sent once with the selected radio's id and once with 0; neither may close the window
  // or alter the picture.
  platform::headless::PressKey(shape, shapeid::Chebyshev2, VK_RETURN);
  platform::headless::PressKey(shape, 0, VK_RETURN);
  EXPECT_TRUE(shape.IsVisible());
  EXPECT_EQ(shape.ShownBitmapId(), shapebitmap::Chebyshev2);
}

TEST_F(FiltShapeTest, EscapeHidesAndKeepsTheChoice) {
  shape.Show(true);
  Click(shape, shapeid::Elliptic);
  platform::headless::PressKey(shape, shapeid::Elliptic, VK_ESCAPE);
  EXPECT_FALSE(shape.IsVisible());
  // Shown again without another Create, so the checks below also prove that Escape left the window
  // and its selection alive.
  shape.Show(true);
  EXPECT_EQ(shape.ShownBitmapId(), shapebitmap::Elliptic);
  ExpectOnlyChecked(shapeid::Elliptic);
  EXPECT_EQ(PaintLog(shape).back().bitmapId, shapebitmap::Elliptic);
}

TEST_F(FiltShapeTest, CloseBoxHides) {
  shape.Show(true);
  platform::headless::CloseWindow(shape);
  EXPECT_FALSE(shape.IsVisible());
  EXPECT_NE(shape.handle(), nullptr);  // hidden, not destroyed
}

}  // namespace
