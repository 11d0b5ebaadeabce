// The effect's parameter dialog (template 3000): numeric fields for the
// band's design values and the sample rate, the filter list, the bypass box,
// the plot panel and the button that opens the shape pictures. Every commit
// of a field arrives as WM_FIELD_COMMITTED, is fitted against the other
// values, committed to the owner (ui/dialog_owner.h) and ends in a redesign.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "res/control_ids.h"
#include "ui/dialog_owner.h"
#include "ui/edit_ext.h"

class Graph;

// Pixels the plot panel adds to the window width.
constexpr int kPlotPanelWidth = 353;

class PropDialog : public platform::Dialog {
 public:
  PropDialog();
  ~PropDialog();
  PropDialog(const PropDialog&) = delete;
  PropDialog& operator=(const PropDialog&) = delete;

  // The owner the dialog reads from and commits to; set before Create.
  void SetOwner(DialogOwner* owner) { m_owner = owner; }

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

  DialogOwner* m_owner = nullptr;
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
  void SetFieldText(int id, const char* text);
  void SetFieldNumber(int id, const char* format, double value);
  double ReadFieldNumber(int id) const;
};
