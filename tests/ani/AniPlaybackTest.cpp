// Playing records back: the turned warps and moves, headings, leaps and the
// manager's life of its Anis.
#include "ani/Ani.h"

#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "tests/core/LogCapture.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

using game::Ani;
using game::AniManager;
using game::ArmorUnit;

namespace
{

// Checks playback at two levels. This fixture calls the command methods of a single Ani directly
// and reads the unit's position and rotation, with no manager or script involved; AniManagerTest
// below runs scripts through the manager and follows an Ani from creation to deletion. The global
// offset and rotation are static, so this fixture resets them after each test.
class AniPlaybackTest : public ::testing::Test
{
  protected:
    void TearDown() override { Ani::resetGlobalOffsetAndRotation(); }
    void expectAt(const Vector3 &p)
    {
        EXPECT_FLOAT_EQ(unit.getPosition().x, p.x);
        EXPECT_FLOAT_EQ(unit.getPosition().y, p.y);
        EXPECT_FLOAT_EQ(unit.getPosition().z, p.z);
    }
    LogCapture log;
    ArmorUnit unit{0};
    // Holds a pointer to unit, so it is declared after it and destroyed before it.
    Ani ani{nullptr, &unit};
};

// At 90 degrees a recorded (x, z) becomes (z, -x): the warp to (10, 0) lands on (0, -10), a move
// of 1 in x lowers z by 1, and a move of 1 in z raises x by 1. The warp leaves the height at 3.
TEST_F(AniPlaybackTest, GlobalRotationTurnsWarpsAndMoves)
{
    Ani::setGlobalRotation(90);
    unit.setPosition(Vector3(5, 3, 5));
    ani.aniWarp(10, 0);
    EXPECT_NEAR(unit.getPosition().x, 0, 1e-4);
    EXPECT_NEAR(unit.getPosition().y, 3, 1e-6);
    EXPECT_NEAR(unit.getPosition().z, -10, 1e-4);
    ani.aniMoveX(1);
    EXPECT_NEAR(unit.getPosition().x, 0, 1e-4);
    EXPECT_NEAR(unit.getPosition().z, -11, 1e-4);
    ani.aniMoveZ(1);
    EXPECT_NEAR(unit.getPosition().x, 1, 1e-4);
    EXPECT_NEAR(unit.getPosition().z, -11, 1e-4);

    // Without rotation the recorded numbers apply as they stand, the warp
    // and height carried from the offset source to the target.
    Ani::resetGlobalOffsetAndRotation();
    Ani::setGlobalOffsetSource(Vector3(1, 1, 1));
    Ani::setGlobalOffsetTarget(Vector3(11, 21, 31));
    // Source is subtracted and target added: x = 2 - 1 + 11 = 12, z = 3 - 1 + 31 = 33, and the
    // height 4 - 1 + 21 = 24. The moves that follow are relative and take no offset.
    ani.aniWarp(2, 3);
    ani.aniHeight(4);
    expectAt(Vector3(12, 24, 33));
    ani.aniMoveX(0.5f);
    ani.aniMoveZ(-0.5f);
    ani.aniMoveY(1);
    expectAt(Vector3(12.5f, 25, 32.5f));
}

// Global rotation and axis are both added to the recorded heading, and the sum is brought into 0
// up to 360: 20 + 350 = 370 gives 10, 90 + 350 = 440 gives 80, and 10 - 30 = -20 gives 340.
TEST_F(AniPlaybackTest, HeadingsWrap)
{
    struct Case
    {
        float globalRotation, axis, heading;
        float expected;
    } cases[] = {{20, 0, 350, 10}, {0, 0, 350, 350}, {0, 90, 350, 80}, {-30, 0, 10, 340}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.heading);
        Ani::setGlobalRotation(c.globalRotation);
        ani.aniAxis(c.axis);
        ani.aniRots(0, c.heading, 0);
        EXPECT_NEAR(unit.getRotation().y, c.expected, 1e-4);
    }
    // A far heading wraps in one step; a non-finite one is refused.
    Ani::setGlobalRotation(20);
    ani.aniAxis(0);
    // Taking off 360 at a time would never finish here, since a float of this size does not change
    // when 360 is subtracted.
    ani.aniRots(0, 1e30f, 0);
    EXPECT_TRUE(unit.getRotation().y >= 0 && unit.getRotation().y < 360) << unit.getRotation().y;
    // A known heading, so that the refused rotation can be seen to leave it alone.
    unit.setRotation(0, 40, 0);
    ani.aniRots(0, INFINITY, 0);
    EXPECT_FLOAT_EQ(unit.getRotation().y, 40);
    EXPECT_TRUE(log.contains("Ani::aniRots - Rotation is not a finite angle, ignored."));
    ani.aniAxis(0);
    Ani::setGlobalRotation(0);
    unit.setRotation(0, 350, 0);
    // Relative turns wrap at both ends: 350 + 15 gives 5, and 5 - 15 gives 350 again.
    ani.aniRotY(15);
    EXPECT_NEAR(unit.getRotation().y, 5, 1e-4);
    ani.aniRotY(-15);
    EXPECT_NEAR(unit.getRotation().y, 350, 1e-4);
}

