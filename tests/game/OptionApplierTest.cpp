// The option applier: logger levels clamped, display options in one engine
// call, the camera's up vector, and the whole set without terrain.
#include "gui/Wexel.h"
#include "game/OptionApplier.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "game/GameStatics.h"
#include "physics/GamePhysics.h"
#include "platform/engine/IVrell3D.h"
#include "platform/physics/recording/RecordingSdk.h"

#include "../core/LogCapture.h"

#include <gtest/gtest.h>

using namespace game;

// Each case writes both levels into the options, applies them, and reads the result back from the
// logger singleton, once for the log itself and once for its listener.
TEST(OptionApplier, LoggerLevelsAreClamped)
{
    GameOptionManager *options = GameOptionManager::getInstance();
    options->load();
    struct Case
    {
        int level, consoleLevel, expected, expectedConsole;
        bool debugLine;
    };
    // Levels run from 0 to 4: 7 and 5 both end at 4, the two -1 at 0, and 3 and 2 pass unchanged.
    // The debug line is expected only where the log level itself ends at 4.
    const Case cases[] = {{7, 5, 4, 4, true}, {-1, -1, 0, 0, false}, {3, 2, 3, 2, false}};
    for (const Case &c : cases)
    {
        options->setIntOptionValue(OPTION_LOGLEVEL, c.level);
        options->setIntOptionValue(OPTION_CONSOLE_LOGLEVEL, c.consoleLevel);
        // A new capture for each case keeps the debug line of the first case from being found in
        // the later ones.
        LogCapture log;
        OptionApplier::applyLoggerOptions();
        EXPECT_EQ(Logger::getInstance()->getLogLevel(), c.expected);
        EXPECT_EQ(Logger::getInstance()->getListenerLogLevel(), c.expectedConsole);
        EXPECT_EQ(log.contains("Logger on debug level."), c.debugLine) << c.level;
    }
}

// The six numbers are all different, so two settings that changed places, such as red and blue,
// would fail the checks. They are also exact in binary, which lets them be compared with plain
// equality.
TEST(OptionApplier, DisplayOptionsAndUpVectorReachTheEngine)
{
    GameOptionManager *options = GameOptionManager::getInstance();
    options->load();
    options->setFloatOptionValue(OPTION_GAMMA, 1.5f);
    options->setFloatOptionValue(OPTION_BRIGHTNESS, 0.75f);
    options->setFloatOptionValue(OPTION_CONTRAST, 1.25f);
    options->setFloatOptionValue(OPTION_RED_CORRECTION, 0.5f);
    options->setFloatOptionValue(OPTION_GREEN_CORRECTION, 0.625f);
    options->setFloatOptionValue(OPTION_BLUE_CORRECTION, 0.875f);
    options->setBooleanOptionValue(OPTION_CALIBRATE_GAMMA, true);
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
    OptionApplier::applyDisplayOptions(engine);
    const Vrell3D_Settings &s = engine->getSettings();
    EXPECT_EQ(s.gamma, 1.5f);
    EXPECT_EQ(s.brightness, 0.75f);
    EXPECT_EQ(s.contrast, 1.25f);
    EXPECT_EQ(s.red, 0.5f);
    EXPECT_EQ(s.green, 0.625f);
    EXPECT_EQ(s.blue, 0.875f);
    EXPECT_TRUE(s.calibrateGamma);

    // Without terrain the whole set still applies the display options.
    options->setFloatOptionValue(OPTION_GAMMA, 0.8f);
    Game game;
    // The null third argument is the GUI. Gamma was 1.5 after the call above, so reading 0.8 shows
    // that this call passed the options on.
    OptionApplier::applyOptions(&game, options, nullptr, engine);
    EXPECT_EQ(engine->getSettings().gamma, 0.8f);

    // The GUI outlines its windows while "gui_visualize_windows" is on.
    {
        // The block ends the GUI's life before the engine is released at the end of the test.
        Wexel gui;
        // On comes before off to show that a later apply clears the outline as well as setting it.
        for (bool on : {true, false})
        {
            options->setBooleanOptionValue(OPTION_GUI_VISUALIZE_WINDOWS, on);
            OptionApplier::applyOptions(&game, options, &gui, engine);
            EXPECT_EQ(gui.GetDebugDraw(), on);
        }
    }

    IVrell3D_Scene *scene = engine->getScene();
    ASSERT_NE(scene, nullptr);
    float x = 0, y = 0, z = 0;
    // Sideways makes z the up axis, otherwise it is y. The pass with false comes last and leaves
    // the shared option off.
    for (bool sideways : {true, false})
    {
        options->setBooleanOptionValue(OPTION__RESERVED_GAME_SIDEWAYS, sideways);
        OptionApplier::applyCameraUpVector(scene);
        scene->getCamera()->getUpVector(x, y, z);
        EXPECT_EQ(y, sideways ? 0.0f : 1.0f);
        EXPECT_EQ(z, sideways ? 1.0f : 0.0f);
    }
    // Neither call has a result to check: a null engine or scene must simply be accepted, and the
    // test passes if both return.
    OptionApplier::applyDisplayOptions(nullptr);
    OptionApplier::applyCameraUpVector(nullptr);
    engine->release();
}

