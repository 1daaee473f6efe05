// Building maps: the cache file names, the BMAP file by version, the
// interiors no door reaches, the probes against a model; building roofs.
#include "terrain/BuildingMap.h"
#include "../core/MemoryFileSource.h"
#include "core/Quaternion.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/ModelFile.h"
#include "platform/input/InputDevices.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/win/Window.h"
#include "RoomModel.h"
#include "terrain/BuildingRoofManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace game;

TEST(BuildingMap, CacheFileNames)
{
    const struct
    {
        const char *model;
        int rx, ry, rz;
        const char *file;
    } cases[] = {
        {"Data/Models/house.v3d", 0, 90, 0, "Data/Models/house_R_0_90_0.bin"},
        {"Data/Models/house.v3d", 0, -90, 0, "Data/Models/house_R_0_270_0.bin"},
        {"Data/Models/house.v3d", 720, 0, 360, "Data/Models/house.bin"},
        {"Data/Models/house.v3d", 1, 2, -721, "Data/Models/house_R_1_2_359.bin"},
        {"Data/Models/house.v3d@12_0_0", 0, 90, 0, "Data/Models/house_R_12_0_0.bin"},
        // Fewer than four characters before the '@' or the end stay.
        {"ab@x", 0, 0, 0, "ab_R_x.bin"},
        {"abc", 0, 0, 0, "abc.bin"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(buildingMapFileName(c.model, c.rx, c.ry, c.rz), c.file) << c.model;
}

namespace
{
// A 5 x 4 room: walls round the edge, one door in the lower wall.
BuildingMapData room(bool withDoor)
{
    BuildingMapData data;
    data.resize(5, 4);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r)
            if (c == 0 || r == 0 || c == 4 || r == 3)
            {
                data.obstacleAt(c, r) = 1;
                data.heightAt(c, r) = 30;
            }
    if (withDoor)
    {
        data.obstacleAt(2, 0) = 0;
        data.heightAt(2, 0) = 0;
        data.doors.emplace_back(0, -2); // cell (5 / 2 + 0, 4 / 2 - 2)
    }
    return data;
}
} // namespace

TEST(BuildingMap, InteriorsNoDoorReachesAreFilled)
{
    BuildingMapData open = room(true);
    floodfillInteriors(open);
    BuildingMapData closed = room(false);
    floodfillInteriors(closed);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 2; ++r)
        {
            EXPECT_EQ(open.obstacleAt(c, r), 0) << c << "," << r;
            EXPECT_EQ(closed.obstacleAt(c, r), 2) << c << "," << r;
            // Inside a closed room there is a roof over every cell.
            EXPECT_EQ(closed.heightAt(c, r), 1);
            EXPECT_EQ(open.heightAt(c, r), 0);
        }
    EXPECT_EQ(open.obstacleAt(2, 0), 0);
    EXPECT_EQ(closed.obstacleAt(0, 0), 1);
    EXPECT_EQ(open.heightAt(1, 0), 30);
}

