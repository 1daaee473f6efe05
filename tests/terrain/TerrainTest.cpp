// Terrain: a mission read from its files, the object records and their
// bookkeeping (ids, replacements, materials, variables, id strings), and
// the engine terrain's instances.
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/DdsFile.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/engine/ModelFile.h"
#include "platform/engine/World.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/PhysicsCacheFile.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainData.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestHelpers.h"
#include "TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace game;

// An id is a marker bit, 0x2000000, plus the instance shifted left by 11, plus the model in the
// low ten bits. Model 5, instance 3 gives 0x2000000 + 0x1800 + 5 = 0x2001805. Saved ids and
// scripts' handles depend on this layout, so the numbers are spelled out here.
TEST(TerrainIds, PackTable)
{
    struct Case
    {
        int model, instance, id;
        // False for a pair one past the range: instance 4096 needs a thirteenth bit and model 1024
        // an eleventh. The id given in such a row is not compared; the row checks that unpacking
        // does not return the pair that went in.
        bool survives;
    } cases[] = {{0, 0, 0x2000000, true}, {5, 3, 0x2001805, true}, {1023, 4095, 0x27ffbff, true},
                 {0, 4096, 0x2000000, false}, {1024, 0, 0x2000400, false}};
    for (const Case &c : cases)
    {
        const int id = packTerrainObjectId(c.model, c.instance);
        if (c.survives)
        {
            EXPECT_EQ(id, c.id);
        }
        // Both start at -1, which is in no row, so an unpack that wrote nothing could not pass for
        // a correct one.
        int m = -1, i = -1;
        unpackTerrainObjectId(id, m, i);
        EXPECT_EQ(m == c.model && i == c.instance, c.survives) << c.model << " " << c.instance;
        EXPECT_EQ(isPackableTerrainObject(c.model, c.instance), c.survives);
        // The marker bit is set even for a pair that does not fit, so an id made by packing
        // differs from 0, the answer the searches give for no object.
        EXPECT_NE(id & 0x2000000, 0);
    }
}

TEST(TerrainIds, QuaternionToAngles)
{
    struct Case
    {
        Quaternion q;
        Vector3 angles;
    } cases[] = {{Quaternion(0, 0, 0, 1), Vector3(0, 0, 0)},
                 {Quaternion(0, 0.7071068f, 0, 0.7071068f), Vector3(0, -1.5707963f, 0)}};
    for (const Case &c : cases)
    {
        const Vector3 a = quaternionToAngles(c.q);
        EXPECT_NEAR(a.x, c.angles.x, 1e-5f);
        EXPECT_NEAR(a.y, c.angles.y, 1e-5f);
        EXPECT_NEAR(a.z, c.angles.z, 1e-5f);
    }
    // A yaw alone turns the way the angles say and comes back.
    const Vector3 back = quaternionToAngles(makeBuildingRotation(0, 0.5f, 0));
    // The size of the turn is compared here; its sign is pinned by the quarter turn in the table.
    EXPECT_NEAR(std::fabs(back.y), 0.5f, 1e-5f);
}

TEST(TerrainIds, TrackableTypes)
{
    LogCapture log;
    // Each name adds its bit: burnable 0x1 and leakable 0x2 make 0x3. A comma followed by a blank
    // or a tab parts the names.
    EXPECT_EQ(parseTrackableTypeFromString("burnable, leakable"), 0x3);
    EXPECT_EQ(parseTrackableTypeFromString("0"), 0);
    EXPECT_EQ(log.count("trackable type mask name unknown"), 0);
    // An unknown name costs one log line and adds no bit, while the known names beside it still
    // count. A plain "0" is an empty mask and not an unknown name, so the count was still 0 before
    // this call.
    EXPECT_EQ(parseTrackableTypeFromString("leakable,\tnosuch"), 0x2);
    EXPECT_EQ(log.count("trackable type mask name unknown"), 1);
}


