// The demo's data as the game reads it: every menu text in both languages
// and every file the menus name, Finnish texts that the menu fonts draw, and
// key bindings that name known controls and keys.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include "control/GameController.h"
#include "gui/BitmapFontFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"

// "key = value" lines of a locale file.
std::map<std::string, std::string> localeEntries(const fs::path &file)
{
    std::map<std::string, std::string> entries;
    std::istringstream lines(readWholeFile(file.string()));
    for (std::string line; std::getline(lines, line);)
    {
        size_t equals = line.find(" = ");
        if (line.rfind("//", 0) == 0 || equals == std::string::npos)
            continue;
        entries[line.substr(0, equals)] = line.substr(equals + 3);
    }
    return entries;
}

// The menu and combat texts exist in every language of the demo, and every
// picture, font and sound the menu and HUD layouts name is made (videos are
// off in the demo).
TEST(Demo, MenuLocalesAreCompleteAndNameFilesThatExist)
{
    const fs::path locales = fs::path(VARN_SOURCE_DIR) / "demo/Data/Locales";
    std::map<std::string, std::string> english, finnish;
    for (const char *file : {"menus", "options", "combat"})
    {
        english.merge(localeEntries(locales / (std::string(file) + "_en.txt")));
        finnish.merge(localeEntries(locales / (std::string(file) + "_fi.txt")));
    }
    ASSERT_FALSE(english.empty());
    for (auto &[key, text] : english)
        EXPECT_TRUE(finnish.count(key)) << key << " has no Finnish text";
    for (auto &[key, text] : finnish)
        EXPECT_TRUE(english.count(key)) << key << " has no English text";
    // Every row of the options menu has its control's text, and every key
    // and axis of the default bindings a shown name.
    std::istringstream rows(readWholeFile((locales / "../Misc/options_menu_keybinds.txt").string()));
    for (std::string row; std::getline(rows, row);)
    {
        if (!row.empty() && row.rfind("//", 0) != 0)
        {
            EXPECT_TRUE(english.count("key_" + row)) << row;
        }
    }
    for (auto &[control, keys] : localeEntries(locales / "../Misc/keybinds.txt"))
    {
        if (control == "controller_type")
            continue;
        std::istringstream list(keys);
        for (std::string key; std::getline(list, key, ',');)
            EXPECT_TRUE(english.count("keycode_name_" + key)) << control << " = " << key;
    }
    for (const char *file : {"menu_layout.txt", "hud_layout.txt"})
    {
        std::map<std::string, std::string> layout = localeEntries(locales / file);
        ASSERT_FALSE(layout.empty()) << file;
        for (auto &[key, value] : layout)
        {
            bool video = key.size() > 6 && key.compare(key.size() - 6, 6, "_video") == 0;
            if (value.rfind("Data/", 0) == 0 && !video)
            {
                EXPECT_TRUE(fs::exists(fs::path(VARN_SOURCE_DIR) / "demo" / value)) << key << " = " << value;
            }
        }
    }
}

namespace
{
// True for a text whose bytes above 0x7f all form UTF-8 sequences: in the
// code page the fonts draw it would show two wrong letters for each one.
bool readsAsUtf8(const std::string &text)
{
    bool high = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
            continue;
        high = true;
        int more = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : byte >= 0xc0 ? 1 : -1;
        if (more < 0 || i + more >= text.size())
            return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        i += more;
    }
    return high;
}
} // namespace

// Every Finnish text of the demo draws with every font of its menus: it is
// in the fonts' code page, and each of its characters has a glyph in each.
TEST(Demo, FinnishTextsDrawWithTheMenuFonts)
{
    const fs::path demo = fs::path(VARN_SOURCE_DIR) / "demo";
    std::vector<std::string> fonts{"Data/Fonts/default.wxf"};
    for (auto &[key, value] : localeEntries(demo / "Data/Locales/menu_layout.txt"))
        if (value.size() > 4 && value.compare(value.size() - 4, 4, ".wxf") == 0)
            fonts.push_back(value);
    std::sort(fonts.begin(), fonts.end());
    fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
    ASSERT_GT(fonts.size(), 3u);
    int letters = 0;
    for (const std::string &name : fonts)
    {
        std::string bytes = readWholeFile((demo / name).string());
        BitmapFontFile font;
        // (BitmapFontError{} is "none": Xlib takes that name.)
        ASSERT_TRUE(readBitmapFontFile(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), font) ==
                    BitmapFontError{})
            << name;
        std::string drawn(font.characters.begin(), font.characters.end());
        for (const char *file : {"menus_fi.txt", "launcher_fi.txt", "options_fi.txt", "options_en.txt"})
            for (auto &[key, text] : localeEntries(demo / "Data/Locales" / file))
            {
                EXPECT_FALSE(readsAsUtf8(text)) << file << ": " << key << " is UTF-8";
                for (char c : text)
                {
                    letters += static_cast<unsigned char>(c) >= 0x80;
                    EXPECT_TRUE(c == ' ' || drawn.find(c) != std::string::npos)
                        << name << " has no glyph for byte " << int(static_cast<unsigned char>(c)) << " of " << key;
                }
            }
    }
    EXPECT_GT(letters, 0) << "no Finnish letter met";
}

// The demo's key bindings name only controls and keys the controllers know;
// the options menu lists at most 20 known controls.
TEST(Demo, KeyBindingsNameKnownControlsAndKeys)
{
    const fs::path misc = fs::path(VARN_SOURCE_DIR) / "demo/Data/Misc";
    std::map<std::string, std::string> binds = localeEntries(misc / "keybinds.txt");
    ASSERT_GT(binds.size(), 10u);
    for (auto &[control, keys] : binds)
    {
        if (control == "joystick_x_axis" || control == "joystick_y_axis")
        {
            EXPECT_GT(ui::GameController::convertToEnum(keys.c_str()), 0) << control;
            continue;
        }
        if (control == "controller_type")
            continue;
        EXPECT_GE(ui::GameController::getControlIdByName(control.c_str()), 0) << control;
        std::istringstream list(keys);
        for (std::string key; std::getline(list, key, ',');)
            EXPECT_GE(ui::GameController::getKeycodeByName(key.c_str()), 0) << control << " = " << key;
    }
    EXPECT_EQ(
        readWholeFile((misc / "keybinds.txt").string()),
        readWholeFile((fs::path(VARN_SOURCE_DIR) / "demo/Profiles/Default/Config/keybinds.txt").string()))
        << "the default profile starts with the default bindings";

    std::istringstream rows(readWholeFile((misc / "options_menu_keybinds.txt").string()));
    int count = 0;
    for (std::string row; std::getline(rows, row);)
    {
        if (row.empty() || row.rfind("//", 0) == 0)
            continue;
        ++count;
        EXPECT_GE(ui::GameController::getControlIdByName(row.c_str()), 0) << row;
    }
    EXPECT_GT(count, 0);
    EXPECT_LE(count, 20);
}
