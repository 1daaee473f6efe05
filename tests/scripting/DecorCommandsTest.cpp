// Decoration commands against a game's decoration manager: ids in list
// order, lookups by name and id, the effect names, null decorations and
// the water area a decoration shows.
#include "ScriptingTestSupport.h"

#include "game/Game.h"
#include "terrain/GameMap.h"
#include "terrain/WaterArea.h"
#include "visual/effects/Decoration.h"

namespace
{
// The start shared by the error lines expected below; the rows add only the end of each message.
const std::string E = "E: DecorScripting::process - ";

// Runs command lines against a real game in place of the scripting object that the base fixture
// sets up. The order in both methods matters, because the scripting object is given a pointer to
// the game.
class DecorCommands : public BridgeTest
{
  protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        scripting.reset(); // the processor is the last one made
        game = std::make_unique<game::Game>();
        heights.assign(64 * 64, 0);
        // Sixteen floor entries for each height entry, four along each side.
        floors.assign(64 * 64 * 16, 0);
        game->getGameMap()->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
        scripting = std::make_unique<game::GameScripting>(game.get());
    }
    void TearDown() override
    {
        // The scripting object goes before the game it points to.
        scripting.reset();
        game.reset();
        BridgeTest::TearDown();
    }
    std::unique_ptr<game::Game> game;
    // These stand after the game and would be destroyed before it, but TearDown has already reset
    // the game by then.
    std::vector<uint16_t> heights, floors;
};

struct DecorCase
{
    const char *body;
    int value; // -99: not looked at
    // The exact problems expected, in order. An empty list means that the row must log none.
    std::vector<std::string> problems;
};
} // namespace

TEST_F(DecorCommands, IdsNamesEffectsAndNullDecorations)
{
    // The rows share one game and depend on their order. The first makes 100000; the second makes
    // 100001, names it flag, and makes 100002. Later rows look these up, so moving a row or adding
    // another createDecor changes the ids. The selected decoration does not carry over: each row
    // is a run of its own and starts with none, which is why a bare setDecorPosition reports a
    // null decoration and a bare getDecorId gives 0.
    const DecorCase cases[] = {
        // The first made is 100000, the next 100001.
        {"createDecor; getDecorId", 100000, {}},
        {"createDecor; setDecorName flag; createDecor; getDecorId", 100002, {}},
        {"getDecorByName flag; getDecorId", 100001, {}},
        {"setValue 100002; getDecorById; getDecorId", 100002, {}},
        {"setValue 7; getDecorById", 0, {}},
        {"setValue 5; getDecorByName nothing", 0, {}},
        // A missing name leaves no decoration for what follows.
        {"getDecorByName nothing; setDecorHeight 2.5", -99, {E + "Attempt to setDecorHeight for null decoration."}},
        {"getDecorByName flag; enableDecorEffect _invalid_", -99, {E + "enableDecorEffect parameter bad."}},
        {"getDecorByName flag; disableDecorEffect wobble", -99, {E + "disableDecorEffect parameter bad."}},
        {"getDecorByName flag; enableDecorEffect rotate_y", -99, {}},
        {"getDecorByName flag; enableDecorEffect", -99, {E + "enableDecorEffect parameter missing."}},
        {"getDecorByName flag; setDecorName", -99, {E + "setDecorName parameter missing."}},
        {"getDecorByName", 0, {E + "getDecorByName parameter missing."}},
        {"setValue 30; setDecorRotationToValue", -99, {E + "Attempt to setDecorRotationToValue for null decoration."}},
        {"setDecorPosition 1,1", -99, {E + "Attempt to setDecorPosition for null decoration."}},
        {"stretchDecor", -99, {E + "Attempt to stretchDecor for null decoration."}},
        {"getDecorId", 0, {}},
        {"syncAllDecors", -99, {E + "Unknown command."}},
        {"getDecorByName flag; setValue 250; setDecorHeightToValue; setDecorSpeed 0.5; setValue 30; "
         "setDecorRotationToValue",
         -99,
         {}},
        // Texts that are not numbers leave the height and speed as they are.
        {"getDecorByName flag; setDecorHeight nan", -99, {E + "setDecorHeight parameter bad."}},
        {"getDecorByName flag; setDecorSpeed -inf", -99, {E + "setDecorSpeed parameter bad."}},
    };
    for (const DecorCase &c : cases)
    {
        // Cleared for each row, since the problems are compared as a whole list.
        log.clear();
        SubResult r = run(c.body);
        EXPECT_TRUE(r.finished) << c.body;
        if (c.value != -99) {
            EXPECT_EQ(r.value, c.value) << c.body;
        }
        EXPECT_EQ(log.problems(), c.problems) << c.body;
    }
    game::DecorationManager *manager = game->getDecorationManager();
    // Three were made by the first two rows, so no failed lookup or refused command has added one.
    // The test stops here if the count is wrong, before flag is used.
    ASSERT_EQ(manager->getDecorationCount(), 3);
    game::Decoration *flag = manager->findDecorationByName("flag");
    EXPECT_TRUE(flag->isEffectEnabled(game::DecorRotateY));
    // The value 250 was taken as hundredths, giving 2.5. The rows with nan and -inf came later and
    // left the height and speed alone.
    EXPECT_FLOAT_EQ(flag->getPosition().y, 2.5f);
    EXPECT_FLOAT_EQ(flag->getSpeed(), 0.5f);
    // Still the 30 that was set, although rotate_y is on: the effect turns a decoration only when
    // it is run, and nothing here runs it.
    EXPECT_FLOAT_EQ(flag->getRotation().y, 30.0f);
}

