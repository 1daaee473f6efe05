// The interface's sound helpers on the recording backend: the camera gate,
// the error codes, looping definitions on the looper, pausing, and speech
// with a radio effect timed by the mixer's events.
#include "tests/ui/UiTestSupport.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/DirectoryCache.h"
#include "core/LocaleManager.h"
#include "core/StandardPackage.h"
#include "game/Game.h"
#include "platform/engine/IVrell3D.h"
#include "platform/input/InputDevices.h"
#include "platform/sound/recording/RecordingSound.h"
#include "sound/SoundLib.h"
#include "sound/SoundLooper.h"
#include "sound/SoundMixer.h"
#include "tests/core/MemoryPackage.h"
#include "tests/core/TestHelpers.h"
#include "tests/support/LocaleFiles.h"
#include "tests/support/WaveFiles.h"
#include "ui/GameUI.h"
#include "ui/LoopingSoundDefinition.h"

#include <filesystem>
#include <memory>

using ui::GameUI;
using ui::LoopingSoundDefinition;

namespace
{
// Builds the package on the first call and registers it with the file manager, which shares it
// from then on. The static pointer keeps the returned reference valid for the whole run, so files
// added by one test stay there for the next, and SetUp simply overwrites them.
MemoryPackage &soundFiles()
{
    static std::shared_ptr<MemoryPackage> package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 7000);
        return created;
    }();
    return *package;
}

// The first key joins a speech's base name to an effect name: intro_01 gives "radio", and the
// remaining keys carry that name in their prefix. The times are milliseconds: speech begins 300
// after the start click, and noise ends 50 after the speech does. A speech with no such entry,
// like plain.wav, gets no effect.
const char *const radioLocale = "radiospeecheffect_intro_01 = radio\n"
                                "radiospeecheffect_radio_startclick_sound = sfx/on.wav\n"
                                "radiospeecheffect_radio_endclick_sound = sfx/off.wav\n"
                                "radiospeecheffect_radio_noise_sound = sfx/noise.wav\n"
                                "radiospeecheffect_radio_speech_starttime = 300\n"
                                "radiospeecheffect_radio_noise_endtime = 50\n";

// Puts a real library, mixer and interface on top of a backend that records calls, so tests can
// check channels, pauses and volumes without a sound device. Handles returned by the interface are
// used directly as the recorder's channel numbers. The game is not linked to the interface here;
// tests that need the link make it and must undo it themselves.
class GameUISoundTest : public UiTest
{
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The backend goes in before the library is initialised, so all sound calls reach the
        // recorder. setBackend takes ownership; the member is just a view and is invalid once
        // TearDown replaces the backend.
        recorder = static_cast<fsound::RecordingSound *>(
            fsound::setBackend(std::make_unique<fsound::RecordingSound>()));
        // The wave flips every 20 samples: n = 5 gives 5 / 20 = 0, so 56, and n = 25 gives 1, so
        // 200. The length matters to the radio test, which expects the speech to end 100 ms after
        // it starts. Keys are lower case with forward slashes, while the tests also ask with
        // capitals and backslashes.
        for (const char *name : {"sfx/loop.wav", "sfx/start.wav", "sfx/end.wav", "sfx/on.wav", "sfx/off.wav",
                                 "sfx/noise.wav", "data/speech/intro_01.wav", "data/speech/plain.wav"})
            // 100 ms of a square wave.
            soundFiles().files[name] = byteWav(2205, [](int n) { return uint8_t(n / 20 % 2 ? 200 : 56); });
        soundLib = std::make_unique<sfx::SoundLib>();
        ASSERT_TRUE(soundLib->init(nullptr));
        mixer = std::make_unique<sfx::SoundMixer>(soundLib.get());
        game = std::make_unique<game::Game>();
        gameUI = std::make_unique<GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                          mixer.get());
        // A copy taken once, used as the origin for distances in the tests; it does not follow
        // later camera movement.
        camera = gameUI->getGameCamera()->getActualPosition();
        // The mixer hears from the camera from the first frame on.
        gameUI->runUI(16);
    }
    void TearDown() override
    {
        // Destroys in reverse order of construction, since each object uses the ones built before
        // it. The backend is removed last because the mixer and library may still call it while
        // shutting down.
        gameUI.reset();
        game.reset();
        mixer.reset();
        soundLib->close();
        soundLib.reset();
        fsound::setBackend(nullptr);
        UiTest::TearDown();
    }
    // A channel the recorder does not know counts as not paused. A true result therefore also
    // proves that the channel exists, while a false one does not.
    bool paused(int channel) const
    {
        const auto *state = recorder->getChannel(channel);
        return state != nullptr && state->paused;
    }

    fsound::RecordingSound *recorder = nullptr;
    std::unique_ptr<sfx::SoundLib> soundLib;
    std::unique_ptr<sfx::SoundMixer> mixer;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<GameUI> gameUI;
    Vector3 camera;
};
} // namespace

