// The developer's map picture over the null renderer, whose tiles hold each
// pixel's coordinates: the picture's size, every pixel from the tile and
// place it belongs to, the names it refuses and the files it leaves. And
// the script's switch of the terrain's alpha test pass.
#include "tests/ui/ScriptCommandsFixture.h"

#include "../core/TestHelpers.h"
#include "control/GameCamera.h"
#include "core/GameOptionIds.h"
#include "core/Logger.h"
#include "scripting/MapRender.h"
#include "scripting/GameScripting.h"
#include "scripting/MapScripting.h"
#include "terrain/Terrain.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/GameMap.h"
#include "terrain/objects/SceneFile.h"

#include <stb_image.h>

#include <filesystem>
#include <string>

namespace
{

// Runs the picture command on a small map loaded from an in-memory scene, with the working
// directory moved to a temporary folder so that relative names land there. Each picture test calls
// run() with a file name, or null for the mission's own, and then checks the log, the file read
// back from disk and what the run left in the camera and options. SetUp and TearDown belong
// together: the log levels and working directory are shared by the whole process and must be put
// back for the next test.
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// Asks for four channels, so each pixel takes 4 bytes whatever the file stores. A file that cannot
// be opened gives a 0 x 0 picture with no pixels, which the callers' size checks catch.
Picture loadPicture(const std::string &path)
{
    Picture picture;
    int channels = 0;
    unsigned char *pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (pixels != nullptr)
        picture.rgba.assign(pixels, pixels + size_t(picture.width) * size_t(picture.height) * 4);
    stbi_image_free(pixels);
    return picture;
}

class MapRender : public ScriptCommandsTest
{
  protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        game::SceneFile scene = flatGround();
        scene.cameraRange = 30;
        const std::vector<uint8_t> bytes = game::writeSceneFile(scene, 8);
        engine->files.put("m/scene.bin", std::string(bytes.begin(), bytes.end()));
        gameUI->loadTerrain(game->getGameMap(), "m");
        // The expected sizes rest on these 17 cells: 17 x 40 = 680, 17 x 8 = 136 and 17 x 300 =
        // 5100. If the scene changes, they change with it.
        ASSERT_EQ(game->getGameMap()->getSizes().heightmapWidth, 17);
        game->setMissionId("m7");
        // Must be read before the directory changes, or TearDown would have no way back.
        home = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        Logger *logger = Logger::getInstance();
        levels[0] = logger->getLogLevel();
        levels[1] = logger->getListenerLogLevel();
        logger->setLogLevel(4);
        logger->setListenerLogLevel(4);
        // Drops the lines written while the terrain loaded, so the checks see the command's own.
        log.clear();
    }
    void TearDown() override
    {
        Logger::getInstance()->setLogLevel(levels[0]);
        Logger::getInstance()->setListenerLogLevel(levels[1]);
        // Leaves the temporary folder before dir is destroyed; Windows, for one, does not remove a
        // folder that is a process's current one.
        std::filesystem::current_path(home);
        // The test of the mission's own picture sets no multiplier and counts on 8, so the 40, 300
        // and 0 of the others must not stay.
        options()->setIntOptionValue(game::OPTION_MAPRENDER_SIZE_MULTIPLIER, 8);
        options()->setBooleanOptionValue(game::OPTION_MAPRENDER_USE_USER_RESOLUTION, false);
        ScriptCommandsTest::TearDown();
    }
    // Calls the command by its number instead of through a script line, which lets a test pass a
    // null file name.
    void run(const char *fileName)
    {
        game::MapScripting::process(&process, 1326, 0, fileName, process.getLastValue(), &gsd, game.get());
    }
    std::string refusal(const std::string &name) const
    {
        return "MapScripting::process - renderMapToFile, file name \"" + name +
               "\" must be a relative path without \"..\".";
    }

    // The pictures go to a folder of the test's own.
    TempDir dir;
    std::filesystem::path home;
    int levels[2] = {};
};

} // namespace

// 17 heightmap cells x 40 is 680: two tiles a side, the second cut short.
TEST_F(MapRender, EveryPixelComesFromItsTileAndPlace)
{
    options()->setIntOptionValue(game::OPTION_MAPRENDER_SIZE_MULTIPLIER, 40);
    // Switched on first, so that finding it off afterwards proves the command did it.
    options()->setBooleanOptionValue(game::OPTION_RENDER_DISTORTION, true);
    run("Maps/whole.png");
    EXPECT_TRUE(log.contains("Successfully rendered map to file \"Maps/whole.png\" (680x680)."));

    const Picture picture = loadPicture("Maps/whole.png");
    // These stop the test on a wrong size: the loop below steps through rgba with a fixed row of
    // 680 and would read past the end of a smaller picture.
    ASSERT_EQ(picture.width, 680);
    ASSERT_EQ(picture.height, 680);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const unsigned char *p = &picture.rgba[(size_t(y) * 680 + size_t(x)) * 4];
            // Each coordinate has 12 bits: red and green hold the low 8 of x and y, and blue holds
            // the high 4 of x in its low half and of y in its high half. Pixel (600, 300) is
            // 0x258, 0x12C, so it reads red 0x58, green 0x2C, blue 0x12.
            const int seenX = p[0] | (p[2] & 0x0F) << 8, seenY = p[1] | (p[2] >> 4) << 8;
            if (seenX != x || seenY != y || p[3] != 255)
            {
                // Keeps the first wrong place only; a shifted tile would otherwise report many
                // thousands of pixels.
                if (wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + " holds " + std::to_string(seenX) +
                            "," + std::to_string(seenY);
            }
        }
    EXPECT_EQ(wrong, 0) << first;
    // The tile's last column is its own, not a copy of the one before.
    const unsigned char *at510 = &picture.rgba[(3 * 680 + 510) * 4], *at511 = &picture.rgba[(3 * 680 + 511) * 4];
    EXPECT_NE(at510[0], at511[0]);

    // The map view was asked for; distortion is off; the engine camera is
    // as it was once the tiles are drawn.
    EXPECT_TRUE(gameUI->getGameCamera()->isMapView());
    EXPECT_FALSE(options()->getBooleanOptionValue(game::OPTION_RENDER_DISTORTION));
    EXPECT_FALSE(engine->engine->getScene()->getCamera()->isOrthographic());
}

