// The combat radar: blips by distance and kind, the sweep and its sounds,
// the beep of the first blip reached, and the objective marker.
#include "tests/ui/CombatTestSupport.h"

#include "core/GameOptionIds.h"
#include "gui/WexelWindow.h"
#include "ui/CombatRadar.h"
#include "ui/CombatWindow.h"
#include "ui/MapWindow.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

using ui::CombatRadar;

namespace
{

// Runs a CombatRadar for player 0 on a plain window and checks what it draws and plays. A test
// places units through addUnit, sets an absolute tick and runs one update through frame, then
// reads back blips, buttons and sounds. The sound sink appends file name and volume to a list, so
// beeps and sweeps are counted over a whole test and not per cycle. Distances rest on one scale:
// 40 world units are 90 px, or 2.25 px a unit. The last test drops this radar and uses the one a
// CombatWindow owns.
class RadarTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        smallType.getValues().size = 1.0f;
        bigType.getValues().size = 2.0f;
        tinyType.getValues().size = 0.4f;
        game->setHostile(0, 1, true);
        window = wexel->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
        radar = std::make_unique<CombatRadar>(wexel.get(), game.get(), 0, window);
        radar->setSoundSink([this](const char *file, int volume) { sounds.emplace_back(file, volume); });
    }
    void TearDown() override
    {
        // The radar goes before the window it was built on, and before the list its sound sink
        // writes to.
        radar.reset();
        options()->setBooleanOptionValue(game::OPTION_GUI_RADAR_SHOW_ALL, false);
        // The game's list holds raw pointers, so each unit leaves it before clear() destroys the
        // unit.
        for (auto &unit : units)
            game->getUnitList()->removeUnit(unit.get());
        units.clear();
        delete window;
        CombatTest::TearDown();
    }
    game::Unit *addUnit(int owner, float x, float z, game::UnitType *type = nullptr, bool seen = true)
    {
        auto unit = std::make_unique<game::Unit>();
        unit->setOwner(owner);
        unit->setUnitType(type != nullptr ? type : &smallType);
        unit->setActive(true);
        unit->setPosition(Vector3(x, 0, z));
        if (seen)
        {
            // The flags set here count only once endTick and rollDetected have carried them over,
            // as if a visibility pass had ended. With seen false a test can set the two states
            // apart.
            unit->getVisibility().setSeenByPlayer(0, true);
            unit->getVisibility().setDetectedByPlayer(0, true);
            unit->getVisibility().endTick();
            unit->getVisibility().rollDetected();
        }
        game->getUnitList()->addUnit(unit.get());
        units.push_back(std::move(unit));
        // The pointer stays good while the vector grows, because only the owning pointers move,
        // not the units.
        return units.back().get();
    }
    int beeps() const
    {
        int count = 0;
        for (const auto &sound : sounds)
            count += sound.first.find("radar_beep") != std::string::npos;
        return count;
    }
    // Whatever is not a beep counts as a sweep, so a third kind of sound would raise this number.
    int sweeps() const { return int(sounds.size()) - beeps(); }
    void frame(int tick)
    {
        // The tick is absolute and may skip ahead or go back. A test that needs the moment a blip
        // is reached has to step through the ticks one by one.
        game->setTickCountForTests(tick);
        radar->update();
    }

    game::UnitType smallType, bigType, tinyType;
    std::vector<std::unique_ptr<game::Unit>> units;
    WexelWindow *window = nullptr;
    std::unique_ptr<CombatRadar> radar;
    std::vector<std::pair<std::string, int>> sounds;
};

