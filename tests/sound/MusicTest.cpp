// Streams and music through the mixer: the music states, cross-fades,
// looping, mutes, streamed sound effects, and fades of no length.
#include "SoundFixture.h"

namespace
{

// Drives music through mixer->update, whose argument is the mixer's clock in milliseconds. All
// volumes start at 100, so a full track reads 255 on its channel.
class MusicTest : public SoundFixture
{
  protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        start();
        mixer->setVolume(100, 100, 100, 100, 100);
    }
    // The stream channel a file was opened on, -1 when it was not.
    int channelOf(const std::string &name)
    {
        std::string opened = "FSOUND_Stream_Open(" + name + ",";
        // The call recorded right after the opening is the one that plays the stream, and its text
        // ends in "= channel". The first match wins, so a test that opens a file twice clears the
        // calls in between.
        for (size_t i = 0; i < recorder->calls.size(); ++i)
            if (recorder->calls[i].rfind(opened, 0) == 0 && i + 1 < recorder->calls.size())
            {
                const std::string &play = recorder->calls[i + 1];
                return std::stoi(play.substr(play.rfind('=') + 2));
            }
        return -1;
    }
    int openCount()
    {
        int count = 0;
        for (const std::string &call : recorder->calls)
            count += call.rfind("FSOUND_Stream_Open", 0) == 0;
        return count;
    }
};

TEST_F(MusicTest, OnlyTheLastQueuedTrackPlays)
{
    EXPECT_TRUE(mixer->isMusicIdle());
    mixer->setMusic("music/one.ogg", 500);
    mixer->setMusic("music/two.ogg", 500);
    // setMusic only queues. The track is opened by the next update, and a later call replaces the
    // one still waiting.
    EXPECT_FALSE(mixer->isMusicIdle()); // queued
    mixer->update(0);
    EXPECT_EQ(openCount(), 1);
    int two = channelOf("music/two.ogg");
    ASSERT_GE(two, 0);
    EXPECT_FALSE(recorder->getChannel(two)->paused);
    EXPECT_EQ(volumeOf(two), 255); // nothing to fade from: full at once
}

TEST_F(MusicTest, CrossFadeAdvancesByAtMost100MsAFrame)
{
    mixer->setMusic("music/one.ogg", 0);
    mixer->update(0);
    int one = channelOf("music/one.ogg");
    mixer->setMusic("music/two.ogg", 1000);
    mixer->update(10);
    int two = channelOf("music/two.ogg");
    EXPECT_EQ(volumeOf(two), 0);
    mixer->update(10010); // 10 s later: counts as 100 ms
    // The step of 10000 ms is cut to 100, so a long frame cannot skip the fade. A fade of 1000 ms
    // divides by 999, one less than its length, which gives about 0.1.
    EXPECT_EQ(volumeOf(two), sfx::toLibraryVolume(100.0f / 999.0f));
    EXPECT_EQ(volumeOf(one), sfx::toLibraryVolume(1.0f - 100.0f / 999.0f));
    // 19 more steps of 100 ms, well past the fade's length.
    for (int t = 10110; t < 12000; t += 100)
        mixer->update(t);
    EXPECT_EQ(volumeOf(two), 255);
    // Faded out: paused, rewound and let go with its last holder.
    EXPECT_EQ(recorder->takeCalls("FSOUND_Stream_SetTime").size(), 1u);
    EXPECT_EQ(recorder->getChannel(one), nullptr);
    EXPECT_FALSE(mixer->isMusicIdle());
}

TEST_F(MusicTest, StopRightAfterQueueingStillStartsTheQueuedTrack)
{
    mixer->setMusic("music/one.ogg", 0);
    mixer->update(0);
    int one = channelOf("music/one.ogg");
    mixer->setMusic("music/two.ogg", 1000);
    // Stopping does not cancel the queued track. It fades out music/one.ogg, and music/two.ogg
    // then has nothing to fade against and starts at full volume.
    mixer->setMusic(nullptr, 1000);
    mixer->update(50);
    int two = channelOf("music/two.ogg");
    EXPECT_EQ(volumeOf(two), 255);                                      // at full volume at once
    EXPECT_EQ(volumeOf(one), sfx::toLibraryVolume(1.0f - 50 / 999.0f)); // fading out
}

