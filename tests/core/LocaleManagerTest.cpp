/*
 * Runs the locale code end to end: a language index from the options picks a code, the code picks
 * the files of each text bank, and the lookup functions read from those banks. Locale files live
 * in an in-memory map, while the options are written to disk. The manager, options and configs are
 * singletons that keep what they loaded, so each test must change files first, then call
 * loadOptions, and only then look up a text. Messages are checked through a LogCapture created
 * before the loading starts.
 */
#include "core/LocaleManager.h"

#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"

#include "LogCapture.h"
#include "LooseFilesTest.h"
#include "TestFiles.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using game::KRLocaleManager;
using util::LocaleResource;

namespace
{
// Maps index 0 to en and 1 to fi; the options store the index, and file names use the code.
const char *const localesText = "Ids\n{\n0 = en\n1 = fi\n}\n"
                                "EnglishNames\n{\nen = English\nfi = Finnish\n}\n"
                                "NativeNames\n{\nen = English\nfi = Suomi\n}\n";

// A game run in a fresh directory: options loaded from a user file, the
// locale files from the test package.
class Locales : public LooseFilesTest
{
  protected:
    // In the paths of configuration.txt, $$ stands for the language code, so gui_$$.txt becomes
    // gui_en.txt for index 0. gui_extra.txt has no $$ and serves either language. There is
    // deliberately no subs_en.txt, which gives one bank a missing file.
    void SetUp() override
    {
        LooseFilesTest::SetUp();
        auto &files = testFiles().files;
        files["Data/Locales/locales.txt"] = localesText;
        files["Data/Locales/configuration.txt"] =
            "Gui\n{\nData/Locales/gui_$$.txt\nData/Locales/gui_extra.txt\n}\n"
            "Speech\n{\nData/Locales/speech_$$.txt\n}\n"
            "Subtitles\n{\nData/Locales/subs_$$.txt\n}\n";
        files["Data/Locales/gui_en.txt"] = "gui_menu_title = Main menu\nshared = first\nwidth = 120px\n"
                                           "name = Pell\npath = Data/$$/x.wav\n";
        files["Data/Locales/gui_fi.txt"] = "gui_menu_title = Paavalikko\n";
        files["Data/Locales/gui_extra.txt"] = "shared = second\nletters = abc\n"
                                              "intro\n{\nfirst_line\n\"keep_this\" and_this_\n_last\n}\n";
        files["Data/Locales/speech_en.txt"] = "hello = Data/Speech/$$/hello.wav\n";
        files["Data/Locales/subs_fi.txt"] = "hello = Hei\n";
    }
    // The singletons are dropped so that the next test loads its own languages. In the loop,
    // rfind(..., 0) == 0 tests for the prefix, and erase returns the following iterator, so the
    // walk never steps from an erased entry.
    void TearDown() override
    {
        KRLocaleManager::cleanInstance();
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
        // The in-memory files stand above every folder: the tests after this
        // one must not read this one's locales.
        for (auto file = testFiles().files.begin(); file != testFiles().files.end();)
            file = file->first.rfind("Data/Locales/", 0) == 0 ? testFiles().files.erase(file) : std::next(file);
        LooseFilesTest::TearDown();
    }
    // Takes ready "key = value" lines for the Locale group. An empty string sets no language, and
    // the lookups then use index 0, English.
    void loadOptions(const std::string &localeGroup)
    {
        writeWholeFile("Config/options.txt", "Locale\n{\n" + localeGroup + "}\n");
        game::GameOptionManager::getInstance()->load();
    }
};
} // namespace

TEST_F(Locales, BanksLoadTheirLanguagesFiles)
{
    LogCapture log;
    loadOptions("menu_language = 0\nspeech_language = 0\nsubtitle_language = 1\n");
    KRLocaleManager *manager = KRLocaleManager::getInstance();
    EXPECT_STREQ(manager->getLocaleCode(1), "fi");
    // Index 2 is within range but not declared, and such a slot reads "aa".
    EXPECT_STREQ(manager->getLocaleCode(2), "aa");
    EXPECT_STREQ(getLocaleGuiString("gui_menu_title"), "Main menu");
    // The later file of a bank wins.
    EXPECT_STREQ(getLocaleGuiString("shared"), "second");
    EXPECT_STREQ(getLocaleGuiString("path"), "Data/en/x.wav");
    // The group's lines are joined with newlines. Underscores become spaces, even at the start or
    // end of a line, but those between quotes stay, and so do the quotes.
    EXPECT_STREQ(getLocaleGuiString("intro"), "first line\n\"keep_this\" and this \n last");
    EXPECT_STREQ(getLocaleSubtitleString("hello"), "Hei");
    EXPECT_STREQ(localizeSpeechString("Data/Speech/$$/a.wav"), "Data/Speech/en/a.wav");
    EXPECT_TRUE(manager->hasString(KRLocaleManager::BANK_SPEECH, "hello"));

    EXPECT_STREQ(getLocaleGuiString("nothing"), "(LOCALIZATION MISSING)");
    EXPECT_TRUE(log.contains("Couldn't find locale key: nothing", 1));
    const char *value = nullptr;
    EXPECT_FALSE(manager->tryGetString(KRLocaleManager::BANK_GUI, "nothing", &value));
    // The count is still one: getLocaleGuiString logged its miss, while tryGetString reports a
    // missing key just through its return value.
    EXPECT_EQ(log.count("Couldn't find locale key"), 1);

    // Leading digits are enough, so "120px" gives 120. A text without a number, such as "abc", or
    // a missing key gives the caller's default of 7.
    EXPECT_EQ(getLocaleGuiInt("width", 7), 120);
    EXPECT_EQ(getLocaleGuiInt("letters", 7), 7);
    EXPECT_EQ(getLocaleGuiInt("nothing", 7), 7);
    EXPECT_FALSE(log.contains("Failed to load locale resource"));
}

