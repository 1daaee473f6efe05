// A unit's scripted direct control over a running Game and its compiled
// script: one-shot fire, a single touchdown, custom delays, the 17th event
// refused, the aim modes and the direct control commands.
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "game/Game.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "units/ScriptableAIDirectControl.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace game;

namespace
{
// Runs a compiled pilot script on a unit inside a real Game and follows it through the control's
// getters, the inputs it produces, the log and the script global sum. runEventScript starts a sub
// that sets up the control, and each control->run after that is one tick, in which waiting events
// count down and due subs are started. "event_touchdown", "shoot" and "later" add 1, 10 and 100 to
// sum, so the total tells which of them ran and how often. The script must be loaded before the
// unit is given its name, and the control must be attached before a sub uses it.
const char *const PILOT_SCRIPT = "script pilot\nglobal int,sum\n"
                                 "sub event_touchdown\nsetValue 1\naddValueToVariable sum\nendSub\n"
                                 "sub shoot\ndirectControlFireOn\nsetValue 10\naddValueToVariable sum\nendSub\n"
                                 "sub later\nsetValue 100\naddValueToVariable sum\nendSub\n"
                                 "sub listen\ndirectControlListenToEvent \"touchdown\"\n"
                                 "directControlAutomaticallyDisableAction \"fire\"\n"
                                 "directControlSetAimMode \"absolute\"\nsetValue 4\nsetPositionX\nsetValue 5\nsetPositionZ\n"
                                 "directControlSetAimToPositionByMode\n"
                                 "directControlSetTimerMsec 29\n"
                                 "setValue 45\ndirectControlAddCustomEventUsingTimeMsecValue \"shoot\"\nendSub\n"
                                 "sub bad\ndirectControlOnByName \"_invalid\"\ndirectControlSetAimMode \"***\"\n"
                                 "directControlSetTimerMsec 14\nendSub\n"
                                 "endScript\n";

class ScriptedControl : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Scripts and global variables outlive a Game, so leftovers of an earlier test are removed
        // first. Otherwise sum could start with an old total.
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        pilotType.setData("name", "Pilot");
        game = std::make_unique<Game>();
        scripting = game->getGameScripting();
        ASSERT_NE(scripting, nullptr);
        ScriptManager::getInstance()->loadScripts("pilot.krs", PILOT_SCRIPT, int(strlen(PILOT_SCRIPT)), true);
        // The unit goes to the unit list and the control to the unit. The fixture keeps bare
        // pointers to both and never deletes them, so they must not be used once the game is
        // reset.
        unit = new ArmorUnit(1);
        unit->setUnitType(&pilotType);
        unit->setActive(true);
        unit->setScript("pilot");
        unit->setDirectControl(true);
        // Type 1 lets the script steer the unit. With type 2 the commands are refused, as
        // CommandsSetTheControl shows.
        unit->setDirectControlType(1);
        game->getUnitList()->addUnit(unit);
        control = new ScriptableAIDirectControl(game.get(), unit);
        unit->setScriptableDirectControl(control);
    }
    void TearDown() override
    {
        // The game goes first, while the script its unit refers to is still loaded.
        game.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    int sum() { return scripting->getGlobalIntVariableValue("sum"); }
    UnitDirectControlInput run()
    {
        // Each tick starts with an empty input, so an action seen in the result was set by this
        // very run and is not left from the one before.
        UnitDirectControlInput input;
        control->run(input);
        return input;
    }

    // Declared before game and so destroyed after it: the unit keeps a pointer to this type.
    ArmorUnitType pilotType;
    std::unique_ptr<Game> game;
    GameScripting *scripting = nullptr;
    Unit *unit = nullptr;
    ScriptableAIDirectControl *control = nullptr;
    // Looks for a part of a line, so a test can leave out the prefix of the message.
    bool logged(const std::string &text)
    {
        for (const std::string &line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    LogCapture log;
};
} // namespace

TEST_F(ScriptedControl, CommandsSetTheControl)
{
    scripting->runEventScript(unit, "listen");
    EXPECT_EQ(control->getListenedEvents(), ScriptableAIDirectControl::EVENT_TOUCHDOWN);
    EXPECT_EQ(control->getAimMode(), ScriptableAIDirectControl::AIM_ABSOLUTE);
    // The one waiting event is "shoot", which "listen" queued with 45 ms.
    EXPECT_EQ(control->getCustomEventCount(), 1);
    UnitDirectControlInput in = run();
    // In absolute mode the position 4, 5 set by the script arrives as the aim point without
    // change.
    EXPECT_FLOAT_EQ(in.aimPoint.x, 4.0f);
    EXPECT_FLOAT_EQ(in.aimPoint.z, 5.0f);

    log.clear();
    scripting->runEventScript(unit, "bad");
    EXPECT_TRUE(logged("directControlOnByName parameter invalid"));
    EXPECT_TRUE(logged("directControlSetAimMode parameter bad"));
    // 45 ms last three runs, so a tick is 15 ms. 14 is less than that and is refused, while the 29
    // in "listen" is enough.
    EXPECT_TRUE(logged("value less than one tick in msec"));
    // The unknown mode name leaves the mode that "listen" had set.
    EXPECT_EQ(control->getAimMode(), ScriptableAIDirectControl::AIM_ABSOLUTE);

    // A player's unit is not the script's to steer.
    unit->setDirectControlType(2);
    log.clear();
    scripting->runEventScript(unit, "listen");
    EXPECT_TRUE(logged("not controlled by AI"));
}

TEST_F(ScriptedControl, OneShotFireTouchdownOnceAndDelays)
{
    scripting->runEventScript(unit, "listen");
    // The unit stands from the first run on, which counts as one touchdown. The four runs after it
    // add none, because the unit has not left the ground.
    unit->setOnGround(true);
    // "shoot" waits 3 runs (45 ms), fires once and is off again at the next.
    bool fire[5];
    for (bool &f : fire)
        f = run().actions[5];
    EXPECT_FALSE(fire[0] || fire[1]);
    EXPECT_TRUE(fire[2]);
    EXPECT_FALSE(fire[3] || fire[4]);
    EXPECT_EQ(sum(), 1 + 10) << "one touchdown while standing, one shot";
    EXPECT_EQ(control->getCustomEventCount(), 0);

    // The run in the air is needed: the control notices the change only when it runs, and without
    // it the second landing would not count. That landing adds 1 to the 11 from before.
    unit->setOnGround(false);
    run();
    unit->setOnGround(true);
    run();
    EXPECT_EQ(sum(), 12) << "a new touchdown after being in the air";
}

TEST_F(ScriptedControl, CustomEventsAreLimited)
{
    // The delays are 1, 2, 3 and so on, so all slots are taken and only one event falls due in
    // each run.
    for (int i = 0; i < ScriptableAIDirectControl::MAX_CUSTOM_EVENTS; i++)
        control->addCustomEvent(1 + i, "later");
    log.clear();
    control->addCustomEvent(5, "later");
    EXPECT_TRUE(logged("maximum amount reached"));
    // A delay of 0 and a null name each get their own message, even while all slots are taken.
    control->addCustomEvent(0, "later");
    EXPECT_TRUE(logged("zero or less tick delay"));
    control->addCustomEvent(5, nullptr);
    EXPECT_TRUE(logged("with null name"));
    // Only the event with delay 1 is due, which adds 100 and frees its slot. The others now have
    // one tick less to wait.
    run();
    EXPECT_EQ(sum(), 100);
    // The freed first slot takes the next event.
    control->addCustomEvent(1, "later");
    // Fifteen events were left and the new one makes 16 again. In the next run it falls due
    // together with the event that began with delay 2, so sum grows by 200 to 300.
    EXPECT_EQ(control->getCustomEventCount(), 16);
    run();
    EXPECT_EQ(sum(), 300);
}