TEST(BuildingMap, FilesByVersion)
{
    LoggedWorkingDir dir;
    BuildingMapData data = room(true);
    data.obstacleAt(1, 2) = 2;
    std::vector<unsigned char> bytes;
    writeBuildingMap(data, bytes);
    ASSERT_EQ(bytes.size(), size_t(21 + 2 * 20 + 4 + 8));
    EXPECT_EQ(bytes[9], 0); // no floor layer
    // Row by row: (1, 2) is byte 2 * 5 + 1 of the obstacle layer.
    EXPECT_EQ(bytes[21 + 11], 2);

    BuildingMapData back;
    ASSERT_TRUE(readBuildingMap(bytes, "room.bin", false, back));
    EXPECT_EQ(back.obstacle, data.obstacle);
    EXPECT_EQ(back.heights, data.heights);
    EXPECT_EQ(back.doors, data.doors);
    EXPECT_FALSE(back.hasFloorLayer);
    EXPECT_EQ(back.floor, std::vector<uint8_t>(20, 130));

    // With a floor layer.
    data.hasFloorLayer = true;
    data.floorAt(3, 1) = 250; // -6 tenths
    writeBuildingMap(data, bytes);
    ASSERT_TRUE(readBuildingMap(bytes, "room.bin", false, back));
    EXPECT_TRUE(back.hasFloorLayer);
    EXPECT_EQ(back.floorAt(3, 1), 250);

    // Version 0: no magic, no version and flags words.
    std::vector<unsigned char> old(bytes.begin() + 13, bytes.end());
    old.erase(old.begin() + 8 + 40, old.begin() + 8 + 60); // no floor layer either
    ASSERT_TRUE(readBuildingMap(old, "old.bin", false, back));
    EXPECT_EQ(back.obstacle, data.obstacle);
    EXPECT_FALSE(back.hasFloorLayer);
    EXPECT_FALSE(back.oldVersion);
    // With "old_model_bin_recreate" on it is refused as old.
    EXPECT_FALSE(readBuildingMap(old, "old.bin", true, back));
    EXPECT_TRUE(back.oldVersion);
    EXPECT_NE(dir.log().find("BuildingMap - Buildingmap version is old so it will be recreated: old.bin"),
              std::string::npos);

    // Sizes and door counts the file cannot hold are refused.
    const struct
    {
        size_t offset;
        int value;
    } lies[] = {{13, 1000}, {17, -1}, {13, 0x40000000}, {21 + 40 + 20, 2}, {21 + 40 + 20, -1}};
    for (const auto &lie : lies)
    {
        std::vector<unsigned char> bad = bytes;
        for (int i = 0; i < 4; ++i)
            bad[lie.offset + size_t(i)] = (unsigned char)(uint32_t(lie.value) >> (8 * i));
        EXPECT_FALSE(readBuildingMap(bad, "bad.bin", false, back)) << lie.offset << " " << lie.value;
    }
    // No columns but many rows: an empty map.
    std::vector<unsigned char> thin = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
    ASSERT_TRUE(readBuildingMap(thin, "thin.bin", false, back));
    EXPECT_EQ(back.width, 0);
    EXPECT_EQ(back.height, 0);
    bytes.resize(bytes.size() - 1);
    EXPECT_FALSE(readBuildingMap(bytes, "short.bin", false, back));
}

TEST(BuildingMap, OldFilesAreRecreatedWhenAsked)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    GameOptionManager::getInstance()->load();
    BuildingMapData data = room(true);
    std::vector<unsigned char> bytes;
    writeBuildingMap(data, bytes);
    {
        std::ofstream model("house.v3d");
        model << "model";
        std::ofstream out("house.bin", std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data() + 13), std::streamsize(bytes.size() - 13));
    }
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_OLD_MODEL_BIN_RECREATE, false);
    {
        BuildingMap map("house.v3d", nullptr, 0, 0, 0);
        EXPECT_EQ(map.getData().obstacle, data.obstacle);
        EXPECT_EQ(map.getDoors(), data.doors);
    }
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_OLD_MODEL_BIN_RECREATE, true);
    {
        BuildingMap map("house.v3d", nullptr, 0, 0, 0);
        // The rebuild needs the model's probes: nothing to save yet.
        EXPECT_EQ(map.getData().width, 0);
    }
    GameOptionManager::cleanInstance();
    GameConfigs::cleanInstance();
    EXPECT_NE(dir.log().find("BuildingMap - Buildingmap version is old so it will be recreated: house.bin"),
              std::string::npos);
    EXPECT_NE(dir.log().find("BuildingMap - About to recalculate data."), std::string::npos);
}

namespace
{
// The room of RoomModel.h, loaded.
struct RoomModel
{
    explicit RoomModel(bool door)
    {
        const vrell::ModelFile file = makeRoomModel(door);
        EXPECT_TRUE(vrell::writeModelFile(file, files.files["room.v3d"]));
        std::ofstream("room.v3d", std::ios::binary)
            .write(reinterpret_cast<const char *>(files.files["room.v3d"].data()),
                   std::streamsize(files.files["room.v3d"].size()));
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, nullptr);
        model = engine->createModel();
        EXPECT_TRUE(model->loadFile("room.v3d"));
        // Where the building stands; the probes put it back there.
        model->setPosition(Vector3(40, 3, -7));
    }
    ~RoomModel()
    {
        model->release();
        engine->release();
    }
    MemoryFiles files;
    IVrell3D *engine = nullptr;
    IVrell3D_Model *model = nullptr;
};

