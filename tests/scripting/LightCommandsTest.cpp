// Light commands: the range checks of the level lighting and blinking
// lights, the pending light and where "addLight" puts it, the handle checks
// in their order, and the spot type definitions.
#include "ScriptingTestSupport.h"

#include "core/GameOptionManager.h"
#include "scripting/LightScripting.h"
#include "scripting/LightScriptingFrame.h"
#include "visual/lights/LightManager.h"
#include "visual/lights/Spotlight.h"

#include <bit>

using game::LightManager;
using game::LightProperties;

namespace
{
// The tests compare whole log lines, so these prefixes are joined to the exact text each command
// logs: E for an error, W for a warning.
const std::string E = "E: LightScripting::process - ";
const std::string W = "W: LightScripting::process - ";

// Runs commands without compiling a script for them: call() hands an id and its parameter directly
// to LightScripting::process, and the registers are those of a real process, so a test sets gsd
// first and calls afterwards.
class LightCommands : public BridgeTest
{
  protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // The pending light and its point light flag are shared state that outlives a test.
        // Without this reset, a test would start with whatever light the previous one had half set
        // up.
        game::lights::pendingLightProperties() = LightProperties();
        game::lights::pendingPointLightFlag() = true;
        // The empty sub exists to obtain a process with its data and value register; its body is
        // not what the tests run.
        load("sub main\nendSub\n");
        process = scripting->startNonUnitScript("t", "main");
        gsd = static_cast<game::GameScriptData *>(process->getData());
    }
    void TearDown() override
    {
        game::GameScripting::deleteProcess(process);
        BridgeTest::TearDown();
    }
    // One command straight to the area, with the registers as the test set
    // them; the problems it logged.
    std::vector<std::string> call(int id, int data = 0, const char *text = nullptr)
    {
        // Clearing first limits the returned list to this command. Comparing it with a one-element
        // vector therefore also fails when a second, unexpected line is logged.
        log.clear();
        game::LightScripting::process(process, id, data, text, process->getLastValue(), gsd, nullptr);
        return log.problems();
    }
    // Float parameters travel as their bit pattern in the int, so 0.5f is passed as 0x3F000000. An
    // ordinary conversion would turn it into 0.
    std::vector<std::string> callFloat(int id, float data) { return call(id, std::bit_cast<int>(data)); }

    ScriptProcess *process = nullptr;
    game::GameScriptData *gsd = nullptr;
};
} // namespace

TEST_F(LightCommands, RangesOfLevelLightingOutsideCombat)
{
    // Out of combat the gated commands say nothing; the ungated ones check.
    EXPECT_TRUE(call(1106, 256).empty());
    EXPECT_TRUE(call(1166, 500).empty());
    EXPECT_TRUE(call(1188).empty()); // enableBlinkingLight: no light effect outside combat
    // 1191 and 1228 are gaps within the id range, while 1099 and 1286 lie just below and just
    // above it. The four must end in the same message.
    EXPECT_EQ(call(1191), std::vector<std::string>{E + "Unknown command."});
    EXPECT_EQ(call(1228), std::vector<std::string>{E + "Unknown command."});
    EXPECT_EQ(call(1099), std::vector<std::string>{E + "Unknown command."});
    EXPECT_EQ(call(1286), std::vector<std::string>{E + "Unknown command."});
    EXPECT_TRUE(call(1141, 45).empty());
    EXPECT_FLOAT_EQ(LightManager::getLightingSpotCullRange(), 45);
    // The cull range is read through a static call and so outlasts this test; this replaces the 45
    // used above.
    call(1141, 30);
    EXPECT_EQ(call(1115, 0, "x"), std::vector<std::string>{W + "setLightAnimationType obsolete."});
}