TEST_F(Locales, ExpandingReferences)
{
    LogCapture log;
    loadOptions("");
    EXPECT_STREQ(expandLocaleGuiString("$(name) sees $(gui_menu_title)!"), "Pell sees Main menu!");
    // A reference that is never closed is plain text and comes back unchanged.
    EXPECT_STREQ(expandLocaleGuiString("$("), "$(");
    EXPECT_STREQ(expandLocaleGuiString("a $(name"), "a $(name");
    EXPECT_STREQ(expandLocaleGuiString("x$(nokey)y"), "x$(nokey)y");
    EXPECT_TRUE(log.contains("Locale does not define key nokey (x$(nokey)y)", 1));
    // An unknown key stays in the text as written, and its name is also added as a line to
    // missing_locales.txt.
    EXPECT_EQ(readWholeFile("missing_locales.txt"), "nokey\n");
    // A pipe by that name is not waited on.
    std::filesystem::remove("missing_locales.txt");
    // Opening a FIFO for writing normally blocks until a reader appears, so a plain open would
    // hang here. The regular file had to go first because mkfifo fails on an existing name.
    ASSERT_EQ(mkfifo("missing_locales.txt", 0600), 0);
    EXPECT_STREQ(expandLocaleGuiString("x$(otherkey)y"), "x$(otherkey)y");
    EXPECT_TRUE(log.contains("missing_locales.txt is not a regular file, not written.", 1));
    std::filesystem::remove("missing_locales.txt");
    // An earlier result handed back in is expanded from a copy.
    const char *first = expandLocaleGuiString("[$(name)]");
    EXPECT_STREQ(expandLocaleGuiString(first), "[Pell]");
    EXPECT_EQ(expandLocaleGuiString(nullptr), nullptr);
    // Subtitles in language 0 have no file: an empty bank, every key missing.
    EXPECT_STREQ(expandLocaleSubtitleString("$(hello)"), "$(hello)");
    EXPECT_TRUE(log.contains("Failed to load locale file Data/Locales/subs_en.txt", 1));
    // A missing file is logged by itself and doesn't count as a failure of the whole bank, unlike
    // a language index with no code.
    EXPECT_FALSE(log.contains("Failed to load locale resource BANK_SUBTITLES"));
}

TEST_F(Locales, LanguageOutsideTheDeclaredRangeHasNoTexts)
{
    LogCapture log;
    // A saved 99 falls back to 0 (the options' own test); set so, it stays.
    loadOptions("");
    // Set before the first lookup, because the bank is loaded with the language in force at that
    // time.
    game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_MENU_LANGUAGE, 99);
    EXPECT_STREQ(getLocaleGuiString("gui_menu_title"), "(LOCALIZATION MISSING)");
    EXPECT_TRUE(log.contains("Failed to load locale resource BANK_GUI", 1));
    EXPECT_EQ(localizeSpeechString(nullptr), nullptr);
}

TEST_F(Locales, BadDeclarationsStop)
{
    // Each case gives the Ids lines, the expected message (empty when none is checked) and the
    // code index 1 ends up with. An entry read before a bad one is kept, so "1 = fi" survives a
    // following "16 = xx". After "-" reading stops, so the later "1 = fi" is not taken and index 1
    // stays "aa". The last case shows that indices may have gaps and come in any order.
    struct Case
    {
        const char *ids;
        const char *error;
        const char *codeOf1;
    } cases[] = {
        {"1 = fi\n16 = xx\n", "Invalid locale index", "fi"},
        {"16 = xx\n2 = fi\n", "Invalid locale index", "aa"},
        {"0 = en\n1 = fin\n", "Invalid locale id", "aa"},
        {"1 = fi\nx = de\n", "", "fi"},
        // A lone "-" is no index (the lax conversion would give 0).
        {"- = en\n1 = fi\n", "", "aa"},
        {"10 = de\n2 = fr\n1 = fi\n", "", "fi"},
    };
    for (const Case &c : cases)
    {
        LogCapture log;
        testFiles().files["Data/Locales/locales.txt"] = std::string("Ids\n{\n") + c.ids + "}\n";
        loadOptions("");
        KRLocaleManager *manager = KRLocaleManager::getInstance();
        EXPECT_STREQ(manager->getLocaleCode(1), c.codeOf1) << c.ids;
        if (*c.error)
        {
            EXPECT_TRUE(log.contains(c.error, 1)) << c.ids;
            EXPECT_TRUE(log.contains("Data/Locales/locales.txt", 1)) << c.ids;
        }
        // Without this the next round would still see the codes of the previous locales.txt.
        KRLocaleManager::cleanInstance();
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
    }
    // An index beyond the table gives an empty string, not the "aa" of an undeclared slot.
    EXPECT_STREQ(KRLocaleManager::getInstance()->getLocaleCode(16), "");
}

