// The sound library over the recording backend: start-up calls, reverb
// presets, the failsafe of broken samples, streams and resuming.
#include "SoundFixture.h"

namespace
{

using SoundLibTest = SoundFixture;

// Runs the start-up four times, each on a backend of its own, and compares the full list of
// library calls. Presets are read only when hardware is on, EAX is wanted and the device reports
// channels; each of the first three rows lacks one of these.
TEST_F(SoundLibTest, StartUpCallsFollowTheHardwareSettings)
{
    struct Case
    {
        bool useHardware, useEax;
        // What the device could offer, against hardwareReported, what the library is told after
        // start-up. They differ in the first row, where 16 channels exist but a maximum of 0 was
        // set.
        int hardwareOnDevice;
        const char *maxHardwareCall;
        int hardwareReported;
        bool presetsLoaded;
    };
    const Case cases[] = {
        {false, true, 16, "FSOUND_SetMaxHardwareChannels(0)", 0,
         false}, // hardware off: told 0 whatever the option
        {true, false, 16, "FSOUND_SetMaxHardwareChannels(24)", 16, false},
        {true, true, 0, "FSOUND_SetMaxHardwareChannels(24)", 0, false}, // EAX wanted, no 3D channels
        {true, true, 16, "FSOUND_SetMaxHardwareChannels(24)", 16, true},
    };
    // Present in every case, so a preset count of 0 means the file was not used, not that it was
    // missing.
    soundFiles().files["Data/Ambient/environment.txt"] = "hall\n{\nroom = -500\n}\n";
    for (const Case &c : cases)
    {
        // Replaces the backend of the case before and the fixture's own, so recorder must not be
        // used in this test.
        auto *backend = static_cast<fsound::RecordingSound *>(
            fsound::setBackend(std::make_unique<fsound::RecordingSound>()));
        backend->hardware3DChannels = c.hardwareOnDevice;
        sfx::SoundLib soundLib;
        soundLib.setMixingParameters(22050, 24);
        // Both sets of parameters must be given before init(), which passes them on. The 8 and 24
        // come back as the minimum and maximum of hardware channels.
        soundLib.setHardwareParameters(c.useHardware, c.useEax, 8, 24);
        log.clear();
        ASSERT_TRUE(soundLib.init(nullptr));
        // The order matters as much as the calls: FMOD takes output, window, channel limits and
        // speaker mode before FSOUND_Init, while the rolloff and the number of channels come after
        // it. Drivers are listed under one output, then the output is set again for the real
        // start.
        std::string expected = std::string("FSOUND_SetOutput(2)\n"
                                           "FSOUND_GetNumDrivers() = 1\n"
                                           "FSOUND_GetDriverCaps(0) = 0x2\n"
                                           "FSOUND_GetDriverName(0) = Recorded output\n"
                                           "FSOUND_SetOutput(-1)\n"
                                           "FSOUND_SetHWND(null)\n"
                                           "FSOUND_SetMinHardwareChannels(8)\n") +
                               c.maxHardwareCall +
                               "\nFSOUND_SetSpeakerMode(4)\n"
                               "FSOUND_Init(22050, 24, 0) = 1\n"
                               "FSOUND_3D_SetRolloffFactor(0)\n"
                               "FSOUND_GetNumHWChannels() = " +
                               std::to_string(c.hardwareReported) + "\n";
        // These two queries belong to loading the presets and so appear in the last case only. The
        // recorder answers -1 for the output, which brings the DSOUND message checked below.
        if (c.presetsLoaded)
            expected += "FSOUND_GetOutput() = -1\nFSOUND_GetDriver() = 0\n";
        EXPECT_EQ(backend->callText(), expected);
        EXPECT_TRUE(log.contains("Driver 0(Recorded output) -- supports EAX", 4));
        EXPECT_TRUE(
            log.contains("Hardware sound channels initialized: " + std::to_string(c.hardwareReported)));
        EXPECT_EQ(soundLib.getPresetCount(), c.presetsLoaded ? 1 : 0);
        EXPECT_EQ(log.contains("Does not use DSOUND!"), c.presetsLoaded);
        // Closes on this case's backend, before the next round replaces it.
        soundLib.close();
    }
}

TEST_F(SoundLibTest, FailedStartLeavesTheLibraryClosed)
{
    recorder->initSucceeds = false;
    // Capabilities of 0 turn the driver message into "does NOT support EAX", against the 0x2 of
    // the default driver. The message appears although the start fails, since drivers are listed
    // before FSOUND_Init.
    recorder->drivers = {{"", 0}};
    recorder->drivers[0].name = "Quiet";
    sfx::SoundLib soundLib;
    EXPECT_FALSE(soundLib.init(nullptr));
    EXPECT_TRUE(log.contains("Driver 0(Quiet) -- does NOT support EAX"));
    // After a failed start both loaders give null for files that do exist.
    EXPECT_EQ(soundLib.loadSample("sounds/beep.wav"), nullptr);
    EXPECT_EQ(soundLib.createStream("music/one.ogg"), nullptr);
    recorder->calls.clear();
    soundLib.close();
    EXPECT_EQ(recorder->callText(), ""); // nothing to close
}

TEST_F(SoundLibTest, ReverbAreasByPresetAliasOrNot)
{
    // Each preset gives only some of its values. hall has one good value and one that is no
    // number, and cave sets nothing but its environment, so the rest must come from the defaults.
    soundFiles().files["Data/Ambient/environment.txt"] = "hall\n{\nroom = -500\ndecay_time = broken\n}\n"
                                                         "cave\n{\nenvironment = 8\n}\n";
    // One alias leads to a preset, the other to a name no preset has.
    soundFiles().files["Data/Ambient/environment_aliases.txt"] = "big_room = hall\nlost = nowhere\n";
    // Must be set before init(), as the presets are loaded there and only when the device has
    // channels.
    recorder->hardware3DChannels = 16;
    lib = std::make_unique<sfx::SoundLib>();
    lib->setHardwareParameters(true, true, 16, 32);
    ASSERT_TRUE(lib->init(nullptr));
    ASSERT_EQ(lib->getPresetCount(), 2);
    lib->setReverbArea("big_room");
    ASSERT_NE(recorder->getReverb(), nullptr);
    EXPECT_EQ(recorder->getReverb()->Room, -500);
    EXPECT_FLOAT_EQ(recorder->getReverb()->DecayTime, 1.49f); // does not convert: the default
    // Reflections and Flags are not in the file at all, so they show the defaults of a preset.
    EXPECT_EQ(recorder->getReverb()->Reflections, -2602);
    EXPECT_EQ(recorder->getReverb()->Flags, 0x33Fu);
    lib->setReverbArea("cave"); // a preset's own name needs no alias
    EXPECT_EQ(recorder->getReverb()->Environment, 8);
    log.clear();
    // A broken alias is reported by the name the caller gave, lost, not by its target nowhere.
    lib->setReverbArea("lost");
    lib->setReverbArea("unknown");
    EXPECT_TRUE(log.contains("Sound reverb area not found: lost", 2));
    EXPECT_TRUE(log.contains("Sound reverb area not found: unknown", 2));
}

TEST_F(SoundLibTest, WithoutHardwareChannelsEveryAreaWarns)
{
    // hall is in the file, but without hardware channels the presets are not loaded. The name is
    // therefore unknown like any other, and no reverb reaches the library.
    soundFiles().files["Data/Ambient/environment.txt"] = "hall\n{\nroom = -500\n}\n";
    lib = std::make_unique<sfx::SoundLib>();
    lib->setHardwareParameters(true, true, 16, 32);
    ASSERT_TRUE(lib->init(nullptr));
    lib->setReverbArea("hall");
    EXPECT_TRUE(log.contains("Sound reverb area not found: hall", 2));
    EXPECT_EQ(recorder->getReverb(), nullptr);
}

// A sample that fails to load is remembered by name, and later tries return null without a library
// call. One successful load of another sample forgets the failures, after which the broken one is
// tried again.
TEST_F(SoundLibTest, BrokenSamplesAreNotRetriedUntilAnotherLoads)
{
    start(false);
    EXPECT_EQ(lib->loadSample("sounds/broken.wav"), nullptr);
    EXPECT_TRUE(log.contains("SoundLib::loadSample - Sound sample loading failure: sounds/broken.wav", 2));
    // Clears the first, real attempt, so that the empty call text below speaks for the second one
    // only.
    recorder->calls.clear();
    EXPECT_EQ(lib->loadSample("sounds/broken.wav"), nullptr);
    EXPECT_TRUE(
        log.contains("SoundLib::loadSample - Failsafe, this sample needs to be fixed: sounds/broken.wav", 1));
    EXPECT_EQ(recorder->callText(), ""); // no library call at all
    EXPECT_FALSE(log.contains("DON'T IGNORE THIS"));
    for (bool developer : {false, true})
    {
        // The flag is captured by value, since the library keeps the function beyond this round of
        // the loop.
        lib->setDeveloperProfileCheck([developer] { return developer; });
        log.clear();
        EXPECT_EQ(lib->loadSample("sounds/broken.wav"), nullptr);
        EXPECT_EQ(log.contains("SoundLib::loadSample - DON'T IGNORE THIS - FIX IT!!!", 1), developer);
    }

    // The caller owns a loaded sample. This one is freed at the end of the test body, before
    // TearDown closes the library.
    std::unique_ptr<sfx::SoundLibSample> good(lib->loadSample("sounds/beep.wav"));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->lengthMs, 100);
    EXPECT_EQ(good->fileName, "sounds/beep.wav");
    recorder->calls.clear();
    EXPECT_EQ(lib->loadSample("sounds/broken.wav"), nullptr); // tried again
    // Exactly one call shows that the file went to the library again instead of being stopped by
    // the failsafe.
    EXPECT_EQ(recorder->takeCalls("FSOUND_Sample_Load").size(), 1u);
}

