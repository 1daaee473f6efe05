// The mixer's samples, sounds and volumes, and the three mended faults:
// samples held while in use, speed factors from the base frequency, and
// fades of no length.
#include "SoundFixture.h"
#include "sound/SoundLooper.h"

namespace
{

// Plays one short sample through the mixer and reads the result from the recorder's channels. A
// sound begins paused at volume 0, and giving it a position sets the volume and starts it;
// mixer->update then follows the listener and notices sounds that have ended. Samples are shared
// between the cache, the tests and a looper, so the tests also watch when the last holder lets go.
// All volumes are at 100, which makes 255 the full channel volume.
class SoundMixerTest : public SoundFixture
{
  protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        start();
        mixer->setVolume(100, 100, 100, 100, 100);
        beep = mixer->loadSample("sounds/beep.wav", false);
        // A fatal failure in SetUp keeps the test body from running, so tests may use beep
        // unchecked.
        ASSERT_NE(beep, nullptr);
        recorder->calls.clear();
    }
    // The sample goes with the backend that made it.
    void TearDown() override
    {
        beep.reset();
        SoundFixture::TearDown();
    }
    std::shared_ptr<sfx::SoundSample> beep;
};

// One sample may play five times at once. The count goes up with each play and comes down only
// when update() finds the channel finished, so finishing alone does not make room.
TEST_F(SoundMixerTest, SixthPlayOfOneSampleIsRefused)
{
    int first = mixer->playSoundEffect(beep.get(), false, 100.0f, 5);
    ASSERT_GE(first, 0);
    const std::string ch = std::to_string(first);
    EXPECT_EQ(recorder->callText(), "FSOUND_PlaySoundEx(-1, sample#1, null, 1) = " + ch + "\n" +
                                        "FSOUND_SetPriority(" + ch + ", 5)\n" + "FSOUND_SetLoopMode(" + ch +
                                        ", 1)\n" + "FSOUND_SetVolume(" + ch + ", 0)\n");
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(mixer->playSoundEffect(beep.get(), false, 100.0f, 5), 0);
    EXPECT_EQ(sfx::SoundMixer::lastPlayError, 0);
    recorder->calls.clear();
    EXPECT_EQ(mixer->playSoundEffect(beep.get(), false, 100.0f, 5), -1);
    EXPECT_EQ(sfx::SoundMixer::lastPlayError, 1);
    EXPECT_EQ(recorder->callText(), ""); // refused before the library is asked
    EXPECT_EQ(beep->playCount, 5);

    recorder->finish(first);
    mixer->update(0);
    EXPECT_EQ(beep->playCount, 4);
    EXPECT_GE(mixer->playSoundEffect(beep.get(), false, 100.0f, 5), 0);
    // A null sample has an error number of its own, 2, apart from the 1 of too many plays.
    EXPECT_EQ(mixer->playSoundEffect(nullptr, false, 100.0f, 5), -1);
    EXPECT_EQ(sfx::SoundMixer::lastPlayError, 2);
    EXPECT_TRUE(log.contains("Tried to play NULL sample.", 2));
}

// The volume falls off evenly with the distance in x and z, and ten units of position make one
// unit of range. At x = 30 the distance is 3 of 10, so 0.7 * 255 = 178.5 becomes 178, and at
// volume 50 it is 89. For x = 30 and z = 40 the distance is 50, half the range, so 127.
TEST_F(SoundMixerTest, DistanceVolumesInTheHorizontalPlane)
{
    struct Case
    {
        const char *what;
        // Picks the play call below. Speech has no range to pass, and its 60 gives 0.6 * 255 = 153
        // even at x = 500.
        int type; // 0 effect, 1 speech, 2 ambient
        float x, y, z, range;
        int volume;
        int expected;
    };
    const Case cases[] = {
        {"at the listener", 0, 0, 0, 0, 10, 100, 255},
        {"3 of 10 away", 0, 30, 0, 0, 10, 100, 178},
        {"same x and z, high above", 0, 30, 900, 0, 10, 100, 178},
        {"diagonal 5 of 10", 2, 30, 0, 40, 10, 100, 127},
        {"half volume", 0, 30, 0, 0, 10, 50, 89},
        {"beyond range", 0, 200, 0, 0, 10, 100, 0},
        {"range 0", 0, 0, 0, 0, 0, 100, 0},
        {"speech ignores range and place", 1, 500, 0, 0, 0, 60, 153},
    };
    mixer->setListenerPosition(0, 0, 0);
    for (const Case &c : cases)
    {
        int channel = c.type == 1   ? mixer->playSpeech(beep.get(), true)
                      : c.type == 2 ? mixer->playAmbientSound(beep.get(), true, c.range, 1)
                                    : mixer->playSoundEffect(beep.get(), true, c.range, 1);
        ASSERT_GE(channel, 0) << c.what;
        mixer->setSoundPosition(channel, c.x, c.y, c.z, 0, 0, 0, c.volume);
        EXPECT_FALSE(recorder->getChannel(channel)->paused) << c.what; // the position starts it
        // At its volume from the start: a click is over before the next update.
        EXPECT_EQ(volumeOf(channel), c.expected) << c.what << ", as it starts";
        // An update with nothing moved must work out the same volume as the start did.
        mixer->update(0);
        EXPECT_EQ(volumeOf(channel), c.expected) << c.what;
        // Ended before the next row: the table has eight rows, and a sixth play of beep at the
        // same time would be refused.
        mixer->stopSound(channel);
        mixer->update(0);
    }
    EXPECT_EQ(mixer->getPlayingSoundCount(), 0);
}

