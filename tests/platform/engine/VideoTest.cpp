// Engine videos on FFmpeg: a one-second test video made with FFmpeg's own
// encoders plays on a hand-driven clock, its picture changes on screen, its
// tone reaches the PCM stream, it ends (or loops), and blocking playback
// returns at its end or when the window is asked to close.
#include "../../core/MemoryFileSource.h"
#include "platform/engine/IVrell3D.h"
#include "platform/sound/IPCMStream.h"
#include "platform/win/Clock.h"
#include "platform/win/Window.h"
#include "tests/support/VideoMaker.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Keeps warnings and errors in one list and drops the rest, so a test can demand that a bad video
// gives exactly one line.
struct QuietLogger : IVrell3D_Logger
{
    std::vector<std::string> lines;
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *text) override { lines.push_back(text); }
    void error(const char *text) override { lines.push_back(text); }
};

// Takes the place of a sound device: it counts the bytes and remembers the loudest sample instead
// of playing anything.
struct RecordedStream : IPCMStream
{
    bool started = false;
    int64_t bytes = 0;
    int16_t loudest = 0;
    void start() override { started = true; }
    void clear() override { started = false; }
    void addBlock(const char *data, int length, int, int, int, int) override
    {
        bytes += length;
        for (int i = 0; i + 1 < length; i += 2)
        {
            // Samples are 16 bits, low byte first. The casts to unsigned char keep a low byte of
            // 0x80 or more from spreading its sign over the high one: 0x40, 0x1F gives 0x1F40,
            // which is 8000.
            int16_t sample = static_cast<int16_t>(static_cast<unsigned char>(data[i]) |
                                                  (static_cast<unsigned char>(data[i + 1]) << 8));
            // Only positive peaks count, which is enough to tell a tone from silence, where this
            // stays 0.
            loudest = std::max<int16_t>(loudest, sample);
        }
    }
    int64_t getPlayedTime() override { return 0; }
};

struct RecordedBuilder : IPCMStreamBuilder
{
    bool stereo = false;
    int frequency = 0, bits = 0;
    // A share of the latest stream is kept here, so its counts can still be read after the
    // playback that used it is over.
    std::shared_ptr<RecordedStream> stream;
    void update() override {}
    void setStereo(bool value) override { stereo = value; }
    void setFrequency(int value) override { frequency = value; }
    void setBits(int value) override { bits = value; }
    std::shared_ptr<IPCMStream> createStream() override
    {
        stream = std::make_shared<RecordedStream>();
        return stream;
    }
};

const std::vector<unsigned char> &oneSecondVideo()
{
    // Encoding happens once, on the first call, and the tests of the process share the result. An
    // empty vector means the encoders could not make it.
    static const std::vector<unsigned char> bytes = videotest::makeTestVideo(videotest::VideoRecipe{});
    return bytes;
}

