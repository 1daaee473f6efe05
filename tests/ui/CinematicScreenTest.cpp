// Cinematic screens built from GUI bank keys and played on a hand-driven
// clock: typing, one insert and one image change a step, zero-length fades,
// closing by time and by the player, and the sounds a close stops.
#include "tests/ui/UiTestSupport.h"

#include "core/LocaleManager.h"
#include "game/Game.h"
#include "gui/WexelButton.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelWindow.h"
#include "platform/engine/IVrell3D.h"
#include "platform/sound/recording/RecordingSound.h"
#include "platform/win/Clock.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"
#include "ui/CinematicScreen.h"
#include "ui/GameUI.h"
#include "ui/LoadingWindow.h"
#include "tests/support/WaveFiles.h"

#include <memory>

using ui::CinematicScreen;

namespace
{
// Runs a cinematic screen against in-memory files, a recording sound backend and a clock that
// stands still until a test moves it. A test writes its keys into a GUI bank, builds the screen
// through open() or the interface, then alternates at() with run() and reads windows, texts and
// sounds back. The bank must be in place before the screen is built, since the definition is read
// then, and at() must come before the run() that is to see the new time. Closing takes two steps:
// the screen stops running, then a game tick finishes it.
class CinematicScreenTest : public UiTest
{
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The base of the test's time, to which at() adds its offset. The Timer takes over the
        // manual time in update(), so the two calls belong together.
        win::setManualTime(10000);
        Timer::update();
        // The sound layer takes ownership of the backend, so recorder is a borrowed pointer and is
        // not to be used after setBackend(nullptr) in TearDown.
        recorder = static_cast<fsound::RecordingSound *>(
            fsound::setBackend(std::make_unique<fsound::RecordingSound>()));
        soundLib = std::make_unique<sfx::SoundLib>();
        ASSERT_TRUE(soundLib->init(nullptr));
        mixer = std::make_unique<sfx::SoundMixer>(soundLib.get());
        engine->files.put("data/speech/line_one.wav", silentWav());
        // The three pictures have the same bytes, so a test can tell them apart by name alone.
        engine->files.put("Data/a.png", std::string(reinterpret_cast<const char *>(png.data()), png.size()));
        engine->files.put("Data/b.png", std::string(reinterpret_cast<const char *>(png.data()), png.size()));
        engine->files.put("Data/c.png", std::string(reinterpret_cast<const char *>(png.data()), png.size()));
        game = std::make_unique<game::Game>();
        gameUI = std::make_unique<ui::GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                              mixer.get());
        game->setGameUI(gameUI.get());
        game->newGame(false); // game ticks count from here
    }
    void TearDown() override
    {
        // Users go before what they use: the screen was given the GUI and the game, the interface
        // the game and the mixer, the mixer the sound library. The game's pointer to the interface
        // is cleared before the interface is deleted.
        screen.reset();
        game->setGameUI(nullptr);
        gameUI.reset();
        game.reset();
        mixer.reset();
        soundLib->close();
        soundLib.reset();
        fsound::setBackend(nullptr);
        // The locale manager is one shared instance; dropping it keeps this test's bank from the
        // next test.
        game::KRLocaleManager::cleanInstance();
        win::clearManualTime();
        UiTest::TearDown();
    }
    // Writes a bank with one language: the id list, the configuration that names the Gui file, and
    // that file with the test's lines. The shared instance is dropped first so that the next
    // lookup reads these files and not an earlier bank.
    void setLocale(const std::string &lines)
    {
        game::KRLocaleManager::cleanInstance();
        engine->files.put("Data/Locales/locales.txt", "Ids\n{\n0 = en\n}\n");
        engine->files.put("Data/Locales/configuration.txt", "Gui\n{\nData/Locales/cine.txt\n}\n");
        engine->files.put("Data/Locales/cine.txt", lines);
    }
    // The clock ms after the screen was built.
    void at(int ms)
    {
        // This holds because open() leaves the clock at 10000: at(250) sets 10250, which is 250 ms
        // into the screen.
        win::setManualTime(10000 + ms);
        Timer::update();
    }
    CinematicScreen &open(const std::string &lines)
    {
        setLocale(lines);
        // The name "t" is the part after cinematic_screen_ in the keys of these tests.
        screen = std::make_unique<CinematicScreen>(wexel.get(), game.get(), "t", nullptr, engine->engine);
        return *screen;
    }
    static std::string imageName(IWexelImage *image)
    {
        // A picture of the GUI carries "wexel;" before its path, as in "wexel;Data/a.png". The
        // empty string stands for no image as well as for an image without a picture.
        return image != nullptr && image->GetEngineImage() != nullptr ? image->GetEngineImage()->getName() : "";
    }

    std::vector<unsigned char> png = solidPng(2, 2, 10, 20, 30);
    fsound::RecordingSound *recorder = nullptr;
    std::unique_ptr<sfx::SoundLib> soundLib;
    std::unique_ptr<sfx::SoundMixer> mixer;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<ui::GameUI> gameUI;
    std::unique_ptr<CinematicScreen> screen;
};
} // namespace

