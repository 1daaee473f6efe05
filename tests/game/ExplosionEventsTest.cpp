// Explosion events of broken terrain objects: the bullet named must be a
// loaded kind of bullet (each failure its own error, under the caller's
// name), a valid one fires from the event, the spawn script runs for the
// object, an unknown effect is reported.
#include "tests/support/GameParts.h"
#include "../core/TestFiles.h"
#include "../core/LogCapture.h"

#include "game/Game.h"
#include "game/GameExplosionEvents.h"
#include "items/Bullet.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "items/Projectile.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "terrain/objects/TerrainObjectRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Gives each test a fresh game with one bullet type and one weapon type loaded, and an empty log.
class ExplosionEvents : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The script manager is a shared instance, so it is cleaned before and after each test.
        // Otherwise scripts loaded by one test would still be there in the next.
        ScriptManager::cleanInstance();
        const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Shard\nvelocity = 0.5\n}\n"
                                  "part : Weap\n{\ntype = Weap\nid = W_Gun\n}\n";
        partTypes = std::make_unique<GameParts>(parts);
        game = std::make_unique<game::Game>();
        // Drops whatever loading the parts and creating the game have logged, so that the tests
        // see their own messages only.
        log.clear();
    }
    void TearDown() override
    {
        // The order matters: the game goes first, while the part types its projectiles refer to
        // still exist, and the part types go last.
        game->cleanup();
        game.reset();
        ScriptManager::cleanInstance();
        partTypes.reset();
    }
    size_t projectiles() const { return game->getProjectileList()->getProjectiles().size(); }

    LogCapture log;
    std::unique_ptr<GameParts> partTypes;
    std::unique_ptr<game::Game> game;
};
} // namespace

// The cases fail at successive stages. "B_" and the thirteen characters of "B_ThirteenChr" are no
// valid ids, "B_Nothing" is a valid id that no part has, and "W_Gun" finds a part that is a weapon
// and not a bullet.
TEST_F(ExplosionEvents, BulletsByIdTextAsTableOfCases)
{
    struct Case
    {
        const char *id;
        bool fires;
        const char *logged;
    } cases[] = {
        {"B_Shard", true, nullptr},
        {"W_Gun", false, "ProjectileActor::act - Explosion event projectile is not of bullet type."},
        {"B_", false, "ProjectileActor::act - Explosion event projectile name is not a valid part type id."},
        {"B_ThirteenChr", false,
         "ProjectileActor::act - Explosion event projectile name is not a valid part type id."},
        {"B_Nothing", false, "ProjectileActor::act - Explosion event projectile, no part type found with given name."},
    };
    game::ExplosionEventRules rules;
    // The reporter is put in front of each message, followed by " - ", which is why the expected
    // texts begin with it.
    rules.reporter = "ProjectileActor::act";
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.id);
        // Two neighbouring cases expect the same message, so without this the second could pass on
        // the first one's entry.
        log.clear();
        // Fired projectiles stay in the list from case to case, so the check is made against the
        // count before the event and not against a fixed number.
        const size_t before = projectiles();
        game::TerrainObjectExplosionEvent event;
        event.position = Vector3(3, 1, 4);
        event.explosionProjectile = c.id;
        game::processExplosionEvents(*game, {event}, rules);
        EXPECT_EQ(projectiles(), before + (c.fires ? 1 : 0));
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.contains(c.logged));
        }
        if (c.fires)
        {
            // Nobody is the shooter of an explosion's projectile. Its end point has the x of the
            // event's position, 3.
            const game::Projectile *fired = game->getProjectileList()->getProjectiles().back();
            EXPECT_EQ(fired->getShooter(), nullptr);
            EXPECT_FLOAT_EQ(fired->getEndPoint().x, 3.0f);
        }
    }
}

TEST_F(ExplosionEvents, SpawnScriptRunsForTheObjectAndUnknownEffectsAreReported)
{
    // The sub spawn writes 1 to the global variable spawned, which is how the test learns that the
    // script ran. The script's name must match the event's explosionScript.
    const std::string text = "script debris\nglobal int,spawned\nsub spawn\nsetValue 1\nsetVariable spawned\n"
                             "endSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("debris.krs", text.c_str(), int(text.size()), true);
    game::TerrainObjectExplosionEvent event;
    event.explosionScript = "debris";
    event.explosionEffect = "no_such_effect";
    event.object = 0x02000000 | 5;
    game::ExplosionEventRules rules;
    rules.reporter = "PhysicsContactDamageManager::physicsContact";
    rules.contactEffects = true;
    // One event carries both a script and an unknown effect, so the two checks together show that
    // the effect's error does not keep the script from running.
    game::processExplosionEvents(*game, {event}, rules);
    EXPECT_EQ(game->getGameScripting()->getGlobalIntVariableValue("spawned"), 1);
    EXPECT_TRUE(log.contains("PhysicsContactDamageManager::physicsContact - No visual effect with given name found."));
}
