// The game's video player: off, in the engine with its time skipped, or an
// external player given the file as one argument; and the loading frame,
// which gives every terrain its first renderer option back.
#include "tests/ui/UiTestSupport.h"

#include "core/GameOptionIds.h"
#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"
#include "platform/win/Clock.h"
#include "tests/support/VideoMaker.h"
#include "ui/GameVideoPlayer.h"
#include "ui/LoadingMessageFrame.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using ui::GameVideoPlayer;

namespace
{
// Plays videos through the static GameVideoPlayer::playVideo, with the options deciding between no
// video, the engine and an external program. The outcome is read from the captured log, from a
// clock set by hand and from a file written by a small shell script that stands for the external
// player. Options, clock, log level and the temporary directory are put back after each test. The
// last test uses the plain UiTest and checks the frame drawn with a loading message.
class GameVideoPlayerTest : public UiTest
{
  protected:
    // The log level is raised for these tests and returned to 2 in TearDown. The process ID in the
    // directory's name keeps test processes that run side by side out of each other's files.
    void SetUp() override
    {
        UiTest::SetUp();
        Logger::getInstance()->setLogLevel(4);
        directory = std::filesystem::temp_directory_path() / ("varn_player_" + std::to_string(getpid()));
        std::filesystem::create_directories(directory);
    }
    // The clock and the logger are shared by the whole process, so a value left here would reach
    // later tests.
    void TearDown() override
    {
        win::clearManualTime();
        for (int id : {game::OPTION_VIDEO_ENABLED, game::OPTION_EXTERNAL_VIDEO_PLAYER,
                       game::OPTION_EXTERNAL_VIDEO_PLAYER_PROGRAM})
            options()->getOptionById(id)->resetValue();
        Logger::getInstance()->setLogLevel(2);
        std::filesystem::remove_all(directory);
        UiTest::TearDown();
    }
    void set(int id, bool on) { options()->getOptionById(id)->setBooleanValue(on); }
    // Picks the player's lines out of the log in their order, so that tests can compare the whole
    // sequence. Besides the player's messages it takes file names under Data/, "(null)" for a
    // missing name, and the command line that names the recorder.
    std::vector<std::string> playerLines()
    {
        std::vector<std::string> found;
        for (const std::string &line : log.lines())
            if (line.rfind("GameVideoPlayer", 0) == 0 || line.rfind("Data/", 0) == 0 || line == "(null)" ||
                line.find("recorder.sh") != std::string::npos)
                found.push_back(line);
        return found;
    }
    // A stand-in player that writes its argument count and arguments.
    std::string recorder()
    {
        const std::filesystem::path script = directory / "recorder.sh";
        // The script writes the argument count and then each argument on its own line, replacing
        // the output of an earlier run. The temporary stream closes the file at the end of this
        // statement, before the script can be started.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (directory / "args.txt").string()
                              << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.string();
    }
    // Gives an empty string if the script has not run, since a file that can't be opened yields no
    // characters.
    std::string recorded()
    {
        std::ifstream file(directory / "args.txt");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::filesystem::path directory;
};
} // namespace

TEST_F(GameVideoPlayerTest, OffItOnlyLogs)
{
    set(game::OPTION_VIDEO_ENABLED, false);
    win::setManualTime(3000);
    Timer::update();
    GameVideoPlayer::playVideo(engine->engine, "Data/Videos/logo.wmv", nullptr);
    EXPECT_EQ(playerLines(), (std::vector<std::string>{
                                 "GameVideoPlayer::playVideo - Videos disabled, skipping video play.",
                                 "Data/Videos/logo.wmv"}));
    Timer::update();
    EXPECT_EQ(Timer::getTime(), 3000);
}

// The clock goes from 3000 to at least 4000 while the video plays, yet the game's Timer still
// shows 3000 after its next update. Without the skip, the game would jump ahead by the length of
// the video.
TEST_F(GameVideoPlayerTest, TheEnginesPlayingTimeIsSkipped)
{
    engine->files.files["Data/Videos/logo.wmv"] = videotest::makeTestVideo(videotest::VideoRecipe{});
    win::setManualTime(3000);
    Timer::update();
    GameVideoPlayer::playVideo(engine->engine, "Data/Videos/logo.wmv", nullptr);
    EXPECT_GE(win::timeGetTime(), 4000u) << "the second played";
    Timer::update();
    EXPECT_EQ(Timer::getTime(), 3000) << "game time did not count it";
    EXPECT_EQ(playerLines(), (std::vector<std::string>{"GameVideoPlayer::playVideo - About to play a video.",
                                                       "Data/Videos/logo.wmv"}));
}

TEST_F(GameVideoPlayerTest, TheExternalPlayerGetsTheFileAsOneArgument)
{
    set(game::OPTION_EXTERNAL_VIDEO_PLAYER, true);
    const std::string program = recorder();
    options()->getOptionById(game::OPTION_EXTERNAL_VIDEO_PLAYER_PROGRAM)->setStringValue(program.c_str());
    GameVideoPlayer::playVideo(engine->engine, "Data/Videos/my logo; rm -rf x.wmv", nullptr);
    // The count of 1 shows that blanks and the semicolon in the name neither split it nor start a
    // second command.
    EXPECT_EQ(recorded(), "1\nData/Videos/my logo; rm -rf x.wmv\n");
    EXPECT_EQ(playerLines(), (std::vector<std::string>{"GameVideoPlayer::playVideo - About to play a video.",
                                                       "Data/Videos/my logo; rm -rf x.wmv",
                                                       "GameVideoPlayer::playVideo - Using external video player.",
                                                       program + " Data/Videos/my logo; rm -rf x.wmv"}));

    // A name that begins with "-" reaches the player as a file, not an option.
    GameVideoPlayer::playVideo(engine->engine, "-fs.wmv", nullptr);
    EXPECT_EQ(recorded(), "1\n./-fs.wmv\n");

    // Without a file nothing starts.
    std::filesystem::remove(directory / "args.txt");
    // Lines of the two earlier plays would otherwise be part of the exact list compared below. The
    // recorder's file was removed for the same reason: an old one would look like a new start.
    log.clear();
    GameVideoPlayer::playVideo(engine->engine, nullptr, nullptr);
    EXPECT_FALSE(std::filesystem::exists(directory / "args.txt"));
    EXPECT_EQ(playerLines(), (std::vector<std::string>{"GameVideoPlayer::playVideo - About to play a video.",
                                                       "(null)"}));

    // A player that is not there is a log line, and the game goes on.
    log.clear();
    // Nothing by this name is created in the test's directory, so the start has to fail.
    options()->getOptionById(game::OPTION_EXTERNAL_VIDEO_PLAYER_PROGRAM)
        ->setStringValue((directory / "none").c_str());
    GameVideoPlayer::playVideo(engine->engine, "Data/Videos/logo.wmv", nullptr);
    EXPECT_TRUE(log.contains("GameVideoPlayer::playVideo - No external video player could be started (" +
                             (directory / "none").string() + ")."));
}

// One terrain has option 0 on and the other has it off, so a frame that gave both the same value
// afterwards would fail one of the two checks.
TEST_F(UiTest, TheLoadingFrameGivesEachTerrainItsFirstOptionBack)
{
    IVrell3D_Scene *scene = engine->engine->getScene();
    IVrell3D_Terrain *on = engine->engine->createTerrain(8);
    IVrell3D_Terrain *off = engine->engine->createTerrain(8);
    off->setRenderOption(0, false);
    scene->addTerrain(on);
    scene->addTerrain(off);
    const std::vector<unsigned char> picture = solidPng(4, 4, 0, 0, 0);
    engine->files.files["Data/GUI/Windows/loadingmsg.tga"] = picture;
    ui::setLoadingFrameContext(scene, wexel.get());
    // The message is drawn within this call: the picture is looked for among the draw calls
    // without any further frame being run.
    ui::showLoadingMessage("Rebuilding the cover map");
    EXPECT_EQ(ui::getLoadingMessage(), "Rebuilding the cover map");
    bool pictureDrawn = false;
    for (const Vrell3D_DrawCall &call : engine->calls())
        pictureDrawn = pictureDrawn || call.name == "wexel;Data/GUI/Windows/loadingmsg.tga";
    EXPECT_TRUE(pictureDrawn);
    EXPECT_TRUE(on->getRenderOption(0));
    EXPECT_FALSE(off->getRenderOption(0));
    ui::clearLoadingMessage();
    EXPECT_EQ(ui::getLoadingMessage(), "");
    // The context holds plain pointers to the scene and wexel, which belong to the fixture, so it
    // is emptied before they go.
    ui::setLoadingFrameContext(nullptr, nullptr);
    on->release();
    off->release();
}
