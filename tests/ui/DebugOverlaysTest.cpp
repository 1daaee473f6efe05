// The developer overlays: wire boxes, crosses and text lines of projectiles,
// trackers, units and terrain objects, and the frame's scene lines.
#include "tests/ui/CombatTestSupport.h"

#include "core/GameOptionIds.h"
#include "game/UnifiedHandleResolver.h"
#include "items/Projectile.h"
#include "platform/engine/ModelFile.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "ui/DebugOverlays.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

using ui::DebugDraw;

namespace
{

// Captures what the overlay functions draw by handing them a DebugDraw whose callbacks append to
// vectors, so boxes, crosses and text can be counted and measured without rendering. The overlay
// tests set options, call a function of ui with a camera position and then inspect a recorder.
// Their filters live in the shared options, which the fixture loads again after a test. The scene
// test takes the other route: it draws through the engine's scene and looks at what two renders in
// a row contain.
struct Recorded
{
    struct Line
    {
        Vector3 from, to, colour;
    };
    std::vector<Line> lines;
    std::vector<std::pair<int, std::string>> texts; // y offset, text
    // The callbacks hold this recorder's address, so it must stay in place while the DebugDraw is
    // in use. Nothing is cleared between calls: a second drawing into the same recorder adds to
    // the first.
    DebugDraw draw()
    {
        DebugDraw d;
        d.line = [this](const Vector3 &a, const Vector3 &b, const Vector3 &c) { lines.push_back({a, b, c}); };
        // The position and the x offset are dropped, so a test can check a text's row and wording
        // but not where it is anchored.
        d.text = [this](const Vector3 &, int, int y, const std::string &t) { texts.emplace_back(y, t); };
        return d;
    }
    // Compares whole strings, so a text with anything added before or after the expected words
    // does not count.
    bool hasText(const std::string &t) const
    {
        for (const auto &entry : texts)
            if (entry.second == t)
                return true;
        return false;
    }
};

class DebugOverlaysTest : public CombatTest
{
  protected:
    // Runs while the base fixture is still up, so that filters set by one test do not reach the
    // next.
    void TearDown() override
    {
        options()->load();
        CombatTest::TearDown();
    }
    Recorded seen;
};

TEST_F(DebugOverlaysTest, ProjectilesGetBoxCrossAndNearTexts)
{
    game::ProjectileList list;
    game::Projectile near(nullptr, nullptr), far(nullptr, nullptr);
    near.setPosition(Vector3(1, 2, 3));
    // With no life time left, the after-life time of 7 is the one expected among the texts.
    near.setLifeTime(0);
    near.setAfterLifeTime(7);
    far.setPosition(Vector3(100, 0, 0));
    far.setLifeTime(12);
    list.addProjectile(&near);
    list.addProjectile(&far);
    options()->setBooleanOptionValue(game::OPTION_DEBUG_VISUALIZE_PROJECTILES_EXTENDED, true);
    ui::drawProjectileOverlays(&list, Vector3(), 1000, seen.draw());
    // 12 box edges and 3 cross lines for both projectiles make 30, so distance takes away the
    // texts but not the lines.
    ASSERT_EQ(seen.lines.size(), 2u * (12 + 3));
    EXPECT_FLOAT_EQ(seen.lines[0].colour.y, 0.3f);
    // The cross's lines are 0.1 long, within half a unit of the box.
    const Recorded::Line &cross = seen.lines[12];
    EXPECT_NEAR((cross.to - cross.from).getLength(), 0.1f, 1e-5f);
    EXPECT_LE(std::fabs(cross.from.y - 2.0f), 0.5f);
    ASSERT_EQ(seen.texts.size(), 3u) << "the one 100 units away gets no text";
    EXPECT_TRUE(seen.hasText("id: " + std::to_string(near.getId())));
    // Both projectiles were built with null pointers, and the missing type has to give this text
    // instead of a crash.
    EXPECT_TRUE(seen.hasText("type: *** INVALID! ***"));
    EXPECT_TRUE(seen.hasText("afterlifetime: 7"));
    // Rows are 16 apart, so the third text sits at 2 * 16 = 32.
    EXPECT_EQ(seen.texts[2].first, 32);
    // The jitter holds for 500 ms.
    Recorded again;
    // 1499 is the last of the 500 milliseconds that began at 1000, so the cross must not have
    // moved yet.
    ui::drawProjectileOverlays(&list, Vector3(), 1499, again.draw());
    EXPECT_FLOAT_EQ(again.lines[12].from.x, cross.from.x);
}

TEST_F(DebugOverlaysTest, UnitsByTypeOwnerAndVariable)
{
    game::UnitType soldier, other;
    soldier.setData("name", "soldier");
    other.setData("name", "other");
    game::Unit a, b;
    a.setUnitType(&soldier);
    a.setOwner(1);
    a.setActive(false);
    // An id of 108 characters is too long to show: the whole of it gives way to three dots, not
    // just its end.
    a.setIdString(std::string(108, 'x').c_str());
    a.setScript("guard");
    b.setUnitType(&other);
    b.setOwner(0);
    b.setActive(true);
    game::UnitList units;
    units.addUnit(&a);
    units.addUnit(&b);
    options()->setStringOptionValue(game::OPTION_DEBUG_VISUALIZE_UNITS_OF_TYPE, "soldier");
    options()->setBooleanOptionValue(game::OPTION_DEBUG_VISUALIZE_UNITS_EXTENDED, true);
    options()->setStringOptionValue(game::OPTION_DEBUG_VISUALIZE_UNITS_VARIABLE, "no_such_variable");
    // Emptied here so that the count of zero below covers the drawing alone and not the setup.
    log.clear();
    ui::drawUnitOverlays(&units, Vector3(), seen.draw());
    ASSERT_EQ(seen.lines.size(), 12u) << "only the soldier";
    EXPECT_FLOAT_EQ(seen.lines[0].colour.x, 0.2f) << "an inactive owner-1 unit, a fifth of (1, 0.5, 0.5)";
    EXPECT_TRUE(seen.hasText("idstr: ..."));
    EXPECT_TRUE(seen.hasText("type: soldier"));
    EXPECT_TRUE(seen.hasText("script: guard"));
    ASSERT_TRUE(seen.hasText("no_such_variable: (invalid)"));
    // The extended lines take rows 0, 16, 32 and 48, which leaves 64 for the variable.
    EXPECT_EQ(seen.texts.back().first, 4 * 16) << "after the four extended lines";
    EXPECT_EQ(log.lines().size(), 0u) << "asked every frame, so no warning";
    // Far away: box only.
    Recorded far;
    // The extended option is still on, so it is the distance of 200 that removes the texts.
    ui::drawUnitOverlay(a, Vector3(200, 0, 0), far.draw());
    EXPECT_EQ(far.lines.size(), 12u);
    EXPECT_TRUE(far.texts.empty());
    // Both units are locals of this test, so they leave the list while they still exist.
    units.removeUnit(&a);
    units.removeUnit(&b);
}

TEST_F(DebugOverlaysTest, SceneLinesLastOneFrameAndTextNeedsAFont)
{
    IVrell3D_Scene *scene = engine->engine->getScene();
    const DebugDraw draw = ui::sceneDebugDraw(engine->engine, scene);
    draw.line(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 0, 0));
    draw.text(Vector3(0, 0, 5), 0, 0, "hello");
    scene->render(false);
    ASSERT_EQ(scene->getLastFrameLines().size(), 1u);
    // The red component 1 becomes the byte FF, the other two become 00, and the alpha byte is
    // full.
    EXPECT_EQ(scene->getLastFrameLines()[0].color, 0xFFFF0000u);
    for (const Vrell3D_DrawCall &call : scene->getLastFrameDrawCalls())
        EXPECT_NE(call.kind, Vrell3D_DrawCall::Kind::Text) << "no in-game font: no text";
    // Nothing was drawn since the last render, so a line left here would mean that overlays pile
    // up from frame to frame.
    scene->render(false);
    EXPECT_TRUE(scene->getLastFrameLines().empty());
}