TEST_F(SoundLibTest, MissingSamplesAreAlwaysTriedAndWarnOnlyWhenAsked)
{
    LoggedWorkingDir dir; // a fresh log: capture it anew
    // Hides the fixture's log on purpose; checks in this test read the new one.
    LogCapture log;
    game::GameOptionManager::getInstance()->load();
    start(false);
    // The second true shows two things: the option is read at each load, and a missing file is not
    // remembered as broken, or the third try would meet the failsafe.
    for (bool warn : {true, false, true})
    {
        game::GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_SOUND_MISSING_WARNING,
                                                                      warn);
        log.clear();
        EXPECT_EQ(lib->loadSample("sounds/missing.wav"), nullptr);
        EXPECT_EQ(log.contains("SoundLib::loadSample - Sound sample not found: sounds/missing.wav", 2), warn);
        EXPECT_FALSE(log.contains("Failsafe"));
    }
    // A file that exists but holds nothing gives null too, without counting as a loading failure.
    soundFiles().files["sounds/empty.wav"] = "";
    EXPECT_EQ(lib->loadSample("sounds/empty.wav"), nullptr);
    EXPECT_FALSE(log.contains("loading failure"));
    // The library goes before the option manager that its loads consult. TearDown then finds lib
    // empty and skips its close.
    lib->close();
    lib.reset();
    game::GameOptionManager::cleanInstance();
}

