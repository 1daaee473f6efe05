// The combat view's 3D pointers: types and their looks, the meshes shared
// with the templates, the ground line and its faint part beyond range, and
// the combat window's refill from the units.
#include "tests/ui/CombatTestSupport.h"

#include "platform/engine/ModelFile.h"
#include "ui/CombatWindow.h"
#include "ui/GamePointers.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <gtest/gtest.h>

using ui::GamePointers;

namespace
{

// A point a pointer follows or draws its line from.
struct Spot final : FollowableObject
{
    // Handed out by reference, so a test moves the spot by writing here, and the pointers see it
    // at their next update.
    Vector3 at;
    const Vector3 &getPosition() const override { return at; }
    void getCentreOffset(Vector3 &offset) const override { offset = Vector3(); }
};

// Puts a small ring model into the memory files and gives the visual models an engine and scene
// before the pointers are created, since the templates are built from both.
class GamePointersTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        vrell::ModelFile ring;
        // The ring needs a material of its own because the tests read colour and transparency from
        // its mesh.
        ring.materials.push_back({});
        ring.objects.push_back(vrell::makeCylinderObject("ring", 0.5f, 0.05f, 8, 0));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(vrell::writeModelFile(ring, bytes));
        // Pointer types 5 and 6 both use this file, which lets a test compare two looks made from
        // one model.
        engine->files.files["Data/Models/Pointers/friendlytoroid.v3d"].assign(bytes.begin(), bytes.end());
        VisualObjectModel::setEngine(engine->engine, engine->engine->getScene());
        pointers = std::make_unique<GamePointers>(nullptr);
    }
    void TearDown() override
    {
        // The pointers own visuals and lines in the scene, so they go first, while the engine is
        // still set. The engine is then unset before the base fixture ends, so no stale address
        // stays behind for a later test.
        pointers.reset();
        VisualObjectModel::setEngine(nullptr, nullptr);
        CombatTest::TearDown();
    }
    std::unique_ptr<GamePointers> pointers;
};

TEST_F(GamePointersTest, TypesOutOfRangeAreRefused)
{
    // The values just outside both ends of the range, and a negative one. Type 16 is accepted
    // further down, so the valid types are 1 to 16.
    for (int type : {17, 0, -1})
    {
        log.clear();
        pointers->addPointer(Vector3(), type, nullptr, nullptr, 0);
        EXPECT_TRUE(log.contains("GamePointers::addPointer - Pointer type out of range.")) << type;
    }
    EXPECT_EQ(pointers->getPointerCount(), 0);
    pointers->addPointer(Vector3(), 16, nullptr, nullptr, 0);
    EXPECT_EQ(pointers->getPointerCount(), 1) << "a type without its model file still counts";
}

TEST_F(GamePointersTest, PointersShareTheColouredMeshesOfTheirTemplate)
{
    VisualObject *ring = pointers->getTemplate(6);
    ASSERT_NE(ring, nullptr);
    // Kept as an address and compared again below with the material of a pointer made from this
    // template.
    IVrell3D_Material *material = ring->getVisualObjectModel()->getObject(0)->getMesh()->getMaterial();
    EXPECT_FLOAT_EQ(material->getColor().g, 1.0f);
    EXPECT_FLOAT_EQ(material->getColor().r, 0.1f);
    EXPECT_FLOAT_EQ(material->getTransparency(), 0.8f);
    EXPECT_FLOAT_EQ(pointers->getTemplate(5)->getVisualObjectModel()->getObject(0)->getMesh()->getMaterial()
                        ->getTransparency(),
                    0.3f)
        << "each type loads its own copy of a shared file";
    EXPECT_TRUE(ring->getVisualObjectModel()->isNoCollision());

    Spot unit;
    unit.at = Vector3(1, 0, 2);
    pointers->addPointer(Vector3(1, 0, 2), 6, &unit, nullptr, 0);
    IVrell3D_Model *model = pointers->getPointer(0).visual->getVisualObjectModel();
    ASSERT_EQ(model->getObjectCount(), 1);
    // The same address, not merely an equal colour: the pointer shares the template's mesh, so a
    // change to this material would show on the pointers made from it.
    EXPECT_EQ(model->getObject(0)->getMesh()->getMaterial(), material);
    EXPECT_TRUE(model->isNoCollision());
    // It follows its unit each frame; one without a follow stays.
    pointers->addPointer(Vector3(5, 0, 5), 5, nullptr, nullptr, 0);
    // Moving the spot does nothing by itself; the pointer catches up in updatePositions.
    unit.at = Vector3(3, 0, 4);
    pointers->updatePositions();
    EXPECT_FLOAT_EQ(pointers->getPointer(0).visual->getPosition().x, 3);
    EXPECT_FLOAT_EQ(pointers->getPointer(1).visual->getPosition().x, 5);
    // Counted with two pointers alive. The drop of exactly 2 after clearing shows that their
    // visuals are freed while the templates stay.
    const int before = VisualObject::getLiveCount();
    pointers->clearPointers();
    EXPECT_EQ(VisualObject::getLiveCount(), before - 2);
}

