// Screen fades, mask picture layers, colour filters and hit effects.
#include "tests/ui/UiTestSupport.h"

#include "core/GameOptionIds.h"
#include "gui/WexelButton.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/win/Clock.h"
#include "ui/UIEffects.h"

#include <climits>
#include <cmath>
#include <memory>

using ui::ColorFactors;
using ui::UIEffects;

// Fixture that owns one UIEffects, built on the window system and engine that UiTest sets up.
// Tests drive its clock by hand through run(milliseconds), so fades advance by exact steps and not
// by real time.
class UIEffectsTest : public UiTest
{
  protected:
    void SetUp() override
    {
        // The base comes first: wexel and engine, handed to the effects on the next line, are set
        // up there.
        UiTest::SetUp();
        effects = std::make_unique<UIEffects>(wexel.get(), engine->engine);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the effects work on the base's window system and engine, so
        // they have to go while both still exist.
        effects.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<UIEffects> effects;
};

TEST_F(UIEffectsTest, FadeSequencesStepByTheirDuration)
{
    effects->startFadeOut(1000);
    ASSERT_NE(effects->getFadeWindow(), nullptr);
    // Transparency counts 100 for a clear screen down to 0 for a covered one. A fade-out starts at
    // 100, and 100 ms of 1000 take off 10 points, so nine runs reach 10 and the tenth reaches 0.
    EXPECT_EQ(effects->getFadeTransparency(), 100);
    for (int expected = 90; expected >= 10; expected -= 10)
    {
        effects->run(100);
        EXPECT_EQ(effects->getFadeTransparency(), expected);
    }
    effects->run(100);
    EXPECT_NE(effects->getFadeWindow(), nullptr) << "a finished fade-out stays covered";
    EXPECT_EQ(effects->getFadeTransparency(), 0);

    // Starts on top of the covered window the fade-out left behind, and counts the other way, from
    // 0 up. The tenth step is checked apart from the loop because it takes the window away, unlike
    // the end of a fade-out.
    effects->startFadeIn(1000);
    for (int expected = 10; expected <= 90; expected += 10)
    {
        effects->run(100);
        EXPECT_EQ(effects->getFadeTransparency(), expected);
    }
    effects->run(100);
    EXPECT_EQ(effects->getFadeWindow(), nullptr) << "a finished fade-in removes its window";
}

// A fade as long as the int range allows counts its transparency without
// wrapping round.
TEST_F(UIEffectsTest, LongestFadesStepFromTheirEnds)
{
    // 100 ms of INT_MAX is far below one percent, and the result is cut down to a whole number:
    // 99.99 gives 99 here, and 0.000005 gives 0 for the fade-in. Multiplying the time left by 100
    // in a plain int would overflow, which these two values would show.
    effects->startFadeOut(INT_MAX);
    effects->run(100);
    EXPECT_EQ(effects->getFadeTransparency(), 99);
    effects->startFadeIn(INT_MAX);
    effects->run(100);
    EXPECT_EQ(effects->getFadeTransparency(), 0);
}

TEST_F(UIEffectsTest, ShortFadesRunFifteenMilliseconds)
{
    // The limit itself counts as too small: 15 is logged just like 5, although the fade then lasts
    // the 15 ms asked for. 16, tried below on the fade-out, is the first length taken without a
    // message.
    for (int duration : {5, 15})
    {
        // Cleared in both passes, or the message for 5 would satisfy the check for 15.
        log.clear();
        effects->startFadeIn(duration);
        EXPECT_TRUE(log.contains("UIEffects::startFadeIn - Given fade-in duration too small.")) << duration;
        EXPECT_EQ(effects->getFadeTimeLeft(), 15);
    }
    log.clear();
    effects->startFadeOut(16);
    EXPECT_FALSE(log.contains("UIEffects::startFadeOut - Given fade-out duration too small."));
}

TEST_F(UIEffectsTest, NewFadeImageWaitsForTheNextFadeWindow)
{
    // Creates a fade window with the image current at this time. Its image pointer is kept to show
    // that setFadeImage changes only the stored name and leaves a standing window alone.
    effects->setFaded();
    IWexelImage *shown = effects->getFadeWindow()->GetBackgroundImage();
    effects->setFadeImage("Data/red.png");
    EXPECT_EQ(effects->getFadeWindow()->GetBackgroundImage(), shown);
    // The old window has to go first, so that startFadeIn builds a new one and takes up the stored
    // name.
    effects->clearFade();
    effects->startFadeIn(100);
    EXPECT_EQ(effects->getFadeImage(), "Data/red.png");
    EXPECT_NE(effects->getFadeWindow()->GetBackgroundImage(), nullptr);
    // With the hit image as the current one, the reset goes back to the default image.
    effects->setFadeImage(UIEffects::hitFadeImage);
    effects->resetHitFadeImage();
    EXPECT_EQ(effects->getFadeImage(), UIEffects::defaultFadeImage);
}

TEST_F(UIEffectsTest, PositionCodesPlaceThePicture)
{
    // A position code and the window's expected left and top edge. Codes 1 to 9 run row by row
    // from the top left; 0 gives the centre like 5, and 10 takes the position set by hand. The
    // free space is 1024 - 301 = 723 by 768 - 201 = 567, and halves are cut down: 723 / 2 = 361,
    // 567 / 2 = 283.
    struct Case
    {
        int code, x, y;
    };
    // A 301 x 201 picture: free width 723, free height 567.
    const Case cases[] = {{0, 361, 283}, {1, 0, 0},     {2, 361, 0},   {3, 723, 0},
                          {4, 0, 283},   {5, 361, 283}, {6, 723, 283}, {7, 0, 567},
                          {8, 361, 567}, {9, 723, 567}, {10, 40, 50}};
    effects->setMaskPictureSizeX(301);
    effects->setMaskPictureSizeY(201);
    effects->setMaskPicture("Data/red.png");
    // Set once before the loop. Code 10 comes last and still finds 40, 50, so placing the picture
    // by the other codes must not overwrite the position set by hand.
    effects->setMaskPicturePositionX(40);
    effects->setMaskPicturePositionY(50);
    for (const Case &c : cases)
    {
        effects->setMaskPicturePosition(c.code);
        WexelWindow *window = effects->getMaskPictureWindow(0);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetPositionX(), c.x) << c.code;
        EXPECT_EQ(window->GetPositionY(), c.y) << c.code;
    }
    // The direct x moves the picture whatever the code; a code places it again.
    effects->setMaskPicturePosition(1);
    effects->setMaskPicturePositionX(70);
    EXPECT_EQ(effects->getMaskPictureWindow(0)->GetPositionX(), 70);
    effects->setMaskPicturePosition(9);
    EXPECT_EQ(effects->getMaskPictureWindow(0)->GetPositionX(), 723);
    log.clear();
    // 11 and -1 lie just outside the codes 0 to 10. Both are logged and leave the picture where
    // code 9 put it, at 723.
    effects->setMaskPicturePosition(11);
    effects->setMaskPicturePosition(-1);
    EXPECT_EQ(logCount("UIEffects::setMaskPicturePosition - Position number out of bounds."), 2);
    EXPECT_EQ(effects->getMaskPictureWindow(0)->GetPositionX(), 723);
}

