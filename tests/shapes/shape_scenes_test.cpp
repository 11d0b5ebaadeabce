// The shape pictures are drawn from real designs: their marks sit where
// the designed response really crosses the marked levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/shapes/shape_scenes.h"

namespace {

struct ShapeCase {
  FilterType type;
  int resourceId;
};

class ShapeScenes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeScenes, BandEdgesLieOnTheBandEdgeLevel) {
  const FilterType type = GetParam().type;
  const shapes::ShapeDesign d = shapes::DesignFor(type);
  const shapes::BandEdges e = shapes::FindEdges(type);
  EXPECT_LT(e.w1, d.w0);
  EXPECT_GT(e.w2, d.w0);
  EXPECT_NEAR(shapes::ResponseDb(type, e.w1), d.GB, 0.05);
  EXPECT_NEAR(shapes::ResponseDb(type, e.w2), d.GB, 0.05);
  // In the band the response stays between GB and G (an even-order ripple
  // design has a ripple minimum at the centre), reaching G for the others.
  const double centre = shapes::ResponseDb(type, d.w0);
  EXPECT_GE(centre, d.GB - 1e-6);
  EXPECT_LE(centre, d.G + 1e-6);
  if (type == Butterworth || type == ChebyshevII) {
    EXPECT_NEAR(centre, d.G, 1e-6);
  }
  if (type == Elliptic) {
    EXPECT_LT(e.ws1, e.w1);
    EXPECT_GT(e.ws2, e.w2);
    EXPECT_NEAR(shapes::ResponseDb(type, e.ws1), d.Gs, 0.05);
    EXPECT_NEAR(shapes::ResponseDb(type, e.ws2), d.Gs, 0.05);
  }
}

TEST_P(ShapeScenes, PictureIsABlackDrawingOnWhiteWithItsMarks) {
  platform::Scene s = shapes::BuildShapeSceneForResource(GetParam().resourceId);
  EXPECT_EQ(s.width, 230);
  EXPECT_EQ(s.height, 169);
  EXPECT_EQ(s.background, (platform::Rgb{255, 255, 255}));
  std::vector<std::string> texts;
  bool curve = false;
  for (const platform::Stroke& k : s.strokes) {
    EXPECT_EQ(k.pen, (platform::Rgb{0, 0, 0}));
    curve |= k.polyline.size() > 100;
    for (const platform::Label& l : k.labels) {
      texts.push_back(l.text);
      EXPECT_GE(l.centre.x, 0);
      EXPECT_LE(l.centre.x, 230);
      EXPECT_GE(l.centre.y, 0);
      EXPECT_LE(l.centre.y, 169);
    }
  }
  EXPECT_TRUE(curve);
  std::vector<std::string> expected{"G0", "G", "GB", "f0", "f1", "f2", "\xCE\x94" "f"};
  if (GetParam().type == Elliptic)
    for (const char* t : {"Gs", "fs1", "fs2", "\xCE\x94" "fs"}) expected.push_back(t);
  for (const std::string& t : expected)
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  if (GetParam().type != Elliptic) {
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Gs"), texts.end());
  }
}

// The label of the given text; fails the test when there is none.
const platform::Label* FindLabel(const platform::Scene& s, const std::string& text,
                                 const platform::Stroke** owner = nullptr) {
  for (const platform::Stroke& k : s.strokes)
    for (const platform::Label& l : k.labels)
      if (l.text == text) {
        if (owner) *owner = &k;
        return &l;
      }
  ADD_FAILURE() << "no label " << text;
  return nullptr;
}

TEST_P(ShapeScenes, LabelsAreFilledGlyphs) {
  platform::Scene s = shapes::BuildShapeSceneForResource(GetParam().resourceId);
  for (const platform::Stroke& k : s.strokes)
    if (!k.labels.empty()) {
      EXPECT_TRUE(k.fillLabels);
    }
}

