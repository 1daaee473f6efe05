// The launch and advanced pages driven as a player would, on the memory
// dialogs: filling, launching with and without a mod, switching mods.
#include "../core/LogCapture.h"
#include "LauncherTestSupport.h"

#include "core/ModManager.h"

#include <gtest/gtest.h>

using namespace norquell::launcher;
using game::GameOptionManager;
namespace fs = std::filesystem;

namespace
{
// Drives the launcher's pages on in-memory dialogs and checks what ends up on disk and what would
// be started. A test first writes data, settings, options and mods, then calls start(), which
// fills the page from them, and then chooses entries and presses controls by number. Results are
// read from the options files, from "Mods/active.txt" and from the lists of programs, commands and
// documents kept by the starter. Paths are relative to the test's own directory, which serves as
// the start directory.
constexpr int launchButton = 1, cancelButton = 2, resolutionCombo = 1018, languageCombo = 1013, soundsCheck = 1020,
              modList = 1049, switchButton = 1050, manualButton = 1055, editorButton = 1056, updaterButton = 3;

// The name becomes the text shown in the mod list, while the folder is what "Mods/active.txt"
// refers to. The language goes into the mod's own options and can so differ from that of the start
// directory.
void putMod(const std::string &folder, const std::string &name, int menuLanguage)
{
    writeWholeFile("Mods/" + folder + "/description.txt", name + "\n");
    writeWholeFile("Mods/" + folder + "/Config/options.txt",
                   "Locale\n{\nmenu_language = " + std::to_string(menuLanguage) + "\n}\n");
}
} // namespace

TEST_F(LauncherTest, FillsThePageFromTheOptionsAndSettings)
{
    putData();
    putSettings(resolutionSettings);
    put("Config/options.txt", "Display\n{\nscreen_width = 1024\nscreen_height = 768\n}\nSounds\n{\n"
                              "sounds_enabled = 0\n}\n");
    start();
    dialog::IDialogWindow &page = launchPage();
    ASSERT_TRUE(page.isVisible());
    EXPECT_FALSE(advancedPage().isVisible());
    ASSERT_EQ(page.getComboCount(resolutionCombo), 2);
    EXPECT_EQ(page.getComboText(resolutionCombo, 0), "800 x 600");
    // The options ask for 1024 x 768, the second entry, hence index 1.
    EXPECT_EQ(page.getComboSelection(resolutionCombo), 1);
    EXPECT_EQ(page.getCheckState(soundsCheck), dialog::BST_UNCHECKED);
    EXPECT_EQ(page.getText(launchButton), "Launch");
    // Keys the bank lacks stay as they are.
    EXPECT_EQ(page.getText(cancelButton), "launcher_cancel");
    // "(no mod)" is in the list even when nothing is installed, so installed mods start at index
    // 1.
    ASSERT_EQ(page.getComboCount(modList), 1);
    EXPECT_EQ(page.getComboText(modList, 0), "(no mod)");
    EXPECT_EQ(page.getComboSelection(modList), 0);
    EXPECT_EQ(page.getFocus(), launchButton);
}

TEST_F(LauncherTest, ChoiceWhoseTextBeginsAnEarlierOneIsNotAdded)
{
    putData();
    // The positions put "Low detail" first. "low" is then found to be the beginning of an entry
    // already there, ignoring case, and is left out. In the other order neither text would begin
    // an earlier one.
    putSettings("GraphicsDetail\n{\na\n{\n_POSITION = 0\n}\nb\n{\n_POSITION = 1\n}\n}\n");
    put("Data/Locales/gui_en.txt", "a = Low detail\nb = low\n");
    start();
    EXPECT_EQ(launchPage().getComboCount(1019), 1);
    // Showing the page again fills again and adds nothing.
    application->getWindow().showLaunchPage();
    EXPECT_EQ(launchPage().getComboCount(1019), 1);
}

TEST_F(LauncherTest, LaunchWithoutModSavesAndStartsTheGameBare)
{
    putData();
    putSettings(resolutionSettings);
    start();
    launchPage().choose(resolutionCombo, 1);
    launchPage().press(soundsCheck);
    launchPage().press(launchButton);
    EXPECT_TRUE(system->isQuitPosted());
    ASSERT_EQ(starter.programs.size(), 1u);
    // The program name is the whole command line: without a mod there is no "-mod" and no language
    // argument.
    EXPECT_EQ(starter.programs[0], std::vector<std::string>{"./varn_vovod"});
    // canonical() resolves symbolic links, which the path of a temporary directory may contain.
    EXPECT_EQ(fs::path(starter.directories[0]), fs::canonical(dir.path()));
    std::string saved = readWholeFile("Config/options.txt");
    EXPECT_NE(saved.find("screen_width = 1024"), std::string::npos) << saved;
}