TEST_F(SoundLibTest, StreamsOpenPausedAndOnlyWhenTheFileExists)
{
    start(false);
    EXPECT_EQ(lib->createStream("music/none.ogg"), nullptr);
    EXPECT_EQ(recorder->callText(), ""); // not even asked
    // Opened and at once played paused, the last argument of PlayEx being 1, so the stream has a
    // channel before it is heard.
    std::unique_ptr<sfx::SoundStream> stream(lib->createStream("music/one.ogg"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(recorder->callText(), "FSOUND_Stream_Open(music/one.ogg, 0, 0, 0) = stream#1\n"
                                    "FSOUND_Stream_PlayEx(-1, stream#1, null, 1) = " +
                                        std::to_string(stream->channel) + "\n");
    recorder->calls.clear();
    // The two volumes multiply: 0.5 * 255 = 127.5 becomes 127, then 0.5 * 0.5 * 255 = 63.75
    // becomes 63.
    stream->setVolume(0.5f);
    stream->setTypeVolume(0.5f);
    // Stopping pauses and rewinds to 0 but keeps the channel. It still counts as playing, so
    // hasEnded() stays false until the channel really finishes.
    stream->stop();
    EXPECT_FALSE(stream->hasEnded());
    const std::string ch = std::to_string(stream->channel);
    EXPECT_EQ(recorder->callText(true), "FSOUND_SetVolume(" + ch + ", 127)\n" + "FSOUND_SetVolume(" + ch +
                                            ", 63)\n" + "FSOUND_SetPaused(" + ch + ", 1)\n" +
                                            "FSOUND_Stream_SetTime(stream#1, 0)\n" + "FSOUND_IsPlaying(" +
                                            ch + ") = 1\n");
    recorder->finish(stream->channel);
    EXPECT_TRUE(stream->hasEnded());
}

TEST_F(SoundLibTest, ResumeLeavesRunningChannelsAlone)
{
    start(false);
    std::unique_ptr<sfx::SoundLibSample> sample(lib->loadSample("sounds/beep.wav"));
    // Set before the sound plays, so the first resume has to apply it: 22050 * 2 = 44100.
    lib->setFrequencyFactor(2.0f);
    int channel = lib->playSample(sample.get(), 7);
    ASSERT_GE(channel, 0);
    recorder->calls.clear();
    lib->resumeSound(channel);
    // The second resume asks whether the channel is paused, hears 0 and does nothing more. Setting
    // the frequency again would override a change made while the sound runs.
    lib->resumeSound(channel);
    const std::string ch = std::to_string(channel);
    EXPECT_EQ(recorder->callText(true), "FSOUND_GetPaused(" + ch + ") = 1\nFSOUND_SetFrequency(" + ch +
                                            ", 44100)\nFSOUND_SetPaused(" + ch + ", 0)\nFSOUND_GetPaused(" +
                                            ch + ") = 0\n");
    // Channel numbers below 0 are accepted everywhere: stopSound hands the number back, setVolume
    // gives 0 and isPlaying false.
    EXPECT_EQ(lib->stopSound(-5), -5);
    EXPECT_EQ(lib->setVolume(-1, 1.0f), 0);
    EXPECT_FALSE(lib->isPlaying(-1));
}

TEST_F(SoundLibTest, LibraryVolumesTruncateAndClamp)
{
    struct Case
    {
        float volume;
        int expected;
    };
    // 0.5 * 255 = 127.5 is cut to 127, not rounded to 128, and values outside 0 to 1 are clamped.
    // NaN needs care of its own, because it fails every comparison and its conversion to int is
    // undefined.
    const Case cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 127}, {2.0f, 255}, {-1.0f, 0}, {std::nanf(""), 0}};
    for (const Case &c : cases)
        EXPECT_EQ(sfx::toLibraryVolume(c.volume), c.expected) << c.volume;
}

} // namespace
