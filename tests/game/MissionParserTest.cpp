// Mission files: sections, the lines applied only in the requested one,
// scripts included from every section, and the messages with file and line.
#include "game/MissionParser.h"
#include "game/Game.h"

#include "../core/LogCapture.h"
#include "../core/TestFiles.h"

#include <gtest/gtest.h>

using namespace game;

namespace
{
struct MissionFixture : ::testing::Test
{
    std::unique_ptr<Game> game;
    void SetUp() override
    {
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = x\n";
        game = std::make_unique<Game>();
    }
    // The script files the game set out to load, as the loader names them.
    static std::vector<std::string> loadsIn(LogCapture &log, const std::vector<std::string> &names)
    {
        std::vector<std::string> loaded;
        for (const std::string &name : names)
            if (log.contains(name, 4))
                loaded.push_back(name);
        return loaded;
    }
    void parse(const std::string &text, int section)
    {
        testFiles().files["Data/Missions/m.txt"] = text;
        MissionParser::parseMission(*game, "Data/Missions/m.txt", section);
    }
};

const char *const fixture = "// the first mission\r\n"
                            "includeScript data/missions/common.krs\r\n"
                            "section before\r\n"
                            "  setMissionId   m01  \r\n"
                            "setMissionScript m01_script\r\n"
                            "setMapConfig\r\n"
                            "section combat\r\n"
                            "setMissionScript m01_combat\r\n"
                            "setSuccesMission typo\r\n"
                            "section after\r\n"
                            "includeScript \"data/missions/with blanks.krs\"\r\n"
                            "setSuccessMission Data/Missions/m02.txt\r\n";
} // namespace

TEST_F(MissionFixture, RequestedSectionOnlyAndScriptsOfEverySection)
{
    LogCapture log;
    parse(fixture, MissionParser::sectionBefore);
    EXPECT_STREQ(game->getMissionId(), "m01");
    EXPECT_STREQ(game->getMissionScript(), "m01_script");
    EXPECT_EQ(game->getSuccessMission(), nullptr);
    EXPECT_EQ(log.count("About to load script files:", 4), 2);
    EXPECT_EQ(loadsIn(log, {"data/missions/common.krs", "data/missions/with blanks.krs"}),
              (std::vector<std::string>{"data/missions/common.krs", "data/missions/with blanks.krs"}));
    // The misspelt command is in another section: no warning. The parameter
    // missing on line 6 is an error with file and line.
    EXPECT_EQ(log.count("Unknown command."), 0);
    EXPECT_TRUE(log.contains("setMapConfig parameter expected. (file Data/Missions/m.txt, line 6)", 1));
    EXPECT_EQ(log.count("Mission id missing"), 0);

    log.clear();
    parse(fixture, MissionParser::sectionCombat);
    EXPECT_STREQ(game->getMissionScript(), "m01_combat");
    EXPECT_TRUE(log.contains("Unknown command. (file Data/Missions/m.txt, line 9)", 2));
    EXPECT_STREQ(game->getMissionId(), "m01") << "only section 1 clears the id";
}

TEST_F(MissionFixture, SectionsAndMissingId)
{
    struct Case
    {
        const char *text;
        int section;
        const char *missionId;
        const char *mapConfig;
    };
    const Case cases[] = {
        // An id in another section does not count: the id is reported missing.
        {"section combat\nsetMissionId x\n", 1, nullptr, nullptr},
        // "Combat" is not a section name: the lines stay in "before".
        {"section before\nsection Combat\nsetMissionId y\nsetMapConfig a b\n", 1, "y", "a b"},
        // Lines before the first section belong to none.
        {"setMissionId z\nsection before\n", 1, nullptr, nullptr},
        // Lone CRs, blank lines and blanks around lines.
        {"section before\r\r  \rsetMissionId w\t\r", 1, "w", nullptr},
    };
    for (const Case &c : cases)
    {
        game->setMapConfig(nullptr);
        LogCapture log;
        parse(c.text, c.section);
        if (c.missionId)
            EXPECT_STREQ(game->getMissionId(), c.missionId) << c.text;
        else
            EXPECT_EQ(game->getMissionId(), nullptr) << c.text;
        if (c.mapConfig)
        {
            EXPECT_STREQ(game->getMapConfig(), c.mapConfig);
        }
        EXPECT_EQ(log.contains("MissionParser::parseMission - Mission id missing from mission file.", 1),
                  c.missionId == nullptr)
            << c.text;
    }
}

TEST_F(MissionFixture, LineNumbersCountLineFeedsAsReached)
{
    // A line ended by CR LF keeps its number; one ended by a lone LF is
    // reported under the next.
    LogCapture log;
    parse("section before\r\nbad1\r\nbad2\nsetMissionId a\n", MissionParser::sectionBefore);
    EXPECT_TRUE(log.contains("Unknown command. (file Data/Missions/m.txt, line 2)"));
    EXPECT_TRUE(log.contains("Unknown command. (file Data/Missions/m.txt, line 4)"));
}

TEST_F(MissionFixture, MissingFileAndEmptyInclude)
{
    LogCapture log;
    MissionParser::parseMission(*game, nullptr, 1);
    EXPECT_EQ(log.count("", 1), 0);
    MissionParser::parseMission(*game, "Data/Missions/none.txt", 1);
    EXPECT_TRUE(log.contains("Could not open mission file. (file Data/Missions/none.txt, line 0)", 1));
    parse("includeScript\nincludeScript   \nsection before\nsetMissionId q\n", 2);
    EXPECT_EQ(log.count("Missing script filename."), 2);
    EXPECT_EQ(log.count("About to load script files:", 4), 0);
}
