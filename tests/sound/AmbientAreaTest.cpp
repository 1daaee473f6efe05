// Ambient areas: the area file's rules, and the player's fades, ramps and
// random sounds on the recording backend.
#include "SoundFixture.h"
#include "sound/AmbientAreaManager.h"

#include "platform/win/Window.h"

#include <cmath>
#include <csignal>
#include <cstdlib>

namespace
{
using sfx::AmbientAreaManager;
using sfx::AmbientAreaStream;

const char *const areaFile = R"(Outdoor
{
  Default
  {
    Ambient
    {
      file = ambient/wind.wav
      fade_time = 400
      volume = 50
    }
  }
  Field
  {
    type = open
    Ambient
    {
      file = ambient/wind.wav
      volume = 100
    }
    Random
    {
      min_time = 10
      max_time = 10
      volume = 60
      volume_var = 0
      random_panning = 0
      ambient/a.wav
      ambient/b.wav
      ambient/missing.wav
      ambient/c.wav
    }
  }
  VerySpecialSilentArea
  {
    Ambient
    {
      file = ambient/wind.wav
    }
  }
}
Indoor
{
  Hall
  {
    Ambient
    {
      file = ambient/hum.wav
      fade_time = 200
    }
  }
  Quiet
  {
    Ambient
    {
      fade_time = 0
      file = ambient/hum.wav
    }
  }
}
)";

class AmbientArea : public SoundFixture
{
  protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        for (const char *name :
             {"ambient/wind.wav", "ambient/hum.wav", "ambient/a.wav", "ambient/b.wav", "ambient/c.wav"})
            soundFiles().files[name] = toneWav(22050, 2205);
    }
    int streamVolume(const AmbientAreaStream &stream) const
    {
        return stream.getStream() ? volumeOf(stream.getStream()->channel) : -1;
    }
    // The library volume of own volume v under the ambient type volume.
    int expected(const AmbientAreaStream &stream, float v) const
    {
        return sfx::toLibraryVolume(stream.getStream()->typeVolume * v);
    }
};
} // namespace

// A file naming thousands of missing random sounds writes a few lines, not
// one a sound: the first ones by name, the rest counted in one line.
// Outdoor areas that each name that many missing random sounds.
std::string manyAreas(int areas, int sounds)
{
    std::string text = "Outdoor\n{\n";
    for (int area = 0; area < areas; ++area)
    {
        text += "  Area" + std::to_string(area) + "\n  {\n    Random\n    {\n";
        for (int k = 0; k < sounds; ++k)
            text += "      ambient/none_" + std::to_string(area) + "_" + std::to_string(k) + ".wav\n";
        text += "    }\n  }\n";
    }
    return text + "}\n";
}

TEST_F(AmbientArea, ManyMissingRandomFilesAreFolded)
{
    const std::string text = manyAreas(100, 50);
    AmbientAreaManager manager(nullptr);
    manager.loadAreaText(text, "many.txt");
    EXPECT_EQ(log.count("Random ambient file not found: ", 1), 20);
    EXPECT_EQ(log.count("Random ambient file not found: ambient/none_0_0.wav (in many.txt)", 1), 1);
    EXPECT_EQ(log.count("4980 more random ambient files not found: many.txt", 1), 1);
}

