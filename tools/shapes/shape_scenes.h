// The pictures of the shape window: one line drawing per filter type of
// |H(f)| over 0 .. fs/2 of a real design, with the levels and band edges
// marked. Built as scenes, so the Windows build paints them with GDI+ into
// the module's bitmaps and the headless build paints the same pictures.
#pragma once

#include <array>

#include "design/design.h"
#include "platform/scene.h"
#include "res/control_ids.h"

namespace shapes {

constexpr int kPictureWidth = shapebitmap::Width;
constexpr int kPictureHeight = shapebitmap::Height;

// Which bitmap resource shows which filter type.
struct ShapePicture {
  int resourceId;
  FilterType type;
};
constexpr std::array<ShapePicture, 4> kShapePictures{{
    {shapebitmap::Butterworth, Butterworth},
    {shapebitmap::Chebyshev1, ChebyshevI},
    {shapebitmap::Chebyshev2, ChebyshevII},
    {shapebitmap::Elliptic, Elliptic},
}};

// Design values of the band that a picture shows (gains in dB, frequencies
// in radians per sample).
struct ShapeDesign {
  int order;
  double G0, G, GB, Gs;
  double w0, Dw;
};
ShapeDesign DesignFor(FilterType type);

// Band edges found on the designed response: f1 and f2 where it crosses
// GB, fs1 and fs2 where it crosses Gs (elliptic only; 0 otherwise), and
// wG where it reaches G nearest the centre, walking down from f0 (f0
// itself unless the centre is a ripple minimum, as in an even-order
// elliptic design).
struct BandEdges {
  double w1 = 0, w2 = 0, ws1 = 0, ws2 = 0;
  double wG = 0;
};

// |H| in dB of the design at w (radians per sample).
double ResponseDb(FilterType type, double w);
BandEdges FindEdges(FilterType type);

platform::Scene BuildShapeScene(FilterType type);
// The scene of a bitmap resource id; an empty scene (width 0) for any
// other id.
platform::Scene BuildShapeSceneForResource(int resourceId);

}  // namespace shapes
