/*
 * Shows one of four filter pictures, chosen by button. The chosen bitmap is selected into an
 * off-screen canvas, and painting just copies that canvas to the window. A click therefore runs
 * through OnCommand and ChoosePicture, which changes the canvas before it asks for a repaint.
 */
#include "ui/filt_shape.h"

FiltShape::FiltShape() = default;
FiltShape::~FiltShape() = default;

bool FiltShape::OnInitDialog() {
  Dialog::OnInitDialog();
  // The canvas must exist before ShowPicture, which returns at once without it.
  m_memDC = std::make_unique<platform::MemoryCanvas>(this, shapebitmap::Width, shapebitmap::Height);
  ShowPicture(shapebitmap::Butterworth);
  SetChecked(shapeid::Butterworth, true);
  return true;
}

void FiltShape::OnCommand(int id, int notifyCode) {
  if (notifyCode == BN_CLICKED) {
    switch (id) {
      case shapeid::Butterworth:
        OnButterworth();
        return;
      case shapeid::Chebyshev1:
        OnChebyshev1();
        return;
      case shapeid::Chebyshev2:
        OnChebyshev2();
        return;
      case shapeid::Elliptic:
        OnElliptic();
        return;
      case IDOK:
        return;  // the hidden "Close" button does nothing: Enter keeps the window
      default:
        break;
    }
  }
  Dialog::OnCommand(id, notifyCode);
}

void FiltShape::OnButterworth() { ChoosePicture(shapebitmap::Butterworth); }
void FiltShape::OnChebyshev1() { ChoosePicture(shapebitmap::Chebyshev1); }
void FiltShape::OnChebyshev2() { ChoosePicture(shapebitmap::Chebyshev2); }
void FiltShape::OnElliptic() { ChoosePicture(shapebitmap::Elliptic); }

void FiltShape::OnPaint(platform::PaintTarget& target) {
  if (m_memDC) m_memDC->CopyTo(target, kPictureX, kPictureY, shapebitmap::Width, shapebitmap::Height);
}

// Gives 0 until OnInitDialog has created the canvas.
int FiltShape::ShownBitmapId() const { return m_memDC ? m_memDC->selectedBitmapId() : 0; }

void FiltShape::ShowPicture(int bitmapId) {
  if (!m_memDC) return;
  platform::Bitmap picture = platform::Bitmap::LoadFromModule(bitmapId);
  if (picture.empty()) return;  // the previous picture stays
  m_memDC->SelectBitmap(std::move(picture));
}

void FiltShape::ChoosePicture(int bitmapId) {
  ShowPicture(bitmapId);
  // Runs even when the load failed; the canvas then still holds the earlier picture.
  RepaintNow();
}