TEST_F(Mission, LoadsGroundAndObjects)
{
    ObjectFileModel crate = model("Data/Models/crate.v3d", "wood", 3);
    // The values reach different places: the trackable type the area query, the script the list of
    // object scripts, and the prefix the front of the model's file name.
    crate.meta = {{"trackable_type", "burnable"}, {"script", "crate"}, {"filename_prefix", "x/"}};
    crate.breakModel = "(disappear)";
    crate.instances[2].groundHeight = 7; // read only in version 8 on
    LogCapture log;
    // With its prefix the crate gets the same file name as the third model, which sets up the
    // duplicate looked up below. "Concrete" has a capital on purpose, to miss the exact match of
    // material names.
    load({crate, model("Data/Models/rock.v3d", "Concrete", 2), model("x/Data/Models/crate.v3d", "rock", 1)});
    ASSERT_TRUE(terrain->hasGround());
    EXPECT_EQ(log.count("Failed to load scene.bin"), 0);
    EXPECT_EQ(log.count("Unable to load texture"), 1);
    int w = 0, h = 0;
    terrain->getHeightMapSize(w, h);
    EXPECT_EQ(w, 33);
    EXPECT_EQ(terrain->getEngineTerrain()->getBlockCount(), 2);
    // The terrain, the engine terrain and the map must share one obstacle height map. These checks
    // compare pointers, so an equal copy would fail them: a change made through one would not be
    // seen by the others.
    EXPECT_EQ(terrain->getEngineObstacleHeightMap(), terrain->getObstacleHeightMap());
    EXPECT_EQ(map.getObstacleHeightMap(), terrain->getObstacleHeightMap());
    EXPECT_FLOAT_EQ(terrain->getSunlightAmount(), 85);
    EXPECT_EQ(map.getEngineTerrain(), terrain->getEngineTerrain());
    EXPECT_EQ(terrain->getFogManager().getFogId(), "Default");
    // The prefix changes the model file, not "(disappear)".
    EXPECT_EQ(terrain->getModelFilename(0), "x/Data/Models/crate.v3d");
    EXPECT_EQ(terrain->getData().models[0].info.breakModelName, "(disappear)");
    // The later model of a file name takes the index.
    EXPECT_EQ(terrain->getData().fileNameIndex.at("x/Data/Models/crate.v3d"), 2);
    // For a file name held twice the two lookups differ: this one answers with the first model, 0,
    // the index with the last, 2.
    EXPECT_EQ(terrain->getModelIdForFilename("x/Data/Models/crate.v3d"), 0);
    // Heights: the version 22 ground height, plus the offset.
    EXPECT_FLOAT_EQ(terrain->getObjectPosition(id(0, 2)).y, 7.5f);
    EXPECT_FLOAT_EQ(terrain->getObjectPosition(id(0, 0)).y, 0.5f);
    // One entry for each instance of the model with a script, so three crates make three entries
    // and the other two models add none.
    EXPECT_EQ(terrainObjectScripts().size(), 3u);
    EXPECT_EQ(terrainObjectScripts()[2].object, id(0, 2));
    EXPECT_EQ(terrain->findObjectByUniqueId(101), id(0, 1));
    // The trackable query takes only the burnable crates.
    auto found = terrain->getTrackableUnifiedHandleObjectsFromArea(Vector3(-10, 0.5f, 1), 3, 0x1);
    int crates = 0;
    while (found->hasNext())
    {
        const int handle = int(found->next());
        // The low ten bits of a handle are the model, as in the packed ids; 0 is the crate.
        EXPECT_EQ(handle & 0x3ff, 0);
        ++crates;
    }
    // Two of the three crates count: crate 2 stands at height 7.5, out of reach of a radius of 3
    // round a centre at height 0.5.
    EXPECT_EQ(crates, 2);
    // Materials: exact names only.
    EXPECT_EQ(terrain->getMaterialForObject(0, 0), 5);
    EXPECT_EQ(terrain->getMaterialForObject(1, 0), 2);
    EXPECT_EQ(log.count("Unknown material name"), 1);
    // A model index that names nothing gets 2, the same answer as the unknown name "Concrete"
    // above.
    EXPECT_EQ(terrain->getMaterialForObject(-1, 0), 2);
    EXPECT_EQ(terrain->findClosestObjectOfMaterial(Vector3(-8, 0, 1), "wood", 1), id(0, 1));
    EXPECT_EQ(terrain->findClosestObjectOfMaterial(Vector3(-10, 0, 1), "rock", 1), 0);
    // Crates 0 and 1 stand at x -10 and -8, both 1 away from the point, and the earlier one is
    // expected.
    EXPECT_EQ(terrain->findClosestObjectWithFilenamePart(Vector3(-9, 0.5f, 1), "crate", 5), id(0, 0));
}

