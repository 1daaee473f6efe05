// Timed sound events and the volume dips under speech.
#include "SoundFixture.h"

namespace
{

class EventsTest : public SoundFixture
{
  protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        start();
        mixer->setVolume(100, 80, 80, 80, 80);
        beep = mixer->loadSample("sounds/beep.wav", false);
    }
    // The sample goes with the backend that made it.
    void TearDown() override
    {
        beep.reset();
        SoundFixture::TearDown();
    }
    sfx::SoundEvent event(int time, int type, int channel = -1)
    {
        sfx::SoundEvent e;
        e.time = time;
        e.type = type;
        e.channel = channel;
        return e;
    }
    std::shared_ptr<sfx::SoundSample> beep;
};

TEST_F(EventsTest, DueEventsRunInTimeOrder)
{
    int a = mixer->playSoundEffect(beep.get(), true, 10, 1);
    int b = mixer->playSoundEffect(beep.get(), true, 10, 1);
    mixer->setSoundPosition(a, 0, 0, 0, 0, 0, 0, 100);
    mixer->setSoundPosition(b, 0, 0, 0, 0, 0, 0, 100);
    mixer->addSoundEvent(event(200, 3, a));
    mixer->addSoundEvent(event(100, 2, a));
    mixer->addSoundEvent(event(100, 4, b));
    mixer->update(99);
    EXPECT_FALSE(recorder->getChannel(a)->paused);
    mixer->update(100); // both events of time 100
    EXPECT_TRUE(recorder->getChannel(a)->paused);
    EXPECT_EQ(recorder->getChannel(b), nullptr);
    mixer->addSoundEvent(event(50, 3, a)); // already past: runs at the next update
    mixer->update(101);
    EXPECT_FALSE(recorder->getChannel(a)->paused);
}

TEST_F(EventsTest, SpeechEventsHoldTheirSample)
{
    sfx::SoundEvent speech = event(30, 1);
    speech.sample = beep.get();
    speech.volume = 50;
    mixer->addSoundEvent(speech);
    beep.reset();
    mixer->cleanSoundCache(); // the queued event keeps the sample
    recorder->calls.clear();
    mixer->update(30);
    std::vector<std::string> plays = recorder->takeCalls("FSOUND_PlaySoundEx");
    ASSERT_EQ(plays.size(), 1u);
    mixer->update(31);
    EXPECT_EQ(mixer->getPlayingSoundCount(), 1);
}

TEST_F(EventsTest, DipsFadeOverOneSecondOfTimerTime)
{
    mixer->addSoundEvent(event(0, 5));
    mixer->update(0);
    mixer->update(100000); // the update's clock does not move the dip
    EXPECT_FLOAT_EQ(mixer->getTypeVolume(0), 0.8f);
    advance(500);
    mixer->update(100001);
    EXPECT_FLOAT_EQ(mixer->getTypeVolume(0), 0.6f);
    EXPECT_FLOAT_EQ(mixer->getTypeVolume(1), 0.8f); // speech keeps its level
    EXPECT_FLOAT_EQ(mixer->getTypeVolume(2), 0.6f);
    // A restore now starts from the levels reached.
    mixer->addSoundEvent(event(0, 6));
    mixer->update(100002);
    EXPECT_FLOAT_EQ(mixer->getTypeVolume(0), 0.6f);
    advance(500);
    mixer->update(100003);
    EXPECT_FLOAT_EQ(mixer->getTypeVolume(0), 0.7f);
    advance(600);
    mixer->update(100004);
    EXPECT_FLOAT_EQ(mixer->getTypeVolume(3), 0.8f);
}

TEST_F(EventsTest, RestoreWithoutDipReappliesTheBaseVolumes)
{
    int channel = mixer->playSoundEffect(beep.get(), true, 10, 1);
    mixer->setSoundPosition(channel, 0, 0, 0, 0, 0, 0, 100);
    mixer->setMute(true, false, false);
    mixer->update(0);
    EXPECT_EQ(volumeOf(channel), sfx::toLibraryVolume(0.8f));
    mixer->addSoundEvent(event(0, 6));
    mixer->update(1); // the volumes are applied again, with the mute
    EXPECT_FLOAT_EQ(mixer->getTypeVolume(0), 0.8f);
    EXPECT_EQ(volumeOf(channel), 0);
}

} // namespace
