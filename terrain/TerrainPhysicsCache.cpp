// The settled places of the terrain objects in "pcache.bin": written after
// the settling run, applied at later combat starts instead of it.
#include "terrain/Terrain.h"

#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/objects/PhysicsCacheFile.h"
#include "terrain/objects/TerrainData.h"

#include <algorithm>

namespace game
{

void Terrain::savePhysicsCache(const std::string &missionDirectory) const
{
    std::vector<PhysicsCacheRecord> records;
    for (const TerrainObjectModel &model : data->models)
        for (const TerrainObjectInstance &instance : model.instances)
        {
            PhysicsCacheRecord record;
            record.hasPhysics = instance.physicsObject != nullptr;
            record.position = Vector3(instance.x, instance.height, instance.z);
            record.rotation = instance.rotation;
            records.push_back(record);
        }
    const std::vector<uint8_t> bytes = writePhysicsCache(records);
    // Written whole or not at all: a torn cache would misplace objects.
    const std::string path = missionDirectory + "/pcache.bin";
    if (!makeFileDirectories(path) ||
        !writeFileAtomically(path, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size())))
        Logger::getInstance()->error("Terrain::savePhysicsCache - Cache data save error.");
}

bool Terrain::loadPhysicsCache(const std::string &missionDirectory)
{
    const std::string path = missionDirectory + "/pcache.bin";
    size_t instances = 0;
    for (const TerrainObjectModel &model : data->models)
        instances += model.instances.size();
    // A cache of another count of instances is stale: refused unread, so a
    // huge file costs nothing, with one line for the file (not one for each
    // record it lacks).
    norquell::filesystem::InputStream stream = norquell::filesystem::FilePackageManager::getInstance().getFile(path);
    const int size = std::max(stream.getSize(), 0);
    if (size_t(size) != instances * physicsCacheRecordSize)
    {
        Logger::getInstance()->error(
            ("Terrain::loadPhysicsCache - Cache data amount did not match expected data amount: " + path).c_str());
        return false;
    }
    std::vector<uint8_t> bytes(size_t(size), 0);
    if (size > 0)
        stream.read(reinterpret_cast<char *>(bytes.data()), size);
    const std::vector<PhysicsCacheRecord> records = readPhysicsCache(bytes);
    for (const PhysicsCacheRecord &record : records)
        if (record.hasPhysics && !isSettledPlaceSound(record.position, record.rotation))
        {
            Logger::getInstance()->error(
                ("Terrain::loadPhysicsCache - Cache holds a place that is not finite or a rotation that is none, "
                 "refused: " +
                 path)
                    .c_str());
            return false;
        }
    size_t next = 0;
    for (size_t m = 0; m < data->models.size(); ++m)
        for (size_t i = 0; i < data->models[m].instances.size(); ++i, ++next)
        {
            const PhysicsCacheRecord &record = records[next];
            if (!record.hasPhysics)
                continue;
            TerrainObjectInstance &instance = data->models[m].instances[i];
            instance.x = record.position.x;
            instance.height = record.position.y;
            instance.z = record.position.z;
            instance.rotation = record.rotation;
            const Vector3 angles = quaternionToAngles(record.rotation);
            instance.angleX = angles.x;
            instance.angleY = angles.y;
            instance.angleZ = angles.z;
            // The engine object follows at once, so the ground shows the
            // settled places even before the objects are relit.
            if (data->engineTerrain != nullptr)
                if (Vrell3D_TerrainInstance *engineInstance = data->engineTerrain->getInstance(int(m), int(i)))
                {
                    engineInstance->position = record.position;
                    engineInstance->rotation = record.rotation;
                }
        }
    return true;
}

} // namespace game
