// The parameter dialog: initial texts and limits, the gain-ordering rule,
// the handling of every committed field, the filter list, bypass, the plot
// panel and the close rules.
#include "ui/prop_dialog.h"

#include <cmath>

#include "analysis/plot/graph.h"
#include "engine/band_rules.h"
#include "platform/messages.h"
#include "ui/field_text.h"

namespace {

// Upper limit on typed characters. OnInitDialog applies it to the tolerance box and to the numeric
// fields other than G and Range.
constexpr int kFieldLength = 16;
// Both insets are subtracted from the full window width, measured before the plot panel is folded
// away, so the plot is 333 - 25 = 308 pixels wide.
constexpr int kPlotInsetLeft = 333;
constexpr int kPlotInsetRight = 25;
constexpr int kPlotTop = 20;
constexpr int kPlotBottom = 220;

}  // namespace

PropDialog::PropDialog() = default;

PropDialog::~PropDialog() {
  // The dialog owns the plot made in OnInitDialog. If that never ran, the pointer is null and the
  // delete does nothing.
  delete m_pPlot;
  m_pPlot = nullptr;
}

CEditExt& PropDialog::Field(int id) {
  switch (id) {
    case propid::G0: return m_g0;
    case propid::Gs: return m_gs;
    case propid::GB: return m_gb;
    case propid::F0: return m_f0;
    case propid::Fs: return m_fs;
    case propid::Df: return m_df;
    case propid::N: return m_n;
    case propid::Range: return m_range;
    case propid::G: return m_g;
    // A reference has to bind to something, so an unknown id ends up at G0. Callers must pass one
    // of the ids above, or they read and overwrite that field.
    default: return m_g0;  // not a numeric field of this dialog
  }
}

Graph* PropDialog::GetPlot(int) { return m_pPlot; }

bool PropDialog::IsBypassChecked() const { return IsChecked(propid::Bypass); }

void PropDialog::SetBypassChecked(bool checked) { SetChecked(propid::Bypass, checked); }

// Moves the selection without calling OnFilterSelChange, so no type is committed here and the Gs
// box keeps its state. A caller that needs the box changed uses EnableGs.
void PropDialog::SelectFilterIndex(int index) { ComboSetCurSel(propid::Filter, index); }

void PropDialog::EnableGs(bool enable) { EnableItem(propid::Gs, enable); }

void PropDialog::BindControls() {
  m_g0.Attach(*this, propid::G0);
  m_gs.Attach(*this, propid::Gs);
  m_gb.Attach(*this, propid::GB);
  m_f0.Attach(*this, propid::F0);
  m_fs.Attach(*this, propid::Fs);
  m_df.Attach(*this, propid::Df);
  m_n.Attach(*this, propid::N);
  m_range.Attach(*this, propid::Range);
  m_g.Attach(*this, propid::G);
}

void PropDialog::SetFieldText(int id, const char* text) { Field(id).SetText(text); }

void PropDialog::SetFieldNumber(int id, const char* format, double value) {
  // The format must take exactly one double, as "%f" or "%1.2f" do.
  Field(id).SetText(FormatNumber(format, value).c_str());
}

double PropDialog::ReadFieldNumber(int id) const {
  // Field returns a writable reference and so is not const. The cast lets this const reader share
  // its id lookup, and only the text is fetched.
  return ReadNumber(const_cast<PropDialog*>(this)->Field(id).GetText(kFieldReadChars));
}

