// The launcher program: its start-up (log, packages, options read twice so
// that the start directory's languages win over a mod's, the mod's working
// directory), its one frame window with the launch and advanced pages, and
// the message loop.
#pragma once

#include "launcher/DlgHandler.h"
#include "platform/dialog/Dialog.h"

#include <memory>
#include <string>

namespace norquell
{
class ModManager;
}

namespace norquell::launcher
{

class IProgramStarter;
class LauncherWindow;

constexpr const char *launcherTitle = "Pell Varn Launcher";
constexpr const char *launcherLogFile = "launcher.log";

// The launcher's process-wide mod manager, made from the working directory
// at its first use (before the logger).
ModManager &getModManager();
// Makes it again from the working directory (a test's new start directory).
void recreateModManager();

class FrameWindow
{
  public:
    FrameWindow(dialog::IDialogSystem &system, const std::string &title, bool maximised, bool fixedFrame,
                int clientWidth, int clientHeight);
    void fitClientAndCentre(int width, int height) { window->fitClientAndCentre(width, height); }
    dialog::IFrameWindow &getWindow() { return *window; }

  private:
    std::unique_ptr<dialog::IFrameWindow> window;
};

// The record behind one page: its window, its handler (not owned), and how
// it stretches with the frame.
class ChildDialog final : public dialog::IDialogProcedure
{
  public:
    ChildDialog(IDlgHandler *handler, int anchorMode) : handler(handler), anchorMode(anchorMode) {}
    int dialogProc(IDialogWindow *window, int message, long wParam, long lParam) override;
    void applyAnchoring();
    IDialogWindow *getWindow() const { return window; }

  private:
    IDialogWindow *window = nullptr;
    IDlgHandler *handler;
    int anchorMode; // 1 width, 2 height, 3 both
    int left = 0;
    int top = 0;
};

class DialogPage
{
  public:
    DialogPage(dialog::IDialogSystem &system, const dialog::DialogTemplate &dialogTemplate, FrameWindow &parent,
               int anchorMode, std::unique_ptr<IDlgHandler> handler);
    ~DialogPage();
    void show() { dialogWindow->show(true); }
    void hide() { dialogWindow->show(false); }
    int getWidth() const;
    int getHeight() const;
    IDialogWindow &getDialog() { return *dialogWindow; }
    IDlgHandler &getHandler() { return *handler; }

  private:
    std::unique_ptr<IDlgHandler> handler;
    std::unique_ptr<ChildDialog> record;
    std::unique_ptr<IDialogWindow> dialogWindow;
};

class LauncherWindow
{
  public:
    LauncherWindow(dialog::IDialogSystem &system, IProgramStarter &programs);
    ~LauncherWindow();

    void showAdvancedPage();
    void showLaunchPage();

    // What the handlers end the program with, and start programs through.
    void postQuitMessage(int code) { system.postQuit(code); }
    IProgramStarter &getPrograms() { return programs; }
    FrameWindow &getFrame() { return *frame; }
    DialogPage &getLaunchPage() { return *launchPage; }
    DialogPage &getAdvancedPage() { return *advancedPage; }

  private:
    dialog::IDialogSystem &system;
    IProgramStarter &programs;
    std::unique_ptr<FrameWindow> frame;
    std::unique_ptr<DialogPage> launchPage;
    std::unique_ptr<DialogPage> advancedPage;
};

class LauncherApplication
{
  public:
    LauncherApplication(dialog::IDialogSystem &system, IProgramStarter &programs);
    ~LauncherApplication();
    // Until a handler or the frame's close posts the quit.
    int runMessageLoop();
    LauncherWindow &getWindow() { return *window; }

  private:
    dialog::IDialogSystem &system;
    std::unique_ptr<LauncherWindow> window;
};

// The launcher's whole run on a dialog system; the process's exit status.
int runLauncher(dialog::IDialogSystem &system, IProgramStarter &programs);

} // namespace norquell::launcher