TEST_F(Mission, VersionSevenTakesGroundFromTheTerrain)
{
    ObjectFileModel rock = model("rock.v3d", "rock", 1);
    rock.instances[0].x = 16;
    // A height no sample could give: if the file's value were used in version 7, the check below
    // would be off by far more than its tolerance.
    rock.instances[0].groundHeight = 99;
    load({rock}, 7);
    // x = 16 is 48 of 64 units, sample 24.75 of 33: height 24.75 * 1024 of
    // 65536 units of 16.
    EXPECT_NEAR(terrain->getObjectPosition(id(0, 0)).y, 24.75f * 1024 / 65536 * 16 + 0.5f, 1e-3f);
}

// "Failed to load scene.bin: NAME" names the file: our own ending.
TEST_F(Mission, MissingSceneIsNoGround)
{
    LogCapture log;
    // The creator is called directly with no scene file in place. It still returns a terrain
    // object, so a caller has to ask hasGround() and cannot go by a null pointer.
    TerrainCreator creator(engine, engine->getScene());
    terrain = creator.createTerrain(&map, nullptr, nullptr, "m");
    EXPECT_FALSE(terrain->hasGround());
    EXPECT_EQ(terrain->getEngineTerrain(), nullptr);
    EXPECT_EQ(map.getEngineTerrain(), nullptr);
    EXPECT_EQ(log.count("Terrain::loadScene - Failed to load scene.bin: m/scene.bin", 1), 1);
    // The line is logged and control comes back here; ending the program is not done by
    // createTerrain.
    EXPECT_EQ(log.count("This is a fatal error, program will terminate now", 2), 1);
}

TEST_F(Mission, IterationDeletionAndMoves)
{
    load({model("a.v3d", "sand", 2), model("b.v3d", "sand", 1)});
    EXPECT_EQ(terrain->getFirstObject(), id(0, 0));
    terrain->deleteObject(id(0, 0));
    // The second deletion of the same id must change nothing, since several events can ask for it.
    terrain->deleteObject(id(0, 0));
    EXPECT_FALSE(terrain->doesObjectExist(id(0, 0)));
    // The walk goes model by model and instance by instance, passes over deleted objects and ends
    // with 0.
    EXPECT_EQ(terrain->getFirstObject(), id(0, 1));
    EXPECT_EQ(terrain->getNextObject(id(0, 1)), id(1, 0));
    EXPECT_EQ(terrain->getNextObject(id(1, 0)), 0);
    // Deletion marks the engine's instance and leaves it in its slot. Taking it out would shift
    // the later instances and make their ids name other objects.
    EXPECT_TRUE(terrain->getEngineTerrain()->getInstance(0, 0)->removed);
    // Ids naming nothing: an error line and a neutral answer.
    LogCapture log;
    EXPECT_FALSE(terrain->doesObjectExist(id(7, 0)));
    EXPECT_EQ(terrain->getObjectPosition(id(1, 9)).x, 0);
    terrain->setObjectVariable(id(7, 0), 1, 5);
    EXPECT_EQ(log.count("No terrain object of given id", 1), 2);
    // Relit beyond 0.1 on any axis only.
    const Vector3 placed = terrain->getObjectPosition(id(1, 0));
    // Lighting is redone when a place is off by more than 0.1 on an axis. 0.05 on each axis stays
    // below that, so litPosition keeps the old place though the object has moved.
    terrain->setObjectPosition(1, 0, placed + Vector3(0.05f, 0.05f, 0.05f));
    EXPECT_FLOAT_EQ(terrain->getData().models[1].instances[0].litPosition.x, placed.x);
    terrain->setObjectPosition(1, 0, placed + Vector3(0.2f, 0, 0));
    EXPECT_FLOAT_EQ(terrain->getData().models[1].instances[0].litPosition.x, placed.x + 0.2f);
    // From 0.2 to 0.25 is a step of 0.05, so the lit place stays at 0.2, while the engine's
    // instance below must have the full 0.25.
    terrain->setObjectPosition(1, 0, placed + Vector3(0.25f, 0, 0));
    EXPECT_FLOAT_EQ(terrain->getData().models[1].instances[0].litPosition.x, placed.x + 0.2f);
    EXPECT_FLOAT_EQ(terrain->getEngineTerrain()->getInstance(1, 0)->position.x, placed.x + 0.25f);
    // The obstacle record of a raised object has a base height larger by 1.
    const TerrainObjectObstacleInfo before =
        makeObstacleInfo(terrain->getData().models[1].info, terrain->getData().models[1].instances[0]);
    // The obstacle record is worked out from the instance's present place, so the first one had to
    // be taken before this move. Height was untouched by the moves so far, which makes the
    // difference exactly the 1 added here.
    terrain->setObjectPosition(1, 0, placed + Vector3(0, 1, 0));
    const TerrainObjectObstacleInfo after =
        makeObstacleInfo(terrain->getData().models[1].info, terrain->getData().models[1].instances[0]);
    EXPECT_FLOAT_EQ(after.baseHeight - before.baseHeight, 1);
}

