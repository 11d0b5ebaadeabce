// The shape window (template 3017): four radio buttons choose which of the
// four response-shape pictures it shows. A visual reference only; it
// changes nothing in the effect.
#pragma once

#include <memory>

#include "platform/window.h"
#include "res/control_ids.h"

class FiltShape : public platform::Dialog {
 public:
  FiltShape();
  ~FiltShape() override;

  bool OnInitDialog() override;
  void OnCommand(int id, int notifyCode) override;
  void OnPaint(platform::PaintTarget& target) override;

  void OnButterworth();
  void OnChebyshev1();
  void OnChebyshev2();
  void OnElliptic();

  // Resource id of the picture shown, 0 before any picture was loaded.
  int ShownBitmapId() const;
  // Where the picture is copied to in the client area.
  static constexpr int kPictureX = 10;
  static constexpr int kPictureY = 10;

 private:
  // Loads the bitmap and selects it into the canvas (the replaced picture
  // is released); a failed load keeps the previous picture.
  void ShowPicture(int bitmapId);
  void ChoosePicture(int bitmapId);  // picture step, then repaint at once

  std::unique_ptr<platform::MemoryCanvas> m_memDC;  // holds the picture shown
};