class EngineVideo : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(oneSecondVideo().empty()) << "FFmpeg's WMV encoders are missing";
        files.files["Data/Videos/logo.wmv"] = oneSecondVideo();
        // This file exists but cannot be played, unlike none.wmv below, which is not in the file
        // source at all; the engine answers the two differently.
        files.files["Data/Videos/broken.wmv"] = {1, 2, 3, 4, 5, 6, 7, 8};
        // The clock must stand still before a video is loaded, so that a test can write each
        // moment as 5000 plus the milliseconds since the start.
        win::setManualTime(5000);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed, and then no engine was made.
        if (engine != nullptr)
            engine->release();
        // The clock and the environment variable belong to the whole process, so both are put back
        // for the tests that follow.
        win::clearManualTime();
        unsetenv("VARN_RENDERER");
    }
    void makeEngine(const char *renderer)
    {
        setenv("VARN_RENDERER", renderer, 1);
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
        engine->setWindowClassName("VarnVovodVideoTest");
        engine->setWindowTitle("VarnVovodVideoTest");
        ASSERT_TRUE(engine->createWindowedRenderer(64, 48, false)) << engine->getErrorString();
    }
    // The colour in the middle of the screen with the video over all of it.
    std::vector<int> shownColour(IVrell3D_Video *video)
    {
        IVrell3D_Scene *scene = engine->getScene();
        // The picture must be handed to the scene before the render, because the screenshot saves
        // the frame that this render makes.
        scene->drawPicture(video->getImage(), 0, 0, 64, 48);
        scene->render(true);
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("varn_video_shot_" + std::to_string(getpid()) + ".bmp"))
                                     .string();
        EXPECT_TRUE(engine->saveScreenshot(path.c_str()));
        int w = 0, h = 0, channels = 0;
        unsigned char *shot = stbi_load(path.c_str(), &w, &h, &channels, 3);
        std::filesystem::remove(path);
        if (shot == nullptr)
            return {};
        // Away from the moving bar.
        unsigned char *p = shot + (24 * w + 48) * 3;
        // The pixel is in row 24 and column 48 of the 64 x 48 screen, halfway down and three
        // quarters across. Its channels are copied out before the picture is freed.
        std::vector<int> colour{p[0], p[1], p[2]};
        stbi_image_free(shot);
        return colour;
    }
    // Names the one channel above 150 while the other two are below 100. The wide margins allow
    // for lossy video colours: 200, 40, 30 is 'r', while 200, 120, 30 is '?', as is the empty
    // vector of a failed screenshot.
    static char dominant(const std::vector<int> &c)
    {
        if (c.size() != 3)
            return '?';
        if (c[0] > 150 && c[1] < 100 && c[2] < 100)
            return 'r';
        if (c[1] > 150 && c[0] < 100 && c[2] < 100)
            return 'g';
        if (c[2] > 150 && c[0] < 100 && c[1] < 100)
            return 'b';
        return '?';
    }

    // The engine gets the addresses of the file source and the logger, so both must outlive it;
    // TearDown releases it before they are destroyed.
    MemoryFiles files;
    QuietLogger logger;
    IVrell3D *engine = nullptr;
};
} // namespace

TEST_F(EngineVideo, PlaysItsPicturesAndSoundToTheEnd)
{
    // Reading colours back from a screenshot needs the renderer that really draws, so this test
    // does not use "null".
    makeEngine("gl");
    RecordedBuilder builder;
    IVrell3D_Video *video = engine->loadVideo("Data/Videos/logo.wmv", &builder, 0);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(builder.stream, nullptr) << "the video has sound";
    EXPECT_EQ(builder.bits, 16);
    EXPECT_EQ(builder.frequency, 22050);
    EXPECT_TRUE(builder.stereo);

    std::string seen;
    // There are two moments for each colour: 0 and 200 fall in red, 520 and 600 in green, 840 and
    // 960 in blue. Collecting letters shows the whole sequence at once when the check fails.
    for (int ms : {0, 200, 520, 600, 840, 960})
    {
        win::setManualTime(5000 + ms);
        video->update();
        EXPECT_FALSE(video->hasEnded()) << ms;
        seen += dominant(shownColour(video));
    }
    EXPECT_EQ(seen, "rrggbb");
    EXPECT_TRUE(builder.stream->started);
    // A full second is 22050 samples x 2 channels x 2 bytes = 88200 bytes, so the check asks for
    // more than 44100.
    EXPECT_GT(builder.stream->bytes, 22050 * 2 * 2 / 2) << "half a second of 16-bit stereo at least";
    EXPECT_GT(builder.stream->loudest, 8000) << "the tone, not silence";
    // At 960 ms the video was still running; 1040 ms lies just past its one second, so this update
    // has to end it.
    win::setManualTime(5000 + 1040);
    video->update();
    EXPECT_TRUE(video->hasEnded());
    video->release();
}

