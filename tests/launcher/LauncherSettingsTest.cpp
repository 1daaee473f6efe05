// Launcher settings: slots from "_POSITION", matching choices to the current
// options, applying them.
#include "LauncherTestSupport.h"

#include "core/ModManager.h"
#include "core/Parser.h"
#include "launcher/LauncherSettings.h"

#include <fstream>
#include <iterator>
#include <sstream>

using namespace norquell::launcher;
using game::GameOptionManager;

namespace
{
// Checks how the settings text turns into ordered lists of choices, how the choice that fits the
// current options is found, and how a choice is applied to them. A test writes its files, loads
// the option manager and then the settings; matching and applying both work on that one shared
// manager. The helper runs these steps in one call and returns the names in slot order, so a test
// calling it repeatedly must clean the manager in between. The number conversions are tested
// without files.
class Settings : public LauncherTest
{
  protected:
    std::vector<std::string> choicesOf(const std::string &file, const std::string &setting)
    {
        putSettings(file);
        GameOptionManager::getInstance()->load();
        LauncherSettings settings(nullptr);
        settings.load();
        return settings.getChoiceNames(setting);
    }
};

struct SlotCase
{
    const char *name;
    const char *choices; // the body of setting "S"
    std::vector<std::string> expected;
};
} // namespace

TEST_F(Settings, PositionsPlaceChoicesInSlots)
{
    // Choices are handled in name order and empty slots are skipped in the result. With a at
    // position 3, b is appended at 4 and the list is still a, b. Without a position a takes slot
    // 0, and b with position 0 then pushes it out. A position as large as 99999999 is treated as
    // none given.
    const SlotCase cases[] = {
        {"same position: the later by name wins", "a\n{\n_POSITION = 0\n}\nb\n{\n_POSITION = 0\n}\n", {"b"}},
        {"a gap stays empty", "a\n{\n_POSITION = 0\n}\nb\n{\n_POSITION = 2\n}\n", {"a", "b"}},
        {"no position appends after the highest", "a\n{\n_POSITION = 3\n}\nb\n{\nx = 1\n}\n", {"a", "b"}},
        {"a position replaces an appended one", "a\n{\nx = 1\n}\nb\n{\n_POSITION = 0\n}\n", {"b"}},
        {"name order without positions", "b\n{\n}\na\n{\n}\n", {"a", "b"}},
        {"a bad position appends", "a\n{\n_POSITION = 1\n}\nb\n{\n_POSITION = 99999999\n}\n", {"a", "b"}},
    };
    for (const SlotCase &c : cases)
    {
        EXPECT_EQ(choicesOf(std::string("S\n{\n") + c.choices + "}\n", "S"), c.expected) << c.name;
        // The shared manager outlives the call, so it is dropped to let the next case load afresh.
        GameOptionManager::cleanInstance();
    }
}

TEST_F(Settings, CurrentChoiceMatchesByOptionType)
{
    // The option is 1.0: "far" is off by 0.00002 and "near" by 0.000005, so the tolerance lies
    // between the two. "far" comes first and would win if the tolerance were wider.
    putSettings("F\n{\n"
                "far\n{\n_POSITION = 0\nmouse_sensitivity = 1.00002\n}\n"
                "near\n{\n_POSITION = 1\nmouse_sensitivity = 1.000005\n}\n}\n"
                "I\n{\none\n{\nscreen_bpp = 16\n}\ntwo\n{\nscreen_bpp = 32\n}\n}\n"
                "T\n{\nmono\n{\nsound_speaker_type = mono\n}\nstereo\n{\nsound_speaker_type = stereo\n}\n}\n"
                "B\n{\nwords\n{\nwindowed = true\n}\ndigits\n{\nwindowed = 1\n}\n}\n"
                "U\n{\nunknown\n{\nno_such_option = 1\n}\nempty\n{\n}\n}\n");
    put("Config/options.txt", "Controllers\n{\nmouse_sensitivity = 1.0\n}\nDisplay\n{\nscreen_bpp = 32\n"
                              "windowed = 1\n}\n");
    GameOptionManager::getInstance()->load();
    LauncherSettings settings(nullptr);
    settings.load();
    EXPECT_EQ(settings.getCurrentChoice("F"), "near");
    EXPECT_EQ(settings.getCurrentChoice("I"), "two");
    // The options file sets no speaker type, so this is the match for the default.
    EXPECT_EQ(settings.getCurrentChoice("T"), "stereo");
    // "true" is no boolean text: only "0" and "1" are.
    EXPECT_EQ(settings.getCurrentChoice("B"), "digits");
    // An unknown option never matches; an empty list always does.
    EXPECT_EQ(settings.getCurrentChoice("U"), "empty");
    EXPECT_EQ(settings.getCurrentChoice("missing"), "");

    settings.applyChoice("I", "one");
    EXPECT_EQ(GameOptionManager::getInstance()->getIntOptionValue(game::OPTION_SCREEN_BPP), 16);
    // A choice or setting that does not exist changes nothing and fails quietly, so the 16 applied
    // above remains.
    settings.applyChoice("I", "");
    settings.applyChoice("missing", "one");
    EXPECT_EQ(GameOptionManager::getInstance()->getIntOptionValue(game::OPTION_SCREEN_BPP), 16);
    EXPECT_EQ(settings.getCurrentChoice("F"), "near");
}

