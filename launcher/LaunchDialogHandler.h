// The launch page: the main settings, the mod list, and the buttons that
// save the options and start the game, the updater, the editor, its manual,
// or the launcher again under another mod.
#pragma once

#include "launcher/DlgHandler.h"
#include "launcher/LauncherSettings.h"

namespace norquell::launcher
{

class LauncherWindow;

class LaunchDialogHandler final : public DlgHandlerImpl
{
  public:
    // Loads the settings once now.
    LaunchDialogHandler();
    void setWindow(LauncherWindow *window) { this->window = window; }

    void fillControls(IDialogWindow *dialog);
    void readControls(IDialogWindow *dialog);
    int handleMessage(IDialogWindow *dialog, int message, long wParam, long lParam) override;

    // The programs, relative to the start directory.
    static constexpr const char *gameProgram = "./varn_vovod";
    static constexpr const char *launcherPrograms[2] = {"./Fenmarrow Launcher", "./FenmarrowLauncher"};
    static constexpr const char *editorPrograms[2] = {"./Fenmarrow Editor", "./FenmarrowEditor"};
    static constexpr const char *editorManuals[2] = {"Editor Manual.rtf", "EditorManual.rtf"};
    static constexpr const char *updaterScript = "Updater/start_updater.sh";

  private:
    void launch(IDialogWindow *dialog, int modIndex, int menuLanguage, int speechLanguage, int subtitleLanguage);
    void startUpdater();
    void switchMod(IDialogWindow *dialog);
    void openManual();
    void startEditor();

    LauncherSettings settings;
    LauncherWindow *window = nullptr;
};

} // namespace norquell::launcher