TEST_F(DebugOverlaysTest, TerrainObjectBoxesNearTheCamera)
{
    game::SceneFile ground = flatGround();
    // The cases at the end lie on both sides of this 30: the box is drawn from 20 away and not
    // from 30.
    ground.cameraRange = 30;
    const auto bytes = [](const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); };
    engine->files.put("m/scene.bin", bytes(game::writeSceneFile(ground, 8)));
    vrell::ModelFile crate;
    crate.objects.push_back(vrell::makeBoxObject("box", Vector3(1, 1, 1), -1));
    std::vector<uint8_t> model;
    ASSERT_TRUE(vrell::writeModelFile(crate, model));
    // The memory files know the name as the object file gives it.
    engine->files.put("Data\\Models\\Terrain\\crate.v3d", bytes(model));
    game::ObjectFile objects;
    objects.models.resize(1);
    objects.models[0].fileName = "Data\\Models\\Terrain\\crate.v3d";
    // One instance with default values, addressed below as model 0, instance 0.
    objects.models[0].instances.resize(1);
    engine->files.put("m/objects.bin", bytes(game::writeObjectFile(objects, 22)));
    gameUI->loadTerrain(game->getGameMap(), "m");
    ASSERT_NE(gameUI->getTerrain(), nullptr);
    // Asked of the game instead of assumed, so the camera distances hold wherever the object was
    // placed.
    const Vector3 at = game::UnifiedHandleResolver(game.get())
                           .getObjectPosition(game::UnifiedHandle(game::packTerrainObjectId(0, 0)));

    options()->setStringOptionValue(game::OPTION_DEBUG_VISUALIZE_TERRAINOBJECTS_OF_NAME, "");
    options()->setBooleanOptionValue(game::OPTION_DEBUG_VISUALIZE_TERRAINOBJECTS_EXTENDED, true);
    ui::visualizeTerrainObjects(game.get(), at, seen.draw());
    ASSERT_EQ(seen.lines.size(), 12u);
    EXPECT_FLOAT_EQ(seen.lines[0].colour.z, 0.5f);
    EXPECT_TRUE(seen.hasText("filename: crate.v3d")) << "the name after the last slash of either kind";
    EXPECT_TRUE(seen.hasText("uh: " + std::to_string(game::packTerrainObjectId(0, 0))));
    // Each edge is one of the box's three extents.
    for (const Recorded::Line &edge : seen.lines)
        EXPECT_NEAR((edge.to - edge.from).getLength(), 1.0f, 1e-3f);

    struct Case
    {
        const char *filter;
        Vector3 camera;
        size_t lines, texts;
    };
    // The object file spells the path with backslashes, yet "Terrain/" finds it and "Terrain\"
    // does not, even with the camera on the object: a filter has to use forward slashes. The first
    // case also shows that 20 units is near enough for the box but too far for texts.
    for (const Case &c : {Case{"Terrain/", at + Vector3(20, 0, 0), 12, 0}, Case{"crate", at + Vector3(30, 0, 0), 0, 0},
                          Case{"Terrain\\", at, 0, 0}})
    {
        Recorded shown;
        options()->setStringOptionValue(game::OPTION_DEBUG_VISUALIZE_TERRAINOBJECTS_OF_NAME, c.filter);
        ui::visualizeTerrainObjects(game.get(), c.camera, shown.draw());
        EXPECT_EQ(shown.lines.size(), c.lines) << c.filter;
        EXPECT_EQ(shown.texts.size(), c.texts) << c.filter;
    }
    Recorded gone;
    // Model 0 has a single instance, so index 5 names nothing and must draw nothing.
    ui::visualizeTerrainObject(game.get(), game::packTerrainObjectId(0, 5), at, true, gone.draw());
    EXPECT_TRUE(gone.lines.empty());
}

} // namespace