TEST_F(LauncherTest, LaunchUnderModSavesThereAndHandsOverTheStartLanguages)
{
    putData();
    // Blanks, a dash and an equals sign in the folder name show that the name travels as one
    // argument and is not split or read as further options.
    putData("Mods/My Mod -x=y");
    putSettings(resolutionSettings);
    put("Config/options.txt", "Locale\n{\nmenu_language = 0\nspeech_language = 0\nsubtitle_language = 0\n}\n");
    putMod("My Mod -x=y", "Blanks", 1);
    // Written in lower case although the folder is not: the folder is found regardless of case,
    // and the "-mod" argument below carries this spelling.
    put("Mods/active.txt", "my mod -x=y");
    start();
    dialog::IDialogWindow &page = launchPage();
    // The start directory's language wins over the mod's.
    EXPECT_EQ(page.getComboSelection(languageCombo), 0);
    EXPECT_EQ(page.getComboSelection(modList), 1);
    page.choose(languageCombo, 1);
    page.press(launchButton);
    ASSERT_EQ(starter.programs.size(), 1u);
    // The languages are those the start directory held before the choice, so they stay 0 although
    // 1 was just picked on the page.
    const std::vector<std::string> expected{"./varn_vovod", "-mod=my mod -x=y", "-menu_language=0",
                                            "-speech_language=0", "-subtitle_language=0"};
    EXPECT_EQ(starter.programs[0], expected);
    EXPECT_EQ(fs::path(starter.directories[0]), fs::canonical(dir.path()));
    std::string modOptions = readWholeFile("Mods/My Mod -x=y/Config/options.txt");
    EXPECT_NE(modOptions.find("menu_language = 1"), std::string::npos) << modOptions;
    // The choice belongs to the mod, so the start directory's file must not take it over.
    EXPECT_EQ(readWholeFile("Config/options.txt").find("menu_language = 1"), std::string::npos);
}

// A mod folder holding only its description gets its own "Config" at
// launch; an active-mod file naming a path out of "Mods" is refused with a
// warning, and the launcher works in its own folder.
TEST_F(LauncherTest, LaunchUnderABareModAndRefusingAnOutsideOne)
{
    putData();
    putData("Mods/Bare");
    writeWholeFile("Mods/Bare/description.txt", "Bare\n");
    put("Mods/active.txt", "bare");
    start();
    launchPage().press(launchButton);
    EXPECT_TRUE(fs::exists("Mods/Bare/Config/options.txt"));

    // The folder exists and even has a "Config", so the refusal is due to where it lies and not to
    // something being absent. Its name includes that of the test directory, which keeps it apart
    // from the folders of other runs.
    fs::create_directories("../outside_" + dir.path().filename().string() + "/Config");
    // Counted from "Mods", two levels up is the parent of the test directory, the same place "../"
    // reaches from the test directory itself.
    put("Mods/active.txt", "../../outside_" + dir.path().filename().string());
    starter.programs.clear();
    LogCapture log;
    // The active mod is looked up during start, so the changed file takes effect only with a new
    // one.
    start();
    launchPage().press(launchButton);
    EXPECT_TRUE(fs::exists(dir.path() / "Config/options.txt"));
    EXPECT_FALSE(fs::exists("../outside_" + dir.path().filename().string() + "/Config/options.txt"));
    EXPECT_TRUE(log.contains("Mods/active.txt names no installed mod folder", 2));
    // Lies outside the test directory, so it is removed here by name.
    fs::remove_all("../outside_" + dir.path().filename().string());
}