TEST_F(MusicTest, StoppingDuringAFadeInFadesOutFromTheLevelReached)
{
    mixer->setMusic("music/one.ogg", 0);
    mixer->update(0);
    mixer->setMusic("music/two.ogg", 1000);
    mixer->update(0);
    for (int t = 100; t <= 300; t += 100)
        mixer->update(t);
    int two = channelOf("music/two.ogg");
    EXPECT_EQ(volumeOf(two), sfx::toLibraryVolume(300 / 999.0f));
    mixer->setMusic(nullptr, 5000);
    mixer->update(300);
    // The level must not jump when the direction turns. 300 ms of the fade-in count as 700 ms of a
    // 1000 ms fade-out, so the volume stays near 0.3. The 5000 asked for is not used, as the
    // running fade keeps its length.
    EXPECT_EQ(volumeOf(two), sfx::toLibraryVolume(1.0f - 700 / 999.0f));
    for (int t = 400; t <= 600; t += 100)
        mixer->update(t);
    // Silence is reached at 600, but the stream is paused and closed only by the update after it.
    EXPECT_EQ(volumeOf(two), 0);
    EXPECT_FALSE(recorder->getChannel(two)->paused);
    mixer->update(700); // its remaining 300 ms are over
    EXPECT_EQ(recorder->getChannel(two), nullptr);
}

// Lengths 0 and 1 would both make a plain division by length - 1 go wrong. The volume holds while
// no time has passed and is complete at the first step that moves the clock.
TEST_F(MusicTest, FadesOfNoLengthFinishAtTheFirstTimeStep)
{
    for (int fade : {0, 1})
    {
        mixer->setMusic("music/one.ogg", 0);
        mixer->update(0);
        mixer->setMusic("music/two.ogg", fade);
        mixer->update(0);
        int two = channelOf("music/two.ogg");
        EXPECT_EQ(volumeOf(two), 0) << fade; // no time has passed
        mixer->update(16);
        EXPECT_EQ(volumeOf(two), 255) << fade;
        mixer->setMusic(nullptr, fade);
        // This repeats the clock value of the update before, so no time passes in it. The two
        // updates after it finish the fade-out and let the stream go.
        mixer->update(16);
        mixer->update(32);
        mixer->update(48);
        EXPECT_TRUE(mixer->isMusicIdle()) << fade;
        recorder->calls.clear();
        mixer->update(64);
    }
}

// While music is muted, setMusic is ignored both for a new track and for a stop, so the old track
// stays open.
TEST_F(MusicTest, MutedMusicNeitherStartsNorStops)
{
    mixer->setMusic("music/one.ogg", 0);
    mixer->update(0);
    int one = channelOf("music/one.ogg");
    mixer->setMute(false, false, true);
    mixer->setMusic("music/two.ogg", 0);
    mixer->setMusic(nullptr, 0);
    mixer->update(10);
    EXPECT_EQ(openCount(), 1);
    EXPECT_EQ(volumeOf(one), 255); // silenced only when the volumes are applied
    // Setting the volumes again applies the mute to the running channel.
    mixer->setVolume(100, 100, 100, 100);
    EXPECT_EQ(volumeOf(one), 0);
}

TEST_F(MusicTest, LoopingStartsAnEndedTrackAgainAtOnce)
{
    mixer->setMusicLooping(true);
    mixer->setMusic("music/one.ogg", 2000);
    mixer->update(0);
    int first = channelOf("music/one.ogg");
    // Needed so that channelOf finds the second opening of the same file and not the first.
    recorder->calls.clear();
    recorder->finish(first);
    mixer->update(20);
    int again = channelOf("music/one.ogg");
    ASSERT_GE(again, 0);
    EXPECT_NE(again, first);
    // The restart ignores the 2000 ms fade the track was queued with.
    EXPECT_EQ(volumeOf(again), 255);

    mixer->setMusicLooping(false);
    recorder->finish(again);
    mixer->update(40);
    EXPECT_TRUE(mixer->isMusicIdle());
}