TEST_F(LightCommands, PendingLightProperties)
{
    // The height is taken relative to this y: 5 - 2 gives the 3 expected below, so the position
    // has to be set before the command.
    gsd->position = Vector3(4, 2, 6);
    callFloat(1147, 5); // setLightHeight: minus the position's y
    callFloat(1116, 0.5f);
    call(1120, 3);
    EXPECT_EQ(call(1126, 0), std::vector<std::string>{W + "setLightPriority parameter bad."});
    EXPECT_EQ(call(1125, 0, "spot"), std::vector<std::string>{E + "setLightType parameter invalid."});
    EXPECT_EQ(call(1125), std::vector<std::string>{E + "setLightType parameter missing."});
    EXPECT_EQ(call(1156), std::vector<std::string>{E + "setLightTexture parameter missing."});
    call(1156, 0, "Data/Textures/lamp.tga");
    const LightProperties &p = game::lights::pendingLightProperties();
    EXPECT_FLOAT_EQ(p.height, 3);
    EXPECT_FLOAT_EQ(p.colour.r, 0.5f);
    EXPECT_EQ(p.group, 3);
    EXPECT_EQ(p.priority, 0);
    EXPECT_EQ(p.texture, "Data/Textures/lamp.tga");
    // addLight without a light manager still starts the next light afresh.
    call(1114);
    // The pending light is fetched anew after addLight, and the height 3 and group 3 from above
    // must both be back at 0.
    EXPECT_FLOAT_EQ(game::lights::pendingLightProperties().height, 0);
    EXPECT_EQ(game::lights::pendingLightProperties().group, 0);
}

