// The effect's parameter dialog (template 3000): numeric fields for the
// band's design values and the sample rate, the filter list, the bypass box,
// the plot panel and the button that opens the shape pictures. Every commit
// of a field arrives as WM_FIELD_COMMITTED, is fitted against the other
// values, stored in the effect's edited record and ends in a redesign.
#pragma once

#include <cstdint>

#include "engine/band_rules.h"  // the gain-ordering rule the commits follow
#include "platform/window.h"
#include "ui/edit_ext.h"

class PlugIn;
class Graph;

// Control ids of template 3000.
namespace propid {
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

// Pixels the plot panel adds to the window width.
constexpr int kPlotPanelWidth = 353;

class PropDialog : public platform::Dialog {
 public:
  PropDialog();
  ~PropDialog();
  PropDialog(const PropDialog&) = delete;
  PropDialog& operator=(const PropDialog&) = delete;

  // Setters of the design values of records[record] (callers pass 1, the
  // edited record). 0: stored and the changed mark set; 1: below zero, not
  // stored; 2 (SetCenterFreq): above Fs/2, not stored.
  int SetOrder(int n, int record);
  int SetCenterFreq(double x, int record);
  int SetBandwidth(double x, int record);
  void SetRefGain(double x, int record);

  // The plot; every caller passes 0. Null before OnInitDialog.
  Graph* GetPlot(int index);
  // The numeric field with the given control id (3001, 3002, 3003, 3006,
  // 3007, 3008, 3010, 3016, 3018).
  CEditExt& Field(int id);

  // What the effect object reads and sets besides the fields.
  bool IsBypassChecked() const;
  void SetBypassChecked(bool checked);
  void SelectFilterIndex(int index);  // list position, 0..3
  void EnableGs(bool enable);

  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) override;
  bool OnInitDialog() override;
  void OnCommand(int id, int notifyCode) override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose() override;

  void OnFilterSelChange();
  void OnBypass();
  void OnFft();
  void OnShowShapes();

  PlugIn* m_pEffect = nullptr;
  bool m_closeRequested = false;
  Graph* m_pPlot = nullptr;
  bool m_plotShown = false;

  // Numeric fields, bound to their controls by id when the window is made.
  CEditExt m_g0;     // 3001
  CEditExt m_gs;     // 3002
  CEditExt m_gb;     // 3003
  CEditExt m_f0;     // 3006
  CEditExt m_fs;     // 3010
  CEditExt m_df;     // 3007
  CEditExt m_n;      // 3008
  CEditExt m_range;  // 3016
  CEditExt m_g;      // 3018

 private:
  void BindControls();
  void OnFieldCommitted(int id);
  void MarkFlat();
  void SetFieldText(int id, const char* text);
  void SetFieldNumber(int id, const char* format, double value);
  double ReadFieldNumber(int id) const;
};