TEST(LoopingSoundDefinition, RulesTable)
{
    // A valid text is "!" followed by up to three comma-separated time*file parts, in the order
    // loop, start, end. An empty time reads as 0 and an empty file name is accepted. The loop part
    // needs its "*", but a last part may be a bare time: "!500*loop.wav,200" gives start time 200
    // and no start file. A bare time followed by another part, as in "!1*a,2,3*c", is invalid.
    struct Case
    {
        const char *text;
        bool valid;
        int loopMs, startMs, endMs;
        const char *loop, *start, *end;
    } cases[] = {
        {"!500*loop.wav", true, 500, 0, 0, "loop.wav", "", ""},
        {"!500*loop.wav,200*start.wav,300*end.wav", true, 500, 200, 300, "loop.wav", "start.wav", "end.wav"},
        {"!500*loop.wav,200", true, 500, 200, 0, "loop.wav", "", ""},
        {"!*loop.wav", true, 0, 0, 0, "loop.wav", "", ""},
        {"!500*", true, 500, 0, 0, "", "", ""},
        {"!500,200*start.wav", false, 0, 0, 0, "", "", ""},
        {"!*loop.wav*x", false, 0, 0, 0, "", "", ""},
        {"!1*a,2*b,3*c,4*d", false, 0, 0, 0, "", "", ""},
        {"!1*a,2,3*c", false, 0, 0, 0, "", "", ""},
        {"!500", false, 0, 0, 0, "", "", ""},
        {"!", false, 0, 0, 0, "", "", ""},
    };
    for (const Case &c : cases)
    {
        // A new definition for each row, so parts absent from the text show their defaults and not
        // values left by the row before.
        LoopingSoundDefinition d;
        ASSERT_EQ(ui::parseLoopingSoundDefinition(c.text, d), c.valid) << c.text;
        // The remaining columns of an invalid row are fillers and are not compared.
        if (!c.valid)
            continue;
        EXPECT_EQ(d.times[LoopingSoundDefinition::Loop], c.loopMs) << c.text;
        EXPECT_EQ(d.times[LoopingSoundDefinition::Start], c.startMs) << c.text;
        EXPECT_EQ(d.times[LoopingSoundDefinition::End], c.endMs) << c.text;
        EXPECT_EQ(d.files[LoopingSoundDefinition::Loop], c.loop) << c.text;
        EXPECT_EQ(d.files[LoopingSoundDefinition::Start], c.start) << c.text;
        EXPECT_EQ(d.files[LoopingSoundDefinition::End], c.end) << c.text;
    }
    // The length limit: 3 characters of prefix plus 252 make 255, which is accepted, and one more
    // makes 256, which is refused.
    const std::string longest = "!1*" + std::string(252, 'a');
    LoopingSoundDefinition d;
    EXPECT_TRUE(ui::parseLoopingSoundDefinition(longest.c_str(), d));
    EXPECT_FALSE(ui::parseLoopingSoundDefinition((longest + "a").c_str(), d));
}

TEST(SpeechBaseName, SeparatorsAndExtensions)
{
    EXPECT_EQ(ui::speechBaseName("Data/Speech/intro_01.wav"), "intro_01");
    EXPECT_EQ(ui::speechBaseName("Data\\Speech\\intro_01.wav"), "intro_01");
    // Just the last dot of the last path component starts the extension, so the dot in the folder
    // name and the first one in the file name survive.
    EXPECT_EQ(ui::speechBaseName("a.b/c.d.wav"), "c.d");
    EXPECT_EQ(ui::speechBaseName("plain"), "plain");
}

