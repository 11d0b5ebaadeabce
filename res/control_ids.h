// The ids of the module's two dialog templates, their controls and the
// shape pictures' bitmaps: one name for each number that the templates
// (res/dialog_templates.cpp, res/win32/quorel.rc), the dialogs and the
// shape pictures share.
#pragma once

// The parameter dialog: its template id and control ids.
namespace propid {
constexpr int Template = 3000;
constexpr int Filter = 3000;     // drop-down list, item data 1..4
constexpr int G0 = 3001;         // hidden
constexpr int Gs = 3002;         // elliptic only
constexpr int GB = 3003;
constexpr int F0 = 3006;         // kHz
constexpr int Df = 3007;         // kHz
constexpr int N = 3008;          // read as an integer
constexpr int Tolerance = 3009;  // plain read-only edit
constexpr int Fs = 3010;         // kHz
constexpr int Bypass = 3011;     // check box
constexpr int Status = 3013;     // "OK!"
constexpr int Hidden5 = 3014;    // hidden static "5"
constexpr int Fft = 3015;        // plot panel toggle
constexpr int Range = 3016;      // plot range, +/- dB
constexpr int G = 3018;
constexpr int Shapes = 3019;     // "?"
}  // namespace propid

// The shape window: its template id and control ids.
namespace shapeid {
constexpr int Template = 3017;
constexpr int Butterworth = 3020;  // radio buttons
constexpr int Chebyshev1 = 3021;
constexpr int Chebyshev2 = 3022;
constexpr int Elliptic = 3023;
}  // namespace shapeid

// Bitmap resources of the pictures.
namespace shapebitmap {
constexpr int Butterworth = 3017;
constexpr int Chebyshev1 = 3014;
constexpr int Chebyshev2 = 3015;
constexpr int Elliptic = 3013;
constexpr int Width = 230;
constexpr int Height = 169;
}  // namespace shapebitmap