TEST(Decorations, MotionsByTheTable)
{
    struct Case
    {
        const char *effect;
        float speed;
        int ticks;
        Vector3 rotation; // after the ticks
        float y;          // height after the ticks
    };
    // At speed 1 a full turn takes 67 ticks, about 5.37 degrees each. After 70 ticks that is
    // 376.1, which wraps to about 16.1.
    const float step = 360.0f / 67.0f;
    // The gears turn in steps of their own. After 100 ticks gear1 has made 99, as its first tick
    // does not turn it. After 102 ticks gear2 has made two steps backwards from 0 and stands near
    // 358.9.
    const Case cases[] = {
        {"rotate_y", 1, 1, {0, step, 0}, 0},
        {"rotate_y", 1, 70, {0, 70 * step - 360.0f, 0}, 0}, // wraps at 360
        {"rotate_x", 2, 1, {2 * step, 0, 0}, 0},
        {"wave_y", 0, 50, {0, 0, 0}, 0},   // no phase, no move
        {"shake_x", 1, 10, {0, 0, 0}, 0},  // named, moves nothing
        {"gear1_y", 1, 100, {0, 99 * 36.0f / 67.0f, 0}, 0},
        {"gear2_y", 1, 102, {0, 360.0f - 2 * 36.0f / 67.0f, 0}, 0}, // back from tick 101, wrapping below 0
        {"gear3_y", 1, 252, {0, 2 * 16.0f / 67.0f, 0}, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.effect);
        // A new decoration for each row, so that no phase or angle is left from the one before.
        game::Decoration decoration;
        decoration.setSpeed(c.speed);
        decoration.setEffectEnabled(game::getDecorationEffectNumber(c.effect), true);
        for (int i = 0; i < c.ticks; ++i)
            decoration.run();
        // The angles are summed in floats over as many as 252 ticks, so they are compared with a
        // small tolerance.
        EXPECT_NEAR(decoration.getRotation().x, c.rotation.x, 1e-3f);
        EXPECT_NEAR(decoration.getRotation().y, c.rotation.y, 1e-3f);
        EXPECT_NEAR(decoration.getPosition().y, c.y, 1e-6f);
    }
    // A wave from phase 0 moves after its first step.
    game::Decoration wave;
    wave.setEffectEnabled(game::DecorWaveY, true);
    // The height is taken from the phase before the phase moves on. The first run therefore gives
    // sin(0), no movement, and the second uses 0.0012, a height of about 0.000009; hence the very
    // fine tolerance.
    wave.run();
    EXPECT_EQ(wave.getPosition().y, 0.0f);
    wave.run();
    EXPECT_NEAR(wave.getPosition().y, std::sin(0.0012f) / 134.0f, 1e-9f);
    // setPosition keeps the height.
    game::Decoration placed;
    placed.setHeight(2);
    // The 9 is ignored and the 2 set before stays. The height is changed through setHeight.
    placed.setPosition(Vector3(5, 9, 7));
    EXPECT_EQ(placed.getPosition().x, 5.0f);
    EXPECT_EQ(placed.getPosition().y, 2.0f);
    EXPECT_EQ(placed.getPosition().z, 7.0f);
    // An unknown name gives 0, so 0 cannot stand for a real effect.
    EXPECT_EQ(game::getDecorationEffectNumber("_invalid_"), 0);
    EXPECT_EQ(game::getDecorationEffectNumber("gear3_y"), 18);
}

TEST(Decorations, AWaterAreaForgetsTheDecorationsOfAManagerThatGoes)
{
    // Declared outside the block so that the water areas outlive the decoration manager, which is
    // the order of destruction under test.
    game::WaterAreaManager waters;
    game::WaterArea *water = waters.createWater();
    {
        // The manager is given the water areas, and through them its end can reach the areas that
        // show its decorations.
        game::DecorationManager decorations(&waters);
        water->setDecoration(decorations.createDecoration());
        // Updated once while the decoration still exists, so the link has been used before it is
        // cut.
        water->update();
    }
    // Without this clearing the area would keep a pointer to a decoration that went with its
    // manager, and its next update would read freed memory.
    EXPECT_EQ(water->getDecoration(), nullptr);
}
