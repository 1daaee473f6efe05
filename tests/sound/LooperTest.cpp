// The sound looper's slots, phases and keys.
#include "SoundFixture.h"
#include "sound/SoundLooper.h"

namespace
{

// Drives a SoundLooper over the fixture's mixer and recorder. The looper moves only when run is
// called, so each test sets the timer, runs, and then reads the state.
class LooperTest : public SoundFixture
{
  protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        start();
        // Three different files, loaded in this order, so a recorded call shows which phase it
        // belongs to: the loop is sample#2.
        startSample = mixer->loadSample("sounds/beep.wav", false);
        loopSample = mixer->loadSample("sounds/boop.wav", false);
        endSample = mixer->loadSample("music/one.ogg", false);
        looper = std::make_unique<sfx::SoundLooper>(mixer.get());
        // Drops the calls made while loading, so the recorded text starts with the test's own
        // sounds.
        recorder->calls.clear();
    }
    // The samples go with the backend that made them.
    void TearDown() override
    {
        // The looper goes first, as it was given plain pointers to the samples and to the mixer.
        looper.reset();
        startSample.reset();
        loopSample.reset();
        endSample.reset();
        SoundFixture::TearDown();
    }
    // Any of the three samples may be null to leave out that phase. The looper writes the new
    // sound's key into the member key, so a test that needs an earlier key has to copy it before
    // the next call. The 3 is the priority seen in the recorded calls.
    int play(sfx::SoundSample *a, sfx::SoundSample *b, sfx::SoundSample *c, int startMs, int loopMs,
             int endMs, bool ambient = false)
    {
        return looper->playLoopedSound(a, b, c, startMs, loopMs, endMs, 10, 0, 0, key, 0, 100.0f, 3, ambient);
    }
    // Runs the looper at each of the times, and returns the states.
    std::vector<int> runAt(int slot, std::initializer_list<int> times)
    {
        std::vector<int> states;
        for (int t : times)
        {
            // The times are absolute and advance takes a difference, so the list must be in rising
            // order.
            advance(t - Timer::getTime());
            looper->run();
            states.push_back(looper->getState(slot));
        }
        return states;
    }
    std::shared_ptr<sfx::SoundSample> startSample, loopSample, endSample;
    std::unique_ptr<sfx::SoundLooper> looper;
    int key = -1;
};

TEST_F(LooperTest, PhasesFollowTheirTimes)
{
    int slot = play(startSample.get(), loopSample.get(), endSample.get(), 100, 200, 50);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(looper->getState(slot), 1);
    EXPECT_EQ(recorder->callText(), ""); // nothing sounds before the first run
    // State 1 waits for the first run, 2 is the start phase, 3 the loop, 4 the end phase and 0 a
    // free slot. With 100, 200 and 50 ms the phases end at 100, 300 and 350. A phase still holds
    // at its end time and changes 1 ms later.
    EXPECT_EQ(runAt(slot, {0, 100, 101, 300, 301, 350, 351}), (std::vector<int>{2, 2, 3, 3, 4, 4, 0}));
    EXPECT_EQ(recorder->getPlayingCount(), 0); // each phase stopped when it ended
}

TEST_F(LooperTest, APhaseStartsLoopingAtItsPlace)
{
    int slot = play(nullptr, loopSample.get(), nullptr, 0, 500, 0);
    looper->run();
    EXPECT_EQ(looper->getState(slot), 3); // no start sample: straight to the loop
    int channel = looper->getChannel(slot);
    const std::string ch = std::to_string(channel);
    // The order keeps the sound from being heard in the wrong place: it starts paused and at
    // volume 0, gets its position, then its real volume and frequency, and is released from pause
    // last.
    EXPECT_EQ(recorder->callText(), "FSOUND_PlaySoundEx(-1, sample#2, null, 1) = " + ch +
                                        "\nFSOUND_SetPriority(" + ch + ", 3)\nFSOUND_SetLoopMode(" + ch +
                                        ", 2)\nFSOUND_SetVolume(" + ch + ", 0)\nFSOUND_3D_SetAttributes(" +
                                        ch + ", 1 0 0, 0 0 0)\nFSOUND_SetVolume(" + ch +
                                        ", 252)\nFSOUND_SetFrequency(" + ch +
                                        ", 44100)\nFSOUND_SetPaused(" + ch + ", 0)\n");
}

// Each call moves the end of the loop to 100 ms from the current time. Without the calls this loop
// would be over after its first 100 ms.
TEST_F(LooperTest, KeepAliveExtendsTheLoopThenTheEndPlaysOut)
{
    int slot = play(nullptr, loopSample.get(), endSample.get(), 0, 100, 50);
    looper->run();
    for (int t = 50; t <= 1000; t += 50)
    {
        advance(50);
        // Called before run, so the later end is in place when the looper checks it.
        EXPECT_TRUE(looper->continueLoopedSound(slot, key, 100));
        looper->run();
        ASSERT_EQ(looper->getState(slot), 3) << t;
    }
    // The calls stop at 1000: the loop ends at 1100, the end phase at 1150.
    EXPECT_EQ(runAt(slot, {1100, 1101, 1150, 1151}), (std::vector<int>{3, 4, 4, 0}));
    // The slot is free by now, so there is nothing left to extend.
    EXPECT_FALSE(looper->continueLoopedSound(slot, key, 100));
}