TEST_F(MapRender, NamesOutsideTheGameFolderAreRefusedAndNothingIsWritten)
{
    // Absolute paths, a drive letter, ".." at the start, in the middle, behind backslashes and
    // alone, and a folder without a file name all get the same message.
    const char *refused[] = {"/tmp/varn_map.png", "../map.png", "Maps/../../map.png", "Maps\\..\\map.png",
                             "C:\\map.png", "..", "Maps/"};
    for (const char *name : refused)
    {
        log.clear();
        run(name);
        EXPECT_TRUE(log.contains(refusal(name))) << name;
        // A successful run leaves the camera in map view, so this holds only while no picture is
        // rendered earlier in this test.
        EXPECT_FALSE(gameUI->getGameCamera()->isMapView()) << "nothing ran for " << name;
    }
    // The place "../map.png" would reach from the temporary folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "map.png"));

    struct Case
    {
        const char *name, *path;
    };
    // Dots are refused only as a whole path part, so "a..b.png" passes. Backslashes become slashes
    // and a leading "./" stays. "Maps/../m.png" gives an empty path although it would resolve to a
    // file inside the folder.
    const Case cases[] = {
        {"Maps/a..b.png", "Maps/a..b.png"},
        {"Maps\\m.png", "Maps/m.png"},
        {"./m.png", "./m.png"},
        {"Maps/../m.png", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(game::writablePath(c.name), c.path) << c.name;

    // The mission's own name goes through the same check.
    game->setMissionId("../../outside");
    log.clear();
    run(nullptr);
    EXPECT_TRUE(log.contains(refusal("Data/Missions/../../outside/bin/map_default.png")));
    game->setMissionId("");
    log.clear();
    run(nullptr);
    EXPECT_TRUE(log.contains("MapScripting::process - renderMapToFile, no file name given and no mission to "
                             "name one."));
}

TEST_F(MapRender, TheMissionsPictureAndAFileThatCannotBeWritten)
{
    // The temporary folder has no Data folder yet, so the command must create the whole path
    // itself.
    run(nullptr);
    const Picture picture = loadPicture("Data/Missions/m7/bin/map_default.png");
    EXPECT_EQ(picture.width, 136) << "17 cells x 8";
    EXPECT_EQ(picture.height, 136);

    // A file where the folder should be: an error, and no file or part of one.
    writeWholeFile("Blocked", "x");
    log.clear();
    run("Blocked/map.png");
    EXPECT_TRUE(log.contains("MapScripting::process - renderMapToFile, could not write \"Blocked/map.png\"."));
    EXPECT_FALSE(log.contains("Successfully rendered map to file \"Blocked/map.png\" (136x136)."));
    int entries = 0;
    // Counts the top level only: the Blocked file and the Data folder from the first run. A
    // leftover partial file beside them would make it 3.
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "Blocked and Data alone";
}

// The cap and its line are ours.
TEST_F(MapRender, TheUsersResolutionSavesTheViewAndTooLargeASizeIsCapped)
{
    options()->setBooleanOptionValue(game::OPTION_MAPRENDER_USE_USER_RESOLUTION, true);
    // 17 x 300 = 5100 is over the limit of 4096. The cap is logged even though the saved file has
    // the size of the view.
    options()->setIntOptionValue(game::OPTION_MAPRENDER_SIZE_MULTIPLIER, 300);
    run("view.png");
    EXPECT_TRUE(log.contains("MapScripting::process - renderMapToFile, picture of 5100x5100 capped to "
                             "4096x4096."));
    int width = 0, height = 0;
    engine->engine->getRenderSize(width, height);
    const Picture picture = loadPicture("view.png");
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);

    options()->setIntOptionValue(game::OPTION_MAPRENDER_SIZE_MULTIPLIER, 0);
    log.clear();
    run("none.png");
    EXPECT_TRUE(log.contains("MapScripting::process - renderMapToFile, maprender_size_multiplier must be "
                             "above 0."));
    EXPECT_FALSE(std::filesystem::exists("none.png"));
}

TEST_F(MapRender, TheAlphaTestPassCommandSwitchesTheTerrainsOption)
{
    IVrell3D_Terrain *terrain = gameUI->getTerrain()->getEngineTerrain();
    ASSERT_NE(terrain, nullptr);
    game::GameScripting *scripting = game->getGameScripting();
    ASSERT_TRUE(scripting->runSingleSimpleStringCommand("setAlphaTestPassEnabled", "0", nullptr, nullptr));
    EXPECT_FALSE(terrain->getRenderOption(35));
    EXPECT_TRUE(terrain->getRenderOption(0)) << "the others stay";
    // Switching back on shows that the command follows its parameter and does not merely clear the
    // option.
    scripting->runSingleSimpleStringCommand("setAlphaTestPassEnabled", "1", nullptr, nullptr);
    EXPECT_TRUE(terrain->getRenderOption(35));
}