TEST_F(CinematicScreenTest, WithoutKeysItNeverClosesByItself)
{
    CinematicScreen &s = open("");
    // With no time_to_die key the value is -1, which run() must not take for a time long past.
    EXPECT_EQ(s.getTimeToDie(), -1);
    EXPECT_FALSE(s.hasVideo());
    EXPECT_EQ(s.getWindow()->GetSizeX(), 0);
    EXPECT_EQ(s.getWindow()->GetSizeY(), 0);
    for (int t : {0, 1000, 100000})
    {
        at(t);
        s.run();
        // The game ticks along too, so a close that merely waited for a tick would show up here.
        game->run();
    }
    EXPECT_TRUE(s.isRunning());
    EXPECT_FALSE(s.isFinished());
    // The player's skip closes it one game tick later.
    s.requestClose();
    // Two states part here: the request ends running at once, while finished needs the next game
    // tick.
    EXPECT_FALSE(s.isRunning());
    EXPECT_FALSE(s.isFinished());
    game->run();
    EXPECT_TRUE(s.isFinished());
}

// Checks what the constructor made of the keys before the first run(), then the exact edge of the
// closing time.
TEST_F(CinematicScreenTest, DefinitionFromTheKeys)
{
    CinematicScreen &s = open("cinematic_screen_t_time_to_die = 2000\n"
                              "cinematic_screen_t_window_w = 1024\ncinematic_screen_t_window_h = 768\n"
                              "cinematic_screen_t_window_img = Data/a.png\n"
                              "cinematic_screen_t_textarea_amount = 1\n"
                              "cinematic_screen_t_textarea_0_w = 400\ncinematic_screen_t_textarea_0_h = 300\n"
                              "cinematic_screen_t_textarea_0_text_amount = 1\n"
                              "cinematic_screen_t_textarea_0_text_0 = At once\n"
                              "cinematic_screen_t_textarea_0_textqueue\n{\n"
                              "1500, \"Hello, there\", typingdelay:40\n"
                              "1700, Said, speechfile:line one.wav\n}\n");
    EXPECT_EQ(s.getTimeToDie(), 2000);
    EXPECT_EQ(imageName(s.getWindow()->GetBackgroundImage()), "wexel;Data/a.png");
    ASSERT_EQ(s.getTextAreaCount(), 1);
    // A text without an insert time is in its area straight after construction.
    EXPECT_EQ(s.getTextArea(0)->GetText(), "At once");
    ASSERT_EQ(s.getTextQueue().size(), 2u);
    // The quotes keep the comma inside the text; without them it would begin a new parameter.
    EXPECT_EQ(s.getTextQueue()[0].text, "Hello, there");
    EXPECT_EQ(s.getTextQueue()[0].time, 1500);
    EXPECT_EQ(s.getTextQueue()[0].typingDelay, 40);
    ASSERT_EQ(s.getSounds().size(), 1u);
    // The blank of "line one.wav" has become an underscore, which matches the file put in place by
    // SetUp. The sound takes the time of its queue line, 1700.
    EXPECT_EQ(s.getSounds()[0].file, "line_one.wav");
    EXPECT_TRUE(s.getSounds()[0].speech);
    EXPECT_EQ(s.getSounds()[0].time, 1700);

    // Its time to die sets the close tick; the next game tick finishes it.
    at(2000);
    // The time must be passed, not just reached: with 2000 set, the step at 2000 leaves the screen
    // running and the one at 2001 closes it.
    s.run();
    EXPECT_TRUE(s.isRunning());
    at(2001);
    s.run();
    EXPECT_FALSE(s.isRunning());
    game->run();
    EXPECT_TRUE(s.isFinished());
}