TEST_F(RadarTest, BlipsByDistanceAndKind)
{
    addUnit(1, 39.9f, 0);                     // just inside: 89.8 px east
    addUnit(1, 0, 40);                        // on the rim: not shown
    addUnit(1, 0, 0, &bigType);               // at the centre
    addUnit(1, 3, 0, &tinyType);              // too small
    addUnit(1, 1, 1, nullptr, false);         // not seen by this player
    addUnit(1, 5, 5)->setDestroyed(true);
    addUnit(0, 5, 0);                         // owner 0: not in owner 1's list
    // Sighted in the last pass but out of sight now: the radar still has it;
    // in sight but never sighted: not.
    game::Unit *sighted = addUnit(1, 2, 0, nullptr, false);
    sighted->getVisibility().setDetectedByPlayer(0, true);
    sighted->getVisibility().rollDetected();
    game::Unit *unsighted = addUnit(1, 4, 0, nullptr, false);
    unsighted->getVisibility().setSeenByPlayer(0, true);
    unsighted->getVisibility().endTick();
    frame(0);
    ASSERT_EQ(radar->getBlipCount(), 3);
    // Blips follow the order in which units were added, and a rejected unit leaves no gap: the two
    // shown before this one are the units at 39.9 and at the centre.
    EXPECT_EQ(radar->getBlip(2).unit, sighted);
    const CombatRadar::Blip &east = radar->getBlip(0);
    // 39.9 units times 2.25 px.
    EXPECT_NEAR(east.distance, 89.775f, 1e-3f);
    EXPECT_FLOAT_EQ(east.angle, 0.0f);
    EXPECT_EQ(east.kind, CombatRadar::SMALL_HOSTILE);
    const CombatRadar::Blip &centre = radar->getBlip(1);
    EXPECT_EQ(centre.kind, CombatRadar::BIG_HOSTILE);
    EXPECT_FLOAT_EQ(centre.angle, 0.0f);
    radar->setFacing(0);
    EXPECT_EQ(centre.button->GetX(), 924);
    EXPECT_EQ(centre.button->GetY(), 92);
    // At facing 0 the world's +x points up; at 90 degrees to the right.
    radar->setFacing(90);
    // The offset of 89.775 px is cut to 89. The button has moved without another frame, so
    // setFacing places the blips itself.
    EXPECT_EQ(east.button->GetX(), 924 + 89);
    EXPECT_NEAR(east.button->GetY(), 92, 1);
}