// A request to end the program stops the loading of a file of many areas at
// the next area, with a line naming the file (in a child process, which the
// request ends).
TEST_F(AmbientArea, TerminationRequestStopsLoadingAreas)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string text = manyAreas(5000, 2);
    EXPECT_EXIT(
        {
            win::installTerminationHandler();
            std::raise(SIGTERM);
            AmbientAreaManager manager(nullptr);
            manager.loadAreaText(text, "many.txt");
            const bool stopped =
                log.count("Ambient areas loaded up to 0 of 5000: termination requested: many.txt", 3) == 1 &&
                manager.getGroup(sfx::AmbientAreaTypeOutdoor).areas.count("Area0") == 0;
            std::exit(stopped ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AmbientArea, FileRules)
{
    AmbientAreaManager manager(nullptr);
    manager.loadAreaText(areaFile, "areas.txt");
    sfx::AmbientAreaGroup &outdoor = manager.getGroup(1);
    EXPECT_EQ(outdoor.currentArea, "Default");
    const sfx::AmbientAreaDefinition &def = outdoor.areas.at("Default");
    EXPECT_EQ(def.fadeTime, 400);
    EXPECT_FLOAT_EQ(def.volume, 0.5f);
    EXPECT_EQ(def.type, "Default");
    // Without a "Random" group: the file's defaults, no files.
    EXPECT_EQ(def.minTime, 10000);
    EXPECT_EQ(def.maxTime, 60000);
    EXPECT_EQ(def.volumeVariation, 20);
    EXPECT_EQ(def.randomPanning, 20);
    EXPECT_EQ(def.nextDelay, 10000);
    EXPECT_TRUE(def.randomFiles.empty());

    const sfx::AmbientAreaDefinition &field = outdoor.areas.at("Field");
    EXPECT_EQ(field.fadeTime, 100);
    EXPECT_EQ(field.type, "open");
    EXPECT_EQ(field.randomFiles,
              (std::vector<std::string>{"ambient/a.wav", "ambient/b.wav", "ambient/c.wav"}));
    EXPECT_TRUE(log.contains("Random ambient file not found: ambient/missing.wav", 1));

    // The file's silent area gives way to the built-in one.
    const sfx::AmbientAreaDefinition &silent = outdoor.areas.at("VerySpecialSilentArea");
    EXPECT_EQ(silent.fadeTime, 333);
    EXPECT_TRUE(silent.file.empty());
    EXPECT_EQ(manager.getGroup(0).areas.at("VerySpecialSilentArea").fadeTime, 333);

    // Indoor has no "Default"; made on demand an area fades over 1000 ms.
    EXPECT_EQ(log.count("Unable to find default ambient group", 2), 1);
    EXPECT_EQ(manager.getGroup(0).getArea("Nowhere").fadeTime, 1000);
    EXPECT_FLOAT_EQ(manager.getGroup(0).getArea("Nowhere").volume, 1.0f);

    // A missing file: both groups hold the silent area only.
    log.clear();
    manager.loadAreaFile("ambient/none.txt");
    EXPECT_EQ(manager.getGroup(1).areas.size(), 1u);
    EXPECT_EQ(manager.getGroup(0).areas.size(), 1u);
    EXPECT_EQ(log.count("Unable to find default ambient group", 2), 2);
}

TEST_F(AmbientArea, OneFileKeepsOneStreamAndRamps)
{
    start();
    AmbientAreaManager manager(mixer.get());
    manager.loadAreaText(areaFile, "areas.txt");
    manager.playAreaSounds();
    ASSERT_EQ(manager.getAreaStreams().size(), 1u);
    const auto wind = manager.getAreaStreams()[0];
    EXPECT_EQ(streamVolume(*wind), 0);
    manager.update(200);
    // Half of a 400 ms fade-in, of half volume; 500 ms counts 100.
    manager.update(500);
    EXPECT_EQ(streamVolume(*wind), expected(*wind, 0.5f * 0.25f));
    for (int i = 0; i < 3; ++i)
        manager.update(100);
    EXPECT_EQ(wind->getFadeState(), AmbientAreaStream::Playing);

    // Field uses the same file: no new stream, a ramp to full volume.
    manager.setArea(1, "Field");
    ASSERT_EQ(manager.getAreaStreams().size(), 1u);
    EXPECT_EQ(manager.getAreaStreams()[0], wind);
    manager.update(50);
    EXPECT_EQ(streamVolume(*wind), expected(*wind, 0.75f));
    manager.update(50);
    EXPECT_EQ(streamVolume(*wind), expected(*wind, 1.0f));
    // The same name again does nothing.
    manager.setArea(1, "Field");
    EXPECT_EQ(wind->getFadeState(), AmbientAreaStream::Playing);

    // Indoors a new file: the wind fades out over the hall's 200 ms and
    // leaves the list when its fade ends.
    manager.setAreaType(0);
    manager.setArea(0, "Hall");
    ASSERT_EQ(manager.getAreaStreams().size(), 2u);
    EXPECT_EQ(wind->getFadeState(), AmbientAreaStream::FadingOut);
    manager.update(100);
    EXPECT_EQ(manager.getAreaStreams().size(), 2u);
    manager.update(100);
    ASSERT_EQ(manager.getAreaStreams().size(), 1u);
    EXPECT_EQ(manager.getAreaStreams()[0]->getName(), "ambient/hum.wav");

    // A fade time of 0 ends the fade at once.
    manager.setArea(0, "Quiet");
    manager.update(0);
    const AmbientAreaStream &hum = *manager.getAreaStreams()[0];
    EXPECT_FALSE(std::isnan(hum.getVolume()));
    EXPECT_EQ(streamVolume(hum), expected(hum, 1.0f));

    // An unknown area is logged, made on demand, and fades everything out.
    manager.setArea(0, "Cellar");
    EXPECT_TRUE(log.contains("Ambient area not defined: Cellar", 1));
    EXPECT_EQ(manager.getAreaStreams()[0]->getFadeState(), AmbientAreaStream::FadingOut);
    EXPECT_EQ(manager.getAreaStreams()[0]->getFadeTime(), 1000);
}

TEST_F(AmbientArea, FadeOutsAreNeverLengthened)
{
    struct Case
    {
        int firstFade;
        int elapsed;
        int secondFade;
        int wantElapsed;
        int wantTime;
    } cases[] = {
        {500, 250, 2000, 250, 500}, // not lengthened
        {500, 250, 100, 50, 100},   // shortened, keeping its progress
        {500, 0, 500, 0, 500},
    };
    for (const Case &c : cases)
    {
        AmbientAreaStream stream(std::shared_ptr<sfx::SoundStream>(new sfx::SoundStream()), 0.0f, 0.5f);
        stream.fadeOut(c.firstFade);
        stream.update(c.elapsed);
        stream.fadeOut(c.secondFade);
        EXPECT_EQ(stream.getFadeElapsed(), c.wantElapsed) << c.secondFade;
        EXPECT_EQ(stream.getFadeTime(), c.wantTime) << c.secondFade;
    }
    // A fade-in turned round continues from its level.
    AmbientAreaStream area("x", std::shared_ptr<sfx::SoundStream>(new sfx::SoundStream()), 400, 1.0f);
    area.update(100);
    area.fadeOut(1000);
    EXPECT_EQ(area.getFadeElapsed(), 750);
    EXPECT_FLOAT_EQ(area.getVolume(), 0.25f);
    // ...and fadeTo brings a fade-out back in from its level.
    area.fadeTo(200, 1.0f);
    EXPECT_EQ(area.getFadeState(), AmbientAreaStream::FadingIn);
    EXPECT_EQ(area.getFadeElapsed(), 50);
}

// The clamp and its line are ours.
TEST_F(AmbientArea, TimesPastAnHourAreClampedWithALine)
{
    start();
    AmbientAreaManager manager(mixer.get());
    manager.loadAreaText(R"(Outdoor
{
  Default
  {
    Ambient
    {
      file = ambient/wind.wav
      fade_time = 2147483647
    }
    Random
    {
      min_time = -2147483647
      max_time = 2147483647
      ambient/a.wav
    }
  }
}
)",
                         "loud.txt");
    const sfx::AmbientAreaDefinition &area = manager.getGroup(1).areas.at("Default");
    EXPECT_EQ(area.fadeTime, 3600000);
    EXPECT_EQ(area.minTime, 0);
    EXPECT_EQ(area.maxTime, 3600000);
    for (const char *key : {"fade_time", "min_time", "max_time"})
        EXPECT_TRUE(log.contains("loud.txt: ambient area \"Default\": \"" + std::string(key) + "\"", 2)) << key;

    // The random delay stays in its span, draw after draw.
    manager.playAreaSounds();
    for (int i = 0; i < 20; ++i)
    {
        manager.getGroup(1).areas.at("Default").randomElapsed = area.nextDelay + 1;
        manager.update(0);
        ASSERT_EQ(manager.getRandomStreams().size(), 1u);
        EXPECT_GE(area.nextDelay, 0);
        EXPECT_LE(area.nextDelay, 3600000);
        recorder->finish(manager.getRandomStreams()[0]->getStream()->channel);
        manager.update(0);
    }

    // A fade-in of the longest time turned round fades out from its level.
    // Held here too: the manager may let go of a stream that fades out.
    const std::shared_ptr<AmbientAreaStream> wind = manager.getAreaStreams()[0];
    manager.update(100);
    const float before = wind->getVolume();
    wind->fadeOut(2147483647);
    EXPECT_LE(wind->getVolume(), before + 1e-6f);
    manager.update(100);
    EXPECT_LE(wind->getVolume(), before);
    EXPECT_EQ(wind->getFadeState(), AmbientAreaStream::FadingOut);
}

TEST_F(AmbientArea, RandomSoundsInTurnWhileNoneLasts)
{
    start();
    AmbientAreaManager manager(mixer.get());
    manager.loadAreaText(areaFile, "areas.txt");
    manager.setArea(1, "Field");
    manager.playAreaSounds();
    std::vector<std::string> played;
    for (int i = 0; i < 4; ++i)
    {
        manager.update(5);
        EXPECT_TRUE(manager.getRandomStreams().empty());
        manager.update(6);
        ASSERT_EQ(manager.getRandomStreams().size(), 1u);
        const auto &stream = manager.getRandomStreams()[0]->getStream();
        played.push_back(stream->fileName);
        const auto *channel = recorder->getChannel(stream->channel);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->pan, sfx::toLibraryVolume(0.5f)); // centred
        EXPECT_EQ(channel->volume, expected(*manager.getRandomStreams()[0], 60 * 0.01f));
        // While it plays the timer stands still.
        manager.update(100);
        EXPECT_EQ(manager.getRandomStreams().size(), 1u);
        recorder->finish(stream->channel);
        manager.update(0);
        EXPECT_TRUE(manager.getRandomStreams().empty());
    }
    EXPECT_EQ(played,
              (std::vector<std::string>{"ambient/a.wav", "ambient/b.wav", "ambient/c.wav", "ambient/a.wav"}));

    // Disabled: the looping sound plays on, no random sound starts.
    manager.disableAreaSounds();
    for (int i = 0; i < 5; ++i)
        manager.update(100);
    EXPECT_TRUE(manager.getRandomStreams().empty());
    ASSERT_EQ(manager.getAreaStreams().size(), 1u);
    EXPECT_EQ(manager.getAreaStreams()[0]->getFadeState(), AmbientAreaStream::Playing);
    manager.enableAreaSounds();
    EXPECT_EQ(manager.getGroup(1).currentArea, "Field");
    manager.update(20);
    EXPECT_EQ(manager.getRandomStreams().size(), 1u);

    // Faded out for the menu, back on resume.
    manager.fadeOutAreaSounds(500);
    EXPECT_FALSE(manager.isPlaying());
    manager.playAreaSounds();
    EXPECT_EQ(manager.getAreaStreams()[0]->getFadeState(), AmbientAreaStream::FadingIn);
}

TEST_F(AmbientArea, TypeSwitchSetsReverbAndNoMixerPlaysNothing)
{
    start();
    AmbientAreaManager manager(mixer.get());
    manager.loadAreaText(areaFile, "areas.txt");
    manager.setEaxArea(0, "hall");
    manager.setAreaType(0);
    EXPECT_EQ(manager.getAreaType(), 0);
    EXPECT_TRUE(manager.getAreaStreams().empty()); // not playing yet

    AmbientAreaManager silent(nullptr);
    silent.loadAreaText(areaFile, "areas.txt");
    silent.playAreaSounds();
    silent.setArea(1, "Field");
    for (int i = 0; i < 10; ++i)
        silent.update(100);
    EXPECT_TRUE(silent.getAreaStreams().empty());
    EXPECT_TRUE(silent.getRandomStreams().empty());
    EXPECT_EQ(silent.getGroup(1).currentArea, "Field");
}