// Amounts far past what the bank holds are cut to it, with a line each
// (a text area amount of two thousand million threw out of the constructor);
// the bank's reader first holds the number to the layout range.
TEST_F(CinematicScreenTest, AmountsAreHeldToWhatTheBankHolds)
{
    // The number still fits a 32-bit int, so it is the count that has to be cut and not a failed
    // parse that is tested.
    const std::string huge = " = 2000000000\n";
    CinematicScreen &s = open("cinematic_screen_t_textarea_amount" + huge + "cinematic_screen_t_image_amount" + huge +
                              "cinematic_screen_t_effects_amount" + huge + "cinematic_screen_t_textfader_amount" +
                              huge + "cinematic_screen_t_soundeffect_amount" + huge +
                              "cinematic_screen_t_textarea_0_text_amount" + huge);
    // Six is the number of keys in this bank: five amounts of the screen and one of text area 0.
    // The 2000000000 becomes 100000 in the reader and then 6 here.
    EXPECT_EQ(s.getTextAreaCount(), 6);
    EXPECT_EQ(s.getSounds().size(), 6u);
    // The number logged is the one left by the reader's limit, not the one written in the bank.
    for (const char *key : {"textarea_amount", "image_amount", "effects_amount", "textfader_amount",
                            "soundeffect_amount", "textarea_0_text_amount"})
        EXPECT_EQ(logCount(std::string("GUI key cinematic_screen_t_") + key + " asks for 100000 entries; 6 are used."), 1)
            << key;
}

// Lets several kinds of events fall due together to show how much a single run() takes on. Typing
// follows the clock and catches up after a late step, while inserts are worked off one by one.
TEST_F(CinematicScreenTest, TypingInsertsAndImageChangesOneAStep)
{
    CinematicScreen &s = open("cinematic_screen_t_window_w = 1024\ncinematic_screen_t_window_h = 768\n"
                              "cinematic_screen_t_window_img = Data/a.png\n"
                              "cinematic_screen_t_image_amount = 2\n"
                              "cinematic_screen_t_image_0_time = 100\ncinematic_screen_t_image_0_img = Data/b.png\n"
                              "cinematic_screen_t_image_1_time = 100\ncinematic_screen_t_image_1_img = Data/c.png\n"
                              "cinematic_screen_t_textarea_amount = 3\n"
                              "cinematic_screen_t_textarea_0_w = 900\ncinematic_screen_t_textarea_0_h = 40\n"
                              "cinematic_screen_t_textarea_0_textqueue\n{\n"
                              "0, \"abcde<wait:500> fghij\", typingdelay:50\n}\n"
                              "cinematic_screen_t_textarea_1_text_amount = 1\n"
                              "cinematic_screen_t_textarea_1_text_0_insert_time = 100\n"
                              "cinematic_screen_t_textarea_1_text_0 = one\n"
                              "cinematic_screen_t_textarea_2_text_amount = 1\n"
                              "cinematic_screen_t_textarea_2_text_0_insert_time = 200\n"
                              "cinematic_screen_t_textarea_2_text_0 = two\n");
    at(0);
    s.run(); // the typing starts
    // 250 ms at 50 ms a letter give the five letters before the wait. The inserts at 100 and 200
    // and both image changes at 100 are due by now as well.
    at(250);
    s.run();
    EXPECT_EQ(s.getTextArea(0)->GetText(), "abcde");
    // Both inserts are due: one in this step, the other in the next.
    EXPECT_EQ(s.getTextArea(1)->GetText(), "one");
    EXPECT_EQ(s.getTextArea(2)->GetText(), "");
    // The image change has no length: the background switches in its step,
    // and the second change at the same time was never taken.
    EXPECT_EQ(imageName(s.getWindow()->GetBackgroundImage()), "wexel;Data/b.png");
    // A change without length leaves no picture on the overlay to fade.
    EXPECT_EQ(s.getOverlay()->GetDisabledImage(), nullptr);
    at(700);
    s.run();
    EXPECT_EQ(s.getTextArea(2)->GetText(), "two");
    // The wait began at 250 with the fifth letter and lasts until 750, so at 700 the text stands
    // still.
    EXPECT_EQ(s.getTextArea(0)->GetText(), "abcde");
    EXPECT_EQ(imageName(s.getWindow()->GetBackgroundImage()), "wexel;Data/b.png");
    at(750);
    s.run();
    // The tag goes into the area's text together with the blank behind it; the string is handed on
    // as written.
    EXPECT_EQ(s.getTextArea(0)->GetText(), "abcde<wait:500> ");
    at(850);
    s.run();
    EXPECT_EQ(s.getTextArea(0)->GetText(), "abcde<wait:500> f");
}