TEST_F(SoundMixerTest, MutesWaitForTheNextVolumeChange)
{
    int channel = mixer->playSoundEffect(beep.get(), true, 100.0f, 1);
    mixer->setSoundPosition(channel, 0, 0, 0, 0, 0, 0, 100);
    mixer->update(0);
    EXPECT_EQ(volumeOf(channel), 255);
    // New effects and speeches are refused at once, but a sound already running keeps its volume
    // through the next update. It falls silent only after setVolume, although the values given
    // there are the same as before.
    mixer->setMute(true, true, true);
    mixer->update(10);
    EXPECT_EQ(volumeOf(channel), 255);
    EXPECT_EQ(mixer->playSoundEffect(beep.get(), true, 100.0f, 1), -1);
    EXPECT_EQ(mixer->playSpeech(beep.get(), false), -1);
    EXPECT_GE(mixer->playAmbientSound(beep.get(), false, 100.0f, 1), 0); // ambient has no mute
    mixer->setVolume(100, 100, 100, 100);
    mixer->update(20);
    EXPECT_EQ(volumeOf(channel), 0);
}

TEST_F(SoundMixerTest, CacheByNormalisedNameKeepsTheFirstFlag)
{
    // Backslashes become slashes and letters lower case, so both spellings meet in one cache
    // entry. The entry keeps the flag of the first load; the false of the second is ignored.
    auto temporary = mixer->loadSample("Sounds\\BOOP.wav", true);
    auto again = mixer->loadSample("sounds/boop.WAV", false);
    EXPECT_EQ(temporary, again);
    EXPECT_TRUE(again->temporary);
    EXPECT_EQ(again->name, "sounds/boop.wav");
    EXPECT_EQ(again->getLength(), 1000);
    EXPECT_EQ(mixer->loadSample("sounds/missing.wav", false), nullptr);
    EXPECT_EQ(mixer->loadSample(nullptr, false), nullptr);
    EXPECT_TRUE(log.contains("SoundMixer::loadSample - Null filename parameter given.", 1));
    // beep from SetUp and boop. The missing file left no entry.
    EXPECT_EQ(mixer->getCachedSampleCount(), 2);

    int channel = mixer->playSoundEffect(again.get(), false, 10, 1);
    mixer->cleanTemporarySoundCache();
    EXPECT_EQ(mixer->getCachedSampleCount(), 2); // still playing
    recorder->finish(channel);
    // Needed before cleaning: until an update notices the end, the sample still counts as playing.
    mixer->update(0);
    mixer->cleanTemporarySoundCache();
    // beep stays because it is not temporary. boop leaves the cache although this test still holds
    // it, so what spares a sample here is being played, not being held.
    EXPECT_EQ(mixer->getCachedSampleCount(), 1);
}

// A factor is applied to the sound's base frequency and replaces the one before: 22050 * 1.5 =
// 33075, and the same factor again changes nothing. Applied to the current frequency, it would
// climb with each call.
TEST_F(SoundMixerTest, SpeedFactorsStartFromTheBaseFrequency)
{
    int channel = mixer->playSoundEffect(beep.get(), true, 100.0f, 1);
    mixer->setSoundPosition(channel, 0, 0, 0, 0, 0, 0, 100);
    EXPECT_EQ(recorder->getChannel(channel)->frequency, 22050);
    mixer->setFrequencyFactor(1.5f);
    EXPECT_EQ(recorder->getChannel(channel)->frequency, 33075);
    mixer->setFrequencyFactor(1.5f);
    EXPECT_EQ(recorder->getChannel(channel)->frequency, 33075); // not 49613
    // Paused and resumed by a new position: still from the base.
    mixer->setSoundPaused(channel, true);
    mixer->setSoundPosition(channel, 0, 0, 0, 0, 0, 0, 100);
    EXPECT_EQ(recorder->getChannel(channel)->frequency, 33075);
    // A caller's frequency becomes the new base.
    mixer->setSoundFrequency(channel, 10000);
    // The 10000 was set while the factor was 1.5 and is taken as it stands, so a factor of 2 gives
    // 20000.
    mixer->setFrequencyFactor(2.0f);
    EXPECT_EQ(mixer->getSoundFrequency(channel), 20000);
}