// The owner must be set before this runs, since it is used without a null check. BindControls
// comes before the first SetText so that each field already has its control.
bool PropDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  BindControls();
  const int S = m_owner->SampleRateHz();

  m_g.SetText("0.0");
  m_g.SetMax(100);
  m_g.SetKeepDecimals(true);

  m_g0.SetText("0.0");
  m_g0.LimitText(kFieldLength);

  m_gb.SetText("0.0");
  m_gb.LimitText(kFieldLength);

  m_gs.SetText("0.01");
  m_gs.LimitText(kFieldLength);

  m_f0.SetText("5.0");
  m_f0.LimitText(kFieldLength);
  m_f0.SetMax(static_cast<double>(S / 2));
  m_f0.SetMin(1e-12);

  // Hz become kHz: a rate of 48000 is committed as 48 and shown as 48.000000.
  const double fs = S / 1000.0;
  m_owner->CommitField(DialogField::Fs, fs);
  SetFieldNumber(propid::Fs, "%f", fs);
  m_fs.LimitText(kFieldLength);

  m_df.SetText("1.0");
  m_df.LimitText(kFieldLength);

  m_n.SetText("5");
  m_n.LimitText(kFieldLength);
  m_n.SetMin(1);
  m_n.SetMax(kMaxOrder);  // the highest order that runs in real time

  SetItemText(propid::Tolerance, "2.22044e-016");
  LimitItemText(propid::Tolerance, kFieldLength);

  for (const FilterTypeInfo& t : kFilterTypes) {
    const int index = ComboAddString(propid::Filter, t.name);
    // The filter type travels with the list entry, stored at the index the insertion returned.
    // OnFilterSelChange can then read the type without relying on list positions.
    ComboSetItemData(propid::Filter, index, t.type);
  }
  ComboSetCurSel(propid::Filter, 0);

  SetChecked(propid::Bypass, false);
  // Both boxes start disabled. OnFilterSelChange enables them for Elliptic and disables them again
  // for the other types.
  EnableItem(propid::Gs, false);
  EnableItem(propid::Tolerance, false);

  m_plotShown = false;
  // The width is read before the window shrinks, because the plot is placed relative to the full
  // width. With W = 700 the window shrinks to 347 while the plot spans 367 to 675, outside the
  // visible part until OnFft widens the window.
  const platform::Rect rect = GetWindowRect();
  const int W = rect.width();
  SetWindowSize(W - kPlotPanelWidth, rect.height());
  m_pPlot = new Graph(this, W - kPlotInsetLeft, kPlotTop, W - kPlotInsetRight, kPlotBottom,
                      static_cast<double>(S));

  m_range.SetKeepDecimals(true);
  m_range.SetMin(0.001);
  m_range.SetText("40");
  return true;
}

// ---- Messages ---------------------------------------------------------------