void setRecreateOptions(bool force, bool automatic)
{
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_FORCE_MODEL_BIN_RECREATE, force);
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_AUTO_MODEL_BIN_RECREATE, automatic);
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_OLD_MODEL_BIN_RECREATE, false);
}
} // namespace

TEST(BuildingMap, RebuiltFromTheModelAndCached)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    GameOptionManager::getInstance()->load();
    setRecreateOptions(false, true);
    {
        RoomModel room(true);
        BuildingMap map("room.v3d", room.model, 0, 0, 0);
        const BuildingMapData &d = map.getData();
        // The farthest vertex at 1.25: int((1.25 + 2) * 8 + 1) cells.
        ASSERT_EQ(d.width, 27);
        ASSERT_EQ(d.height, 27);
        EXPECT_FALSE(map.hasFloorLayer());
        ASSERT_EQ(map.getDoors(), (std::vector<std::pair<int, int>>{{0, -4}}));
        BuildingMapData copy = d;
        // Centre cell 13 is the model's origin.
        EXPECT_EQ(copy.obstacleAt(13, 13), 0);   // the room, reached by its door
        EXPECT_EQ(copy.heightAt(13, 13), 20);    // the roof, in tenths
        EXPECT_EQ(copy.obstacleAt(13, 17), 1);   // north wall
        EXPECT_EQ(copy.obstacleAt(17, 13), 2);   // fire passes the east wall
        EXPECT_EQ(copy.obstacleAt(13, 9), 0);    // the door
        EXPECT_EQ(copy.obstacleAt(13, 24), 0);   // outside
        EXPECT_EQ(copy.heightAt(13, 24), 0);
        EXPECT_EQ(room.model->getPosition().x, 40.0f);
        EXPECT_EQ(room.model->getPosition().y, 3.0f);
    }
    EXPECT_TRUE(std::filesystem::exists("room.bin"));
    const std::string log = dir.log();
    for (const char *step : {"BuildingMap - Calculate sizes.", "BuildingMap - Calculate window shoot through.",
                             "BuildingMap - Find doors.", "BuildingMap - About to save binary file."})
        EXPECT_NE(log.find(step), std::string::npos) << step;
    {
        // Up to date now: read, not probed (no model needed).
        BuildingMap cached("room.v3d", nullptr, 0, 0, 0);
        EXPECT_EQ(cached.getData().width, 27);
        EXPECT_EQ(cached.getDoors().size(), 1u);
    }
    EXPECT_NE(dir.log().find("BuildingMap - Load binary done."), std::string::npos);

    // Without a door the closed room is filled with 2.
    setRecreateOptions(true, true);
    {
        RoomModel room(false);
        BuildingMap map("room.v3d", room.model, 0, 0, 0);
        BuildingMapData d = map.getData();
        EXPECT_TRUE(map.getDoors().empty());
        EXPECT_EQ(d.obstacleAt(13, 13), 2);
        EXPECT_EQ(d.obstacleAt(13, 9), 1);
        EXPECT_EQ(d.obstacleAt(13, 24), 0);
    }
    GameOptionManager::cleanInstance();
    GameConfigs::cleanInstance();
}