// Each instance of a humming model has its own sound where it stands; a
// moved object takes its sound along, a deleted one stops it. Models no
// physics moves are marked static in the engine.
TEST_F(Mission, AmbientSoundsFollowTheirObjects)
{
    sfx::AmbientSoundManager manager(nullptr, nullptr);
    // Set before load, because the sounds are started while the objects are loaded.
    sounds = &manager;
    ObjectFileModel hum = model("hum.v3d", "sand", 2);
    hum.meta = {{"ambient_sound", "hum"}, {"ambient_sound_range", "12"}, {"ambient_sound_rolloff", "0"}};
    ObjectFileModel still = model("still.v3d", "sand", 1);
    still.physicsType = 0;
    load({hum, still});
    const Vector3 second = terrain->getObjectPosition(id(0, 1));
    // Sounds are numbered in the order they start, so 1 belongs to the second instance. The
    // pointer is kept and read again after the move and the deletion, so both must act on this
    // same entry.
    const sfx::AmbientSound *sound = manager.findAmbientSound(1);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->definition, "!10000000*hum,*,*");
    EXPECT_FLOAT_EQ(sound->range, 12);
    EXPECT_EQ(sound->rolloff, 0);
    EXPECT_TRUE(sound->enabled);
    EXPECT_FLOAT_EQ(sound->position.x, second.x);
    EXPECT_EQ(manager.findAmbientSound(2), nullptr) << "a model without sound starts none";

    terrain->setObjectPosition(0, 1, second + Vector3(3, 1, -2));
    EXPECT_FLOAT_EQ(sound->position.x, second.x + 3);
    EXPECT_FLOAT_EQ(sound->position.y, second.y + 1);
    EXPECT_FLOAT_EQ(sound->position.z, second.z - 2);
    terrain->deleteObject(id(0, 1));
    // Deleting the object switches its sound off and keeps the entry. The sound of the other
    // instance goes on, as the next line checks.
    EXPECT_FALSE(sound->enabled);
    EXPECT_TRUE(manager.findAmbientSound(0)->enabled);

    EXPECT_TRUE(terrain->getData().models[1].engineModel->isStatic());
    EXPECT_FALSE(terrain->getData().models[0].engineModel->isStatic());
    // The terrain is a member of the fixture and would outlive the manager, a local of this test.
    // It is let go here, while the manager still exists for it to reach.
    terrain.reset();
}