TEST_F(LooperTest, StopsWithAndWithoutTheEndPhase)
{
    int slot = play(startSample.get(), loopSample.get(), endSample.get(), 100, 1000, 50);
    looper->run();
    looper->stopLoopedSound(slot, key, false); // during the start phase
    // A stop that allows the end phase lets the start phase play to its 100 ms, skips the 1000 ms
    // loop, and then plays the end for 50 ms, up to 150.
    EXPECT_EQ(runAt(slot, {100, 101, 150, 151}), (std::vector<int>{2, 4, 4, 0}));

    int oldKey = key;
    int next = play(nullptr, loopSample.get(), nullptr, 0, 1000, 0);
    looper->run();
    // With true the sound stops inside the call: the slot is free and the channel silent without
    // another run.
    looper->stopLoopedSound(next, key, true);
    EXPECT_FALSE(looper->isLoopedSoundPlaying(next, key));
    EXPECT_EQ(recorder->getPlayingCount(), 0);
    EXPECT_NE(key, oldKey);

    // A freed slot handed out again refuses its old owner.
    for (int i = 0; i < sfx::SoundLooper::slotCount - 1; ++i)
        play(nullptr, loopSample.get(), nullptr, 0, 1000, 0);
    // Slots are handed out in turn, so the one just freed comes up last. The 127 plays above fill
    // the others, and this one gets it back.
    int reused = play(nullptr, loopSample.get(), nullptr, 0, 1000, 0);
    EXPECT_EQ(reused, next);
    log.clear();
    // The slot number is right but the key is not, so the call must leave the running sound alone.
    looper->stopLoopedSound(reused, oldKey, true);
    EXPECT_TRUE(log.contains("SoundLooper::stopLoopedSound - Sound key mismatch.", 2));
    EXPECT_TRUE(looper->isLoopedSoundPlaying(reused, key));
    EXPECT_FALSE(looper->continueLoopedSound(reused, oldKey, 10));
    EXPECT_TRUE(log.contains("SoundLooper::continueLoopedSound - Sound key mismatch.", 4));
}

TEST_F(LooperTest, The129thSoundFindsNoSlot)
{
    // The looper has 128 slots. None of these sounds is ever run: playLoopedSound alone takes a
    // slot.
    for (int i = 0; i < sfx::SoundLooper::slotCount; ++i)
        ASSERT_EQ(play(nullptr, loopSample.get(), nullptr, 0, 1000, 0), i);
    EXPECT_EQ(play(nullptr, loopSample.get(), nullptr, 0, 1000, 0), -1);
    EXPECT_TRUE(log.contains("SoundLooper::playLoopedSound - Too many sounds playing.", 4));
}

TEST_F(LooperTest, PauseLeavesAmbientLoopsUnlessAll)
{
    int effect = play(nullptr, loopSample.get(), nullptr, 0, 1000, 0, false);
    int ambient = play(nullptr, loopSample.get(), nullptr, 0, 1000, 0, true);
    // The channels exist only after the first run, and the pause is read from them.
    looper->run();
    looper->setPaused(true, false);
    EXPECT_TRUE(recorder->getChannel(looper->getChannel(effect))->paused);
    EXPECT_FALSE(recorder->getChannel(looper->getChannel(ambient))->paused);
    looper->setPaused(true, true);
    EXPECT_TRUE(recorder->getChannel(looper->getChannel(ambient))->paused);
}

TEST_F(LooperTest, SilentPhasesKeepTheirTiming)
{
    mixer->setMute(true, false, false);
    int slot = play(startSample.get(), loopSample.get(), nullptr, 100, 100, 0);
    // With effects muted nothing is played, so the phases must follow the timer and not a channel:
    // the start ends after 100, the loop after 200, and with no end sample the slot is freed at
    // once.
    EXPECT_EQ(runAt(slot, {0, 101, 201}), (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(recorder->getPlayingCount(), 0);
}

TEST_F(LooperTest, VolumeAndPositionReachTheCurrentPhase)
{
    int slot = play(nullptr, loopSample.get(), nullptr, 0, 1000, 0);
    // There is no channel yet, so the value waits for the first run. 150 is held to 100, otherwise
    // the volume checked below would be 0.75 and not 0.5.
    looper->setSoundVolume(slot, key, 150); // stored, clamped
    looper->run();
    int channel = looper->getChannel(slot);
    mixer->setListenerPosition(0, 0, 0);
    looper->setSoundPosition(slot, key, 500, 0, 0);
    // The new position reaches the channel only when the mixer updates.
    mixer->update(0);
    EXPECT_EQ(volumeOf(channel), sfx::toLibraryVolume(0.5f));
    looper->setSoundVolume(slot, key, 50);
    mixer->update(0);
    // Half volume times the 0.5 left by the distance gives 0.25.
    EXPECT_EQ(volumeOf(channel), sfx::toLibraryVolume(0.25f));
}

} // namespace