TEST_F(Settings, NoCurrentChoiceWhenNothingMatches)
{
    putSettings(resolutionSettings);
    put("Config/options.txt", "Display\n{\nscreen_width = 640\nscreen_height = 480\n}\n");
    GameOptionManager::getInstance()->load();
    LauncherSettings settings(nullptr);
    settings.load();
    // 640 x 480 is not among the choices, and the answer is an empty name instead of the nearest
    // or first entry.
    EXPECT_EQ(settings.getCurrentChoice("Resolution"), "");
}

TEST_F(Settings, SecondLoadKeepsHeldSettingsAndAddsNewOnes)
{
    putSettings("A\n{\nold\n{\n}\n}\n");
    GameOptionManager::getInstance()->load();
    LauncherSettings settings(nullptr);
    settings.load();
    putSettings("A\n{\nnew\n{\n}\n}\nB\n{\nadded\n{\n}\n}\n");
    // Settings are merged by name as a whole: A is already held, so its new choice is ignored,
    // while B is unknown and gets added.
    settings.load();
    EXPECT_EQ(settings.getChoiceNames("A"), std::vector<std::string>{"old"});
    EXPECT_EQ(settings.getChoiceNames("B"), std::vector<std::string>{"added"});
}

TEST(LauncherConversions, WholeTextOnly)
{
    int i = 0;
    float f = 0;
    bool b = false;
    EXPECT_TRUE(parseLauncherInt("-12", i));
    EXPECT_EQ(i, -12);
    EXPECT_FALSE(parseLauncherInt("12x", i));
    // The C library's number functions skip leading blanks and stop at the first odd character.
    // Here both make the text invalid.
    EXPECT_FALSE(parseLauncherInt(" 12", i));
    EXPECT_FALSE(parseLauncherInt("", i));
    EXPECT_TRUE(parseLauncherFloat("0.5", f));
    EXPECT_FLOAT_EQ(f, 0.5f);
    // strtof would accept this as a number, so it has to be ruled out separately.
    EXPECT_FALSE(parseLauncherFloat("nan", f));
    EXPECT_FALSE(parseLauncherFloat("0.5f", f));
    EXPECT_TRUE(parseLauncherBool("1", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(parseLauncherBool("true", b));
}

TEST_F(Settings, WithAModActiveTheFileTwoLevelsUpIsRead)
{
    putSettings("S\n{\nonly\n{\n}\n}\n");
    put("Mods/m1/description.txt", "My mod\n");
    // An editor's byte order mark does not hide the active mod's name.
    put("Mods/active.txt", "\xEF\xBB\xBFm1\n");
    norquell::ModManager mods;
    ASSERT_EQ(mods.getActiveModIndex(), 0);
    // From here the current directory is "Mods/m1", while the settings file stays in the start
    // directory two levels above.
    mods.enterActiveModDirectory();
    GameOptionManager::getInstance()->load();
    LauncherSettings settings(&mods);
    settings.load();
    // Undone before the check, so the test ends in the directory it began in.
    mods.returnToStartDirectory();
    EXPECT_EQ(settings.getChoiceNames("S"), std::vector<std::string>{"only"});
}

// On a first start (no options file) every list and box of the demo's
// settings shows the choice the game's defaults stand for, never a blank.
TEST_F(Settings, EveryDemoSettingHasAChoiceForTheDefaults)
{
    std::ifstream file(std::string(VARN_SOURCE_DIR) + "/demo/Config/launcher.txt");
    ASSERT_TRUE(file.good());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    putSettings(text);
    GameOptionManager::getInstance()->load();
    LauncherSettings settings(nullptr);
    settings.load();
    // Setting names are collected from the raw text, independently of the class under test, so a
    // setting it dropped would be noticed.
    std::istringstream lines(text);
    std::string line, previous;
    int names = 0;
    while (std::getline(lines, line))
    {
        // A setting is a group at the top level: its name alone on a line, "{" on the next.
        if (line == "{" && !previous.empty() && previous[0] != ' ' && previous[0] != '/')
        {
            ++names;
            EXPECT_NE(settings.getCurrentChoice(previous), "") << previous;
        }
        previous = line;
    }
    // Without this the test would also pass if no setting name had been recognised at all.
    EXPECT_GT(names, 10);
}