TEST(TerrainRecords, ReplacementLineIsCappedAtAThousandAncestors)
{
    TerrainData data;
    TerrainObjectModel model;
    model.instances.resize(1003);
    for (int i = 0; i < 1003; ++i)
    {
        // Each object's parent is the one before it. Object 0 is its own parent, which is how the
        // first object of a line is told and where the walk up the parents stops.
        model.instances[size_t(i)].parentModel = 0;
        model.instances[size_t(i)].parentInstance = i == 0 ? 0 : i - 1;
        // A value no update writes, so an object the walk did not reach can be recognised.
        model.instances[size_t(i)].latestReplacementInstance = -5;
    }
    data.models.push_back(model);
    LogCapture log;
    // From 1002: 1002 itself and its 1000 nearest ancestors (2 to 1001).
    data.updateLatestReplacementInfo(0, 1002, 0, 1002);
    EXPECT_EQ(log.count("failure count exceeded", 1), 1);
    EXPECT_EQ(data.models[0].instances[2].latestReplacementInstance, 1002);
    EXPECT_EQ(data.models[0].instances[1].latestReplacementInstance, -5);
    // A short line reaches its first object without a log line.
    log.clear();
    // Making 5 its own parent cuts the line there. The walk from 7 then writes 7, 6 and 5 and
    // stops, so 4 keeps the 1002 of the first update.
    data.models[0].instances[5].parentInstance = 5;
    data.updateLatestReplacementInfo(0, 7, 0, 9);
    EXPECT_EQ(data.models[0].instances[5].latestReplacementInstance, 9);
    EXPECT_EQ(data.models[0].instances[4].latestReplacementInstance, 1002);
    EXPECT_EQ(log.count("failure count exceeded"), 0);
}

TEST_F(Mission, ObjectScriptsRunInLoadOrder)
{
    ObjectFileModel lamp = model("lamp.v3d", "metal_hard", 2);
    lamp.meta = {{"script", "lamp"}};
    ObjectFileModel sign = model("sign.v3d", "wood", 1);
    sign.meta = {{"script", "sign"}};
    load({lamp, model("rock.v3d", "rock", 3), sign});
    struct Scripting
    {
        std::vector<std::string> runs;
        // The runner accepts this local struct for having a method of this name and form, with no
        // base class. The handle is taken apart as an id is: ten bits of model, then twelve bits
        // of instance from bit 11.
        int runOtherScriptForUnifiedHandle(const char *script, const char *sub, UnifiedHandle handle,
                                           const Vector3 &position)
        {
            runs.push_back(std::string(script) + "." + sub + " " + std::to_string(int(handle) & 0x3ff) + "/" +
                           std::to_string((int(handle) >> 11) & 0xfff) + " " + std::to_string(int(position.x)));
            return 0;
        }
    } scripting;
    runTerrainObjectScripts(scripting, "added_pre");
    // The middle model has no script and so no entry, yet it keeps its index: the sign is model 2.
    // The stage passed to the runner arrives as the second argument.
    EXPECT_EQ(scripting.runs,
              (std::vector<std::string>{"lamp.added_pre 0/0 -10", "lamp.added_pre 0/1 -8", "sign.added_pre 2/0 -10"}));
    // The list is not held by the terrain: it stays filled until cleared, and a later run would
    // call the scripts of these objects again.
    clearTerrainObjectScripts();
    scripting.runs.clear();
    runTerrainObjectScripts(scripting, "added_post");
    EXPECT_TRUE(scripting.runs.empty());
}

TEST(TerrainRecords, CopiesKeepTheirOwnVariables)
{
    TerrainObjectInstance a;
    a.idString = "2";
    a.ambientSound = 3;
    a.uniqueId = 9;
    a.variables = std::make_unique<std::array<int, 8>>();
    (*a.variables)[3] = 5;
    // A unique_ptr has no copy of its own, so the variables need a deep copy, and the other fields
    // must come along with it. The checks below would show a shared array or a field left behind.
    TerrainObjectInstance b = a;
    (*b.variables)[3] = 6;
    EXPECT_EQ((*a.variables)[3], 5);
    EXPECT_EQ(b.idString, "2");
    EXPECT_EQ(b.ambientSound, 3);
    EXPECT_EQ(b.uniqueId, 9u);
}