TEST_F(GameUISoundTest, CameraGateAndErrors)
{
    // lastSoundError is static and outlives each interface. Starting from -1 shows that the
    // successful call itself writes 0.
    GameUI::lastSoundError = -1;
    // Exactly 100 units from the camera is still in range. The next call, at 100.01 and along y,
    // is refused with error 1, so height counts towards the distance too.
    EXPECT_NE(gameUI->playSoundEffect("sfx/loop.wav", camera.x + 100.0f, camera.y, camera.z, false, 100, 50,
                                      5, false),
              -1);
    EXPECT_EQ(GameUI::lastSoundError, 0);
    EXPECT_EQ(gameUI->playSoundEffect("sfx/loop.wav", camera.x, camera.y + 100.01f, camera.z, false, 100, 50,
                                      5, false),
              -1);
    EXPECT_EQ(GameUI::lastSoundError, 1);
    // At the camera's own position the distance gate passes, so the missing file is what fails,
    // with error 3.
    EXPECT_EQ(gameUI->playSoundEffect("sfx/none.wav", camera.x, camera.y, camera.z, false, 100, 50, 5, false),
              -1);
    EXPECT_EQ(GameUI::lastSoundError, 3);
    // GUI sounds are clamped to 0..100 and play at the camera.
    const int loud = gameUI->playGUISound("sfx/on.wav", 150);
    const int full = gameUI->playGUISound("sfx/off.wav", 100);
    const int none = gameUI->playGUISound("sfx/end.wav", -5);
    // Fatal on purpose: the lines below dereference the channels looked up by these handles.
    ASSERT_TRUE(loud != -1 && full != -1 && none != -1);
    gameUI->runUI(32);
    EXPECT_GT(recorder->getChannel(full)->volume, 0);
    // Equal volumes show that 150 was cut to 100; the -5 sound still gets a channel, at volume 0.
    EXPECT_EQ(recorder->getChannel(loud)->volume, recorder->getChannel(full)->volume);
    EXPECT_EQ(recorder->getChannel(none)->volume, 0);

    // Looping effects are kept and pause with the game.
    const int loop =
        gameUI->playSoundEffect("sfx/loop.wav", camera.x, camera.y, camera.z, true, 100, 50, 5, true);
    ASSERT_NE(loop, -1);
    // Exactly one handle, so the one-shot effect played earlier was not kept.
    ASSERT_EQ(gameUI->getLoopingSoundHandles(), std::vector<int>{loop});
    game->setGameUI(gameUI.get());
    game->setPaused(true);
    EXPECT_TRUE(paused(loop));
    EXPECT_TRUE(engine->engine->getScene()->isPaused());
    // The two pauses overlap here: the interface's begins before the game's ends. Sounds and scene
    // resume when neither is left.
    game->setUIPaused(true);
    game->setPaused(false);
    EXPECT_TRUE(paused(loop)); // the interface's pause holds it
    game->setUIPaused(false);
    EXPECT_FALSE(paused(loop));
    EXPECT_FALSE(engine->engine->getScene()->isPaused());
    game->setGameUI(nullptr);
    // Ending combat empties the list of kept loops.
    gameUI->endCombatUI();
    EXPECT_TRUE(gameUI->getLoopingSoundHandles().empty());

    // Without a mixer: error 2, and a definition gives -1 unlogged.
    gameUI.reset();
    gameUI = std::make_unique<GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                      nullptr);
    // Lets the empty log check below cover just the calls made without a mixer.
    log.clear();
    EXPECT_EQ(gameUI->playSoundEffect("sfx/loop.wav", 0, 0, 0, false, 100, 50, 5, false), -1);
    EXPECT_EQ(GameUI::lastSoundError, 2);
    bool looping = false;
    int slot = 0, key = 0;
    EXPECT_EQ(
        gameUI->parseSoundFromDefinitionString("!x", 0, 0, 0, &looping, &slot, &key, false, 50, 5, 0, false),
        -1);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(gameUI->preloadSound("sfx/loop.wav", false), nullptr);
}