TEST_F(SoundMixerTest, CleanCacheSparesSamplesALooperHolds)
{
    sfx::SoundLooper looper(mixer.get());
    int key = -1;
    // The sample is given as the loop phase only. The slot returned and the key name this loop
    // together in the later calls.
    int slot =
        looper.playLoopedSound(nullptr, beep.get(), nullptr, 0, 1000, 0, 0, 0, 0, key, 0, 100.0f, 1, false);
    // The sound gets its channel here, in run().
    looper.run();
    ASSERT_GE(looper.getChannel(slot), 0);
    // Gives up the test's own hold, and the cache gives up its hold in the next call. Only the
    // looper is left, so a free recorded now would mean it plays a sample that is gone.
    beep.reset();
    mixer->cleanSoundCache(); // stops every sound and empties the cache
    EXPECT_EQ(mixer->getCachedSampleCount(), 0);
    EXPECT_TRUE(recorder->takeCalls("FSOUND_Sample_Free").empty());
    // The looper's loop phase goes on with its sample.
    advance(10);
    looper.continueLoopedSound(slot, key, 1000);
    looper.stopLoopedSound(slot, key, false);
    advance(10);
    looper.run();
    looper.stopAll();
    EXPECT_FALSE(looper.isLoopedSoundPlaying(slot, key));
}

TEST_F(SoundMixerTest, SamplesGoWithTheirLastHolder)
{
    {
        sfx::SoundLooper looper(mixer.get());
        int key = -1;
        // Here the sample is the first of the three, and run() is never called: the looper must
        // hold it from this call on, not from its first play.
        looper.playLoopedSound(beep.get(), nullptr, nullptr, 500, 0, 0, 0, 0, 0, key, 0, 100.0f, 1, false);
        beep.reset();
        mixer->cleanSoundCache();
        // Cleared last in the block, so the one free counted below must come from the looper's
        // destructor. A free made earlier would be wiped out and the count would be 0.
        recorder->calls.clear();
    }
    EXPECT_EQ(recorder->takeCalls("FSOUND_Sample_Free").size(), 1u);
}

TEST_F(SoundMixerTest, ListenerAndReverbReachTheLibrary)
{
    // Positions are divided by ten on their way to the library, so 10, 20, 30 arrive as 1, 2, 3.
    // The three ones after them are the velocity, and entry 8 is the last part of the direction 0,
    // 0, 1.
    mixer->setListener(10, 20, 30, 1, 1, 1, 0, 0, 1, 0, 1, 0);
    EXPECT_FLOAT_EQ(recorder->getListener(0), 1.0f);
    EXPECT_FLOAT_EQ(recorder->getListener(2), 3.0f);
    EXPECT_FLOAT_EQ(recorder->getListener(3), 0.0f); // velocities never reach the library
    EXPECT_FLOAT_EQ(recorder->getListener(8), 1.0f);
    // New sounds start at the listener.
    int channel = mixer->playSoundEffect(beep.get(), false, 10.0f, 1);
    // Only the height changes, so the distance stays 0 and the volume full. A sound begun at 0, 0,
    // 0 would be about 31.6 away, 3.16 of a range of 10, and come out near 174.
    mixer->setListenerPosition(10, 0, 30);
    mixer->update(0);
    EXPECT_EQ(volumeOf(channel), 255);
}

TEST_F(SoundMixerTest, StopAllSpeechesLeavesEffects)
{
    int speech = mixer->playSpeech(beep.get(), true);
    int effect = mixer->playSoundEffect(beep.get(), true, 10.0f, 1);
    // Takes effect without an update: the speech's channel is gone at once, and the count of the
    // shared sample falls from 2 to 1.
    mixer->stopAllSpeeches();
    EXPECT_EQ(recorder->getChannel(speech), nullptr);
    EXPECT_NE(recorder->getChannel(effect), nullptr);
    EXPECT_EQ(beep->playCount, 1);
}

} // namespace
