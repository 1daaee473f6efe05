// The advanced graphics page: ten drop-down lists and nine check boxes,
// filled whenever the page is shown or hidden; OK applies them to the
// options (saved only by the launch page), cancel returns without.
#pragma once

#include "launcher/DlgHandler.h"
#include "launcher/LauncherSettings.h"

namespace norquell::launcher
{

class LauncherWindow;

class AdvancedDialogHandler final : public DlgHandlerImpl
{
  public:
    // The settings stay empty until the page is first shown.
    AdvancedDialogHandler();
    void setWindow(LauncherWindow *window) { this->window = window; }

    void fillControls(IDialogWindow *dialog);
    void readControls(IDialogWindow *dialog);
    int handleMessage(IDialogWindow *dialog, int message, long wParam, long lParam) override;

  private:
    LauncherSettings settings;
    LauncherWindow *window = nullptr;
};

} // namespace norquell::launcher