TEST_F(GameUISoundTest, DefinitionsStartLoopedSounds)
{
    bool looping = false;
    int slot = -1, key = 0;
    const float x = camera.x, y = camera.y, z = camera.z;
    // A plain file is an effect.
    EXPECT_NE(gameUI->parseSoundFromDefinitionString("sfx/end.wav", x, y, z, &looping, &slot, &key, false, 50,
                                                     5, 0, false),
              -1);
    EXPECT_FALSE(looping);
    // The returned slot and the key written through the pointer together identify the looped
    // sound. Later calls must present both to keep it going.
    slot = gameUI->parseSoundFromDefinitionString("!500*sfx/loop.wav,200*sfx/start.wav,300*sfx/end.wav", x, y,
                                                  z, &looping, &slot, &key, false, 50, 5, 0, true);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(looping);
    EXPECT_TRUE(gameUI->getSoundLooper()->isLoopedSoundPlaying(slot, key));
    // Kept alive without loading anything.
    const int cached = mixer->getCachedSampleCount();
    // With the keep-alive flag set, a matching slot and key are enough: other.wav is not in the
    // package, yet the call returns the same slot and the sample cache does not grow.
    EXPECT_EQ(gameUI->parseSoundFromDefinitionString("!500*sfx/other.wav", x, y, z, &looping, &slot, &key,
                                                     true, 50, 5, 0, true),
              slot);
    EXPECT_EQ(mixer->getCachedSampleCount(), cached);
    // The slot alone is not enough. A key that differs by one no longer names the running sound,
    // so the call gives -1 instead of refreshing it.
    int wrongKey = key + 1;
    EXPECT_EQ(gameUI->parseSoundFromDefinitionString("!500*sfx/loop.wav", x, y, z, &looping, &slot, &wrongKey,
                                                     true, 50, 5, 0, true),
              -1);

    // Invalid definitions warn; a missing loop sample or a far sound start
    // nothing.
    log.clear();
    // Separate slot and key, so these failing calls leave the identifiers of the running sound
    // alone.
    int other = -1, otherKey = 0;
    EXPECT_EQ(gameUI->parseSoundFromDefinitionString("!500,200*sfx/start.wav", x, y, z, &looping, &other,
                                                     &otherKey, false, 50, 5, 0, false),
              -1);
    EXPECT_TRUE(log.contains("GameUI::parseSoundFromDefinitionString - Invalid looping sound definition."));
    EXPECT_EQ(gameUI->parseSoundFromDefinitionString("!500*sfx/none.wav", x, y, z, &looping, &other,
                                                     &otherKey, false, 50, 5, 0, false),
              -1);
    // 101 units away is past the 100 limit, so the camera gate applies to looped definitions as
    // well.
    EXPECT_EQ(gameUI->parseSoundFromDefinitionString("!500*sfx/loop.wav", x + 101, y, z, &looping, &other,
                                                     &otherKey, false, 50, 5, 0, false),
              -1);
}

TEST_F(GameUISoundTest, RadioSpeechIsScheduledOnTheInterfaceClock)
{
    LocaleFiles locale("Data/Locales/radio.txt", radioLocale);

    // Without an effect the speech starts at once.
    gameUI->runUI(1000);
    // Brings Timer up to date before the speech, because the start time is compared with Timer's
    // clock and not with the value given to runUI.
    Timer::update();
    const int plain =
        gameUI->playSpeech("Data/Speech/plain.wav", camera.x, camera.y, camera.z, false, 100, false);
    ASSERT_NE(plain, -1);
    EXPECT_FALSE(paused(plain));
    // The recorded start lies 200 ms before the current time.
    EXPECT_EQ(GameUI::speechStartTime, Timer::getTime() - 200);

    // A baseline is needed because plain.wav still counts as playing. The count includes paused
    // channels, which is why the waiting speech and noise raise it by 2.
    const int playingBefore = recorder->getPlayingCount();
    const int speech =
        gameUI->playSpeech("Data\\Speech\\intro_01.wav", camera.x, camera.y, camera.z, false, 80, true);
    ASSERT_NE(speech, -1);
    EXPECT_TRUE(paused(speech));
    // The noise waits paused too; the clicks are events.
    EXPECT_EQ(recorder->getPlayingCount(), playingBefore + 2);
    // T is 1000, the interface time when the speech was requested. The third added channel is the
    // start click; the noise already had one.
    gameUI->runUI(1000); // start click and noise at T + 0
    EXPECT_TRUE(paused(speech));
    EXPECT_EQ(recorder->getPlayingCount(), playingBefore + 3);
    // One millisecond before 1000 + 300, so the speech must still be waiting.
    gameUI->runUI(1299);
    EXPECT_TRUE(paused(speech));
    gameUI->runUI(1300); // the speech, 300 ms late
    EXPECT_FALSE(paused(speech));
    // From here the count moves by events alone: the end click adds one at 1000 + 300 + 100 =
    // 1400, and the noise stopping at 1400 + 50 = 1450 takes one away.
    const int beforeEnd = recorder->getPlayingCount();
    gameUI->runUI(1399);
    EXPECT_EQ(recorder->getPlayingCount(), beforeEnd);
    gameUI->runUI(1400); // end click at T + 300 + 100
    EXPECT_EQ(recorder->getPlayingCount(), beforeEnd + 1);
    gameUI->runUI(1450); // the noise stops 50 ms after the speech's end
    EXPECT_EQ(recorder->getPlayingCount(), beforeEnd);
    // Menus' speech is clamped.
    EXPECT_NE(gameUI->playGUISpeech("Data/Speech/plain.wav", 250), -1);
}