TEST_F(MusicTest, ATrackThatCannotOpenLeavesTheMixerIdle)
{
    mixer->setMusic("music/missing.ogg", 100);
    mixer->update(0);
    // The failed track must not stay queued, or the mixer would never report idle.
    EXPECT_TRUE(mixer->isMusicIdle());
}

TEST_F(MusicTest, StreamedSoundsPlayUntilTheyEnd)
{
    mixer->setVolume(100, 50, 100, 100);
    mixer->playStreamedSound("music/one.ogg");
    int channel = channelOf("music/one.ogg");
    ASSERT_GE(channel, 0);
    // 0.5 * 0.5 = 0.25.
    EXPECT_EQ(volumeOf(channel), sfx::toLibraryVolume(0.25f)); // the effects volume counts twice
    EXPECT_FALSE(recorder->getChannel(channel)->paused);
    recorder->calls.clear();
    recorder->finish(channel);
    mixer->update(0);
    // takeCalls empties the recording as it reads it, so the count of 1 after the next stop is for
    // the second stream alone.
    EXPECT_EQ(recorder->takeCalls("FSOUND_Stream_Close").size(), 1u); // the last holder let go

    mixer->playStreamedSound("music/two.ogg");
    int two = channelOf("music/two.ogg");
    mixer->stopAllStreamedSounds();
    EXPECT_EQ(recorder->takeCalls("FSOUND_Stream_Close").size(), 1u);
    EXPECT_EQ(recorder->getChannel(two), nullptr);

    mixer->setMute(true, false, false);
    mixer->playStreamedSound("music/two.ogg");
    // With effects muted the file is not even opened.
    EXPECT_EQ(openCount(), 0);
}

TEST_F(MusicTest, AmbientStreamsFollowTheAmbientVolume)
{
    std::shared_ptr<sfx::SoundStream> stream = mixer->loadStream("music/one.ogg", 2);
    ASSERT_NE(stream, nullptr);
    // A loaded stream already has a channel but waits paused until it is started.
    EXPECT_TRUE(recorder->getChannel(stream->channel)->paused);
    mixer->setVolume(50, 100, 100, 100, 40);
    // The first volume is the master and the fifth the ambient one: 0.5 * 0.4 = 0.2.
    EXPECT_EQ(volumeOf(stream->channel), sfx::toLibraryVolume(0.2f));
    stream->setPan(1.0f);
    EXPECT_EQ(recorder->getChannel(stream->channel)->pan, 255);
    EXPECT_EQ(mixer->loadStream(nullptr, 2), nullptr);
    EXPECT_TRUE(log.contains("SoundMixer::loadStream - Null filename parameter given.", 1));
}

} // namespace

#include "sound/SoundMixerData.h"

namespace
{
// Progress is elapsed / (duration - 1), held between 0 and 1: 500 of 1001 is 500 / 1000 = 0.5, and
// 2000 of 1000 stops at 1. For a duration of 1 or less, negative ones included, it is 0 at time 0
// and 1 once any time has passed.
TEST(FadeProgress, ShortFadesNeverDivideByZero)
{
    struct Case
    {
        int elapsed, duration;
        float expected;
    };
    const Case cases[] = {{0, 1000, 0.0f},    {999, 1000, 1.0f}, {500, 1001, 0.5f},
                          {2000, 1000, 1.0f}, {0, 1, 0.0f},      {1, 1, 1.0f},
                          {0, 0, 0.0f},       {5, 0, 1.0f},      {3, -20, 1.0f}};
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(sfx::fadeProgress(c.elapsed, c.duration), c.expected)
            << c.elapsed << "/" << c.duration;
}
} // namespace