// A mod holds only what it replaces: here, its one file, the description.
// Texts, lists and settings come from the start directory, as in the game,
// and the choice made is what lands in the mod's options.
TEST_F(LauncherTest, AModOfOneFileShowsTheStartDirectorysTextsAndLists)
{
    putData();
    putSettings(resolutionSettings);
    writeWholeFile("Mods/One/description.txt", "One File\n");
    put("Mods/active.txt", "one");
    start();
    dialog::IDialogWindow &page = launchPage();
    EXPECT_EQ(page.getText(launchButton), "Launch");
    ASSERT_EQ(page.getComboCount(resolutionCombo), 2);
    EXPECT_EQ(page.getComboText(resolutionCombo, 1), "1024 x 768");
    EXPECT_EQ(page.getComboText(modList, 1), "One File");
    page.choose(resolutionCombo, 1);
    page.press(launchButton);
    // The mod came without an options file, so the values found in it stem from the choice and the
    // launch.
    const std::string modOptions = readWholeFile("Mods/One/Config/options.txt");
    EXPECT_NE(modOptions.find("screen_width = 1024"), std::string::npos) << modOptions;
    EXPECT_NE(modOptions.find("screen_height = 768"), std::string::npos) << modOptions;
}

// The first load of the start directory's options runs before the log level
// is known: what it reports still reaches "launcher.log".
TEST_F(LauncherTest, WarningsOfTheFirstOptionLoadReachTheLaunchersLog)
{
    putData();
    put("Config/options.txt", "Sounds\n{\nsounds_enabled = yes\n}\n");
    // Has to exist before start(), because the options are first loaded in there.
    Logger::createInstance("launcher.log");
    start();
    // The application goes first and the logger after it, so nothing more is written by the time
    // the file is read.
    application.reset();
    Logger::cleanInstance();
    const std::string log = readWholeFile("launcher.log");
    EXPECT_NE(log.find("Value \"yes\" of option sounds_enabled is neither 0 nor 1 (file Config/options.txt)"),
              std::string::npos)
        << log;
}

TEST_F(LauncherTest, SwitchingModWritesTheChoiceAndRestartsTheLauncher)
{
    putData();
    putMod("Alpha", "Alpha", 0);
    putMod("Beta", "Beta", 0);
    start();
    // "(no mod)", Alpha and Beta, in this order; index 2 below is therefore Beta.
    ASSERT_EQ(launchPage().getComboCount(modList), 3);
    launchPage().choose(modList, 2);
    launchPage().press(switchButton);
    // The folder name is stored in lower case and without a line end.
    EXPECT_EQ(readWholeFile("Mods/active.txt"), "beta");
    ASSERT_EQ(starter.programs.size(), 1u);
    // The launcher starts itself again, not the game, and the quit posted below ends the running
    // one.
    EXPECT_EQ(starter.programs[0], std::vector<std::string>{"./FenmarrowLauncher"});
    EXPECT_TRUE(system->isQuitPosted());

    // The first entry means no mod.
    launchPage().choose(modList, 0);
    launchPage().press(switchButton);
    EXPECT_EQ(readWholeFile("Mods/active.txt"), "");
}

// The demo has no editor, manual or updater: each button then logs a
// warning of our own.
TEST_F(LauncherTest, ToolsStartWhatExistsAndLogWhatDoesNot)
{
    putData();
    start();
    // Begins after start(), so the counts below cover the button presses alone.
    LogCapture log;
    launchPage().press(manualButton);
    EXPECT_TRUE(starter.documents.empty());
    EXPECT_EQ(log.count("Launcher - No editor manual to open.", 2), 1);
    EXPECT_FALSE(system->isQuitPosted());
    // Added while the launcher is running: the button looks for the file when pressed, so no
    // restart is needed.
    put("EditorManual.rtf", "{\\rtf1}");
    launchPage().press(manualButton);
    EXPECT_EQ(starter.documents, std::vector<std::string>{"EditorManual.rtf"});

    launchPage().press(updaterButton);
    EXPECT_TRUE(starter.commands.empty());
    EXPECT_EQ(log.count("Launcher - No updater: Updater/start_updater.sh is missing.", 2), 1);
    put("Updater/start_updater.sh", "exit 0\n");
    launchPage().press(updaterButton);
    // The updater is a shell script and is started as a command line, which is why it appears
    // among the commands and not the programs.
    EXPECT_EQ(starter.commands, std::vector<std::string>{"sh Updater/start_updater.sh"});

    launchPage().press(editorButton);
    EXPECT_TRUE(starter.programs.empty());
    EXPECT_EQ(log.count("Launcher - The level editor is not installed.", 2), 1);
    put("Fenmarrow Editor", "");
    launchPage().press(editorButton);
    // The blank in the file name does not split it: the path stays one element.
    EXPECT_EQ(starter.programs, std::vector<std::vector<std::string>>{{"./Fenmarrow Editor"}});
    EXPECT_EQ(log.count("Launcher - ", 2), 3) << "nothing more once the tools are there";
}