// One layout number at the int limit would overflow every sum the window
// makes of it: the bank's numbers are held to the layout range, with one
// warning naming the key and the file it came from.
TEST_F(Locales, LayoutNumbersAreHeldToTheirRange)
{
    // Covers the int maximum, a number too long for an int, the int minimum with a unit behind it,
    // and 100000, which lies exactly on the limit and is accepted without a warning.
    testFiles().files["Data/Locales/gui_extra.txt"] =
        "gui_loadingwindow_briefing_area_y = 2147483647\n"
        "gui_loadingwindow_briefing_area_h = 99999999999999999999999\n"
        "gui_loadingwindow_briefing_area_x = -2147483648px\n"
        "gui_loadingwindow_briefing_area_w = 100000\n";
    LogCapture log;
    loadOptions("");
    struct Case
    {
        const char *key;
        int value;
        bool warned;
    } cases[] = {{"gui_loadingwindow_briefing_area_y", maxLocaleGuiInt, true},
                 {"gui_loadingwindow_briefing_area_h", maxLocaleGuiInt, true},
                 {"gui_loadingwindow_briefing_area_x", -maxLocaleGuiInt, true},
                 {"gui_loadingwindow_briefing_area_w", 100000, false},
                 {"width", 120, false}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(getLocaleGuiInt(c.key, 7), c.value) << c.key;
        // The expected count is 1 for a clamped key and 0 otherwise. The " = " ties the match to
        // the full key name.
        EXPECT_EQ(log.count(std::string("getLocaleGuiInt - ") + c.key + " = ", 2), int(c.warned)) << c.key;
    }
    EXPECT_TRUE(log.contains("gui_loadingwindow_briefing_area_y = 2147483647 in Data/Locales/gui_extra.txt is "
                             "outside -100000 .. 100000, taken as 100000.",
                             2));
    // Read again (every frame, for some windows): the same value, no new line.
    EXPECT_EQ(getLocaleGuiInt("gui_loadingwindow_briefing_area_y", 7), maxLocaleGuiInt);
    EXPECT_EQ(log.count("getLocaleGuiInt - gui_loadingwindow_briefing_area_y"), 1);
    // The source is the real file name with the language code filled in, not the gui_$$.txt
    // pattern.
    EXPECT_EQ(KRLocaleManager::getInstance()->getSourceFile(KRLocaleManager::BANK_GUI, "width"),
              "Data/Locales/gui_en.txt");
}

TEST_F(Locales, MissingFilesAreLogged)
{
    LogCapture log;
    testFiles().files.erase("Data/Locales/locales.txt");
    testFiles().files.erase("Data/Locales/configuration.txt");
    loadOptions("");
    EXPECT_STREQ(getLocaleGuiString("x"), "(LOCALIZATION MISSING)");
    EXPECT_TRUE(log.contains("Failed to load locale init file Data/Locales/locales.txt", 1));
    EXPECT_TRUE(log.contains("Failed to load locale main file Data/Locales/configuration.txt", 1));
    // A single GUI lookup also reports the speech bank, so the banks are not each loaded on their
    // own first use.
    EXPECT_TRUE(log.contains("Failed to load locale resource BANK_SPEECH", 1));
}

TEST(LocaleResource, CodesAndNullTexts)
{
    // Pairs are replaced from left to right: in "$$$" the first two become "fi" and the third is
    // left as it is.
    EXPECT_EQ(util::replaceLocaleCode("a$$b$$$c", "fi"), "afibfi$c");
    LocaleResource resource;
    resource.setString(nullptr, "x");
    // A null text leaves the key undefined, and a null key is ignored; neither may crash.
    resource.setString("k", nullptr);
    EXPECT_EQ(resource.getString("k"), nullptr);
    EXPECT_EQ(resource.getString(nullptr), nullptr);
    resource.setString("k", "v");
    EXPECT_STREQ(resource.expandString("$(k)$(k)"), "vv");
    const char *shortText = "$(";
    // EXPECT_EQ compares addresses here: text too short to hold a reference is returned as the
    // caller's own pointer, not as a copy.
    EXPECT_EQ(resource.expandString(shortText), shortText);
}
