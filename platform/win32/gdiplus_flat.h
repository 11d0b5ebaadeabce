// The few functions of the GDI+ flat interface that the painter uses,
// declared here so the painter needs neither the C++ wrapper classes nor
// their headers. Names, argument orders and calling convention are those
// that gdiplus.dll exports.
#pragma once

#include <windows.h>

namespace platform::win32::gdip {

// Opaque types: the library allocates them and callers hold only pointers. They are unrelated
// here, so a GpSolidFill needs a cast before it can go to a function taking a GpBrush.
struct GpGraphics;
struct GpPen;
struct GpPath;
struct GpFontFamily;
struct GpFontCollection;
struct GpStringFormat;
struct GpBrush;
struct GpSolidFill;

using GpStatus = int;
using ARGB = DWORD;

struct PointF {
  float X, Y;
};
// The last two fields are a size, not a corner: {10, 20, 30, 40} reaches to (40, 60).
struct RectF {
  float X, Y, Width, Height;
};

// The library reads this by layout, so the order and types of the fields must stay. Version 1 is
// required, and while the background thread is not suppressed the output argument of
// GdiplusStartup may be null.
struct StartupInput {
  UINT32 GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

constexpr int kOk = 0;
constexpr int kUnitWorld = 0;
// A prepended transform acts on points before those already set: after a translation by 10, a
// scale by 2 takes x = 3 to 3 * 2 + 10 = 16, not to 26.
constexpr int kMatrixOrderPrepend = 0;
// Areas enclosed an even number of times stay empty, which keeps the hole in a letter such as "o"
// open.
constexpr int kFillModeAlternate = 0;
constexpr int kSmoothingModeAntiAlias = 4;
constexpr int kFontStyleRegular = 0;
constexpr int kStringAlignmentCenter = 1;

}  // namespace platform::win32::gdip

namespace gdip = platform::win32::gdip;

extern "C" {

// The token goes back to GdiplusShutdown, and every object has to be deleted before that. Neither
// call may be made from DllMain.
gdip::GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const gdip::StartupInput* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

gdip::GpStatus WINAPI GdipCreateFromHDC(HDC dc, gdip::GpGraphics** graphics);
gdip::GpStatus WINAPI GdipDeleteGraphics(gdip::GpGraphics* graphics);
gdip::GpStatus WINAPI GdipSetSmoothingMode(gdip::GpGraphics* graphics, int mode);
gdip::GpStatus WINAPI GdipScaleWorldTransform(gdip::GpGraphics* graphics, float sx, float sy, int order);
gdip::GpStatus WINAPI GdipTranslateWorldTransform(gdip::GpGraphics* graphics, float dx, float dy, int order);
gdip::GpStatus WINAPI GdipResetWorldTransform(gdip::GpGraphics* graphics);

// ARGB holds alpha in the top byte and blue in the lowest, so 0xFF0000FF is opaque blue; a
// COLORREF has red lowest and no alpha, and cannot be passed as it is.
gdip::GpStatus WINAPI GdipCreateSolidFill(gdip::ARGB colour, gdip::GpSolidFill** brush);
gdip::GpStatus WINAPI GdipDeleteBrush(gdip::GpBrush* brush);

gdip::GpStatus WINAPI GdipCreatePen1(gdip::ARGB colour, float width, int unit, gdip::GpPen** pen);
gdip::GpStatus WINAPI GdipDeletePen(gdip::GpPen* pen);

gdip::GpStatus WINAPI GdipCreatePath(int fillMode, gdip::GpPath** path);
gdip::GpStatus WINAPI GdipDeletePath(gdip::GpPath* path);
// Without a new figure, the next line added would be joined to the end of the previous one.
gdip::GpStatus WINAPI GdipStartPathFigure(gdip::GpPath* path);
gdip::GpStatus WINAPI GdipAddPathLine(gdip::GpPath* path, float x1, float y1, float x2, float y2);
gdip::GpStatus WINAPI GdipAddPathString(gdip::GpPath* path, const WCHAR* text, INT length,
                                  const gdip::GpFontFamily* family, INT style, float emSize,
                                  const gdip::RectF* layout, const gdip::GpStringFormat* format);

// A null collection means the installed fonts.
gdip::GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, gdip::GpFontCollection* collection,
                                             gdip::GpFontFamily** family);
gdip::GpStatus WINAPI GdipDeleteFontFamily(gdip::GpFontFamily* family);

gdip::GpStatus WINAPI GdipCreateStringFormat(INT attributes, LANGID language, gdip::GpStringFormat** format);
gdip::GpStatus WINAPI GdipDeleteStringFormat(gdip::GpStringFormat* format);
gdip::GpStatus WINAPI GdipSetStringFormatAlign(gdip::GpStringFormat* format, int align);
gdip::GpStatus WINAPI GdipSetStringFormatLineAlign(gdip::GpStringFormat* format, int align);

gdip::GpStatus WINAPI GdipDrawPath(gdip::GpGraphics* graphics, gdip::GpPen* pen, gdip::GpPath* path);
gdip::GpStatus WINAPI GdipFillPath(gdip::GpGraphics* graphics, gdip::GpBrush* brush, gdip::GpPath* path);
// Tension 0 gives straight segments between the points; larger values bend the curve more.
gdip::GpStatus WINAPI GdipDrawCurve2(gdip::GpGraphics* graphics, gdip::GpPen* pen, const gdip::PointF* points, INT count,
                               float tension);
}