TEST_F(LightCommands, ShadowCastersAndPointLights)
{
    game::GameOptionManager::getInstance()->load();
    struct Case
    {
        int type;
        bool shadows, pointLight;
        int scriptLights, casters, pointLights;
    };
    // A Lighting light counts as a script light and ignores both flags. For a ShadowCaster the
    // flags work independently: shadows adds a caster, pointLight adds a point light, and with
    // both off nothing is placed.
    const Case cases[] = {
        {LightProperties::Lighting, true, true, 1, 0, 0},     {LightProperties::ShadowCaster, true, true, 0, 1, 1},
        {LightProperties::ShadowCaster, true, false, 0, 1, 0}, {LightProperties::ShadowCaster, false, true, 0, 0, 1},
        {LightProperties::ShadowCaster, false, false, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        // A new manager per case lets the counts start from zero, so the table can give absolute
        // numbers.
        LightManager lights(nullptr, nullptr, nullptr, nullptr, nullptr);
        LightProperties &p = game::lights::pendingLightProperties();
        p.type = c.type;
        p.shadows = c.shadows;
        p.range = 4;
        // With range 4 and the light at x 10, the expected upper bound is 10 + 0.5 * 4 = 12. The
        // lower plane is left at its default, and minX stays at 10.
        p.maxPlaneX = 0.5f;
        game::lights::pendingPointLightFlag() = c.pointLight;
        game::lights::placePendingLight(&lights, nullptr, Vector3(10, 1, 20), false);
        EXPECT_EQ(lights.getActiveLightingLightCount(), c.scriptLights);
        EXPECT_EQ(lights.getActiveShadowCasterCount(), c.casters);
        EXPECT_EQ(lights.getPointLightCount(), c.pointLights);
        if (c.pointLights == 1)
        {
            // The light was placed at y 1, so the point light sits 0.2 above the given position.
            EXPECT_FLOAT_EQ(lights.getPointLight(0)->position.y, 1.2f);
            EXPECT_FLOAT_EQ(lights.getPointLight(0)->minX, 10);
            EXPECT_FLOAT_EQ(lights.getPointLight(0)->maxX, 12);
        }
        // The next light starts with the defaults and the flag on.
        EXPECT_EQ(game::lights::pendingLightProperties().type, LightProperties::Lighting);
        // The loop sets just a few fields per case and relies on this reset for the others.
        EXPECT_TRUE(game::lights::pendingPointLightFlag());
    }
}

TEST_F(LightCommands, HandleChecksInOrder)
{
    struct Case
    {
        int id;
        game::UnifiedHandle handle;
        std::string error;
    };
    // Three stages of refusal: 0 is no handle, 0x01000005 is a handle of another kind, and
    // 0x58000003 has the light kind but no light behind it.
    const Case cases[] = {
        {1249, 0, "changeLightPosition, invalid unified handle."},
        {1253, 0x01000005, "deleteLight, given unified handle is not of light type."},
        {1251, 0x58000003, "changeLightRadiusToFloatValue, light with given unified handle does not exist."},
        {1285, 0x58000003, "attachLightToValueHandle, given unified handle light does not exist."},
        {1256, 0x01000005, "getNextLightUnifiedHandle, given unified handle is not of light type."},
    };
    for (const Case &c : cases)
    {
        gsd->unifiedHandle = c.handle;
        EXPECT_EQ(call(c.id), std::vector<std::string>{E + c.error}) << c.id;
    }
    // The last case went in with 0x01000005, so getNextLightUnifiedHandle clears the handle
    // register when it refuses its input.
    EXPECT_EQ(gsd->unifiedHandle, 0);
    EXPECT_EQ(process->getLastValue()->getStoredValue(), 0);
    call(1255);
    EXPECT_EQ(gsd->unifiedHandle, 0);
}

TEST_F(LightCommands, SpotTypeDefinitions)
{
    // No type is being added yet, but the missing parameter is what gets reported: the text is
    // checked before the open definition.
    EXPECT_EQ(call(1259), std::vector<std::string>{E + "spotTypeSetTexture, parameter missing (filename expected)."});
    EXPECT_EQ(call(1259, 0, "a.tga"),
              std::vector<std::string>{E + "spotType..., not currently adding a spot type (use spotTypeAdd first)."});
    // Opens a definition that the following commands write into until 1279 closes it.
    call(1258, 0, "testlamp");
    call(1259, 0, "a.tga");
    callFloat(1263, 12);
    EXPECT_EQ(call(1264, 0, "round"),
              std::vector<std::string>{E + "spotTypeSetType, bad parameter (expected directional, point or flat)."});
    call(1264, 0, "point");
    call(1273, 0, "0,-2,0");
    EXPECT_EQ(call(1276, 0, "noscript"), std::vector<std::string>{E + "spotTypeSetType, bad parameter (expected "
                                                                       "predefined spotlight flash type or name of "
                                                                       "loaded script)."});
    call(1276, 0, "muzzle");
    const game::SpotType *type = game::Spotlight::getAddingSpotTypeProperties();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->texture, "a.tga");
    EXPECT_FLOAT_EQ(type->range, 12);
    EXPECT_EQ(type->type, 2);
    // The direction was given as 0,-2,0 and is stored with length one.
    EXPECT_FLOAT_EQ(type->direction.y, -1);
    EXPECT_EQ(type->flashType, 4);
    call(1279);
    EXPECT_EQ(game::Spotlight::getAddingSpotTypeProperties(), nullptr);
}

TEST_F(LightCommands, EveryIdHasACaseButTheFourPauseToValues)
{
    for (int id = 1100; id <= 1285; ++id)
    {
        // A command may leave a handle behind, so it is cleared to give each id the same start.
        gsd->unifiedHandle = 0;
        const std::vector<std::string> problems = call(id, 0, "x");
        // Other complaints about the text "x" or the absent handle are accepted here; what counts
        // is whether the id reached a case.
        const bool unknown = std::find(problems.begin(), problems.end(), E + "Unknown command.") != problems.end();
        EXPECT_EQ(unknown, id == 1191 || id == 1193 || id == 1228 || id == 1230) << id;
    }
    // Closes any spot type definition the sweep left open, since that state is reached through
    // static calls and would carry over into later tests.
    call(1279);
}
