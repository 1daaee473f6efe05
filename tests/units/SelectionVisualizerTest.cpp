// The selection list: valid kinds, no duplicates, order kept on removal,
// and what each kind draws.
#include "tests/core/LogCapture.h"
#include "units/SelectionVisualizer.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace game;

namespace
{
// Records what drawSelections hands out, in call order and split by kind, so that the test can
// compare whole lists.
struct Drawn : ISelectionDrawer
{
    void drawUnitSelectionInfo(Unit &unit, const Vector3 &) override { units.push_back(&unit); }
    void drawTerrainObjectSelection(uint32_t handle, const Vector3 &) override { objects.push_back(handle); }
    std::vector<Unit *> units;
    std::vector<uint32_t> objects;
};
} // namespace

TEST(SelectionVisualizer, ListsValidHandlesOnceAndDrawsByKind)
{
    LogCapture log;
    // The selections are static and shared by the whole process. They are cleared here and again
    // at the end, so that no other test's handles mix in.
    SelectionVisualizer::clearAll();
    UnitList list;
    ArmorUnit body(0);
    Unit *unit = &body;
    list.addUnit(unit);
    // A unit's handle is its plain id number, while the other two handles carry their kind in the
    // top byte.
    const uint32_t unitHandle = static_cast<uint32_t>(unit->getIdNumber());
    const uint32_t terrainObject = 0x02000105, light = 0x58000003;

    SelectionVisualizer::setSelectionForUnifiedHandle(light);
    SelectionVisualizer::setSelectionForUnifiedHandle(unitHandle);
    SelectionVisualizer::setSelectionForUnifiedHandle(terrainObject);
    SelectionVisualizer::setSelectionForUnifiedHandle(unitHandle);
    EXPECT_TRUE(log.contains("already found in list"));
    SelectionVisualizer::setSelectionForUnifiedHandle(0x03000001);
    EXPECT_TRUE(log.contains("Given unified handle is not valid"));
    // Neither the repeated unit nor the refused handle changed the list, and the order is that of
    // the first insertion.
    EXPECT_EQ(SelectionVisualizer::getSelections(), (std::vector<uint32_t>{light, unitHandle, terrainObject}));

    Drawn drawn;
    SelectionVisualizer::drawSelections(&list, drawn, Vector3());
    EXPECT_EQ(drawn.units, std::vector<Unit *>{unit});
    EXPECT_EQ(drawn.objects, std::vector<uint32_t>{terrainObject}) << "a light is listed but draws nothing";

    // A light by its top byte, but never added: the call logs and leaves the list as it is.
    SelectionVisualizer::clearSelectionForUnifiedHandle(0x58000009);
    EXPECT_TRUE(log.contains("not found in list"));
    SelectionVisualizer::clearSelectionForUnifiedHandle(unitHandle);
    EXPECT_EQ(SelectionVisualizer::getSelections(), (std::vector<uint32_t>{light, terrainObject}));
    SelectionVisualizer::clearAll();
    // The body is declared after the list and so dies first. Without this the list would still
    // hold a pointer to it.
    list.removeUnit(unit);
}