TEST_F(UIEffectsTest, FullScreenPictureLiesAtTheOriginForEveryCode)
{
    // No size is set, so the picture fills the screen and the free space is 0 both ways; corner,
    // edge and centre then fall together. Code 10 is left out because it does not depend on the
    // free space.
    effects->setMaskPicture("Data/red.png");
    for (int code = 0; code <= 9; ++code)
    {
        effects->setMaskPicturePosition(code);
        EXPECT_EQ(effects->getMaskPictureWindow(0)->GetPositionX(), 0);
        EXPECT_EQ(effects->getMaskPictureWindow(0)->GetPositionY(), 0);
    }
}

TEST_F(UIEffectsTest, LayersTextAndFontFollowThePicture)
{
    log.clear();
    // A refused layer number leaves the active layer as it was, here still 0.
    effects->setActiveMaskPictureLayer(12);
    effects->setActiveMaskPictureLayer(-3);
    EXPECT_EQ(logCount("UIEffects::setActiveMaskPictureLayer - Layer number out of bounds."), 2);
    EXPECT_EQ(effects->getActiveMaskPictureLayer(), 0);

    effects->setActiveMaskPictureLayer(3);
    effects->setMaskPictureText("no picture", 1);
    EXPECT_TRUE(
        log.contains("UIEffects::setMaskPictureText - Cannot set mask picture text when no picture set."));
    // A font can be set on a layer without a picture, unlike a text, but the next setMaskPicture
    // drops it. Code that wants its own font has to set the picture first.
    effects->setMaskPictureFont("data/fonts/test.wxf");
    EXPECT_NE(effects->getMaskPictureFont(3), nullptr);
    effects->setMaskPicture("Data/red.png");
    EXPECT_EQ(effects->getMaskPictureFont(3), nullptr) << "a new picture drops the font";

    // The size is set before the text, as the text area takes its width from the picture: its
    // button is 300 wide too.
    effects->setMaskPictureSizeX(300);
    effects->setMaskPictureText("first", 1);
    ASSERT_NE(effects->getMaskPictureTextArea(3), nullptr);
    EXPECT_EQ(effects->getMaskPictureTextArea(3)->GetButton()->GetSizeX(), 300);
    effects->addMaskPictureTextLine("second");
    EXPECT_EQ(*effects->getMaskPictureText(3), "first\nsecond");

    // Clears the text but not the picture, so the refusal below comes from the missing text alone.
    effects->clearMaskPictureText();
    log.clear();
    effects->addMaskPictureTextLine("third");
    EXPECT_TRUE(log.contains("Cannot add mask picture text line when no mask text set."));

    // The picture is on layer 3. Layer 4 has none, so there is nothing to move out.
    effects->setActiveMaskPictureLayer(4);
    effects->startMaskPictureMoveOut(10);
    EXPECT_TRUE(log.contains("UIEffects::startMaskPictureMoveOut - Active mask layer has no mask picture."));
}

