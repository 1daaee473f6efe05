// Procedural texture definitions handed to the engine, and the highlight
// markers' turning.
#include "VisualTestSupport.h"

#include "visual/models/HighlightMarkers.h"
#include "visual/models/ProceduralTextureManager.h"
#include "visual/models/VisualObject.h"

namespace
{
// Three blocks, each there for one check: water has every section the test reads, Lava holds names
// alone, and nooffset lacks the Offset in its Source1. The size of 256 by 64 differs from the 128
// by 128 used without a file, so a file that was not read shows at once. Values left out on
// purpose, such as scale_y, let the test see the defaults.
const char *procedurals = "size_x = 256\n"
                          "size_y = 64\n"
                          "water\n{\n"
                          "  enable_distortion = 1\n  fallback = water.dds\n"
                          "  Source1\n  {\n    scale_x = 2\n"
                          "    Texture\n    {\n      name = w1.dds\n      speed_x = 0.5\n    }\n"
                          "    Offset\n    {\n      name = o1.dds\n      radius_y = 3\n    }\n"
                          "    Distortion\n    {\n      name = d1.dds\n      amplitude = 0.25\n    }\n"
                          "  }\n"
                          "  Source2\n  {\n"
                          "    Texture\n    {\n      name = w2.dds\n    }\n"
                          "    Offset\n    {\n      name = o2.dds\n      linear_speed_y = 4\n    }\n"
                          "  }\n}\n"
                          "Lava\n{\n"
                          "  Source1\n  {\n    Texture\n    {\n      name = l.dds\n    }\n"
                          "    Offset\n    {\n      name = o.dds\n    }\n  }\n"
                          "  Source2\n  {\n    Texture\n    {\n      name = l2.dds\n    }\n"
                          "    Offset\n    {\n      name = o2.dds\n    }\n  }\n}\n"
                          "nooffset\n{\n"
                          "  Source1\n  {\n    Texture\n    {\n      name = x.dds\n    }\n  }\n"
                          "  Source2\n  {\n    Texture\n    {\n      name = y.dds\n    }\n"
                          "    Offset\n    {\n      name = o.dds\n    }\n  }\n}\n";
} // namespace

// Follows one text from the file through the manager to the engine. The file has to be put before
// the manager is constructed, because no separate load call follows.
TEST_F(VisualTest, ProceduralDefinitionsReachTheEngineInNameOrder)
{
    put("Data/Effects/procedurals.txt", procedurals);
    ProceduralTextureManager manager;
    EXPECT_EQ(manager.getTextureSize()[0], 256);
    EXPECT_EQ(manager.getTextureSize()[1], 64);
    ASSERT_EQ(manager.getDefinitionCount(), 2) << "the one without an Offset name is dropped";
    EXPECT_EQ(manager.getDefinition(0).name, "Lava") << "upper case sorts first";
    // Held by reference, so the manager must outlive it. Index 1 follows from the sorted order,
    // although water stands first in the text.
    const ProceduralTextureDefinition &water = manager.getDefinition(1);
    EXPECT_TRUE(water.distortion);
    EXPECT_EQ(water.fallback, "water.dds");
    EXPECT_FLOAT_EQ(water.layers[0].scaleX, 2.0f);
    EXPECT_FLOAT_EQ(water.layers[0].scaleY, 1.0f) << "missing numbers are 1";
    EXPECT_FLOAT_EQ(water.layers[0].speedX, 0.5f);
    EXPECT_FLOAT_EQ(water.layers[0].radiusX, 1.0f);
    EXPECT_FLOAT_EQ(water.layers[0].radiusY, 3.0f);
    EXPECT_FLOAT_EQ(water.layers[0].linearSpeedX, 0.0f) << "missing linear speeds are 0";
    EXPECT_FLOAT_EQ(water.layers[1].linearSpeedY, 4.0f);
    // Layers 0 and 1 come from Source1 and Source2, and layer 2 from the Distortion block inside
    // Source1. That block's name goes into offset while texture stays empty.
    EXPECT_EQ(water.layers[2].texture, "");
    EXPECT_EQ(water.layers[2].offset, "d1.dds");
    EXPECT_FLOAT_EQ(water.layers[2].amplitude, 0.25f);
    EXPECT_FLOAT_EQ(water.layers[2].speedX, 0.0f);
    EXPECT_FLOAT_EQ(water.layers[3].reserved, 0.0f);
    // With two definitions, -1 and 2 are just outside either end. Comparing addresses shows that
    // both get the same object. Its scale is 0, whereas a scale missing from a parsed block is 1.
    const ProceduralTextureDefinition &outside = manager.getDefinition(-1);
    EXPECT_EQ(&outside, &manager.getDefinition(2)) << "one shared empty definition";
    EXPECT_EQ(outside.name, "");
    EXPECT_FLOAT_EQ(outside.layers[0].scaleX, 0.0f);

    // Size and definitions reach the engine by separate calls, so a caller needs both.
    applyProceduralTextureSize(engine, manager);
    int x = 0, y = 0;
    engine->getProceduralTextureSize(x, y);
    EXPECT_EQ(x, 256);
    EXPECT_EQ(y, 64);
    registerProceduralTextures(engine, manager);
    IVrell3D_ProceduralManager *procedural = engine->getProceduralManager();
    // The count stays 2, so the dropped block does not reach the engine either.
    EXPECT_EQ(procedural->getProceduralTextureCount(), 2);
    const ProceduralTextureDescription *handed = procedural->findProceduralTexture("water");
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->fallback, "water.dds");
    EXPECT_EQ(handed->layers[1].texture, "w2.dds");
}

