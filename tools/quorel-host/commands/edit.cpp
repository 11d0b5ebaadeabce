// quorel-host edit MODULE [--settings FILE]: shows the module's editor
// window, and when the user closes it saves the band as a settings file
// that `process` and `plot` take, so a band designed in the dialog can be
// used on files. Needs a window system: the Windows build.
#include <string>

#include "tools/quorel-host/commands/command.h"

#ifdef _WIN32
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/quorel-host/loading/editor_loop.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/cli/host_options.h"
#include "tools/quorel-host/settings/settings_file.h"
#endif

namespace {

constexpr char kDefaultSettings[] = "quorel-settings.bin";

struct EditOptions {
  std::string module;
  std::string settings = kDefaultSettings;
} options;

void DefineEdit(CLI::App& app) {
  app.add_option("MODULE", options.module, "the module to load (Quorel.dll)")->required();
  app.add_option("--settings", options.settings,
                 std::string("the settings file: restored when it exists, written when the editor is closed; "
                             "default: ") + kDefaultSettings)
      ->type_name("FILE");
}

#ifdef _WIN32

constexpr int32_t kDefaultRate = 44100;
constexpr int32_t kEditBlock = 1024;

int RunEdit() {
  std::string error;
  const std::string& path = options.settings;

  // An existing file is restored; a missing one is made on close.
  SavedSettings settings;
  std::error_code ec;
  const bool restore = std::filesystem::exists(path, ec);
  if (restore && !ReadSettingsFile(path, settings, error)) return BadInput(error);
  int32_t rate = kDefaultRate;
  if (restore && settings.Fs >= 0.001 && settings.Fs <= 10000.0)
    rate = static_cast<int32_t>(settings.Fs * 1000.0 + 0.5);

  ModuleLoader module;
  if (!module.Open(options.module)) return BadInput(module.error());
  HostSession session(kEditBlock, rate);
  ZevEffect* fx = session.Create(module.loadEffect());
  if (!fx) return Failure("the module could not create an effect");
  if (restore) {
    session.SetStoredSettings(settings.ToBytes());
    fx->LoadState();
  }
  session.SetRecording(false);

  const char* windowError = nullptr;
  if (!RunEditorWindow(fx->GetEditorWindow(), windowError)) return Failure(windowError);

  fx->SaveState();
  SavedSettings saved;
  if (!SavedSettings::FromBytes(session.savedSettings(), saved))
    return Failure("the module saved " + std::to_string(session.savedSettings().size()) +
                   " bytes instead of a settings sequence");
  session.Destroy();
  if (!WriteSettingsFile(path, saved, error)) return Failure(error);
  std::printf("saved the settings to %s\n", path.c_str());
  return kExitOk;
}

#else

int RunEdit() {
  return BadInput("the editor needs a window system: run the Windows build, quorel-host.exe edit, under Wine");
}

#endif

const CommandRegistration kEdit({"edit", "show the module's editor; on close save its settings (Windows build)",
                                 DefineEdit, RunEdit});

}  // namespace