// The first two checks read globals as they stand, so they hold only while no earlier test in the
// same process has changed them. The save info is filled first to give the reset something to
// undo; its type, description and time get placeholder texts, but its stats become empty.
TEST(GameStatics, DefaultsBeforeUse)
{
    EXPECT_EQ(terrainMaterialName, "sand");
    EXPECT_EQ(survivalScoreFileName, "");
    savegameInfo.type = "save";
    savegameInfo.stats = "kills 3";
    resetSavegameInfo();
    EXPECT_EQ(savegameInfo.type, "invalid");
    EXPECT_EQ(savegameInfo.description, "(invalid description)");
    EXPECT_EQ(savegameInfo.time, "(invalid time)");
    EXPECT_EQ(savegameInfo.stats, "");
}

TEST(OptionApplier, PhysicsDebugFeaturesReachTheLibrary)
{
    GameOptionManager *options = GameOptionManager::getInstance();
    options->load();
    Game game;
    psdk::RecordingSdkFactory factory;
    physics::GamePhysics &world = *game.getGamePhysics();
    // The recording factory must be in place before the physics is created, since its log is what
    // the loop below reads.
    world.setBackend(&factory);
    world.createPhysics(nullptr);
    for (bool on : {false, true})
    {
        options->setBooleanOptionValue(OPTION_PHYSICS_VISUALIZE_COLLISION_SHAPES, on);
        world.finishStep(); // features are set only while no step runs
        OptionApplier::applyOptions(&game, options, nullptr, nullptr);
        // Only lines recorded after this mark count, which leaves out those of the creation, of
        // earlier passes and of applying the options.
        const size_t mark = factory.log->lines.size();
        world.requestDebugVisualization();
        world.run(nullptr, nullptr);
        int parameters = 0;
        // Searching backwards from position 0 can match only at the start of a line, so a line
        // adds 1 if it begins with the text and 0 if the text comes later or not at all.
        for (size_t i = mark; i < factory.log->lines.size(); ++i)
            parameters += factory.log->lines[i].rfind("Sdk.setParameter", 0) == 0;
        EXPECT_EQ(parameters > 0, on) << "the debug view is applied only with a feature on";
    }
    options->setBooleanOptionValue(OPTION_PHYSICS_VISUALIZE_COLLISION_SHAPES, false);
    // The factory is declared after the game and is therefore destroyed before it; the physics is
    // deleted here while the factory still exists.
    world.deletePhysics();
    game.cleanup();
}

TEST(OptionApplier, RenderFlagsOfTheTerrainFollowTheirOptions)
{
    GameOptionManager *options = GameOptionManager::getInstance();
    options->load();
    struct Case
    {
        int flag, option;
    };
    // Flags 34 and 35 share one option, so the six flags are driven by five options.
    const Case cases[] = {{1, OPTION_RENDER_GLOW},        {8, OPTION_RENDER_WIREFRAME},
                          {15, OPTION_RENDER_TERRAIN_TEXTURES}, {29, OPTION_RENDER_REFLECTION},
                          {34, OPTION_RENDER_SKY_BLOOM},  {35, OPTION_RENDER_SKY_BLOOM}};
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
    IVrell3D_Terrain *terrain = engine->createTerrain(8);
    // Going through both values shows each flag being set and cleared, whatever it was when the
    // terrain was made.
    for (bool on : {true, false})
    {
        for (const Case &c : cases)
            options->setBooleanOptionValue(c.option, on);
        OptionApplier::applyRenderOptions(engine, engine->getScene(), terrain, nullptr);
        for (const Case &c : cases)
            EXPECT_EQ(terrain->getRenderOption(c.flag), on) << c.flag;
        // The flag that hides the ground under covering screens is not an option's.
        EXPECT_TRUE(terrain->getRenderOption(0));
    }
    options->load();
    terrain->release();
    engine->release();
}

// The render mode goes to the terrain only within 0..2; the anisotropy to
// the scene.
TEST(OptionApplier, RenderModeAndAnisotropyReachTheEngine)
{
    GameOptionManager *options = GameOptionManager::getInstance();
    options->load();
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
    IVrell3D_Terrain *terrain = engine->createTerrain(8);
    struct Case
    {
        int mode, expected;
    };
    // The order matters, because a mode out of range leaves the previous one in place: 3 after 2
    // still reads 2, and -1 after 1 still reads 1. The -1 case is what tells this from clamping,
    // which would give 0.
    for (const Case &c : {Case{2, 2}, Case{3, 2}, Case{1, 1}, Case{-1, 1}, Case{0, 0}})
    {
        options->setIntOptionValue(OPTION_RENDER_MODE, c.mode);
        OptionApplier::applyRenderOptions(engine, engine->getScene(), terrain, nullptr);
        EXPECT_EQ(terrain->getRenderMode(), c.expected) << c.mode;
    }
    // The 0 between two other values shows that it is passed on like them and not skipped as
    // unset. The terrain is null here, as the anisotropy needs only the scene.
    for (const int anisotropy : {8, 0, 16})
    {
        options->setIntOptionValue(OPTION_ANISOTROPHY, anisotropy);
        OptionApplier::applyRenderOptions(engine, engine->getScene(), nullptr, nullptr);
        EXPECT_EQ(engine->getScene()->getTextureAnisotropy(), anisotropy);
    }
    options->load();
    terrain->release();
    engine->release();
}