// Two sounds start at time 0 from the same file, a plain effect and the speech of a queue line.
// The speech must not outlive its screen.
TEST_F(CinematicScreenTest, ClosingStopsTheSpeechItStarted)
{
    open("cinematic_screen_t_soundeffect_amount = 1\n"
         "cinematic_screen_t_soundeffect_0_time = 0\n"
         "cinematic_screen_t_soundeffect_0_file = data/speech/line_one.wav\n"
         "cinematic_screen_t_textarea_amount = 1\n"
         "cinematic_screen_t_textarea_0_textqueue\n{\n"
         "0, Said, speechfile:data/speech/line one.wav\n}\n");
    at(0);
    screen->run();
    ASSERT_EQ(screen->getSounds().size(), 2u);
    // Picks the speech by its flag, so the test does not depend on the order of the two sounds.
    const int speech = screen->getSounds()[0].speech ? screen->getSounds()[0].handle : screen->getSounds()[1].handle;
    ASSERT_NE(speech, -1);
    // Without this check a speech that never played would pass the last expectation.
    ASSERT_TRUE(recorder->getChannel(speech)->inUse);
    screen.reset();
    const auto *channel = recorder->getChannel(speech);
    // The recorder may have dropped the channel or just marked it free; both mean the speech has
    // stopped.
    EXPECT_TRUE(channel == nullptr || !channel->inUse);
}

TEST_F(CinematicScreenTest, TheInterfaceOpensOneAtATimeAndClosesItOnceFinished)
{
    setLocale("cinematic_screen_t_time_to_die = 50\n");
    gameUI->openCinematicScreen("t");
    CinematicScreen *first = gameUI->getCinematicScreen();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(gameUI->isCinematicScreenRunning());
    gameUI->openCinematicScreen("t");
    ASSERT_NE(gameUI->getCinematicScreen(), nullptr);
    at(100);
    gameUI->runUI(100);
    // At 100 the time to die of 50 is past, so runUI() stops the screen. The interface still holds
    // it, because the close is not finished before the game ticks.
    EXPECT_FALSE(gameUI->isCinematicScreenRunning());
    EXPECT_TRUE(gameUI->isCinematicScreenOpen());
    game->run();
    // The first frame after the tick finds the screen finished and lets it go.
    gameUI->runUI(116);
    EXPECT_FALSE(gameUI->isCinematicScreenOpen());
}

