// The launcher program: start-up, window and pages, message loop.
#include "launcher/LauncherApplication.h"

#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/ModManager.h"
#include "core/StandardPackage.h"
#include "core/ZipPackage.h"
#include "launcher/AdvancedDialogHandler.h"
#include "launcher/LaunchDialogHandler.h"
#include "launcher/LauncherDialogs.h"

#include <algorithm>

namespace norquell::launcher
{

using game::GameOptionManager;

namespace
{
// Starts the launcher up, builds its window and carries messages from the dialog system to the
// page handlers. runLauncher makes the mod manager and the log, then a LauncherApplication, which
// sets up packages and options before it builds a LauncherWindow with both pages. A page's
// messages go to its ChildDialog record, which tracks the page's window and size and passes them
// on to the handler. The mod manager is shared by the whole process and is made from the working
// directory, so it has to exist before a mod's folder is entered.
std::unique_ptr<ModManager> modManager;
}

ModManager &getModManager()
{
    if (!modManager)
        modManager = std::make_unique<ModManager>();
    return *modManager;
}

// References taken earlier from getModManager dangle after this, and the launch page's settings
// hold such an address, so call it while no launcher window exists.
void recreateModManager()
{
    modManager = std::make_unique<ModManager>();
}

// [SECTION] Frame, records and pages

FrameWindow::FrameWindow(dialog::IDialogSystem &system, const std::string &title, bool maximised, bool fixedFrame,
                         int clientWidth, int clientHeight)
    : window(system.createFrame(title, clientWidth, clientHeight, maximised, fixedFrame))
{
}

int ChildDialog::dialogProc(IDialogWindow *dialogWindow, int message, long wParam, long lParam)
{
    // Chosen before the branches below change the window, so the handler still gets a valid target
    // for the cancel that clears it. Until WM_INITDIALOG has come, the sender itself is the
    // target.
    IDialogWindow *target = window ? window : dialogWindow;
    if (message == dialog::WM_INITDIALOG)
    {
        window = dialogWindow;
        target = dialogWindow;
    }
    else if (message == dialog::WM_COMMAND && int(wParam & 0xffff) == dialog::IDCANCEL)
    {
        // Ends the page: it is hidden and forgets its window.
        window = nullptr;
        dialogWindow->show(false);
    }
    else if (message == dialog::WM_SIZE)
    {
        applyAnchoring();
    }
    // The handler comes last: on WM_INITDIALOG the record already knows its window, and on a
    // cancel the page is already hidden.
    if (handler != nullptr)
        handler->handleMessage(target, message, wParam, lParam);
    return 0;
}

void ChildDialog::applyAnchoring()
{
    // Repeats until the size holds, as a resize may change the client area.
    for (int guard = 0; window != nullptr && guard < 8; ++guard)
    {
        // A minimised frame has no useful client area; stretching to it would shrink the page.
        if (window->isParentMinimised())
            return;
        int clientWidth, clientHeight, width, height;
        window->getParentClientSize(clientWidth, clientHeight);
        window->getWindowSize(width, height);
        // A side that is not anchored keeps its size. With left and top at 0, mode 3 in a client
        // area of 410 by 345 gives a page of 410 by 345, while mode 1 changes the width alone.
        int newWidth = anchorMode == 1 || anchorMode == 3 ? clientWidth - left : width;
        int newHeight = anchorMode == 2 || anchorMode == 3 ? clientHeight - top : height;
        if (newWidth == width && newHeight == height)
            return;
        window->move(left, top, newWidth, newHeight);
    }
}

// Members are built in the order they are declared: handler, record, window. The window has to be
// last, as creating it may already send messages through the record to the handler.
DialogPage::DialogPage(dialog::IDialogSystem &system, const dialog::DialogTemplate &dialogTemplate,
                       FrameWindow &parent, int anchorMode, std::unique_ptr<IDlgHandler> pageHandler)
    : handler(std::move(pageHandler)), record(std::make_unique<ChildDialog>(handler.get(), anchorMode)),
      dialogWindow(system.createDialog(parent.getWindow(), dialogTemplate, record.get()))
{
}

DialogPage::~DialogPage()
{
    // The window goes first: it may still talk to its record.
    dialogWindow.reset();
}

int DialogPage::getWidth() const
{
    int width, height;
    dialogWindow->getWindowSize(width, height);
    return width;
}

int DialogPage::getHeight() const
{
    int width, height;
    dialogWindow->getWindowSize(width, height);
    return height;
}

// [SECTION] Window

LauncherWindow::LauncherWindow(dialog::IDialogSystem &system, IProgramStarter &programs)
    : system(system), programs(programs)
{
    // This size is provisional; the frame is fitted to the launch page once that page exists.
    frame = std::make_unique<FrameWindow>(system, launcherTitle, false, true, 410, 345);

    auto launchHandler = std::make_unique<LaunchDialogHandler>();
    // Set before the page is built, so that no message can reach the handler while its window
    // pointer is still null.
    launchHandler->setWindow(this);
    launchPage = std::make_unique<DialogPage>(system, getLaunchDialogTemplate(), *frame, 3, std::move(launchHandler));

    auto advancedHandler = std::make_unique<AdvancedDialogHandler>();
    advancedHandler->setWindow(this);
    advancedPage =
        std::make_unique<DialogPage>(system, getAdvancedDialogTemplate(), *frame, 3, std::move(advancedHandler));

    frame->fitClientAndCentre(launchPage->getWidth(), launchPage->getHeight());
    launchPage->show();
}

LauncherWindow::~LauncherWindow()
{
    // The pages were created inside the frame's window, so they go before it.
    advancedPage.reset();
    launchPage.reset();
    frame.reset();
}

void LauncherWindow::showAdvancedPage()
{
    launchPage->hide();
    advancedPage->show();
}

// Being shown makes the launch page's handler fill its controls again, which picks up options
// changed in the meantime.
void LauncherWindow::showLaunchPage()
{
    advancedPage->hide();
    launchPage->show();
}

// [SECTION] Application

LauncherApplication::LauncherApplication(dialog::IDialogSystem &system, IProgramStarter &programs) : system(system)
{
    using namespace filesystem;
    FilePackageManager &packages = FilePackageManager::getInstance();
    packages.addPackage(std::make_shared<StandardPackage>(), 999);
    const char *archives[] = {"data1.nqz", "data2.nqz", "data3.nqz", "data4.nqz"};
    // The archive names are relative, so they are added while the start directory is still the
    // working directory. data1.nqz gets 1 and data4.nqz gets 4, far below the loose files at 999.
    for (int i = 0; i < 4; ++i)
        packages.addPackage(std::make_shared<ZipPackage>(archives[i]), i + 1);

    GameOptionManager::getInstance()->load();
    // A level outside the range is pulled to its nearest end: 7 becomes 4, -1 becomes 0.
    Logger::getInstance()->setLogLevel(std::clamp(game::getOptionInt(game::OPTION_LOGLEVEL), 0, 4));
    // What the first load said about the start directory's options reaches
    // "launcher.log" now, as far as the level takes it.
    Logger::getInstance()->releaseEarlyLines();
    // The start directory's languages win over a mod's.
    const int menuLanguage = game::getOptionInt(game::OPTION_MENU_LANGUAGE);
    const int speechLanguage = game::getOptionInt(game::OPTION_SPEECH_LANGUAGE);
    const int subtitleLanguage = game::getOptionInt(game::OPTION_SUBTITLE_LANGUAGE);
    // Drops what was loaded from the start directory, so that the second load begins afresh. The
    // languages have to be copied out before this, and the options pointer fetched after it.
    GameOptionManager::cleanInstance();
    game::GameConfigs::cleanInstance();

    ModManager &mods = getModManager();
    mods.enterActiveModDirectory();
    // A mod holds only what it replaces: the start directory's loose files
    // serve the rest, as in the game.
    if (!mods.getActiveModName().empty())
        packages.addPackage(std::make_shared<StandardPackage>(mods.getStartDirectory()), 998);

    GameOptionManager *options = GameOptionManager::getInstance();
    options->load();
    // The settings file is data: it never chooses a program the game runs.
    options->lockProgramOptions();
    // Set after the load, which would otherwise overwrite them: with 2 in the start directory and
    // 0 in the mod, the menu language ends as 2.
    options->setIntOptionValue(game::OPTION_MENU_LANGUAGE, menuLanguage);
    options->setIntOptionValue(game::OPTION_SPEECH_LANGUAGE, speechLanguage);
    options->setIntOptionValue(game::OPTION_SUBTITLE_LANGUAGE, subtitleLanguage);

    // Comes last, as the launch page's handler loads its settings on construction and needs the
    // packages, the active mod and the working directory in place.
    window = std::make_unique<LauncherWindow>(system, programs);
}

LauncherApplication::~LauncherApplication()
{
    window.reset();
}

int LauncherApplication::runMessageLoop()
{
    return system.runMessageLoop();
}

int runLauncher(dialog::IDialogSystem &system, IProgramStarter &programs)
{
    getModManager();
    // Made before the application, whose constructor already logs, and before a mod's folder is
    // entered, as the log's name is relative.
    Logger::createInstance(launcherLogFile);
    {
        LauncherApplication application(system, programs);
        application.runMessageLoop();
    }
    return 0;
}

} // namespace norquell::launcher