// No file is put here, so the constructor has nothing to read. Registering the empty manager is
// still allowed and adds nothing.
TEST_F(VisualTest, MissingProceduralFileGivesTheDefaultSize)
{
    ProceduralTextureManager manager;
    EXPECT_EQ(manager.getTextureSize()[0], 128);
    EXPECT_EQ(manager.getTextureSize()[1], 128);
    EXPECT_EQ(manager.getDefinitionCount(), 0);
    registerProceduralTextures(engine, manager);
    EXPECT_EQ(engine->getProceduralManager()->getProceduralTextureCount(), 0);
}

TEST_F(VisualTest, HighlightMarkersTurnAFifthOfADegreePerShownKind)
{
    // The ring is written before the markers are constructed, and the test stops if
    // getUnitMarker(0) is then null.
    put("Data/Models/Pointers/highlight.v3d",
        modelBytes(
            []
            {
                vrell::ModelFile ring;
                ring.materials.push_back(vrell::ModelFileMaterial());
                ring.objects.push_back(vrell::makeCylinderObject("Ring", 1, 0.1f, 12, 0));
                return ring;
            }()));
    HighlightMarkers markers(0, 0);
    VisualObject *unitMarker = markers.getUnitMarker(0);
    ASSERT_NE(unitMarker, nullptr);
    EXPECT_FALSE(unitMarker->getCollisionCheck());
    EXPECT_FALSE(unitMarker->isVisible());
    EXPECT_EQ(unitMarker->getEffects(), VisualObject::EffectAdditive | VisualObject::EffectTransparency30);
    markers.update();
    EXPECT_FLOAT_EQ(markers.getAngle(), 0.0f) << "nothing shown, nothing turns";
    markers.setHighlightedUnit(true, Vector3(1, 2, 3));
    markers.update();
    EXPECT_NEAR(markers.getAngle(), 0.2f, 1e-5f);
    // The marker floats 0.05 above the given height of 2.
    EXPECT_NEAR(unitMarker->getPosition().y, 2.05f, 1e-5f);
    // The second ring turns the other way at twice the rate: (360 - 0.2) * 2 = 719.6 degrees, not
    // brought back under 360.
    EXPECT_NEAR(markers.getUnitMarker(1)->getRotation().y, (360 - 0.2f) * 2, 1e-3f);
    markers.setTerrainMarker(true, Vector3(5, 0, 5));
    markers.update();
    // The unit marker is still shown, so this step is 2 * 0.2 on top of the earlier 0.2.
    EXPECT_NEAR(markers.getAngle(), 0.6f, 1e-5f) << "0.4 with both kinds shown";
    markers.setTerrainMarker(false, Vector3());
    // One kind is left, so 359.9 + 0.2 = 360.1 wraps to 0.1. The tolerance is wider because floats
    // near 360 are spaced more coarsely than 1e-5.
    markers.setAngle(359.9f);
    markers.update();
    EXPECT_NEAR(markers.getAngle(), 0.1f, 1e-3f);
}