TEST_F(UIEffectsTest, PictureThatMovedOutIsRemoved)
{
    effects->setActiveMaskPictureLayer(2);
    effects->setMaskPicture("Data/red.png");
    effects->setMaskPictureText("words", 2);
    effects->setActiveMaskPictureLayer(5);
    effects->setMaskPicture("Data/blue.png");
    // The move starts on layer 2, then layer 5 becomes active again while it runs. The end of the
    // move must clear the window and text of layer 2, not of the active layer, and must not change
    // which layer is active.
    effects->setActiveMaskPictureLayer(2);
    effects->startMaskPictureMoveOut(50);
    effects->setActiveMaskPictureLayer(5);
    for (int i = 0; i < 10; ++i)
        frame(0, 0);
    EXPECT_EQ(effects->getMaskPictureWindow(2), nullptr);
    EXPECT_EQ(effects->getMaskPictureText(2), nullptr);
    EXPECT_NE(effects->getMaskPictureWindow(5), nullptr);
    EXPECT_EQ(effects->getActiveMaskPictureLayer(), 5);
    // Removes the pictures but keeps the choice of layer, which stays 5.
    effects->clearAllMaskPictures();
    EXPECT_EQ(effects->getMaskPictureWindow(5), nullptr);
    EXPECT_EQ(effects->getActiveMaskPictureLayer(), 5);
}

// The hit and filter table: factors at a few points of each curve.
TEST(HitEffectTable, FactorsFollowEachKindsCurve)
{
    // The kind of effect, the milliseconds since its start, the factors in the order brightness,
    // contrast, red, green, blue, and whether it still runs. A factor of 1 changes nothing. Rows
    // with {} are past the end or have no curve, and their factors are not compared.
    struct Case
    {
        int kind, t;
        ColorFactors expected;
        bool running;
    };
    // Several rows sit halfway down from a peak. Kind 3 peaks at 333 and is back at 1 by 999, so
    // at 666 its contrast is halfway from 3 to 1, which is 2. Kind 14 peaks at 1500 and ends at
    // 6000; 3750 is the middle, so red has come from 0 back to 0.5. The end time itself no longer
    // counts as running: 999 does, 1000 does not.
    const Case cases[] = {
        {3, 0, {1, 1, 1, 1, 1}, true},
        {3, 333, {2, 3, 1.5f, 1.2f, 1}, true},
        {3, 999, {1, 1, 1, 1, 1}, true},
        {3, 666, {1.5f, 2, 1.25f, 1.1f, 1}, true},
        {3, 1000, {}, false},
        {5, 100, {1.4f, 1.6f, 1, 1, 1.35f}, true},
        {5, 300, {1, 1, 1, 1, 1}, true},
        {5, 450, {1.4f, 1.6f, 1, 1, 1.35f}, true}, // on a flicker frame
        {5, 500, {}, false},
        {6, 0, {1.1f, 1.3f, 1, 1, 1.35f}, true},
        {6, 100, {}, false},
        {9, 375, {1, 0.8f, 1.1f, 0.7f, 0.7f}, true},
        {10, 375, {1, 0.6f, 1.2f, 0.5f, 0.5f}, true},
        {11, 375, {1, 0.4f, 1.3f, 0.3f, 0.3f}, true},
        {11, 1500, {}, false},
        {12, 1500, {1, 1, 0.6f, 1.1f, 0.6f}, true},
        {13, 1500, {1, 1, 0.3f, 1.2f, 0.3f}, true},
        {14, 1500, {1, 1, 0, 1.3f, 0}, true},
        {14, 3750, {1, 1, 0.5f, 1.15f, 0.5f}, true},
        {14, 6000, {}, false},
        {15, 50, {1.4f, 1.7f, 1.025f, 1.025f, 1}, true},
        {15, 300, {}, false},
        {7, 0, {}, false},
    };
    for (const Case &c : cases)
    {
        ColorFactors f;
        float s = 0;
        // Only rows from 400 ms on are computed as flicker frames, which gives kind 5 its full
        // factors at 450.
        const bool flicker = c.t >= 400;
        EXPECT_EQ(ui::hitEffectFactors(c.kind, c.t, 0.5f, flicker, f, s), c.running) << c.kind << " " << c.t;
        if (!c.running)
            continue;
        const float got[5] = {f.brightness, f.contrast, f.red, f.green, f.blue};
        const float want[5] = {c.expected.brightness, c.expected.contrast, c.expected.red, c.expected.green,
                               c.expected.blue};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-3f) << c.kind << " at " << c.t << " factor " << i;
    }
}