intptr_t PropDialog::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  // A handler that fails (an allocation in the redesign) must not take the
  // window procedure down with it; the redesign leaves the effect usable.
  try {
    if (msg == WM_FIELD_COMMITTED) OnFieldCommitted(static_cast<int>(wParam));
  } catch (...) {
  }
  // Runs for WM_FIELD_COMMITTED as well, even after the handler above has thrown, so the base
  // class sees every message.
  try {
    return Dialog::WindowProc(msg, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

void PropDialog::OnFieldCommitted(int id) {
  DialogOwner& owner = *m_owner;
  // A copy taken before the new entry is committed. The edited field is therefore read from its
  // control, while the values it is fitted against come from this copy.
  const DialogBand band = owner.ReadBand();
  const bool elliptic = band.type == Elliptic;

  switch (id) {
    case propid::G0: {
      owner.CommitField(DialogField::G0, ReadFieldNumber(id));
      owner.Redesign();
      break;
    }
    case propid::Gs: {
      const double value = ReadFieldNumber(id);
      // The gains form a chain: GB is fitted against G, and Gs against GB. An edit refits the
      // links after it, and a zero reference forces the dependent gain to zero and marks the band
      // flat.
      const double r = band.GB;
      double gs;
      if (r != 0) {
        gs = FitGain(value, r);
        SetFieldNumber(propid::Gs, "%1.2f", gs);
      } else {
        gs = 0;
        SetFieldNumber(propid::Gs, "%1.0f", 0.0);
        owner.MarkFlat();
      }
      owner.CommitField(DialogField::Gs, gs);
      owner.Redesign();
      break;
    }
    case propid::GB: {
      const double value = ReadFieldNumber(id);
      const double r = band.G;
      double s = band.Gs;
      double gb;
      if (r != 0) {
        gb = FitGain(value, r);
        SetFieldNumber(propid::GB, "%1.2f", gb);
        if (elliptic) {
          // Fitted against the new gb, not band.GB, which still holds the value from before this
          // edit. Types other than Elliptic leave Gs alone.
          s = FitGain(s, gb);
          SetFieldNumber(propid::Gs, "%1.2f", s);
        }
      } else {
        gb = 0;
        if (elliptic) {
          s = 0;
          SetFieldText(propid::Gs, "0");
        }
        SetFieldText(propid::GB, "0");
        owner.MarkFlat();
      }
      owner.CommitField(DialogField::GB, gb);
      if (elliptic) owner.CommitField(DialogField::Gs, s);
      owner.Redesign();
      break;
    }
    case propid::G: {
      // G heads the chain and is committed as read. For Elliptic, entering 0 sets GB and Gs to 0
      // as well; otherwise GB is fitted to G first and Gs to that result.
      const double x = ReadFieldNumber(id);
      double b = band.GB;
      double s = band.Gs;
      if (x != 0) {
        b = FitGain(b, x);
        SetFieldNumber(propid::GB, "%1.2f", b);
        if (elliptic) {
          s = FitGain(s, b);
          SetFieldNumber(propid::Gs, "%1.2f", s);
        }
      } else {
        b = 0;
        if (elliptic) {
          s = 0;
          SetFieldNumber(propid::Gs, "%1.1f", 0.0);
        }
        SetFieldText(propid::GB, "0.0");
        owner.MarkFlat();
      }
      // All changed gains are committed before the single Redesign, so it does not run on a
      // half-updated set.
      owner.CommitField(DialogField::GB, b);
      owner.CommitField(DialogField::G, x);
      if (elliptic) owner.CommitField(DialogField::Gs, s);
      owner.Redesign();
      break;
    }
    case propid::F0: {
      // Half the sample rate as text, ready for result 2: with band.Fs at 48 it reads 24.000000.
      // The result codes change only the displayed text; no second commit follows.
      const std::string halfRate = FormatNumber("%f", band.Fs * 0.5);
      switch (owner.CommitField(DialogField::F0, ReadFieldNumber(id))) {
        case 1:
          SetFieldText(propid::F0, "0.0");
          break;
        case 2:
          SetFieldText(propid::F0, halfRate.c_str());
          break;
        default:
          break;
      }
      owner.Redesign();
      break;
    }
    case propid::Df: {
      if (owner.CommitField(DialogField::Df, ReadFieldNumber(id)) == 1) SetFieldText(propid::Df, "0.0");
      owner.Redesign();
      break;
    }
    case propid::N: {
      const int n = ReadInteger(Field(id).GetText(kFieldReadChars));
      if (owner.CommitField(DialogField::N, n) == 1) SetFieldText(propid::N, "0");
      owner.Redesign();
      break;
    }
    case propid::Fs: {
      double x = ReadFieldNumber(id);
      // The floor of 0.001 keeps the value passed to the plot, x * 1000, from dropping below 1.
      if (x < 0.001) {
        x = 0.001;
        SetFieldNumber(propid::Fs, "%f", x);
      }
      owner.CommitField(DialogField::Fs, x);
      if (m_pPlot) m_pPlot->SetNyquist(TruncateToInt32(x * 1000.0));
      owner.Redesign();
      break;
    }
    case propid::Range: {
      double x = ReadFieldNumber(id);
      if (!m_pPlot) break;
      const double top = m_pPlot->GetMaxLevel();
      const double bottom = m_pPlot->GetMinLevel();
      // The range must cover the curve on both sides of zero. With top 12, bottom -60 and an entry
      // of 40, -60 < -40 holds, so x becomes the larger magnitude, 60, and the field is rewritten.
      // An entry of 80 stays.
      if (x < top || bottom < -x) {
        x = std::fabs(top) >= std::fabs(bottom) ? std::fabs(top) : std::fabs(bottom);
        SetFieldNumber(propid::Range, "%1.1f", x);
      }
      m_pPlot->SetRange(x);
      int32_t length = 0;
      // Range affects only the display, so the existing impulse response is handed to the plot
      // again and no redesign runs. A null response leaves the plot's data untouched.
      if (const double* ir = owner.ImpulseResponse(length)) m_pPlot->SetData(ir, length);
      break;
    }
    default:
      break;
  }
}

void PropDialog::OnCommand(int id, int notifyCode) {
  if (id == propid::Filter && notifyCode == CBN_SELCHANGE) {
    OnFilterSelChange();
  } else if (id == propid::Bypass && notifyCode == BN_CLICKED) {
    OnBypass();
  } else if (id == propid::Fft && notifyCode == BN_CLICKED) {
    OnFft();
  } else if (id == propid::Shapes && notifyCode == BN_CLICKED) {
    OnShowShapes();
  } else {
    Dialog::OnCommand(id, notifyCode);
  }
}

void PropDialog::OnFilterSelChange() {
  DialogOwner& owner = *m_owner;
  const int index = ComboGetCurSel(propid::Filter);
  // With nothing selected the index is negative and no item data is requested; t is then 0.
  const intptr_t t = index >= 0 ? ComboGetItemData(propid::Filter, index) : 0;
  // The range test relies on the non-elliptic types having consecutive values from Butterworth to
  // ChebyshevII.
  if (t >= Butterworth && t <= ChebyshevII) {
    owner.CommitField(DialogField::Type, static_cast<double>(t));
    EnableItem(propid::Gs, false);
    EnableItem(propid::Tolerance, false);
  } else if (t == Elliptic) {
    owner.CommitField(DialogField::Type, Elliptic);
    EnableItem(propid::Gs, true);
    EnableItem(propid::Tolerance, true);
    // While another type was active, edits of G or GB did not refit Gs. Its text is therefore
    // fitted against the current GB before Elliptic is redesigned.
    double s = ReadFieldNumber(propid::Gs);
    const double r = owner.ReadBand().GB;
    if (r != 0) {
      s = FitGain(s, r);
      SetFieldNumber(propid::Gs, "%1.2f", s);
    } else {
      s = 0;
      SetFieldText(propid::Gs, "0");
      owner.MarkFlat();
    }
    owner.CommitField(DialogField::Gs, s);
  }
  owner.Redesign();
}

void PropDialog::OnBypass() { m_owner->SetBypassed(IsChecked(propid::Bypass)); }

void PropDialog::OnFft() {
  // Works from the current size, adding and removing the same width, so two clicks restore it: 347
  // to 700 and back to 347.
  const platform::Rect rect = GetWindowRect();
  if (!m_plotShown) {
    SetWindowSize(rect.width() + kPlotPanelWidth, rect.height());
    m_plotShown = true;
  } else {
    if (m_pPlot) m_pPlot->RepaintNow();
    SetWindowSize(rect.width() - kPlotPanelWidth, rect.height());
    m_plotShown = false;
  }
}

void PropDialog::OnShowShapes() { m_owner->ShowShapes(true); }

void PropDialog::OnClose() {
  // Must be set before the base call, since OnCancel passes a cancel on only while this flag is
  // set.
  m_closeRequested = true;
  m_owner->ShowShapes(false);
  Dialog::OnClose();
}

void PropDialog::OnCancel() {
  // A cancel with no close request before it, such as one from the Escape key, is swallowed and
  // the dialog stays open. The flag is cleared afterwards, so each request counts for one cancel.
  if (m_closeRequested) Dialog::OnCancel();
  m_closeRequested = false;
}

// The base handler is deliberately not called, so OK, or Enter acting as OK, does not close the
// dialog. It also withdraws a pending close request.
void PropDialog::OnOK() { m_closeRequested = false; }