// The loading window of a mission with a briefing screen opens it once
// loading is done and offers its close button when the screen has ended.
TEST_F(CinematicScreenTest, TheLoadingWindowOpensTheMissionsScreen)
{
    // The mission id followed by _cinematic is the key that names the screen, here from m1 to
    // brief; that name then goes into the screen's own keys.
    setLocale("m1_cinematic = brief\ncinematic_screen_brief_time_to_die = 100\n");
    game->setMissionId("m1");
    // A local, so it is gone before TearDown takes the game and the GUI away.
    ui::LoadingWindow window(wexel.get(), game.get(), 0);
    window.loadingFinished();
    at(0);
    window.update(); // the first frame after loading is a slow one
    window.update();
    ASSERT_NE(gameUI->getCinematicScreen(), nullptr);
    EXPECT_EQ(gameUI->getCinematicScreen()->getName(), "brief");
    EXPECT_FALSE(window.isVideoStarted()) << "the video waits for the screen";
    at(200);
    // The interface steps the screen past its 100 ms, and the update after it sees the end. No
    // game->run() is needed in between: it is enough that the screen has stopped running.
    gameUI->runUI(200);
    window.update();
    EXPECT_TRUE(window.isVideoStarted());
    ASSERT_NE(window.getCloseButton(), nullptr);
    EXPECT_FALSE(window.getCloseButton()->IsDisabled());
}

// The text area's box ends at 600 + 200 = 800, the lowest bottom on the screen. That is the
// distance the scroll covers in the effect's 10000 ms, more than the window's height of 768.
TEST_F(CinematicScreenTest, ScrollMovesByTheLowestBottomAndFadersThatEndedNeverShow)
{
    CinematicScreen &s = open("cinematic_screen_t_window_w = 1024\ncinematic_screen_t_window_h = 768\n"
                              "cinematic_screen_t_effects_amount = 1\n"
                              "cinematic_screen_t_effect_0_time = 1\ncinematic_screen_t_effect_0_id = -1\n"
                              "cinematic_screen_t_effect_0_duration = 10000\n"
                              "cinematic_screen_t_textarea_amount = 1\n"
                              "cinematic_screen_t_textarea_0_y = 600\ncinematic_screen_t_textarea_0_w = 800\n"
                              "cinematic_screen_t_textarea_0_h = 200\n"
                              "cinematic_screen_t_textarea_0_font = data/fonts/test.wxf\n"
                              "cinematic_screen_t_textarea_0_text_amount = 1\n"
                              "cinematic_screen_t_textarea_0_text_0 = Hi\n"
                              "cinematic_screen_t_textfader_amount = 2\n"
                              "cinematic_screen_t_textfader_0_time_start = 0\n"
                              "cinematic_screen_t_textfader_0_time_end = 1\n"
                              "cinematic_screen_t_textfader_0_image = Data/a.png\n"
                              "cinematic_screen_t_textfader_1_time_start = 0\n"
                              "cinematic_screen_t_textfader_1_time_end = 5000\n"
                              "cinematic_screen_t_textfader_1_fade_duration = 0\n"
                              "cinematic_screen_t_textfader_1_end_x = 40\n"
                              "cinematic_screen_t_textfader_1_end_w = 100\ncinematic_screen_t_textfader_1_end_h = 50\n"
                              "cinematic_screen_t_textfader_1_end_alpha = 100\n"
                              "cinematic_screen_t_textfader_1_image = Data/b.png\n");
    // The first step comes at 2, after the effect's start at 1 and after the end of fader 0, also
    // at 1.
    at(2);
    s.run(); // the scroll starts: 800 units in 10 s
    EXPECT_EQ(s.getFaderButton(0), nullptr) << "its end had passed";
    ASSERT_NE(s.getFaderButton(1), nullptr);
    EXPECT_EQ(s.getFaderButton(1)->GetX(), 40) << "no movement time: at its end at once";
    EXPECT_EQ(s.getFaderButton(1)->GetSizeX(), 100);
    // Guards the access to the first part below.
    ASSERT_FALSE(s.getTextArea(0)->GetParts().empty());
    WexelButton *part = s.getTextArea(0)->GetParts()[0];
    // Taken after the step that starts the scroll, as the zero for both measurements.
    const int top = part->GetY();
    at(10002);
    s.run();
    // Ten seconds at 80 units a second, upwards, so y gets smaller. One unit is left for rounding.
    EXPECT_NEAR(part->GetY(), top - 800, 1);
    at(12502);
    s.run();
    // 12.5 s at 80 a second are 1000 units: the duration sets the speed and does not end the
    // scroll.
    EXPECT_NEAR(part->GetY(), top - 1000, 1) << "it goes on at that speed";
    EXPECT_EQ(s.getFaderButton(1), nullptr) << "past its end";
}
