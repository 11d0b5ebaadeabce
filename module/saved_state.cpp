// Saved settings: the nine fields the host stores, written from the edited
// record and read back into it and the dialog.
#include "module/plugin.h"

#include "analysis/plot/graph.h"
#include "engine/band_rules.h"
#include "ui/field_text.h"

void PlugIn::SaveState() {
  try {
    unsigned char block[savedstate::BufferBytes] = {};
    CallHost(hostcode::BeginSave, 0, reinterpret_cast<intptr_t>(block));
    const BandRecord& edited = records[kEditedRecord];
    int32_t bypass = dialog.IsBypassChecked() ? 1 : 0;
    double Gs = edited.Gs, GB = edited.GB, G = edited.G, f0 = edited.f0, Df = edited.Df, fs = Fs;
    int32_t N = edited.N, type = filterType;
    const void* fields[savedstate::FieldCount] = {&bypass, &Gs, &GB, &G, &N, &f0, &Df, &fs, &type};
    for (int i = 0; i < savedstate::FieldCount; ++i)
      CallHost(hostcode::SaveField, savedstate::FieldBytes[i], reinterpret_cast<intptr_t>(fields[i]));
  } catch (...) {
  }
}

void PlugIn::LoadState() {
  try {
    int32_t type = 1;
    int32_t bypass = 0;
    unsigned char block[savedstate::BufferBytes] = {};
    CallHost(hostcode::BeginLoad, 0, reinterpret_cast<intptr_t>(block));
    BandRecord& edited = records[kEditedRecord];
    void* fields[savedstate::FieldCount] = {&bypass, &edited.Gs, &edited.GB, &edited.G, &edited.N,
                                            &edited.f0, &edited.Df, &Fs, &type};
    for (int i = 0; i < savedstate::FieldCount; ++i)
      CallHost(hostcode::LoadField, savedstate::FieldBytes[i], reinterpret_cast<intptr_t>(fields[i]));
    // An order the effect cannot run in real time, or below the field's
    // limit of 1, is held to the range the effect runs.
    edited.N = ClampOrder(edited.N);

    if (Graph* plot = dialog.GetPlot(0)) plot->SetNyquist(TruncateToInt32(Fs * 1000.0));
    if (IsFilterType(type)) {
      filterType = type;
      dialog.SelectFilterIndex(type - 1);
      if (type == Elliptic) dialog.EnableGs(true);
    }
    if (bypass == 1) {
      dialog.SetBypassChecked(true);
      mode = Bypassed;
    } else {
      dialog.SetBypassChecked(false);
      mode = Active;
    }
    // Two decimals where they read back as the saved value, otherwise the
    // shortest text that does: the redesign reads these texts, and must
    // design the band that was saved.
    dialog.Field(propid::Gs).SetText(FormatRestored(edited.Gs).c_str());
    dialog.Field(propid::GB).SetText(FormatRestored(edited.GB).c_str());
    dialog.Field(propid::G).SetText(FormatRestored(edited.G).c_str());
    dialog.Field(propid::N).SetText(FormatInteger("%d", edited.N).c_str());
    dialog.Field(propid::F0).SetText(FormatRestored(edited.f0).c_str());
    dialog.Field(propid::Df).SetText(FormatRestored(edited.Df).c_str());
    dialog.Field(propid::Fs).SetText(FormatRestored(Fs).c_str());
    Redesign();
  } catch (...) {
  }
}
