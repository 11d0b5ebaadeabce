// The numeric field: a single-line edit control that commits its value on
// Enter or on focus loss. A commit parses the text, clamps it to the
// field's limits, rewrites it keeping the decimals the user typed, and
// posts WM_FIELD_COMMITTED (wParam: control id) to the parent. The mouse
// wheel steps the value. SetText writes a text that never counts as an edit.
#pragma once

#include <cstdint>

#include "platform/window.h"

class CEditExt : public platform::EditControl {
 public:
  CEditExt();

  void SetMax(double value) { m_maxValue = value; }
  void SetMin(double value) { m_minValue = value; }
  void SetKeepDecimals(bool keep) { m_keepDecimals = keep; }
  // Sets the window text and the last text (at most 2047 characters); no
  // parse, no clamp, no notification.
  void SetText(const char* text);

  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) override;
  int OnCreate() override;

  static constexpr int kTextSize = 2048;

  char m_lastText[kTextSize];  // last committed, stepped or set text
  double m_maxValue;
  double m_minValue;
  bool m_keepDecimals;
  bool m_wheelEnabled;

 private:
  void OnKillFocus(uintptr_t wParam, intptr_t lParam);
  intptr_t OnMouseWheel(uintptr_t wParam, intptr_t lParam);
  void Commit();
  // Clamps v, prints it into m_lastText with the format `text` calls for,
  // shows it and reads the shown text back.
  void WriteValue(double v, bool hasPoint, int decimals);
  void ReadWindowText();
  void NotifyParent();
};
