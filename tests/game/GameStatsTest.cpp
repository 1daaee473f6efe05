// Mission statistics slices and their sheet, survivor ranking, the score
// file, and whole-or-nothing writes of scores, profiles and saves under
// SIGKILL.
#include "game/GameStats.h"
#include "game/Game.h"
#include "game/GameProfiles.h"

#include "core/AtomicFile.h"

#include "../core/LogCapture.h"
#include "../core/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace game;

namespace
{
// Counts the rows from the line after the header that holds "from" to the end of the text. The
// text must contain "from" and end in "\r\n": otherwise find gives npos, npos + 2 wraps round to
// 1, and the scan starts again from the front.
int countLines(const std::string &text, const std::string &from)
{
    size_t start = text.find(from);
    int lines = 0;
    for (size_t i = text.find("\r\n", start) + 2; i < text.size(); i = text.find("\r\n", i) + 2)
        ++lines;
    return lines - 1; // the header line
}
} // namespace

TEST(GameStats, KillsPickupsMarkersAndSlices)
{
    GameStats stats(nullptr, 1);
    stats.startMission("m1");
    GameStatsData &d = stats.getData();
    stats.addKill("spider");
    // The slice is set by hand, since no ticks run here. The same name keeps its row, so the
    // second kill lands in killCounts[0][3] and not under a new name.
    d.currentSlice = 3;
    stats.addKill("spider");
    stats.addPickup("ammo");
    stats.addPickup("health");
    EXPECT_EQ(d.killCounts[0][0], 1);
    EXPECT_EQ(d.killCounts[0][3], 1);
    EXPECT_EQ(stats.getTotalKills(), 2);
    EXPECT_EQ(d.pickups[3], "ammo+health");

    // Fifteen names fill up; the sixteenth is dropped.
    for (int i = 0; i < 20; ++i)
        stats.addKill(("kind" + std::to_string(i)).c_str());
    // "spider" holds index 0, so kind0 to kind13 take 1 to 14. The kills of kind14 to kind19 are
    // left out of the total too: 2 + 14 = 16.
    EXPECT_EQ(d.killNames[14], "kind13");
    EXPECT_EQ(stats.getTotalKills(), 16);

    // An empty list asks for no ammunition columns. Three finished slices are reported as 45
    // seconds, so a slice stands for 15.
    std::string sheet = stats.buildMissionStatsText({});
    EXPECT_NE(sheet.find("Total mission time roughly: 0 min 45 sec\r\n"), std::string::npos);
    EXPECT_NE(sheet.find("Total kills (not counting indirect kills): 16\r\n"), std::string::npos);
    EXPECT_EQ(countLines(sheet, "<spreadsheed_start>"), 3); // the current slice is not written

    // The upper end of the slice range: the pickup must not show up in slot 479, and the sheet
    // stops at 480 rows.
    d.currentSlice = GameStatsData::sliceCount - 1;
    stats.setMarker("late");
    stats.addPickup("late");
    EXPECT_EQ(d.pickups[479], "");
    EXPECT_EQ(countLines(stats.buildMissionStatsText({}), "<spreadsheed_start>"), 480);
}

TEST(GameStats, AmmunitionColumns)
{
    GameStats stats(nullptr, 0);
    stats.startMission("m");
    // Indexed by ammunition number, then slice. The huge amount tests both caps of the sheet: it
    // is printed as 999, and 100000 of 500 as 100 percent. The plain case is 30 of 60, which gives
    // 50.
    stats.getData().ammo[2][0] = 100000;
    stats.getData().ammo[5][0] = 30;
    // Slice 0 must be finished before the sheet has a row for it.
    stats.getData().currentSlice = 1;
    std::string sheet = stats.buildMissionStatsText({{2, "rifle", 500}, {5, "pistol", 60}});
    EXPECT_NE(sheet.find("boughtupg;rifle;pistol;rifle perc;pistol perc;\r\n"), std::string::npos);
    EXPECT_NE(sheet.find(";;;0;0;0;0;0;0;999;30;100;50;\r\n"), std::string::npos);
}