// Escape is heard whenever something answers it (the in-game menu opens,
// then backs out); outside combat nothing answers and nothing sounds.
TEST_F(GameUISoundTest, EscapeIsHeardWhenSomethingAnswersIt)
{
    // The locale manager is a shared instance, so it is dropped before the files are supplied, to
    // be built again from them, and dropped again at the end so that later tests do not see this
    // menu sound.
    game::KRLocaleManager::cleanInstance();
    // The three files form a chain: the language list, the configuration naming menus.txt, and
    // menus.txt giving the click sound the test listens for.
    engine->files.put("Data/Locales/locales.txt", "Ids\n{\n0 = en\n}\n");
    engine->files.put("Data/Locales/configuration.txt", "Gui\n{\nData/Locales/menus.txt\n}\n");
    engine->files.put("Data/Locales/menus.txt", "gui_menu_sound_click = sfx/on.wav\n");
    game->setGameUI(gameUI.get());
    game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_VARN_CONTROL_TYPE, 0);
    // Binds key code 1 to "quit"; the frames below press that same code.
    gameUI->getController(0)->bindKey(ui::GameController::getControlIdByName("quit"), 1, 0, false);
    // Continues from the frame SetUp ran at 16, so the first frame here runs at 32 and the
    // interface clock never goes back.
    int now = 16;
    // Runs one frame with exactly the given keys held. Input is updated before the interface so
    // that runUI sees this frame's keys, and the captured counter moves the clock on by 16 with
    // each call.
    auto frame = [&](std::vector<int> keys)
    {
        input::ScriptedInput::Frame next;
        next.keys = std::move(keys);
        devices.setFrame(next);
        input_update();
        gameUI->runUI(now += 16);
    };
    struct Step
    {
        const char *what;
        bool inCombat;
        bool menuAfter;
        bool heard;
    };
    // The rows depend on their order: the last one backs out of the menu that the second one
    // opened.
    const Step steps[] = {
        {"outside combat", false, false, false},
        {"opening the menu", true, true, true},
        {"backing out of it", true, false, true},
    };
    for (const Step &step : steps)
    {
        game->setInCombat(step.inCombat);
        // Forgets earlier calls so that the count below belongs to this step alone.
        recorder->calls.clear();
        frame({1});
        // An empty frame releases the key, so the next step starts with a new press and not a held
        // key.
        frame({});
        EXPECT_EQ(gameUI->getMenuCollection(0) != nullptr, step.menuAfter) << step.what;
        // The count spans both press and release and must be exactly one, so a sound played twice
        // fails as well.
        EXPECT_EQ(recorder->takeCalls("FSOUND_PlaySoundEx").size(), step.heard ? 1u : 0u) << step.what;
    }
    gameUI->closeMenu(0);
    game->setInCombat(false);
    // This fixture's TearDown destroys the interface without unlinking it, so the game's pointer
    // has to be cleared here.
    game->setGameUI(nullptr);
    game::KRLocaleManager::cleanInstance();
}