TEST_F(EngineVideo, LoopingStartsAgainAndBadFilesAreStills)
{
    makeEngine("null");
    IVrell3D_Video *video = engine->loadVideo("Data/Videos/logo.wmv", nullptr, 1);
    ASSERT_NE(video, nullptr);
    // Steps of 40 ms up to 3000 take the clock through three lengths of the video, so it must
    // start again more than once.
    for (int ms = 0; ms <= 3000; ms += 40)
    {
        win::setManualTime(5000 + ms);
        video->update();
    }
    EXPECT_FALSE(video->hasEnded()) << "a looping video never ends";
    video->release();

    IVrell3D_Video *still = engine->loadVideo("Data/Videos/broken.wmv", nullptr, 0);
    ASSERT_NE(still, nullptr);
    // A file that cannot be played still gives a video object, one that has ended from the start,
    // so the caller must release it like any other. Only a missing file gives null.
    EXPECT_TRUE(still->hasEnded());
    ASSERT_EQ(logger.lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the line and leaves the reason after it open.
    EXPECT_EQ(logger.lines[0].rfind("Vrell3D::loadVideo - Cannot play Data/Videos/broken.wmv", 0), 0u);
    still->release();
    EXPECT_EQ(engine->loadVideo("Data/Videos/none.wmv", nullptr, 0), nullptr);
}

// A picture wider than 4096 would be held as RGBA at whatever size the file
// claims: such a video shows as a still, with the reason.
// The limit and its line are ours.
TEST_F(EngineVideo, APictureWiderThanTheLimitIsAStill)
{
    makeEngine("null");
    videotest::VideoRecipe wide;
    // The width is 16 above the limit of 4096 and the height far below it, so the width alone
    // decides. One frame without a tone keeps the encoding short.
    wide.width = 4112;
    wide.height = 16;
    wide.frames = 1;
    wide.tone = false;
    const std::vector<unsigned char> bytes = videotest::makeTestVideo(wide);
    ASSERT_FALSE(bytes.empty()) << "the encoder made no such video";
    files.files["Data/Videos/wide.wmv"] = bytes;
    IVrell3D_Video *still = engine->loadVideo("Data/Videos/wide.wmv", nullptr, 0);
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->hasEnded());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_NE(logger.lines[0].find("Cannot play Data/Videos/wide.wmv"), std::string::npos) << logger.lines[0];
    EXPECT_NE(logger.lines[0].find("picture larger than 4096 x 4096"), std::string::npos) << logger.lines[0];
    still->release();
}

TEST_F(EngineVideo, BlockingPlaybackDrawsEachFrameAndStopsForAClose)
{
    makeEngine("null");
    RecordedBuilder builder;
    engine->playVideo("Data/Videos/logo.wmv", &builder);
    // The test does not move the clock during the call, yet it must stand at 6000 or later on
    // return: the start at 5000 plus the second played.
    EXPECT_GE(win::timeGetTime(), 5000u + 1000u) << "it played the second through";
    ASSERT_NE(builder.stream, nullptr);
    EXPECT_GT(builder.stream->bytes, 0);
    bool drewVideo = false;
    // The frame record outlives the playback, and a video's picture is found in it by "video;" and
    // the file name.
    for (const Vrell3D_DrawCall &call : engine->getScene()->getLastFrameDrawCalls())
        drewVideo = drewVideo || call.name == "video;Data/Videos/logo.wmv";
    EXPECT_TRUE(drewVideo);

    // A close asked for while it plays ends it and stays for the game.
    const uint32_t before = win::timeGetTime();
    // The message is posted before playback starts, so it is already waiting when the blocking
    // call begins.
    win::PostMessage(engine->getWindowHandle(), win::WM_CLOSE, 0, 0);
    engine->playVideo("Data/Videos/logo.wmv", nullptr);
    // A full playback would take 1000 ms of this clock, so less than 100 shows that the close cut
    // it short.
    EXPECT_LT(win::timeGetTime() - before, 100u);
    win::MSG message;
    ASSERT_TRUE(win::PeekMessage(&message, engine->getWindowHandle()));
    EXPECT_EQ(message.message, win::WM_CLOSE);
    // This call has only to return: with no file there is nothing to wait for.
    engine->playVideo("Data/Videos/none.wmv", nullptr);
}