TEST_F(Mission, VariablesByName)
{
    // The names are shared by the whole program, so those left by an earlier test have to go
    // first.
    resetTerrainObjectVariableNames();
    // Keys run from 1 to 7: 0 and 8 are out of range, "abc" is no number, "3 =" lacks a value and
    // the last line is no pair. Key 2 comes twice and the later name wins, so "health" names
    // nothing afterwards.
    writeWholeFile("Data/Misc/terrain_object_variables.txt",
                   "0 = zero\n8 = eight\nabc = letters\n3 =\n2 = health\n2 = strength\nno pair here\n");
    LogCapture log;
    load({model("a.v3d", "sand", 1)});
    struct Case
    {
        const char *name;
        // A slot without a name answers to "_reserved_" and its number; -1 stands for a name
        // nobody has. Slot 0 cannot be named by the file and keeps its reserved name.
        int slot;
    } cases[] = {{"strength", 2}, {"health", -1}, {"_reserved_0", 0}, {"_reserved_1", 1},
                 {"_reserved_3", 3}, {"zero", -1}, {"eight", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(terrain->getObjectVariableNumberByName(c.name), c.slot) << c.name;
    EXPECT_EQ(log.count("key value out of range"), 2);
    EXPECT_EQ(log.count("bad key"), 1);
    EXPECT_EQ(log.count("value missing"), 1);
    EXPECT_EQ(log.count("bad line"), 1);
    // Values cost nothing until one is not 0.
    terrain->setObjectVariable(id(0, 0), 3, 0);
    EXPECT_FALSE(terrain->getData().models[0].instances[0].variables);
    // The first value other than 0 creates the instance's array, whose other slots then read as 0.
    terrain->setObjectVariable(id(0, 0), 3, 5);
    EXPECT_EQ(terrain->getObjectVariable(id(0, 0), 3), 5);
    EXPECT_EQ(terrain->getObjectVariable(id(0, 0), 4), 0);
    terrain.reset();
    // The names go when the terrain goes: slot 2 was "strength" until the line above.
    EXPECT_EQ(terrainObjectVariableName(2), "");
}

TEST_F(Mission, ChainHolderIdStrings)
{
    ObjectFileModel holder =
        model("Data\\Models\\Terrain_Objects\\Statue\\Obelisk_Monument\\Obelisk_Chainholder.v3d", "rock", 4);
    load({model("other.v3d", "rock", 1), holder, model("broken.v3d", "rock", 2)});
    // Holders are numbered from the last instance backwards: of four, instance 3 is "0", instance
    // 2 is "1" and instance 0 is "3". A number beyond them or a text that is no number gives 0.
    EXPECT_EQ(terrain->setObjectByIdString("1"), id(1, 2));
    EXPECT_EQ(terrain->setObjectByIdString("3"), id(1, 0));
    EXPECT_EQ(terrain->setObjectByIdString("5"), 0);
    EXPECT_EQ(terrain->setObjectByIdString("x"), 0);
    // Holder 1 (instance 2) broke into (2, 0), which broke into (2, 1).
    TerrainData &d = terrain->getData();
    d.models[2].instances[0].parentModel = 1, d.models[2].instances[0].parentInstance = 2;
    d.models[2].instances[1].parentModel = 2, d.models[2].instances[1].parentInstance = 0;
    terrain->deleteObject(id(1, 2));
    // Run for each new piece, this goes from it up its parents and notes it as their latest
    // replacement. The second call therefore passes through (2, 0) to the holder, and both then
    // point to (2, 1).
    d.updateLatestReplacementInfo(2, 0, 2, 0);
    terrain->deleteObject(id(2, 0));
    d.updateLatestReplacementInfo(2, 1, 2, 1);
    EXPECT_EQ(terrain->getReplacementForObject(id(2, 0)), id(2, 1));
    // The newest piece of a line has nothing in its place, and 0 says so.
    EXPECT_EQ(terrain->getReplacementForObject(id(2, 1)), 0);
    // The string is found through the parents, from (2, 1) over (2, 0) to holder instance 2, so a
    // script can still name the holder after it broke twice.
    EXPECT_EQ(terrain->getObjectIdString(id(2, 1)), "1");
    EXPECT_EQ(d.models[1].instances[2].idString, "1");
    EXPECT_EQ(terrain->getObjectIdString(id(1, 0)), "");
    EXPECT_EQ(terrain->getObjectIdString(id(0, 0)), "");
}

// "pcache.bin": every instance in order, written whole; on loading only the
// records with physics move their instance.
TEST_F(Mission, PhysicsCacheAppliesRecordsWithPhysicsAndSavesEveryInstance)
{
    load({model("Data/Models/crate.v3d", "wood", 3)});
    std::vector<PhysicsCacheRecord> records(3);
    records[0].hasPhysics = true;
    records[0].position = Vector3(5, 6, 7);
    records[0].rotation = Quaternion(0, 0.7071068f, 0, 0.7071068f);
    records[1].position = Vector3(9, 9, 9); // no physics: ignored
    const std::vector<uint8_t> bytes = writePhysicsCache(records);
    writeWholeFile("m/pcache.bin", std::string(bytes.begin(), bytes.end()));
    // Noted before loading, to show that the record without physics leaves its instance where it
    // was.
    const Vector3 second = terrain->getObjectPosition(id(0, 1));
    EXPECT_TRUE(terrain->loadPhysicsCache("m"));
    const Vector3 first = terrain->getObjectPosition(id(0, 0));
    EXPECT_FLOAT_EQ(first.x, 5);
    EXPECT_FLOAT_EQ(first.y, 6);
    EXPECT_FLOAT_EQ(first.z, 7);
    EXPECT_NEAR(terrain->getObjectRotation(id(0, 0)).y, 0.7071068f, 1e-5f);
    EXPECT_FLOAT_EQ(terrain->getObjectPosition(id(0, 1)).x, second.x);

    terrain->savePhysicsCache("m");
    const std::string saved = readWholeFile("m/pcache.bin");
    // 87 bytes are three records of 29: one byte for the flag, three floats of place and four of
    // rotation.
    ASSERT_EQ(saved.size(), 87u);
    const std::vector<PhysicsCacheRecord> back =
        readPhysicsCache(std::span(reinterpret_cast<const uint8_t *>(saved.data()), saved.size()));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_FLOAT_EQ(back[0].position.z, 7);
    // Without physics objects nothing is marked as settled.
    EXPECT_FALSE(back[0].hasPhysics);

    // Under a mod the mission's folder is the game folder's: the mod lacks it.
    terrain->savePhysicsCache("Data/Missions/m1");
    EXPECT_EQ(readWholeFile("Data/Missions/m1/pcache.bin"), saved);
}

// A cache of another count of records, or one with a place that is no place,
// is refused whole with a line naming it: nothing moves, so the caller can
// settle again.
TEST_F(Mission, PhysicsCacheThatLiesIsRefusedWhole)
{
    load({model("Data/Models/crate.v3d", "wood", 3)});
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char *what;
        // 58 is two whole records of 29 bytes, so the file ends cleanly between records and it is
        // the count that must give it away.
        size_t keep; // bytes of the three records kept (0: all, plus the padding)
        size_t padding;
        Vector3 position;
        Quaternion rotation;
        const char *line;
    } cases[] = {
        {"short", 58, 0, Vector3(1, 1, 1), Quaternion(), "did not match expected data amount: m/pcache.bin"},
        {"longer than its records", 0, 200000, Vector3(1, 1, 1), Quaternion(),
         "did not match expected data amount: m/pcache.bin"},
        {"NaN place", 0, 0, Vector3(nan, 1, 1), Quaternion(), "refused: m/pcache.bin"},
        {"infinite place", 0, 0, Vector3(1, inf, 1), Quaternion(), "refused: m/pcache.bin"},
        {"far place", 0, 0, Vector3(1, 1, 1e38f), Quaternion(), "refused: m/pcache.bin"},
        {"zero rotation", 0, 0, Vector3(1, 1, 1), Quaternion(0, 0, 0, 0), "refused: m/pcache.bin"},
    };
    const Vector3 before = terrain->getObjectPosition(id(0, 0));
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<PhysicsCacheRecord> records(3);
        // A good record ahead of the bad one. If records were applied as they are read, object 0
        // would be at x = 2 by the time record 2 is refused, so the whole file has to be checked
        // before anything moves.
        records[0] = {true, Vector3(2, 2, 2), Quaternion()};
        records[2] = {true, c.position, c.rotation};
        std::vector<uint8_t> bytes = writePhysicsCache(records);
        if (c.keep != 0)
            bytes.resize(c.keep);
        bytes.resize(bytes.size() + c.padding, 0);
        writeWholeFile("m/pcache.bin", std::string(bytes.begin(), bytes.end()));
        // A new capture for each case, so the count of 1 belongs to this case's line.
        LogCapture log;
        EXPECT_FALSE(terrain->loadPhysicsCache("m"));
        EXPECT_EQ(log.count(c.line, 1), 1);
        EXPECT_FLOAT_EQ(terrain->getObjectPosition(id(0, 0)).x, before.x) << "nothing moves";
    }
}