TEST(HitEffectTable, WhichRequestsStartOrReplace)
{
    // The state before a request and the answer to it: whether an effect is active, its kind, how
    // long it has run in milliseconds, the kind asked for, and the kind to start. A result of 0
    // means the request is ignored. With active false, the current kind and its time must not
    // matter.
    struct Case
    {
        bool active;
        int current, running, kind, result;
    };
    const Case cases[] = {
        {false, 1, 0, 3, 3},      // nothing runs
        {true, 9, 100, 3, 0},     // an explosion during a hit is ignored
        {true, 5, 100, 3, 3},     // lightning gives way to anything
        {true, 6, 50, 6, 6},      // flow on flow
        {true, 3, 100, 6, 0},     // flow on an explosion: ignored
        {true, 3, 100, 10, 10},   // a hit always
        {true, 12, 5000, 12, 13}, // poison on old poison: one step up
        {true, 13, 5000, 12, 14}, {true, 14, 5000, 14, 14},
        {true, 12, 3000, 12, 0},  // poison on recent poison: ignored
        {true, 9, 100, 12, 12},   // poison on a hit
        {false, 12, 100, 12, 12}, // an ended poison hit counts for nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::hitEffectStartKind(c.active, c.current, c.running, c.kind), c.result)
            << c.current << " running " << c.running << " then " << c.kind;
}

TEST(HitEffectTable, FilterPulsesEndThemselves)
{
    // Shared by the calls below. It is still true from healStrength(600) when the fading filter is
    // tried, so the EXPECT_FALSE further down also shows that a running filter sets it back to
    // false.
    bool over = false;
    // The pulse passes the same strength twice, at 150 ms and again at 500 ms, and is over by 700.
    EXPECT_NEAR(ui::napalmStrength(150, over), 0.5f, 1e-6f);
    EXPECT_NEAR(ui::napalmStrength(500, over), 0.5f, 1e-6f);
    ui::napalmStrength(700, over);
    EXPECT_TRUE(over);
    EXPECT_NEAR(ui::healStrength(325, over), 0.5f, 1e-6f);
    ui::healStrength(600, over);
    EXPECT_TRUE(over);
    EXPECT_NEAR(ui::fadingFilterStrength(250, false, 500, over), 0.5f, 1e-6f);
    // Past its length the fade-in holds at full strength and does not grow to 900 / 500 = 1.8.
    EXPECT_EQ(ui::fadingFilterStrength(900, false, 500, over), 1.0f);
    // The fade-out does not follow the length of 500 given here: 0.75 is 1 - 250 / 1000, whereas
    // 250 / 500 would leave 0.5.
    EXPECT_NEAR(ui::fadingFilterStrength(250, true, 500, over), 0.75f, 1e-6f);
    EXPECT_FALSE(over);
    EXPECT_EQ(ui::fadingFilterStrength(1000, true, 1000, over), 0.0f);
    EXPECT_TRUE(over);
}

TEST_F(UIEffectsTest, NightVisionSetsTheDisplayCorrection)
{
    // Without shader effects the colours go into the engine's display settings, which are read
    // back below.
    options()->setBooleanOptionValue(game::OPTION_SHADER_GAMMA_EFFECTS, false);
    effects->setNVGoggleEnabled(true);
    effects->run(16);
    const Vrell3D_Settings &settings = engine->engine->getSettings();
    EXPECT_FLOAT_EQ(settings.gamma, 1);
    EXPECT_FLOAT_EQ(settings.brightness, 2);
    EXPECT_FLOAT_EQ(settings.contrast, 2);
    EXPECT_FLOAT_EQ(settings.red, 0.5f);
    EXPECT_FLOAT_EQ(settings.green, 1);
    EXPECT_FLOAT_EQ(settings.blue, 0.5f);
    // Off with nothing else running: the last colour stays.
    effects->setNVGoggleEnabled(false);
    effects->run(16);
    EXPECT_FLOAT_EQ(engine->engine->getSettings().brightness, 2);
}

TEST_F(UIEffectsTest, HitEffectsNeedTheirOptions)
{
    // The hit image option is on, yet nothing shows: the extra gamma option governs both the
    // colour curve and the image.
    options()->setBooleanOptionValue(game::OPTION_EXTRA_GAMMA_EFFECTS, false);
    options()->setBooleanOptionValue(game::OPTION_HIT_EFFECT_IMAGE, true);
    effects->startHitEffect(10);
    EXPECT_FALSE(effects->isHitEffectActive());
    EXPECT_EQ(effects->getFadeWindow(), nullptr) << "no hit image either";

    options()->setBooleanOptionValue(game::OPTION_EXTRA_GAMMA_EFFECTS, true);
    // Extra gamma effects are on by now, so it is the weather option that holds back kind 5.
    options()->setBooleanOptionValue(game::OPTION_WEATHER_EFFECTS, false);
    effects->startHitEffect(5);
    EXPECT_FALSE(effects->isHitEffectActive());
}

TEST_F(UIEffectsTest, HitImageFadesFromItsStrength)
{
    options()->setBooleanOptionValue(game::OPTION_EXTRA_GAMMA_EFFECTS, true);
    options()->setBooleanOptionValue(game::OPTION_HIT_EFFECT_IMAGE, true);
    // With the image option on, the hit is shown as a fade-in of the hit image in place of a
    // colour curve, so isHitEffectActive stays false.
    effects->startHitEffect(10);
    EXPECT_FALSE(effects->isHitEffectActive());
    EXPECT_EQ(effects->getFadeImage(), UIEffects::hitFadeImage);
    EXPECT_EQ(effects->getFadeTimeLeft(), 750);
    effects->run(1);
    // The image starts half clear at 50, not fully covering at 0, and 1 ms of 750 is too little to
    // add a whole point.
    EXPECT_EQ(effects->getFadeTransparency(), 50);
    effects->run(750);
    EXPECT_EQ(effects->getFadeWindow(), nullptr);

    // A script fade-out with another image is not disturbed.
    effects->setFadeImage("Data/red.png");
    effects->startFadeOut(1000);
    // The running fade keeps its image and its full 1000 ms: a hit must not take over a fade that
    // a script has started, or the screen might not end up covered.
    effects->startHitEffect(9);
    EXPECT_EQ(effects->getFadeImage(), "Data/red.png");
    EXPECT_EQ(effects->getFadeTimeLeft(), 1000);
}

TEST_F(UIEffectsTest, SecondHitRestartsAtThePeak)
{
    options()->setBooleanOptionValue(game::OPTION_EXTRA_GAMMA_EFFECTS, true);
    // The image would take the place of the colour curve, and there would be no running effect to
    // restart.
    options()->setBooleanOptionValue(game::OPTION_HIT_EFFECT_IMAGE, false);
    options()->setBooleanOptionValue(game::OPTION_SHADER_GAMMA_EFFECTS, false);
    effects->startHitEffect(9);
    ASSERT_TRUE(effects->isHitEffectActive());
    const int first = effects->getHitEffectStart();
    effects->startHitEffect(11);
    EXPECT_EQ(effects->getHitEffectKind(), 11);
    // The second start is dated back by 375 ms, the peak of the hit curves, so the rise is
    // skipped. The 50 ms allow for real time between the two calls: with a first start at 10000
    // and the second call at 10010, the new start is 9635, within the limit of 9675.
    EXPECT_LE(effects->getHitEffectStart(), first - 375 + 50);
    EXPECT_GE(Timer::getTime() - effects->getHitEffectStart(), 375);
    effects->run(16);
    EXPECT_NEAR(engine->engine->getSettings().contrast, 0.4f, 0.01f) << "the new curve starts at its peak";
    effects->endHitEffect();
    EXPECT_FALSE(effects->isHitEffectActive());
    EXPECT_FLOAT_EQ(engine->engine->getSettings().brightness, 1);
}

// With shader effects the colours go to the level's colour effect (only with
// lighting on) and the display's correction stays; a poison hit also washes
// the scene through its effect strength until the hit ends.
TEST_F(UIEffectsTest, ShaderEffectsColourTheLevelAndPoisonWashesTheScene)
{
    options()->setBooleanOptionValue(game::OPTION_SHADER_GAMMA_EFFECTS, true);
    options()->setIntOptionValue(game::OPTION_LIGHTING_LEVEL, 0);
    // A terrain of the test's own stands in the scene, because run() writes the colours to the
    // level it is given and the scene draws with them.
    IVrell3D_Terrain *level = engine->engine->createTerrain(0);
    IVrell3D_Scene *scene = engine->engine->getScene();
    scene->addTerrain(level);
    float contrast = 0, brightness = 0, strength = 0;
    Vrell3D_Color offsets{0, 0, 0};
    effects->setNVGoggleEnabled(true);
    effects->run(16, level, scene);
    level->getColorEffect(contrast, brightness, offsets);
    EXPECT_EQ(brightness, 0.0f) << "no lighting, no colour effect";
    options()->setIntOptionValue(game::OPTION_LIGHTING_LEVEL, 1);
    effects->run(16, level, scene);
    level->getColorEffect(contrast, brightness, offsets);
    // The level holds distances from the neutral factor 1, not the factors themselves: night
    // vision's contrast and brightness of 2 become 1, its red of 0.5 becomes -0.5, and its green
    // of 1 becomes 0.
    EXPECT_FLOAT_EQ(contrast, 1);
    EXPECT_FLOAT_EQ(brightness, 1);
    EXPECT_FLOAT_EQ(offsets.r, -0.5f);
    EXPECT_FLOAT_EQ(offsets.g, 0);
    EXPECT_FLOAT_EQ(engine->engine->getSettings().brightness, 1) << "the display stays";
    // The frame's colour effect is recorded on drawing, so a frame has to be rendered before it
    // can be asked for.
    scene->render(false);
    scene->getLastFrameColorEffect(contrast, brightness, offsets, strength);
    EXPECT_FLOAT_EQ(brightness, 1) << "the frame is drawn with it";
    effects->setNVGoggleEnabled(false);

    options()->setBooleanOptionValue(game::OPTION_EXTRA_GAMMA_EFFECTS, true);
    options()->setBooleanOptionValue(game::OPTION_HIT_EFFECT_IMAGE, false);
    // Hit effects are timed by Timer, not by the milliseconds given to run(). The clock is held
    // and moved by hand, and Timer::update() has to follow each move or the effect would see no
    // time pass.
    win::setManualTime(win::timeGetTime());
    Timer::update();
    effects->startHitEffect(12);
    ASSERT_TRUE(effects->isHitEffectActive());
    // Halfway to the peak of kind 12 at 1500 ms, so the wash is already visible.
    win::advanceManualTime(750);
    Timer::update();
    effects->run(16, level, scene);
    EXPECT_GT(scene->getEffectStrength(), 0.0f);
    EXPECT_LE(scene->getEffectStrength(), 0.5f);
    // The effect ends after 6000 ms, about 105 rounds of 50 ms from here. The bound of 400 keeps
    // the test from hanging should it not end.
    for (int i = 0; i < 400 && effects->isHitEffectActive(); ++i)
    {
        win::advanceManualTime(50);
        Timer::update();
        effects->run(50, level, scene);
    }
    // Gives the clock back, so that later tests do not run on a held time.
    win::clearManualTime();
    EXPECT_FALSE(effects->isHitEffectActive());
    EXPECT_EQ(scene->getEffectStrength(), 0.0f);
    level->getColorEffect(contrast, brightness, offsets);
    EXPECT_EQ(contrast, 0.0f) << "the end puts the level's colours back";
    EXPECT_EQ(offsets.b, 0.0f);
    // Taken out of the scene before the test lets go of it, so the scene is not left with a
    // released terrain.
    scene->removeTerrain(level);
    level->release();
}
