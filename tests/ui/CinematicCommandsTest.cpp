// The cinematic script commands over a game interface: fades with the
// player-hit image reset, mask picture durations, the colour filter texts,
// the conversation checks, the screen wait and the numbered places.
#include "tests/ui/ScriptCommandsFixture.h"

#include "control/GameCamera.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "scripting/CinematicScripting.h"
#include "ui/UIEffects.h"

#include <string>

namespace
{
// Sends cinematic command numbers through CinematicScripting::process and checks the fades,
// filters, interface states and waits they cause, plus the log texts for bad input. Each call goes
// through run, which hands the command gsd, the process's last value and the paused flag, and
// returns the value left for the script. Messages carry one of two prefixes, this one or
// GameScripting::process, so a text has to be matched with its own. Fades and filters are read
// back from the interface's UIEffects.
const std::string area = "CinematicScripting::process - ";

class CinematicCommands : public ScriptCommandsTest
{
  protected:
    int run(int command, int intData = 0, const char *text = nullptr)
    {
        // Cleared before each command, so that a true value afterwards was set by this one and not
        // by an earlier call.
        paused = false;
        game::CinematicScripting::process(&process, command, intData, text, process.getLastValue(), &gsd,
                                          game.get(), &paused);
        return value();
    }
    ui::UIEffects &effects() const { return *gameUI->getEffects(); }
    bool paused = false;
};
} // namespace

TEST_F(CinematicCommands, FadesCheckTheirDurationAndResetTheHitImage)
{
    struct Case
    {
        int command, duration;
        bool error;
    };
    // For the fade in, 14 is refused and 15 accepted, which pins the limit; the fade out refuses
    // 14 too.
    const Case cases[] = {{602, 14, true}, {602, 15, false}, {603, 14, true}, {603, 400, false}};
    for (const Case &c : cases)
    {
        // Ends the fade of the case before, so a refused command leaves 0 as the time left;
        // otherwise the 15 of the second case would still show in the third.
        run(605);
        // The hit image is set afresh for each case, as even a refused fade swaps it for the
        // default.
        effects().setFadeImage(ui::UIEffects::hitFadeImage);
        log.clear();
        run(c.command, c.duration);
        const std::string text = c.command == 602
                                     ? area + "fadeIn parameter invalid, fade-in duration in msec expected."
                                     : area + "fadeOut parameter invalid, fade-out duration in msec expected.";
        EXPECT_EQ(log.contains(text), c.error) << c.command << " " << c.duration;
        // Nothing advances the time in between, so the time left is still the full duration.
        EXPECT_EQ(effects().getFadeTimeLeft(), c.error ? 0 : c.duration) << c.command << " " << c.duration;
        EXPECT_EQ(effects().getFadeImage(), ui::UIEffects::defaultFadeImage) << "the hit image goes first";
    }
    run(604);
    EXPECT_NE(effects().getFadeWindow(), nullptr);
    run(605);
    EXPECT_EQ(effects().getFadeWindow(), nullptr);

    struct Picture
    {
        int command;
        std::string error;
    };
    const std::string g = "GameScripting::process - ";
    const Picture pictures[] = {
        {632, g + "startMaskPictureFadeIn parameter out of range, fade-in duration expected."},
        {633, g + "startMaskPictureFadeOut parameter out of range, fade-out duration expected."},
        {634, g + "startMaskPictureMoveIn parameter out of range, move-in duration (msec) expected."},
        {635, g + "startMaskPictureMoveOut parameter out of range, move-out duration (msec) expected."},
    };
    for (const Picture &p : pictures)
    {
        log.clear();
        // Zero is refused and 1 is enough here, unlike the fades above with their higher minimum.
        run(p.command, 0);
        EXPECT_TRUE(log.contains(p.error)) << p.command;
        log.clear();
        run(p.command, 1);
        EXPECT_FALSE(log.contains(p.error)) << p.command;
    }
}