TEST(EngineTerrain, RadiusWalkMayRemoveWhatItVisits)
{
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(false, nullptr, nullptr);
    IVrell3D_Terrain *terrain = engine->createTerrain(16);
    const int model = terrain->addModel(nullptr, nullptr, "", "");
    for (int k = 0; k < 10; ++k)
        terrain->addInstance(model, Vector3(float(k), 0, 0), Quaternion(), {1, 1, 1});
    terrain->addInstance(model, Vector3(50, 0, 0), Quaternion(), {1, 1, 1});
    // One count per instance; the eleventh, at x = 50, lies far outside the radius and must stay
    // 0.
    std::vector<int> visits(11, 0);
    int walked = 0;
    // The search hands back a finished list, and the loop walks that list and not the terrain's
    // own store. Removing an instance on the way therefore neither skips nor repeats another.
    for (const auto &[m, i] : terrain->findInstances(Vector3(4.5f, 0, 0), 6))
    {
        ++visits[size_t(i)];
        if (walked++ % 2 == 0)
            terrain->removeInstance(m, i);
    }
    EXPECT_EQ(visits, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    // Every second visit removed its instance, five of ten, and a new search must leave those out.
    EXPECT_EQ(terrain->findInstances(Vector3(4.5f, 0, 0), 6).size(), 5u);
    int m = -1, i = -1;
    ASSERT_TRUE(terrain->findNearestInstance(Vector3(2.2f, 0, 0), 3, m, i));
    EXPECT_EQ(i, 3); // 2 was removed
    // From x = 30 the nearest instances are 20 and 21 away, at 50 and 9, well beyond the radius of
    // 3.
    EXPECT_FALSE(terrain->findNearestInstance(Vector3(30, 0, 0), 3, m, i));
    terrain->release();
    engine->release();
}

// A model with a damage texture mode gets a damaged copy, the engine
// terrain's damaged model of it, whose objects carry the damage marks as
// their second texture layer; the model itself keeps none, and a model
// without the mode gets no copy.
TEST_F(Mission, DamagedCopiesCarryTheDamageMarks)
{
    std::vector<uint8_t> figure;
    // A real model is written because the checks look into its part "Body"; both files have to be
    // in place before load, which makes the damaged copy.
    ASSERT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), figure));
    writeWholeFile("Data/Models/statue.v3d", std::string(figure.begin(), figure.end()));
    vrell::Image marks;
    marks.width = marks.height = 4;
    // Four by four pixels of four bytes each.
    marks.rgba.assign(4 * 4 * 4, 90);
    std::vector<unsigned char> dds;
    ASSERT_TRUE(vrell::encodeDds(marks, vrell::DdsFormat::Rgba32, 1, dds));
    writeWholeFile("TerrainObjectDamage_01.dds", std::string(dds.begin(), dds.end()));
    ObjectFileModel statue = model("Data/Models/statue.v3d", "rock", 1);
    statue.damageTextureMode = 1;
    // The second model uses the same file without the mode, which shows that the copy depends on
    // the object record and not on the model file.
    load({statue, model("Data/Models/statue.v3d", "rock", 1)});
    const auto &models = terrain->getData().models;
    ASSERT_TRUE(models[0].damagedModel);
    EXPECT_NE(models[0].damagedModel->findObject("Body")->getMesh()->getMaterial()->getSecondTexture(), nullptr);
    // The copy must have a material of its own. With a shared one, the marks set on the damaged
    // model would show on the whole one too.
    EXPECT_EQ(models[0].engineModel->findObject("Body")->getMesh()->getMaterial()->getSecondTexture(), nullptr);
    EXPECT_FALSE(models[1].damagedModel);
}
