// The terrain's physics in combat: the ground's cooked heightfield, one
// physics object per terrain object by its model's physics type, and the
// physics cache of settled places ("pcache.bin").
#include "terrain/Terrain.h"

#include "core/FilePackageManager.h"
#include "core/FileTime.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "physics/Cooker.h"
#include "physics/GamePhysics.h"
#include "physics/ObjectDurabilityParser.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsObjects.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "sound/SoundMaterialParser.h"
#include "terrain/objects/EngineCookableModel.h"
#include "terrain/objects/TerrainData.h"
#include "units/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game
{

namespace
{

// Builds and takes down the physics bodies of a terrain. createPhysics remembers the physics in
// currentPhysics, cooks or loads the ground, then walks the loaded models: prepareModelPhysics
// readies what a model's bodies are made from, and createObjectPhysics makes the body of each
// undeleted instance and stores it in the instance's record. The two hand over through
// staticMeshModels and cylinderCookFile, so a model has to be prepared before its instances are
// created. releaseObjectPhysics drops the objects' bodies and keeps the ground;
// deleteTerrainPhysics drops both, and the static mesh models.
Logger *log()
{
    return Logger::getInstance();
}

// Set by createPhysics and back to null in releaseObjectPhysics and deleteTerrainPhysics. A
// non-null value also tells deleteTerrainPhysics that records may still hold bodies. The pointer
// is not owned here.
physics::GamePhysics *currentPhysics = nullptr;

// The engine models static meshes are cooked from, by model number, with
// what the cooker reads of them; kept until the actors exist.
struct StaticMeshModel
{
    // Declared before cookable, which is built from this model's raw pointer: members are
    // destroyed in reverse order, so the reader goes first and the model after it.
    std::shared_ptr<IVrell3D_Model> model;
    std::unique_ptr<EngineCookableModel> cookable;
};
std::vector<StaticMeshModel> staticMeshModels;
// Name of the cylinder prepared last. One string serves all cylinder models, so it fits a model's
// instances only until another cylinder is prepared.
std::string cylinderCookFile;

} // namespace

void clearStaticMeshModels()
{
    staticMeshModels.clear();
}

// Counts filled slots, not the vector's size: with model 4 as the one static mesh, the vector
// holds five entries and the result is 1.
int getStaticMeshModelCount()
{
    return int(std::count_if(staticMeshModels.begin(), staticMeshModels.end(),
                             [](const StaticMeshModel &m) { return m.model != nullptr; }));
}

physics::GamePhysics *Terrain::getCurrentPhysics()
{
    return currentPhysics;
}

// Sizes go into the name as whole hundredths, cut and not rounded: length 2.5 and radius 0.5 give
// cylinder_250_50.cook.
std::string cylinderCookFileName(float length, float radius)
{
    return "Data/Models/cylinder_" + std::to_string(int(length * 100)) + "_" + std::to_string(int(radius * 100)) +
           ".cook";
}

// Type 1 loads the engine model once and keeps it under its model number; type 3 sees to it that a
// cooked cylinder is on disk. Other types leave both outputs untouched. With no engine a static
// mesh gets no entry, and createObjectPhysics then passes a null cookable.
void TerrainData::prepareModelPhysics(int model, IVrell3D_Model *&staticMeshModel, std::string &cylinderFile)
{
    const TerrainObjectModelInfo &info = models[size_t(model)].info;
    if (info.physicsType == 1)
    {
        if (size_t(model) < staticMeshModels.size() && staticMeshModels[size_t(model)].model)
        {
            staticMeshModel = staticMeshModels[size_t(model)].model.get();
            return;
        }
        if (engine == nullptr)
            return;
        // The engine object is given back through release(), so the shared pointer needs its own
        // deleter in place of delete.
        std::shared_ptr<IVrell3D_Model> loaded(engine->createModel(), [](IVrell3D_Model *m) { m->release(); });
        loaded->loadFile(info.fileName.c_str());
        // Grows only: resizing to a lower model number would drop the entries of the higher ones.
        if (staticMeshModels.size() < size_t(model) + 1)
            staticMeshModels.resize(size_t(model) + 1);
        staticMeshModels[size_t(model)].cookable = std::make_unique<EngineCookableModel>(loaded.get());
        staticMeshModels[size_t(model)].model = loaded;
        staticMeshModel = loaded.get();
    }
    else if (info.physicsType == 3)
    {
        cylinderFile = cylinderCookFileName(info.physicsSize[0], info.physicsSize[1]);
        cylinderCookFile = cylinderFile;
        // Opening just tells whether the file exists, and it is closed before the check and a
        // possible removal. A file that passes saves the cooking; one that fails is removed and
        // goes on to the cooker below, as a missing one does.
        if (NqFile *file = nq_fopen(cylinderFile.c_str(), "rb"))
        {
            nq_fclose(file);
            if (physics::Cooker::isCookedFileSound(cylinderFile, true))
                return;
            log()->warning("Terrain::createPhysics - Cooked cylinder refused, cooking it again: " + cylinderFile);
            norquell::filesystem::removeCacheFile(cylinderFile);
        }
        physics::Cooker cooker;
        cooker.cookCylinder(cylinderFile.c_str(), info.physicsSize[0], info.physicsSize[1], 0, 1);
    }
}

// Makes the body the model's physics type asks for and gives the record shared ownership of it.
// Type 1 is a static mesh, 2 to 6 are bodies with a mass, zero and below have none. count rises
// for types from 2 up, so static meshes are not in the logged total.
void TerrainData::createObjectPhysics(physics::GamePhysics *physics, int model, int instance, bool settled,
                                      const sfx::SoundMaterialParser &materials,
                                      const physics::ObjectDurabilityParser &durabilities, int &count)
{
    TerrainObjectModel &m = models[size_t(model)];
    TerrainObjectInstance &record = m.instances[size_t(instance)];
    const TerrainObjectModelInfo &info = m.info;
    const int type = info.physicsType;
    if (type <= 0)
        return;
    const Vector3 at(record.x, record.height, record.z);
    // Packs both indices into one id with the top bit set: model 3, instance 5 gives 0x80030005.
    // The parts stay distinct while instance is below 65536 and model below 32768.
    const int owner = int(0x80000000u | (uint32_t(model) << 16) | uint32_t(instance));
    std::shared_ptr<physics::AbstractPhysicsObject> object;
    if (type == 1)
    {
        // Street models share group 14 with the ground body of createPhysics. The match is case
        // sensitive and expects backslashes in the file name.
        const int group = info.fileName.find("Data\\Models\\Terrain_objects\\Streets") != std::string::npos ? 14 : 0;
        const physics::ICookableModel *cookable =
            size_t(model) < staticMeshModels.size() ? staticMeshModels[size_t(model)].cookable.get() : nullptr;
        object = std::make_shared<physics::StaticPhysicsObject>(physics, info.fileName, cookable, at, record.rotation,
                                                                group);
    }
    else if (type <= 6)
    {
        switch (type)
        {
        case 2:
        {
            // Shapes listed in the model's meta values win over the single box from physicsSize.
            const std::string shapes = getMetaValueIfAny(model, "dynamic_box_shapes");
            if (!shapes.empty())
                object = std::make_shared<physics::BoxPhysicsObject>(physics, shapes, info.mass, info.collisionGroup, at);
            else
                object = std::make_shared<physics::BoxPhysicsObject>(
                    physics, Vector3(info.physicsSize[0], info.physicsSize[1], info.physicsSize[2]), info.mass,
                    info.collisionGroup, at);
            break;
        }
        case 3:
            object = std::make_shared<physics::ConvexPhysicsObject>(
                physics, cylinderCookFile.empty() ? cylinderCookFileName(info.physicsSize[0], info.physicsSize[1])
                                                  : cylinderCookFile,
                info.mass, info.collisionGroup, at);
            break;
        case 4:
            object = std::make_shared<physics::CapsulePhysicsObject>(physics, info.physicsSize[0], info.physicsSize[1],
                                                                     info.mass, info.collisionGroup, at);
            break;
        case 5:
            object = std::make_shared<physics::TwoBoxPhysicsObject>(physics, info.mass, info.collisionGroup, at);
            break;
        // Type 6 alone gets here: 2 to 5 have their own cases, and the other types are sorted out
        // before the switch.
        default:
            object = std::make_shared<physics::ShelfPhysicsObject>(physics, info.mass, info.collisionGroup, at);
            break;
        }
        if (settled)
            object->requestSleep();
        // The constructors above take a position but no rotation, unlike the static mesh's, so it
        // is set afterwards.
        object->setRotation(record.rotation);
        ++count;
    }
    else
    {
        ++count;
        return;
    }
    object->setSoundMaterial(materials.getMaterialIndexByName(info.soundMaterialName));
    object->setDurabilityType(durabilities.getDurabilityTypeIndexByName(info.durabilityTypeName));
    object->setOwnerId(owner);
    record.physicsObject = object;
}

// The ground is made only when the option is on and d.ground is set; the objects are made
// regardless of both. With settled, objects of types 2 to 6 ask for sleep as soon as they exist.
void Terrain::createPhysics(physics::GamePhysics *physics, const uint8_t *mask, bool settled,
                            const std::string &missionDirectory)
{
    TerrainData &d = *data;
    log()->info("Terrain::createPhysics - About to create physics actors...");
    const sfx::SoundMaterialParser materials;
    const physics::ObjectDurabilityParser durabilities;
    currentPhysics = physics;
    // prepareModelPhysics reuses an entry it finds under a model number, so meshes of an earlier
    // terrain must be gone before the first model is prepared.
    clearStaticMeshModels();
    int count = 0;
    if (getOptionBool(OPTION_PHYSICS_TERRAIN_ENABLED) && d.ground)
    {
        const int terrainMaterial = materials.getMaterialIndexByName("Terrain");
        const std::string scene = missionDirectory + "/scene.bin";
        const std::string cook = missionDirectory + "/terrain.cook";
        const auto cookGround = [&]
        {
            physics::Cooker cooker;
            const SceneFile &s = d.sceneFile;
            cooker.cookHeightmap(s.heightmap.data(), mask, s.width, s.height,
                                 Vector3(s.realSizeX, s.realHeight, s.realSizeZ), cook.c_str());
        };
        // True when this call cooks the file itself. That rules out the second try below, which
        // would only repeat the same cooking from the same input.
        const bool cooked = !norquell::filesystem::isCacheFileUpToDate(cook, scene);
        if (cooked)
            cookGround();
        d.terrainPhysicsObject.reset();
        physics::PhysicsLib *lib = physics != nullptr ? physics->getPhysicsLib() : nullptr;
        std::shared_ptr<physics::StaticMeshHolder> mesh = lib != nullptr ? lib->loadStaticMesh(cook) : nullptr;
        // Captures mesh by reference, so asking again after the reload judges the new holder.
        // Without a physics library mesh is null, which does not count as refused.
        const auto refused = [&] { return mesh != nullptr && mesh->getMesh() == nullptr; };
        // A cooked ground the physics refuse is cooked again from the scene;
        // one that cannot be made is not left for the next start either.
        if (refused() && !cooked)
        {
            log()->warning("Terrain::createPhysics - Cooked ground refused, cooking it again from " + scene + ": " +
                           cook);
            norquell::filesystem::removeCacheFile(cook);
            cookGround();
            // lib cannot be null here: refused() was true, so mesh came from it.
            mesh = lib->loadStaticMesh(cook);
        }
        if (refused())
        {
            log()->error("Terrain::createPhysics - The ground has no physics: " + cook +
                         " could not be cooked from " + scene);
            norquell::filesystem::removeCacheFile(cook);
        }
        // The units' drawing offset ("setUnitVisualizationOffset") raises
        // the ground's body with them.
        const float offset = game::Unit::getVisualizationOffset();
        auto ground = std::make_shared<physics::StaticPhysicsObject>(physics, mesh, Vector3(0, offset, 0),
                                                                     Quaternion(), 14);
        ground->setSoundMaterial(terrainMaterial);
        d.terrainPhysicsObject = ground;
    }
    for (size_t m = 0; m < d.models.size(); ++m)
    {
        if (!d.models[m].info.loaded)
            continue;
        IVrell3D_Model *staticMesh = nullptr;
        std::string cylinder;
        // Has to precede the instance loop, whose bodies read the mesh entry or cylinder name
        // stored by this call.
        d.prepareModelPhysics(int(m), staticMesh, cylinder);
        for (size_t i = 0; i < d.models[m].instances.size(); ++i)
            if (!d.models[m].instances[i].deleted)
                d.createObjectPhysics(physics, int(m), int(i), settled, materials, durabilities, count);
    }
    log()->info("Terrain::createPhysics - Done, total actors created follows:");
    log()->info(std::to_string(count));
}

// Leaves the ground body and the static mesh models in place. For types other than 1 the record's
// quaternion is turned back into its three angles, so that both describe the same rotation once
// the body is gone; a record that had no body keeps its values.
void Terrain::releaseObjectPhysics()
{
    for (TerrainObjectModel &model : data->models)
        for (TerrainObjectInstance &record : model.instances)
        {
            if (!record.physicsObject)
                continue;
            record.physicsObject.reset();
            if (model.info.physicsType != 1)
            {
                record.obstacleReleased = 0;
                const Vector3 angles = quaternionToAngles(record.rotation);
                record.angleX = angles.x, record.angleY = angles.y, record.angleZ = angles.z;
            }
        }
    currentPhysics = nullptr;
}

// Writes no angles back, unlike releaseObjectPhysics. After that method currentPhysics is null and
// the object loop is skipped, the records being empty already, while the ground and the meshes are
// still dropped.
void Terrain::deleteTerrainPhysics()
{
    data->terrainPhysicsObject.reset();
    if (currentPhysics != nullptr)
    {
        for (TerrainObjectModel &model : data->models)
            for (TerrainObjectInstance &record : model.instances)
                record.physicsObject.reset();
        currentPhysics = nullptr;
    }
    clearStaticMeshModels();
}

} // namespace game