TEST_F(CinematicCommands, FilterTextsAndTheOtherFailures)
{
    const std::string format =
        area + "setCustomFilterEffect expects format \"brightness,contrast,red,green,blue\" or \"disabled\"";
    struct Case
    {
        int command;
        const char *text;
        std::string message;
    };
    // Four numbers instead of five and the near miss disable both get the format text, while null
    // gets its own message. The conversation commands fail here because the test is not in combat.
    const Case cases[] = {
        {663, "1,2,3,4", format},
        {663, "disable", format},
        {663, nullptr, area + "setCustomFilterEffect parameter missing."},
        {611, nullptr, "GameScripting::process - setMaskPicture parameter missing."},
        {619, nullptr, area + "setMaskPictureFont parameter missing."},
        {620, nullptr, area + "setMaskPictureText parameter missing."},
        {624, nullptr, area + "Attempt to setMaskPictureTextToString for null string value."},
        {629, nullptr, area + "addMaskPictureText parameter missing."},
        {630, nullptr, area + "setFadeImage parameter missing, fade image filename expected."},
        {608, nullptr, "GameScripting::process - cinematicScript parameter missing."},
        {638, nullptr, area + "playVideo parameter missing."},
        {657, nullptr, area + "setVehicleGUI parameter missing."},
        {658, nullptr, area + "openCharacterSelectionWindow parameter missing."},
        {641, nullptr, area + "Attempt to call endConversation when no lipsync manager available (not in combat)."},
        {643, nullptr,
         area + "Attempt to call setConversationUnitLeft when no lipsync manager available (not in combat)."},
        {653, nullptr,
         area + "Attempt to call setConversationNoiseForUnit when no lipsync manager available (not in combat)."},
    };
    for (const Case &c : cases)
    {
        log.clear();
        run(c.command, 0, c.text);
        EXPECT_TRUE(log.contains(c.message)) << c.command << " " << (c.text ? c.text : "null");
    }
    log.clear();
    run(663, 0, "120,100,80,90,100");
    run(663, 0, "disabled");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(effects().anyFilter()) << "the filter fades out";

    *process.getLastValue() = 7;
    // The 7 put there beforehand has to be overwritten with 0.
    EXPECT_EQ(run(656), 0) << "no screen without cinematic screens";
    EXPECT_EQ(run(617), 0);
    // The wait shows in three places: the flag and the counter in gsd, and paused, which run
    // cleared just before.
    run(664);
    EXPECT_TRUE(gsd.waitForCinematicScreen);
    EXPECT_EQ(gsd.waitCounter, 1);
    EXPECT_TRUE(paused);
}

TEST_F(CinematicCommands, InterfaceStateAndAspect)
{
    run(606);
    EXPECT_EQ(gameUI->getUIStateCount(), 1);
    log.clear();
    run(606);
    EXPECT_TRUE(log.contains("GameScripting::process - startCinematic failed")) << "a nested state";
    // The log is cleared after two ends, so what the second of them logs does not count; the third
    // must fail.
    run(607);
    run(607);
    log.clear();
    run(607);
    EXPECT_TRUE(log.contains("GameScripting::process - endCinematic failed"));

    // The movie aspect shows the letterbox bars, the normal one takes them
    // away; a second switch on keeps the one pair.
    run(609);
    EXPECT_FLOAT_EQ(ui::GameCamera::getFOVFactor(), game::getOptionFloat(game::OPTION_CAMERA_MOVIE_FOV_FACTOR));
    EXPECT_TRUE(effects().hasLetterbox());
    run(609);
    EXPECT_TRUE(effects().hasLetterbox());
    // One 610 undoes both switches: had the second 609 made another pair, bars would remain.
    run(610);
    // The factor is read without a camera object, so it is shared between cameras; here it is back
    // at the normal value.
    EXPECT_FLOAT_EQ(ui::GameCamera::getFOVFactor(), game::getOptionFloat(game::OPTION_CAMERA_NORMAL_FOV_FACTOR));
    EXPECT_FALSE(effects().hasLetterbox());
    run(639);
    EXPECT_FALSE(gameUI->isPlayerSelfIllumination());
    run(640);
    EXPECT_TRUE(gameUI->isPlayerSelfIllumination());

    // Without an interface: a warning, value 0.
    game->setGameUI(nullptr);
    *process.getLastValue() = 3;
    log.clear();
    // The last value was set to 3 before the call, so 0 is the command's own answer.
    EXPECT_EQ(run(666), 0);
    EXPECT_TRUE(log.contains(area + "isCharacterSelectionOpen: no game interface."));
}
