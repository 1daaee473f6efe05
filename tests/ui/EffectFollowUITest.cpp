// The game's effects and its units: a unit that leaves the unit list is
// forgotten by every effect that followed it, so none reads a freed unit.
#include "tests/ui/CombatTestSupport.h"

#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectManager.h"
#include "visual/effects/VisualEffectType.h"

#include <gtest/gtest.h>

namespace
{

TEST_F(CombatTest, AUnitLeavingTheListIsNoLongerFollowedByItsEffects)
{
    visual_effect_types::loadVisualEffectTypesFromText("visualeffect\n{\nname = trail\nfollow = object\n}\n",
                                                       "fx.txt");
    const int trail = visual_effect_types::getVisualEffectIdByName("trail");
    ASSERT_GT(trail, 0);
    VisualEffectManager *effects = gameUI->getVisualEffectManager();
    ASSERT_NE(effects, nullptr);
    auto *leaving = new game::ArmorUnit(0);
    auto *staying = new game::ArmorUnit(0);
    game->getUnitList()->addUnit(leaving);
    game->getUnitList()->addUnit(staying);
    const Vector3 zero;
    VisualEffectContext context;
    VisualEffect *onLeaving =
        effects->createNewVisualEffect(trail, leaving, nullptr, zero, zero, zero, zero, context, 1, nullptr);
    VisualEffect *onStaying =
        effects->createNewVisualEffect(trail, staying, nullptr, zero, zero, zero, zero, context, 1, nullptr);
    ASSERT_TRUE(onLeaving && onStaying);
    ASSERT_EQ(onLeaving->getFollowTarget(), leaving);

    game->getUnitList()->removeUnit(leaving);
    delete leaving;
    EXPECT_EQ(onLeaving->getFollowTarget(), nullptr);
    EXPECT_EQ(onStaying->getFollowTarget(), staying);
    effects->runEffects(); // under the sanitizers a read of the freed unit fails here
    onLeaving->setDestroyed();
    onStaying->setDestroyed();
    // The fixture frees the interface before the game, whose cleanup would
    // retire a unit still listed through it.
    game->getUnitList()->removeUnit(staying);
    delete staying;
    visual_effect_types::deleteTable();
}

} // namespace