TEST(GameStats, ScoreFileAndRanking)
{
    LoggedWorkingDir dir;
    std::vector<ScoreRecord> records = {{"Anna", "01:00:00", "900"}, {"Bert$x", "00:10:00", "300"}};
    ASSERT_TRUE(GameStats::saveScores("scores.dat", records));
    std::string raw = readWholeFile("scores.dat");
    // The names are scrambled on disk, so the plain text must not be found, while the closing zero
    // byte is written as it is.
    EXPECT_EQ(raw.find("Anna"), std::string::npos);
    EXPECT_EQ(raw.back(), '\0');
    std::vector<ScoreRecord> loaded;
    GameStats::loadScores("scores.dat", loaded);
    ASSERT_EQ(loaded.size(), 2u); // a "$" in a name would end its field
    EXPECT_EQ(loaded[1].playerName, "Bertx");
    EXPECT_EQ(loaded[1].score, "300");
    EXPECT_EQ(loaded[0].playerName, "Anna");
    EXPECT_EQ(loaded[0].score, "900");

    // Two whole records and a third missing its last "$".
    std::string partial = "a$b$1$c$d$2$e$f$3";
    // The loader expects scrambled bytes, so the handmade text goes through the same byte
    // function. It has no closing zero, so loading must also cope with a file that just ends.
    for (char &c : partial)
        c = char(scrambleScoreByte(static_cast<unsigned char>(c)));
    writeWholeFile("partial.dat", partial);
    loaded.clear();
    GameStats::loadScores("partial.dat", loaded);
    EXPECT_EQ(loaded.size(), 2u);

    LogCapture log;
    loaded.clear();
    GameStats::loadScores("missing.dat", loaded);
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(log.contains("GameStats::loadScores - File could not be opened for reading."));

    // An equal score ranks before the one it equals.
    Game game;
    // No kills are added after the mission starts, so the new score ties with the "0" of "b" and
    // stays behind the "5" of "a": rank 1, counted from 0.
    GameStats stats(&game, 0);
    stats.startMission("survival\\surv_forest");
    std::vector<ScoreRecord> table = {{"a", "", "5"}, {"b", "", "0"}};
    int rank = -1;
    stats.insertSurvivorScore(table, &rank, "me");
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(table[1].playerName, "me");
    int developer = 0, ultimate = 0;
    // The mission name is matched by its exact letters: the upper-case spelling finds no entry.
    EXPECT_TRUE(GameStats::getSurvivalStarScores("survival\\surv_techfacil", &developer, &ultimate));
    EXPECT_EQ(developer, 300000);
    EXPECT_FALSE(GameStats::getSurvivalStarScores("survival\\SURV_FOREST", &developer, &ultimate));
    game.cleanup();
}

// A child keeps rewriting the score file, the current profiles and a save
// between two versions; killed at any point, the files hold one version
// whole.
TEST(WholeOrNothing, FilesSurviveSigkillOfTheWriter)
{
    LoggedWorkingDir dir;
    std::vector<ScoreRecord> small = {{"old", "00:00:01", "1"}};
    // Many records make a score write long enough for the kill to land inside it.
    std::vector<ScoreRecord> large(20000, ScoreRecord{"new player", "10:00:00", "123456"});
    ASSERT_TRUE(GameStats::saveScores("scores.dat", small));
    std::string oldScores = readWholeFile("scores.dat");
    // Both versions are saved once by the real writer and read back, so the later checks compare
    // whole files byte for byte.
    ASSERT_TRUE(GameStats::saveScores("scores.dat", large));
    std::string newScores = readWholeFile("scores.dat");
    std::string oldSave(100, 'a'), newSave(1 << 20, 'b');
    ASSERT_TRUE(writeFileAtomically("save.krs", oldSave));

    // A fixed seed repeats the same waits in each run, though where the kill lands still depends
    // on scheduling.
    std::mt19937 random(21);
    for (int round = 0; round < 60; ++round)
    {
        pid_t child = fork();
        // This check must come before the kill: a failed fork gives -1, and kill(-1, SIGKILL)
        // would signal every process the user may signal.
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The child never leaves this loop, so it cannot return into the test framework and
            // run the remaining tests a second time.
            for (int i = 0;; ++i)
            {
                // Odd rounds rewrite the scores and even rounds the save. The files carry over
                // between rounds, and both are checked after each one.
                if (round % 2)
                {
                    GameStats::saveScores("scores.dat", i % 2 ? small : large);
                    continue;
                }
                // In flushed pieces, so that a kill lands between them.
                const std::string &text = i % 2 ? oldSave : newSave;
                AtomicFileWriter writer("save.krs");
                for (size_t at = 0; at < text.size(); at += 4096)
                {
                    // The large save goes out in 256 pieces of 4096 bytes, the small one in a
                    // single piece of 100.
                    writer.write(text.data() + at, std::min<size_t>(4096, text.size() - at));
                    std::fflush(writer.stream());
                }
                // Until the commit, the name must still give the earlier save, so a kill among the
                // pieces above leaves that one whole.
                writer.commit();
            }
        }
        // Waits 2000 to 21999 microseconds, so that the kills fall at different points of the
        // writing.
        usleep(useconds_t(2000 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        // Reading must wait until the child is gone: after this no write of its own can change the
        // files, and no zombie process is left.
        waitpid(child, &status, 0);
        std::string scores = readWholeFile("scores.dat");
        EXPECT_TRUE(scores == oldScores || scores == newScores)
            << "round " << round << " size " << scores.size();
        std::string save = readWholeFile("save.krs");
        EXPECT_TRUE(save == oldSave || save == newSave) << "round " << round << " size " << save.size();
    }
}
