#include "ui/edit_ext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

#include "ui/field_text.h"

namespace {

constexpr int kReadChars = CEditExt::kTextSize - 1;

struct Decimals {
  bool hasPoint = false;
  int count = 0;  // characters after the first decimal separator, digits or not
};

// The first '.' or ',' is the text's decimal point (the reading takes either).
Decimals CountDecimals(const char* text) {
  Decimals d;
  const char* point = std::strpbrk(text, ".,");
  if (!point) return d;
  d.hasPoint = true;
  long after = static_cast<long>(std::strlen(text)) - static_cast<long>(point - text) - 1;
  d.count = after < 0 ? 0 : static_cast<int>(after);
  return d;
}

// The text's number; a text that reads as no number becomes 0.
double ParseValue(const char* text) {
  const double v = ReadTypedNumber(text);
  return std::isnan(v) ? 0.0 : v;
}

// Copies text into the last text, cut at its end.
void CopyText(char (&to)[CEditExt::kTextSize], std::string_view text) {
  const size_t n = std::min(text.size(), sizeof to - 1);
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

}  // namespace

CEditExt::CEditExt()
    : m_lastText{}, m_maxValue(DBL_MAX), m_minValue(-DBL_MAX), m_keepDecimals(true), m_wheelEnabled(true) {}

void CEditExt::SetText(const char* text) {
  CopyText(m_lastText, text ? text : "");
  SetWindowText(m_lastText);
}

intptr_t CEditExt::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        Commit();
        return 1;  // consumed: the dialog never sees this Enter
      }
      break;
    case WM_CHAR:
      if (wParam == '\r') return 0;  // the edit control never sees the Enter character
      break;
    case WM_KILLFOCUS:
      OnKillFocus(wParam, lParam);
      return 0;
    case WM_MOUSEWHEEL:
      return OnMouseWheel(wParam, lParam);
    default:
      break;
  }
  return EditControl::WindowProc(msg, wParam, lParam);
}

int CEditExt::OnCreate() {
  if (EditControl::OnCreate() == -1) return -1;
  LimitText(kTextSize);
  return 0;
}

void CEditExt::OnKillFocus(uintptr_t wParam, intptr_t lParam) {
  DefaultProc(WM_KILLFOCUS, wParam, lParam);
  Commit();
}

intptr_t CEditExt::OnMouseWheel(uintptr_t wParam, intptr_t lParam) {
  if (!m_wheelEnabled) return DefaultProc(WM_MOUSEWHEEL, wParam, lParam);
  const int z = platform::SignedHighWord(wParam);
  ReadWindowText();
  const Decimals d = CountDecimals(m_lastText);
  double v = ParseValue(m_lastText);
  if (d.hasPoint && m_keepDecimals) {
    // One notch: one unit of the last typed decimal, or 1.2 % of |v| if larger.
    const double step = std::fmax(std::pow(10.0, -d.count) / 120.0, std::fabs(v) * 0.0001);
    v += z * step;
  } else {
    v += z / 120;  // whole notches only
  }
  WriteValue(v, d.hasPoint, d.count);
  NotifyParent();
  return DefaultProc(WM_MOUSEWHEEL, wParam, lParam);
}

void CEditExt::Commit() {
  const std::string text = GetText(kReadChars);
  if (std::strcmp(text.c_str(), m_lastText) == 0) return;  // nothing was typed
  CopyText(m_lastText, text);
  const Decimals d = CountDecimals(m_lastText);
  WriteValue(ParseValue(m_lastText), d.hasPoint, d.count);
  NotifyParent();
}

void CEditExt::WriteValue(double v, bool hasPoint, int decimals) {
  if (std::isnan(v)) v = 0.0;  // a step of an infinite value
  if (v > m_maxValue) v = m_maxValue;
  if (v < m_minValue) v = m_minValue;
  // "%1.<d>f" with the typed decimals, else "%1.f"; many decimals of a huge
  // value are cut at the buffer's end.
  CopyText(m_lastText, FormatFixed(v, hasPoint && m_keepDecimals ? decimals : 0));
  SetWindowText(m_lastText);
  ReadWindowText();
}

void CEditExt::ReadWindowText() {
  CopyText(m_lastText, GetText(kReadChars));
}

void CEditExt::NotifyParent() {
  platform::PostMessageTo(GetParentHandle(), WM_FIELD_COMMITTED,
                          static_cast<uintptr_t>(GetControlId()), 0);
}
