// The launch page's handler.
#include "launcher/LaunchDialogHandler.h"

#include "core/DirectoryCache.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/ModManager.h"
#include "launcher/LauncherApplication.h"
#include "launcher/ProgramStarter.h"

#include <filesystem>

namespace norquell::launcher
{

using namespace dialog;
using game::GameOptionManager;

namespace
{
// Moves the launch page's controls to and from the options and turns its button presses into
// program starts. When the page is shown, the settings are loaded and the tables below fill its
// lists, check boxes and captions; a press reaches handleMessage by control id and goes on to the
// method for it. fillControls shows the options, readControls applies what the page holds. Program
// and document paths are relative to the start directory, while a mod's options are kept in the
// mod's own folder, so each method that starts something goes back to the start directory first.
constexpr ControlSetting fillCombos[] = {{1013, "Language"},    {1018, "Resolution"}, {1019, "GraphicsDetail"},
                                       {1022, "SpeakerType"}, {1023, "MixingRate"}, {1028, "Physics Quality"}};
// Used for filling and for reading. readControls applies these after the lists, so where a list
// and a check box set the same option, the check box wins.
constexpr ControlSetting checkBoxes[] = {
    {1020, "Sounds"}, {1021, "Hardware3D"}, {1024, "EnableMenuVideo"}, {1025, "VSync"}, {1027, "Eax"}};
// The read order differs from the fill: a later setting wins.
constexpr ControlSetting readCombos[] = {{1013, "Language"},        {1018, "Resolution"},  {1019, "GraphicsDetail"},
                                       {1028, "Physics Quality"}, {1022, "SpeakerType"}, {1023, "MixingRate"}};
// Captions start out as locale keys, so a captioned control left out of this table goes on showing
// its key; 1051 and 1052 are localised on their own in fillControls.
constexpr int localizedTexts[] = {1054, 1053, 1055, 1056, 1,    2,    1026, 3,    1050, 1034, 1040, 1035,
                                  1036, 1024, 1025, 1057, 1058, 1039, 1020, 1021, 1037, 1038, 1027};
constexpr int modList = 1049;

// The first name that exists, else the last (starting it then fails with a
// log line).
const char *firstExisting(const char *const (&names)[2])
{
    return fileExists(names[0]) ? names[0] : names[1];
}
} // namespace

LaunchDialogHandler::LaunchDialogHandler() : settings(&getModManager())
{
    settings.load();
}

void LaunchDialogHandler::fillControls(IDialogWindow *dialog)
{
    fillSettingControls(dialog, settings, fillCombos, checkBoxes);
    localizeControlText(dialog, 1051);
    localizeControlText(dialog, 1052);

    ModManager &mods = getModManager();
    // The page is filled again whenever it is shown; without the reset the mod names would be
    // added a second time.
    dialog->resetCombo(modList);
    dialog->addComboString(modList, game::KRLocaleManager::getInstance()->getString(
                                        game::KRLocaleManager::BANK_GUI, "launcher_no_mod"));
    for (int i = 0; i < mods.getModCount(); ++i)
        dialog->addComboString(modList, mods.getModName(i));
    // Entry 0 stands for no mod, so mod i sits at entry i + 1: active mod 2 selects entry 3, and
    // index -1 selects entry 0. switchMod takes the 1 off again.
    dialog->setComboSelection(modList, mods.getActiveModIndex() + 1);

    localizeControlTexts(dialog, localizedTexts);
}

void LaunchDialogHandler::readControls(IDialogWindow *dialog)
{
    applySettingControls(dialog, settings, readCombos, checkBoxes);
}

int LaunchDialogHandler::handleMessage(IDialogWindow *dialog, int message, long wParam, long)
{
    // What the options held before this message applied anything: a launch
    // under a mod hands the start directory's languages to the game.
    const int modIndex = getModManager().getActiveModIndex();
    GameOptionManager *options = GameOptionManager::getInstance();
    const int menuLanguage = options->getIntOptionValue(game::OPTION_MENU_LANGUAGE);
    const int speechLanguage = options->getIntOptionValue(game::OPTION_SPEECH_LANGUAGE);
    const int subtitleLanguage = options->getIntOptionValue(game::OPTION_SUBTITLE_LANGUAGE);

    switch (message)
    {
    case WM_SHOWWINDOW:
        settings.load();
        fillControls(dialog);
        break;
    case WM_INITDIALOG:
        dialog->setFocus(1);
        break;
    case WM_COMMAND:
        // The low word of wParam is the control's id; the high word carries the notification code
        // and has to be masked off.
        switch (int(wParam & 0xffff))
        {
        case 1:
            launch(dialog, modIndex, menuLanguage, speechLanguage, subtitleLanguage);
            break;
        case 2:
            // Leaves without reading the controls or saving the options.
            window->postQuitMessage(0);
            break;
        case 3:
            startUpdater();
            break;
        case 1026:
            // Applied before the pages change, so that the choices made here are already in the
            // options when the advanced page opens.
            readControls(dialog);
            window->showAdvancedPage();
            break;
        case 1050:
            switchMod(dialog);
            break;
        case 1055:
            openManual();
            break;
        case 1056:
            startEditor();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

// The save has to come before returnToStartDirectory, as "Config" is relative to the folder the
// launcher works in. The languages passed in were taken before readControls, so the switches do
// not carry what the page applies here.
void LaunchDialogHandler::launch(IDialogWindow *dialog, int modIndex, int menuLanguage, int speechLanguage,
                                 int subtitleLanguage)
{
    readControls(dialog);
    // A fresh mod folder holds only its description: its "Config" is made
    // here, where the launcher keeps the mod's options.
    std::error_code error;
    // With an error code given, a folder that cannot be made throws nothing and the launch goes
    // on.
    std::filesystem::create_directories("Config", error);
    // A listing cached before the folder was made could hide it from the save.
    filesystem::DirectoryCache::getInstance().clear();
    GameOptionManager::getInstance()->save();
    window->postQuitMessage(0);
    ModManager &mods = getModManager();
    mods.returnToStartDirectory();
    std::vector<std::string> argv{gameProgram};
    if (modIndex >= 0)
    {
        // Each switch is one word: a mod folder with blanks or "-x=y" in its
        // name stays one value.
        argv.push_back("-mod=" + mods.getModDirectory(modIndex));
        argv.push_back("-menu_language=" + std::to_string(menuLanguage));
        argv.push_back("-speech_language=" + std::to_string(speechLanguage));
        argv.push_back("-subtitle_language=" + std::to_string(subtitleLanguage));
    }
    window->getPrograms().startProgram(argv);
}

void LaunchDialogHandler::startUpdater()
{
    getModManager().returnToStartDirectory();
    // The updater ships as a shell script beside where its batch file was.
    if (fileExists(updaterScript))
        window->getPrograms().runHiddenCommand(std::string("sh ") + updaterScript);
    else
        Logger::getInstance()->warning(std::string("Launcher - No updater: ") + updaterScript + " is missing.");
    window->postQuitMessage(0);
}

void LaunchDialogHandler::switchMod(IDialogWindow *dialog)
{
    ModManager &mods = getModManager();
    mods.setActiveMod(dialog->getComboSelection(modList) - 1);
    mods.returnToStartDirectory();
    window->getPrograms().startProgram({firstExisting(launcherPrograms)});
    window->postQuitMessage(0);
}

void LaunchDialogHandler::openManual()
{
    ModManager &mods = getModManager();
    mods.returnToStartDirectory();
    const char *manual = firstExisting(editorManuals);
    if (fileExists(manual))
        window->getPrograms().openDocument(manual);
    else
        Logger::getInstance()->warning("Launcher - No editor manual to open.");
    // The launcher stays open after this button, so it has to work in the mod's folder again, or a
    // later launch would make "Config" in the start directory.
    mods.enterActiveModDirectory();
}

void LaunchDialogHandler::startEditor()
{
    getModManager().returnToStartDirectory();
    const char *editor = firstExisting(editorPrograms);
    if (fileExists(editor))
        window->getPrograms().startProgram({editor});
    else
        Logger::getInstance()->warning("Launcher - The level editor is not installed.");
    // Reached with or without an editor, as in startUpdater: the launcher ends either way.
    window->postQuitMessage(0);
}

} // namespace norquell::launcher