// aniTick returns true where the script should pause. With a leap to tick 100 the first 99 calls
// return false and the hundredth true, after which ticks pause as usual. A leap to the end has no
// such tick, so ticks keep returning false and waiting at the end is off too.
TEST_F(AniPlaybackTest, LeapRunsTicksWithoutPausing)
{
    ani.leapToTick(100);
    for (int tick = 1; tick < 100; ++tick)
        ASSERT_FALSE(ani.aniTick()) << tick;
    EXPECT_TRUE(ani.aniTick());
    EXPECT_TRUE(ani.aniTick()); // the leap is over
    EXPECT_FALSE(ani.aniMark("x"));
    EXPECT_TRUE(ani.mayWaitAtEnd());
    ani.leapToEnd();
    EXPECT_FALSE(ani.mayWaitAtEnd());
    EXPECT_FALSE(ani.aniTick());
}

// Builds the manager on a GameScripting of its own, without a Game. The manager is given a raw
// pointer to it, so TearDown cleans the manager first and the scripting after it.
class AniManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        scripting = std::make_unique<game::GameScripting>(nullptr);
        AniManager::createInstance(scripting.get());
        manager = AniManager::getInstance();
    }
    void TearDown() override
    {
        AniManager::cleanInstance();
        scripting.reset();
        ScriptManager::cleanInstance();
    }
    void load(const std::string &text)
    {
        ScriptManager::getInstance()->loadScripts("ani.krs", text.c_str(), int(text.size()), true);
    }

    LogCapture log;
    std::unique_ptr<game::GameScripting> scripting;
    AniManager *manager = nullptr;
    ArmorUnit unit{0}, other{1};
};

// The script is empty, so a single manager run finishes it. While the play lasts the unit's
// physics feedback is off, and the end of the play must switch it on again.
TEST_F(AniManagerTest, FinishedScriptEndsThePlay)
{
    load("script ani_short\nsub play_ani\nendSub\nendScript\n");
    Ani *ani = manager->createAni(&unit);
    ani->setName("short");
    ani->startPlay();
    ASSERT_NE(ani->getPlayProcess(), nullptr);
    EXPECT_TRUE(unit.isAniPlaying());
    EXPECT_FALSE(unit.isPhysicsFeedback());
    EXPECT_FALSE(manager->isAllAniComplete());
    manager->run();
    EXPECT_TRUE(ani->hasPlayEnded());
    EXPECT_FALSE(unit.isAniPlaying());
    EXPECT_TRUE(unit.isPhysicsFeedback());
    EXPECT_TRUE(manager->isAllAniComplete());
}

// With no script loaded for the name, startPlay still marks the ani as playing but has no process.
// The next manager run notices this, logs it and ends the play, so isAllAniComplete cannot stay
// false for good.
TEST_F(AniManagerTest, PlayWithoutScriptStopsAtItsNextRun)
{
    Ani *ani = manager->createAni(&unit);
    ani->setName("missing");
    ani->startPlay();
    EXPECT_TRUE(ani->isPlaying());
    EXPECT_EQ(ani->getPlayProcess(), nullptr);
    manager->run();
    EXPECT_TRUE(manager->isAllAniComplete());
    EXPECT_TRUE(log.contains("Ani playing without a script process"));
}

TEST_F(AniManagerTest, NamesUnitsAndDeletion)
{
    Ani *first = manager->createAni(&unit);
    Ani *second = manager->createAni(&other);
    first->setName("same");
    second->setName("same");
    // Of two anis with one name the first created is found. Names are case sensitive, and a null
    // name finds nothing.
    EXPECT_EQ(manager->getAniByName("same"), first);
    EXPECT_EQ(manager->getAniByName(nullptr), nullptr);
    EXPECT_EQ(manager->getAniByName("Same"), nullptr);

    // A unit that goes takes its Anis along.
    first->startPlay();
    // Removes the ani although it is still playing, and clears the unit's playing state. The
    // lookup by name then reaches the second ani.
    manager->onUnitRemoved(&unit);
    EXPECT_EQ(manager->getAniByName("same"), second);
    EXPECT_FALSE(unit.isAniPlaying());
    manager->deleteAni(second);
    EXPECT_EQ(manager->getAniByName("same"), nullptr);
    // The list is empty by now, the case the expected message reports.
    manager->deleteAni(second);
    EXPECT_TRUE(log.contains("AniManager::deleteAni - Attempting to delete an ani from empty ani list."));

    // A second instance is not made while one lives.
    AniManager::createInstance(scripting.get());
    EXPECT_EQ(AniManager::getInstance(), manager);
}

} // namespace