// A damaged cache beside the model is rebuilt from the model and written
// over; without the model it goes, with a line naming both files.
TEST(BuildingMap, ADamagedFileIsRebuiltAndWrittenOver)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    GameOptionManager::getInstance()->load();
    setRecreateOptions(false, true);
    {
        RoomModel room(true);
        BuildingMap map("room.v3d", room.model, 0, 0, 0);
    }
    const std::string good = readWholeFile("room.bin");
    ASSERT_GT(good.size(), 40u);
    for (const std::string &damaged : {good.substr(0, good.size() / 2), std::string()})
    {
        writeWholeFile("room.bin", damaged);
        RoomModel room(true);
        BuildingMap map("room.v3d", room.model, 0, 0, 0);
        EXPECT_EQ(map.getData().width, 27);
        EXPECT_EQ(readWholeFile("room.bin"), good) << damaged.size() << " bytes";
    }
    writeWholeFile("room.bin", good.substr(0, 20));
    {
        BuildingMap map("room.v3d", nullptr, 0, 0, 0);
        EXPECT_EQ(map.getData().width, 0);
    }
    EXPECT_FALSE(std::filesystem::exists("room.bin"));
    EXPECT_NE(dir.log().find("BuildingMap - Refused binary file cannot be made again without its model: room.bin "
                             "(from room.v3d)"),
              std::string::npos);
    GameOptionManager::cleanInstance();
    GameConfigs::cleanInstance();
}

// Escape held while the walls are probed: the rebuild is dropped, the model
// stands where it stood, and the cache file is read when there is one.
TEST(BuildingMap, EscapeAbandonsTheRebuild)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    GameOptionManager::getInstance()->load();
    setRecreateOptions(true, true);
    input::ScriptedInput keyboard;
    input_use_backend(&keyboard);
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD), 1);
    input_update();
    // Pressed once the rebuild runs: no frame reads the keyboard meanwhile.
    input::ScriptedInput::Frame held;
    held.keys = {DIK_ESCAPE};
    keyboard.setFrame(held);
    {
        RoomModel room(true);
        BuildingMap map("room.v3d", room.model, 0, 0, 0);
        EXPECT_EQ(map.getData().width, 0);
        EXPECT_EQ(room.model->getPosition().x, 40.0f);
        EXPECT_EQ(room.model->getPosition().z, -7.0f);
    }
    EXPECT_NE(dir.log().find("BuildingMap - Skipped binary creation!: room.bin"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("room.bin"));
    // With a cache beside the model, the abandoned rebuild falls back on it.
    std::vector<unsigned char> bytes;
    BuildingMapData small;
    small.resize(3, 2);
    writeBuildingMap(small, bytes);
    std::ofstream("room.bin", std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                       std::streamsize(bytes.size()));
    {
        RoomModel room(true);
        BuildingMap map("room.v3d", room.model, 0, 0, 0);
        EXPECT_EQ(map.getData().width, 3);
    }
    input_shutdown();
    input_use_backend(nullptr);
    GameOptionManager::cleanInstance();
    GameConfigs::cleanInstance();
}

// A request to end the program abandons a rebuild as Escape does (in a child
// process, which the request ends).
TEST(BuildingMap, TerminationRequestAbandonsTheRebuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LoggedWorkingDir dir;
            usePlainFilePackage();
            GameOptionManager::getInstance()->load();
            setRecreateOptions(true, true);
            win::installTerminationHandler();
            std::raise(SIGTERM);
            int width = -1;
            {
                RoomModel room(true);
                BuildingMap map("room.v3d", room.model, 0, 0, 0);
                width = map.getData().width;
            }
            const bool abandoned = width == 0 && !std::filesystem::exists("room.bin") &&
                                   dir.log().find("BuildingMap - Skipped binary creation!: room.bin") !=
                                       std::string::npos;
            std::exit(abandoned ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A model named outside the game folder gets its map, but no cache beside it.
// The refusal line is our own text.
TEST(BuildingMap, CacheNamesStayInTheGameFolder)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    GameOptionManager::getInstance()->load();
    setRecreateOptions(true, true);
    std::filesystem::remove("../room.bin");
    {
        RoomModel room(true);
        BuildingMap map("../room.v3d", room.model, 0, 0, 0);
        EXPECT_GT(map.getData().width, 0);
    }
    EXPECT_FALSE(std::filesystem::exists("../room.bin"));
    EXPECT_NE(dir.log().find("BuildingMap::saveBinary - refusing a path outside the game folder: ../room.bin"),
              std::string::npos);
    GameOptionManager::cleanInstance();
    GameConfigs::cleanInstance();
}

TEST(BuildingMap, RotationTurnsAboutZThenXThenY)
{
    const float quarter = 1.5707964f;
    Vector3 v(1, 0, 0);
    BuildingMap::makeRotation(0, quarter, 0).rotateVector(v);
    Vector3 expected(1, 0, 0);
    Quaternion(0, quarter, 0).rotateVector(expected);
    EXPECT_NEAR(v.x, expected.x, 1e-5f);
    EXPECT_NEAR(v.z, expected.z, 1e-5f);
    // The third angle enters in the y place of the first turn.
    const Quaternion a = BuildingMap::makeRotation(0.3f, 0.2f, 0.1f);
    Quaternion b(0, 0.1f, 0);
    b.multiply(Quaternion(0.3f, 0, 0), b);
    b.multiply(Quaternion(0, 0.2f, 0), b);
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.w, b.w);
}