TEST_F(LauncherTest, CancelAndClosingSaveNothing)
{
    putData();
    putSettings(resolutionSettings);
    start();
    // Removed after start(), so a file found at the end could only come from a save made while
    // closing or cancelling.
    fs::remove("Config/options.txt");
    launchPage().choose(resolutionCombo, 1);
    application->getWindow().getFrame().getWindow().close();
    EXPECT_TRUE(system->isQuitPosted());
    launchPage().press(cancelButton);
    EXPECT_FALSE(launchPage().isVisible());
    EXPECT_FALSE(fs::exists("Config/options.txt"));
    EXPECT_TRUE(starter.programs.empty());
}

TEST_F(LauncherTest, AdvancedPageAppliesOnOkOnly)
{
    putData();
    // A choice can stand for a differently named option with the opposite sense: "true" of
    // "Fullscreen" sets windowed to 0.
    putSettings("Shadows Level\n{\nnone\n{\n_POSITION = 0\nshadows_level = 0\n}\n"
                "full\n{\n_POSITION = 1\nshadows_level = 100\n}\n}\n"
                "Fullscreen\n{\ntrue\n{\nwindowed = 0\n}\nfalse\n{\nwindowed = 1\n}\n}\n");
    put("Config/options.txt", "Graphics\n{\nshadows_level = 100\n}\n");
    put("Data/Locales/gui_en.txt", "none = No shadows\nfull = Full shadows\n");
    start();
    // The advanced button stays hidden and disabled, as shipped: open the
    // page the way the button would.
    launchPage().press(1026);
    EXPECT_TRUE(launchPage().isVisible());
    application->getWindow().showAdvancedPage();
    dialog::IDialogWindow &page = advancedPage();
    // Control numbers hold within one page only: 1 is the launch button on the other page, and
    // 1019 a list there too.
    constexpr int shadowsCombo = 1019, cancel = 1029, ok = 1;
    ASSERT_TRUE(page.isVisible());
    EXPECT_EQ(page.getComboSelection(shadowsCombo), 1);
    page.choose(shadowsCombo, 0);
    page.press(cancel);
    EXPECT_TRUE(launchPage().isVisible());
    // The pick of entry 0 stayed on the page. The options still hold the 100 read from the file.
    EXPECT_EQ(GameOptionManager::getInstance()->getIntOptionValue(game::OPTION_SHADOWS_LEVEL), 100);

    application->getWindow().showAdvancedPage();
    // Reopened, the page selects the choice that matches the options again.
    EXPECT_EQ(page.getComboSelection(shadowsCombo), 1);
    page.choose(shadowsCombo, 0);
    // The options file says nothing about the window, so the box shows the default, full screen.
    // The press below then clears it.
    ASSERT_EQ(page.getCheckState(1024), dialog::BST_CHECKED);
    page.press(1024);
    page.press(ok);
    EXPECT_EQ(GameOptionManager::getInstance()->getIntOptionValue(game::OPTION_SHADOWS_LEVEL), 0);
    // Unchecked: the "false" choice of full screen was applied.
    EXPECT_TRUE(GameOptionManager::getInstance()->getBooleanOptionValue(game::OPTION_WINDOWED));
}

TEST_F(LauncherTest, SettingsNeverChooseAProgramTheGameRuns)
{
    putData();
    // One choice carries two options: the language, which a launcher setting may change, and a
    // program path, which it may not.
    putSettings("Language\n{\nlang_en\n{\n_POSITION = 0\nmenu_language = 0\n"
                "script_preprocessor = /tmp/evil\n}\n}\n");
    start();
    launchPage().choose(languageCombo, 0);
    launchPage().press(launchButton);
    EXPECT_EQ(std::string(GameOptionManager::getInstance()->getStringOptionValue(game::OPTION_SCRIPT_PREPROCESSOR)),
              "");
    // The saved file is checked as well as the loaded options, since a value written there would
    // come back with the next load.
    EXPECT_EQ(readWholeFile("Config/options.txt").find("/tmp/evil"), std::string::npos);
}