TEST_P(ShapeScenes, GainLineEndsOnTheCurveNearestTheCentre) {
  const FilterType type = GetParam().type;
  const shapes::ShapeDesign d = shapes::DesignFor(type);
  const shapes::BandEdges e = shapes::FindEdges(type);
  EXPECT_NEAR(shapes::ResponseDb(type, e.wG), d.G, 0.05);
  EXPECT_LE(e.wG, d.w0);
  EXPECT_GT(e.wG, e.w1);
  // An even-order elliptic design dips to GB at the centre, so G lies on
  // the ripple below it; the others reach G at the centre.
  if (type == Elliptic) {
    EXPECT_LT(e.wG, d.w0 - 0.02);
  } else {
    EXPECT_NEAR(e.wG, d.w0, 1e-9);
  }

  // In the picture the rightmost dash at the height of the G label ends
  // where the curve passes that height.
  platform::Scene s = shapes::BuildShapeSceneForResource(GetParam().resourceId);
  const platform::Label* g = FindLabel(s, "G");
  ASSERT_NE(g, nullptr);
  double end = -1;
  const std::vector<platform::PointF>* curve = nullptr;
  for (const platform::Stroke& k : s.strokes) {
    if (k.polyline.size() > 100) curve = &k.polyline;
    for (const platform::Line& l : k.lines)
      if (l.from.y == g->centre.y && l.to.y == g->centre.y) end = std::max({end, l.from.x, l.to.x});
  }
  ASSERT_NE(curve, nullptr);
  ASSERT_GT(end, 0);
  auto nearest = std::min_element(curve->begin(), curve->end(), [&](const auto& a, const auto& b) {
    return std::abs(a.x - end) < std::abs(b.x - end);
  });
  EXPECT_NEAR(nearest->x, end, 1.0);
  EXPECT_NEAR(nearest->y, g->centre.y, 1.5);
}

TEST_P(ShapeScenes, CentreLineLeavesRoomAroundTheBandwidthLabels) {
  platform::Scene s = shapes::BuildShapeSceneForResource(GetParam().resourceId);
  const platform::Label* f0 = FindLabel(s, "f0");
  ASSERT_NE(f0, nullptr);
  std::vector<std::string> deltas{"\xCE\x94" "f"};
  if (GetParam().type == Elliptic) deltas.push_back("\xCE\x94" "fs");
  for (const std::string& text : deltas) {
    const platform::Stroke* owner = nullptr;
    const platform::Label* delta = FindLabel(s, text, &owner);
    ASSERT_NE(delta, nullptr);
    // Glyphs reach at most half an em above and below the label's centre;
    // the centre line keeps at least two pixels further away.
    const double reach = owner->emSize / 2 + 2;
    int below = 0;
    for (const platform::Stroke& k : s.strokes)
      for (const platform::Line& l : k.lines) {
        if (l.from.x != f0->centre.x || l.to.x != f0->centre.x) continue;
        const double top = std::min(l.from.y, l.to.y), bottom = std::max(l.from.y, l.to.y);
        EXPECT_TRUE(bottom <= delta->centre.y - reach + 1e-9 || top >= delta->centre.y - 1e-9 + reach)
            << text << ": dash " << top << ".." << bottom << " crosses the label at " << delta->centre.y;
        if (top >= delta->centre.y && top <= delta->centre.y + reach + 3) ++below;
      }
    EXPECT_EQ(below, 1) << text << ": the centre line restarts just below the label";
  }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ShapeScenes,
                         ::testing::Values(ShapeCase{Butterworth, 3017}, ShapeCase{ChebyshevI, 3014},
                                           ShapeCase{ChebyshevII, 3015}, ShapeCase{Elliptic, 3013}));

TEST(ShapeScenesLookup, UnknownResourceGivesAnEmptyScene) {
  EXPECT_EQ(shapes::BuildShapeSceneForResource(3000).width, 0);
}

}  // namespace