TEST(BuildingRoofs, HideWhileInsideAndReappearFiftyRoundsLater)
{
    MemoryFiles files;
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, nullptr);
    IVrell3D_Model *house = engine->createModel(), *shed = engine->createModel();
    IVrell3D_Object *roof = house->createObject("BuildingRoof");
    IVrell3D_Object *inner = house->createObject("UpperBuildingRoof_2");
    IVrell3D_Object *almost = house->createObject("BuildingRoo");
    IVrell3D_Object *window = house->createObject("Front_WindowShootThrough");
    IVrell3D_Object *shedRoof = shed->createObject("BuildingRoof");

    BuildingRoofManager roofs;
    roofs.addBuildingModel(house);
    roofs.addBuildingModel(shed);
    EXPECT_TRUE(window->isNoRender());
    EXPECT_FALSE(roof->isNoRender());

    const auto round = [&roofs](bool inside)
    {
        roofs.clearOccupied();
        if (inside)
            roofs.markAllOccupied();
        roofs.update(false);
    };
    round(true);
    EXPECT_TRUE(roof->isNoRender());
    EXPECT_TRUE(inner->isNoRender());
    EXPECT_FALSE(almost->isNoRender());
    EXPECT_TRUE(shedRoof->isNoRender()); // every roof hides together
    for (int i = 0; i < 50; ++i)
    {
        round(false);
        EXPECT_TRUE(roof->isNoRender()) << i;
    }
    // Back inside before the countdown ends: the count starts over.
    round(true);
    EXPECT_EQ(roofs.getCountdown(house), 49);
    for (int i = 0; i < 49; ++i)
        round(false);
    EXPECT_TRUE(roof->isNoRender());
    round(false);
    EXPECT_FALSE(roof->isNoRender());
    EXPECT_EQ(roofs.getCountdown(house), -1);

    // force shows at once.
    round(true);
    roofs.update(true);
    EXPECT_FALSE(roof->isNoRender());

    // Forced modes: the rounds change nothing until hiding is on again.
    roofs.setRoofHiding(false);
    roofs.hideAllRoofs();
    round(false);
    EXPECT_TRUE(roof->isNoRender());
    roofs.showAllRoofs();
    round(true);
    EXPECT_FALSE(roof->isNoRender());
    roofs.hideAllRoofs();
    roofs.setRoofHiding(true); // starts over shown
    EXPECT_FALSE(roof->isNoRender());
    round(true);
    EXPECT_TRUE(roof->isNoRender());

    roofs.setModelsInCollision(false);
    EXPECT_TRUE(house->isNoCollision());
    roofs.setModelsInCollision(true);
    EXPECT_FALSE(shed->isNoCollision());

    // A building that goes leaves every list.
    roofs.removeBuildingModel(house);
    EXPECT_EQ(roofs.getBuildingModels(), std::vector<IVrell3D_Model *>{shed});
    EXPECT_EQ(roofs.getCountdown(house), -1);
    roofs.reset();
    EXPECT_TRUE(roofs.getBuildingModels().empty());
    EXPECT_TRUE(shedRoof->isNoRender()); // looks stay as they were
    house->release();
    shed->release();
    engine->release();
}