TEST_F(GamePointersTest, GroundLineAndItsFaintPartBeyondRange)
{
    Spot origin;
    origin.at = Vector3(2, 0, 3);
    // A line of length 0: its two end points, both 0.3 up.
    pointers->addPointer(Vector3(2, 0, 3), 3, nullptr, &origin, 0);
    // This reference is good until the pointers are cleared, which the loop below does first, so
    // it is not used after the checks that follow.
    const GamePointers::Pointer &zero = pointers->getPointer(0);
    ASSERT_NE(zero.line, nullptr);
    ASSERT_EQ(zero.line->getPoints().size(), 2u);
    EXPECT_FLOAT_EQ(zero.line->getPoints()[0].y, 0.3f);
    EXPECT_FLOAT_EQ(zero.line->getPoints()[1].y, 0.3f);
    EXPECT_EQ(zero.rangeLine, nullptr);
    EXPECT_EQ(zero.line->getColor(), 0x80ff0000u);
    EXPECT_FLOAT_EQ(zero.line->getThickness(), 0.4f);

    struct Case
    {
        // A range of 0 means no limit, as the third case shows: it gives the same undivided line
        // as a range of 20, which is longer than the line itself.
        float range;
        size_t linePoints, rangePoints;
    };
    // 10 units: samples 0..9 and the end point.
    for (const Case &c : {Case{0.5f, 2, 11}, Case{5.0f, 6, 7}, Case{0.0f, 12, 0}, Case{20.0f, 12, 0}})
    {
        pointers->clearPointers();
        // From (2, 0, 3) to (12, 0, 3), a length of 10 along x, so comparing x is enough to tell
        // where the parts meet.
        pointers->addPointer(Vector3(12, 0, 3), 9, nullptr, &origin, c.range);
        const GamePointers::Pointer &p = pointers->getPointer(0);
        EXPECT_EQ(p.line->getPoints().size(), c.linePoints) << c.range;
        if (c.rangePoints == 0)
        {
            EXPECT_EQ(p.rangeLine, nullptr) << c.range;
            // The remaining checks read the range line, which is null here.
            continue;
        }
        ASSERT_NE(p.rangeLine, nullptr) << c.range;
        EXPECT_EQ(p.rangeLine->getPoints().size(), c.rangePoints) << c.range;
        EXPECT_EQ(p.rangeLine->getColor(), 0x10ff0000u) << "faint, thin red";
        EXPECT_FLOAT_EQ(p.rangeLine->getThickness(), 0.1f);
        // The faint line starts where the bright one ends.
        EXPECT_FLOAT_EQ(p.rangeLine->getPoints().front().x, p.line->getPoints().back().x);
    }
    // The last case left its line in the scene. Clearing the pointers has to take it out there
    // too, or it would go on being drawn with no pointer behind it.
    EXPECT_GT(engine->engine->getScene()->getLineCount(), 0);
    pointers->clearPointers();
    EXPECT_EQ(engine->engine->getScene()->getLineCount(), 0);
}

TEST_F(GamePointersTest, CombatWindowRingsSelectedUnitsAndTheirDestinations)
{
    // The combat window brings its own pointers, so the fixture's are dropped first.
    pointers.reset();
    ui::CombatWindow combat(wexel.get(), game.get(), 0);
    game::Unit unit;
    unit.setOwner(0);
    unit.setActive(true);
    unit.setPosition(Vector3(1, 0, 1));
    game->getUnitList()->addUnit(&unit);
    // No frame is run after this call: selecting alone must make the window refill its pointers.
    game->getUnitSelection(0)->selectUnit(&unit, true);
    ASSERT_TRUE(unit.isSelected());
    ui::GamePointers *shown = combat.getGamePointers();
    ASSERT_EQ(shown->getPointerCount(), 2) << "the selection told the window: a ring and the destination";
    EXPECT_EQ(shown->getPointer(0).follow, &unit);
    EXPECT_EQ(shown->getPointer(1).lineOrigin, nullptr) << "no line unless paused";
    // Taking the selection back refills them as well; the ring goes and the destination remains.
    game->getUnitSelection(0)->selectUnit(&unit, false);
    EXPECT_EQ(shown->getPointerCount(), 1) << "an unselected unit's destination stays";
    // The unit is a local and the game's list outlives this test, so it must be taken out before
    // it is destroyed.
    game->getUnitList()->removeUnit(&unit);
}

} // namespace