TEST_F(RadarTest, FiftyBlipsAtMostAndOwnUnitsWithoutPicture)
{
    options()->setBooleanOptionValue(game::OPTION_GUI_RADAR_SHOW_ALL, true);
    game->setHostile(0, 2, false);
    addUnit(0, 1, 0);
    addUnit(2, 2, 0);
    addUnit(2, 3, 0, &bigType);
    // With the three units above and the one below this makes 52, two over the limit. The 50 slots
    // take the first three and 47 of these.
    for (int i = 0; i < 48; ++i)
        addUnit(1, 4, float(i % 7));
    game::Unit *last = addUnit(1, 6, 6);
    frame(10);
    ASSERT_EQ(radar->getBlipCount(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(radar->getBlip(i).unit, last);
    EXPECT_EQ(radar->getBlip(0).kind, CombatRadar::SMALL_FRIENDLY);
    EXPECT_EQ(radar->getBlip(0).button->GetDisabledImage(), nullptr) << "own unit";
    EXPECT_EQ(radar->getBlip(1).kind, CombatRadar::SMALL_FRIENDLY);
    EXPECT_EQ(radar->getBlip(2).kind, CombatRadar::BIG_FRIENDLY);
    // Fewer units next frame: the spare blip buttons go.
    options()->setBooleanOptionValue(game::OPTION_GUI_RADAR_SHOW_ALL, false);
    frame(11);
    // Only the 49 units of owner 1 are left, 48 from the loop and the last one, so slot 49 is the
    // first spare.
    EXPECT_EQ(radar->getBlipCount(), 49);
    EXPECT_EQ(radar->getBlip(49).button, nullptr);
}

TEST_F(RadarTest, FirstBlipReachedDecidesTheBeep)
{
    options()->setBooleanOptionValue(game::OPTION_GUI_RADAR_SHOW_ALL, true);
    game->setHostile(0, 2, false);
    addUnit(1, 30, 0);  // hostile, far
    addUnit(2, 10, 0);  // friendly, near: the sweep reaches it first
    // One full cycle of 128 ticks, stepped singly. The friendly blip lies at 22.5 px and the
    // hostile one at 67.5 px.
    for (int tick = 128; tick < 256; ++tick)
        frame(tick);
    EXPECT_EQ(sweeps(), 1);
    EXPECT_EQ(beeps(), 0) << "a friendly blip reached first silences the cycle";

    // Now 78.75 px out, the friendly blip is reached after the hostile one, which therefore
    // decides this cycle.
    units[1]->setPosition(Vector3(35, 0, 0));
    for (int tick = 256; tick < 384; ++tick)
        frame(tick);
    EXPECT_EQ(sweeps(), 2);
    ASSERT_EQ(beeps(), 1);
    // 30 units are 67.5 px: reached at 69 ticks, p = 75, volume 100 - 56.
    EXPECT_EQ(sounds.back().second, 44);
    // The blip is shown as the sweep passes and fades after it.
    frame(256 + 92);
    // At tick 92 of the cycle the sweep is at the full 90 px. The blip at 67.5 px lies 22.5 px
    // behind it: 22.5 / 90 * 150 = 37.5, cut to 37. The one at 78.75 px gives 18.
    EXPECT_EQ(radar->getBlip(0).transparency, int((90.0f - 67.5f) / 90.0f * 150.0f));
    EXPECT_EQ(radar->getBlip(1).transparency, int((90.0f - 78.75f) / 90.0f * 150.0f));
    frame(256 + 20);
    EXPECT_EQ(radar->getBlip(0).transparency, 100) << "not reached yet";
}

TEST_F(RadarTest, SweepGrowsAndRestartsOnAJumpBack)
{
    // Tick 46 of cycle 10 is half of the 92 ticks the sweep grows, hence half the transparency and
    // half of the full 192 px.
    frame(128 * 10 + 46);
    EXPECT_EQ(sweeps(), 1);
    EXPECT_EQ(radar->getSweepTransparency(), 50);
    EXPECT_EQ(radar->getSweepButton()->GetSizeX(), 96);
    EXPECT_EQ(radar->getSweepButton()->GetX(), 1024 - 144);
    EXPECT_EQ(radar->getSweepButton()->GetY(), 48);
    frame(128 * 10 + 100);
    EXPECT_EQ(radar->getSweepTransparency(), 100);
    EXPECT_EQ(radar->getSweepButton()->GetSizeX(), 192);
    frame(128 * 6);
    EXPECT_EQ(sweeps(), 1) << "four cycles back: the sweep goes on";
    // The distance is still counted from cycle 10, where the sweep last started. Counted from the
    // frame before, at cycle 6, it would be only two back and nothing would restart.
    frame(128 * 4);
    EXPECT_EQ(sweeps(), 2) << "six cycles back: it starts again";
    // A paused game freezes the radar.
    game->setPaused(true);
    // Ten cycles past the first sweep, this tick would start a new one if the game were running.
    frame(128 * 20);
    EXPECT_EQ(sweeps(), 2);
    game->setPaused(false);
}

TEST_F(RadarTest, ObjectiveMarkerPointsToTheCheckpoint)
{
    game->getMissionCheckpoint().set = true;
    frame(0);
    EXPECT_FALSE(game->getMissionCheckpoint().set) << "no map window: no objective";
    EXPECT_EQ(radar->getDirectionMarker(), nullptr);

    gameUI->startCombatUI();
    ui::MapObjectives &objectives = gameUI->getMapWindow()->getObjectives();
    objectives.addObjective(0, "reach");
    objectives.setObjectivePosition("reach", 0, 100);
    objectives.updateActiveObjectiveIndex();
    game->getMissionCheckpoint().set = true;
    // The objective is 100 units off along z, beyond the 40 at which the marker stops at the rim.
    // At facing 0 it shows to the left, so +z points left.
    radar->setCentre(0, 0);
    frame(1);
    EXPECT_TRUE(game->getMissionCheckpoint().set) << "the flag stays as it was";
    EXPECT_FLOAT_EQ(game->getMissionCheckpoint().z, 100);
    ASSERT_NE(radar->getDirectionMarker(), nullptr);
    // 40 units or more away: at the rim, 94 px from the centre.
    EXPECT_EQ(radar->getDirectionMarker()->GetX(), 920 - 94);
    EXPECT_EQ(radar->getDirectionMarker()->GetY(), 88);
    // Nearer than 40 units pulls it in.
    radar->setCentre(0, 80);
    frame(2);
    // 20 of 40 units is half the way to the rim: 94 / 2 = 47.
    EXPECT_EQ(radar->getDirectionMarker()->GetX(), 920 - 47);
    gameUI->endCombatUI();
    // Ending the combat UI takes the objective away, and the next update drops both the marker and
    // the checkpoint flag.
    frame(3);
    EXPECT_EQ(radar->getDirectionMarker(), nullptr);
    EXPECT_FALSE(game->getMissionCheckpoint().set);
}

TEST_F(RadarTest, CombatWindowOwnsItByRadarMode)
{
    radar.reset();
    ui::CombatWindow combat(wexel.get(), game.get(), 0);
    ASSERT_NE(combat.getRadar(), nullptr) << "mode 2 shows the radar";
    combat.updateRadar(0, 0);
    combat.toggleRadarMode();
    EXPECT_EQ(combat.getRadar(), nullptr);
    // With the radar closed, both calls must simply do nothing.
    combat.updateRadar(0, 0);
    combat.setRadarAngle(10);
    combat.openSubWindow(ui::CombatWindow::radarName, 0);
    ASSERT_NE(combat.getRadar(), nullptr);
    combat.setRadarAngle(10);
    // The window takes the angle in its own unit and the radar keeps it multiplied by
    // degreeFactor.
    EXPECT_FLOAT_EQ(combat.getRadar()->getFacing(), 10 * CombatRadar::degreeFactor);
}

} // namespace
