// Terrain objects: the record operations on the objects a mission's ground
// holds, their meta values, variables and id strings.
//
// [SECTION] Objects
// [SECTION] Meta values, variables, id strings
#include "terrain/Terrain.h"

#include "core/Conversion.h"
#include "core/Logger.h"
#include "physics/PhysicsObject.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "sound/AmbientSoundManager.h"
#include "terrain/GameMap.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

namespace game
{

namespace
{

Logger *log()
{
    return Logger::getInstance();
}

} // namespace

// [SECTION] Objects

TerrainObjectInstance *TerrainData::find(int model, int instance, const char *operation) const
{
    // The sign tests come before the casts to size_t, since a negative number cast first would
    // turn into a huge index. Deleted records are found too, so a caller that cares must test the
    // deleted flag itself. The pointer goes straight into the instance vector and holds only until
    // that vector grows.
    if (model >= 0 && model < int(models.size()) && instance >= 0 &&
        instance < int(models[size_t(model)].instances.size()))
        return const_cast<TerrainObjectInstance *>(&models[size_t(model)].instances[size_t(instance)]);
    // A null operation makes the lookup silent, for callers to whom a missing object is a normal
    // answer.
    if (operation != nullptr)
        log()->error((std::string(operation) + " - No terrain object of given id.").c_str());
    return nullptr;
}

TerrainObjectInstance *TerrainData::find(int id, const char *operation) const
{
    int m = 0, i = 0;
    unpackTerrainObjectId(id, m, i);
    return find(m, i, operation);
}

// Climbs from the given record through its parents and stamps the newest replacement on every
// record it passes. The climb ends at the record that is its own parent, the root of the chain.
// Because the intermediate records are stamped as well, getReplacementForObject needs to look only
// one parent up.
void TerrainData::updateLatestReplacementInfo(int model, int instance, int newestModel, int newestInstance)
{
    int m = model, i = instance;
    for (int steps = 0;; ++steps)
    {
        TerrainObjectInstance *record = find(m, i, "TerrainData::updateLatestReplacementInfo");
        if (record == nullptr)
            return;
        record->latestReplacementModel = newestModel;
        record->latestReplacementInstance = newestInstance;
        // Tested after the stamping, so the root gets the newest numbers as well.
        if (record->parentModel == m && record->parentInstance == i)
            return;
        // Guards against parents that form a ring and never reach a root. With steps at 1000 the
        // test holds, so at most 1001 records are stamped before the climb is given up.
        if (steps + 1 > 1000)
        {
            log()->error("TerrainData::updateLatestReplacementInfo - failure count exceeded while trying to solve "
                         "the very original model/instance.");
            return;
        }
        m = record->parentModel;
        i = record->parentInstance;
    }
}

// An ambientSound of -1 means that no sound is held. The handle is cleared even when there is no
// sound manager, so a second call returns early and does not stop the same handle twice.
void TerrainData::stopObjectAmbientSound(int model, int instance)
{
    TerrainObjectInstance *record = find(model, instance, "TerrainData::stopObjectAmbientSound");
    if (record == nullptr || record->ambientSound == -1)
        return;
    if (ambientSoundManager != nullptr)
        ambientSoundManager->stopAmbientSound(record->ambientSound, true);
    record->ambientSound = -1;
}

// Takes the object out of the engine, the sounds, the obstacles and the physics, but leaves its
// record in the vector. Removing the record would shift the instances behind it and make their ids
// name other objects.
void TerrainData::deleteObject(int id)
{
    int m = 0, i = 0;
    unpackTerrainObjectId(id, m, i);
    TerrainObjectInstance *record = find(m, i, "TerrainData::deleteObject");
    if (record == nullptr)
        return;
    engineTerrain->removeInstance(m, i);
    stopObjectAmbientSound(m, i);
    unpaintObjectObstacle(m, i);
    record->deleted = true;
    // Only this record's share is dropped; a caller still holding the pointer from
    // getObjectPhysicsObject keeps the physics object alive.
    record->physicsObject.reset();
}

// Tells a live object from a deleted or unknown one without logging, so any id may be probed.
bool Terrain::doesObjectExist(int id) const
{
    const TerrainObjectInstance *record = data->find(id, nullptr);
    return record != nullptr && !record->deleted;
}

// A deleted object still answers with its last place, as its record stays. An unknown id is logged
// and gives a default vector, which a caller cannot tell from a real position of the same value.
Vector3 Terrain::getObjectPosition(int id) const
{
    const TerrainObjectInstance *record = data->find(id, "Terrain::getObjectPosition");
    return record ? Vector3(record->x, record->height, record->z) : Vector3();
}

Quaternion Terrain::getObjectRotation(int id) const
{
    const TerrainObjectInstance *record = data->find(id, "Terrain::getObjectRotation");
    return record ? record->rotation : Quaternion();
}

// Velocity is not kept in the record but asked of the physics object, so an object without one
// gives the default vector.
Vector3 Terrain::getObjectVelocity(int id) const
{
    const TerrainObjectInstance *record = data->find(id, "Terrain::getObjectVelocity");
    return record && record->physicsObject ? record->physicsObject->getVelocity() : Vector3();
}

// For terrain objects the unified handle is the packed object id itself, the same value
// getTrackableUnifiedHandleObjectsFromArea puts into its list, so a cast is enough.
Vector3 Terrain::getTrackableUnifiedHandleObjectPosition(UnifiedHandle handle) const
{
    return getObjectPosition(int(handle));
}

Quaternion Terrain::getTrackableUnifiedHandleObjectRotation(UnifiedHandle handle) const
{
    return getObjectRotation(int(handle));
}

Vector3 Terrain::getTrackableUnifiedHandleObjectVelocity(UnifiedHandle handle) const
{
    return getObjectVelocity(int(handle));
}

std::unique_ptr<physics::TrackableHandleIterator>
Terrain::getTrackableUnifiedHandleObjectsFromArea(const Vector3 &position, float radius, int typeMask) const
{
    // The type mask belongs to the model, so all instances of a model pass or fail together. One
    // shared bit is enough: a model mask of 6 passes a typeMask of 2, while a typeMask of 0 passes
    // nothing.
    std::vector<UnifiedHandle> handles;
    if (data->engineTerrain != nullptr)
        for (const auto &[m, i] : data->engineTerrain->findInstances(position, radius))
            if (m < int(data->models.size()) && (data->models[size_t(m)].info.trackableTypeMask & typeMask) != 0)
                handles.push_back(UnifiedHandle(packTerrainObjectId(m, i)));
    return std::make_unique<physics::TrackableHandleIterator>(std::move(handles));
}

// Model 0, instance 0 is tested on its own because getNextObject begins one instance after the id
// it is given and would step over it.
int Terrain::getFirstObject() const
{
    const int first = packTerrainObjectId(0, 0);
    return doesObjectExist(first) ? first : getNextObject(first);
}

// Walks the instances of a model and then the following models, skipping deleted objects and those
// whose numbers do not fit an id. The given object itself may be deleted already, so a loop can
// delete as it goes.
int Terrain::getNextObject(int id) const
{
    int m = 0, i = 0;
    unpackTerrainObjectId(id, m, i);
    // Only the first model starts behind the given instance; from is set to 0 for the later ones.
    // After model 2, instance 5 the search goes on at instance 6 of model 2, then at instance 0 of
    // model 3.
    for (int model = m, from = i + 1; model < int(data->models.size()); ++model, from = 0)
    {
        const std::vector<TerrainObjectInstance> &list = data->models[size_t(model)].instances;
        for (int instance = from; instance < int(list.size()); ++instance)
            if (!list[size_t(instance)].deleted && isPackableTerrainObject(model, instance))
                return packTerrainObjectId(model, instance);
    }
    // Zero ends the iteration.
    return 0;
}

std::shared_ptr<physics::IPhysicsObject> Terrain::getObjectPhysicsObject(int id) const
{
    const TerrainObjectInstance *record = data->find(id, "Terrain::getObjectPhysicsObject");
    return record ? record->physicsObject : nullptr;
}

// A linear search over all records, deleted ones included; with duplicate unique ids the lowest
// model and instance win. Returns 0 when nothing matches.
int Terrain::findObjectByUniqueId(uint64_t uniqueId) const
{
    for (size_t m = 0; m < data->models.size(); ++m)
        for (size_t i = 0; i < data->models[m].instances.size(); ++i)
            if (data->models[m].instances[i].uniqueId == uniqueId)
                return packTerrainObjectId(int(m), int(i));
    return 0;
}

// Answers only for a deleted object; a live one has no replacement and gives 0. The parent is read
// rather than the record, since updateLatestReplacementInfo keeps the newest numbers on each
// ancestor, and a root is its own parent.
int Terrain::getReplacementForObject(int id) const
{
    const TerrainObjectInstance *record = data->find(id, "Terrain::getReplacementForObject");
    if (record == nullptr || !record->deleted)
        return 0;
    const TerrainObjectInstance *parent = data->find(record->parentModel, record->parentInstance, nullptr);
    // The pair 0, 0 stands for no replacement, so both numbers must be zero to be refused; model 0
    // with instance 3 still counts.
    if (parent == nullptr || (parent->latestReplacementModel == 0 && parent->latestReplacementInstance == 0))
        return 0;
    return packTerrainObjectId(parent->latestReplacementModel, parent->latestReplacementInstance);
}

// Every failure falls back to material 2, so the result is always usable as a material number, but
// a caller cannot tell the fallback from a real 2.
int Terrain::getMaterialForObject(int model, int instance) const
{
    if (model < 0)
    {
        log()->error("Terrain::getMaterialForObject - Negative model id.");
        return 2;
    }
    if (instance < 0)
    {
        log()->error("Terrain::getMaterialForObject - Negative obstacle id.");
        return 2;
    }
    if (data->find(model, instance, "Terrain::getMaterialForObject") == nullptr)
        return 2;
    const TerrainObjectModelInfo &info = data->models[size_t(model)].info;
    const int number = terrainMaterialNumber(info.materialName);
    // A negative number means the name is unknown. The material and the model file are then
    // logged, so the faulty model data can be found.
    if (number >= 0)
        return number;
    log()->warning("Terrain::getMaterialForObject - Unknown material name.");
    log()->info(info.materialName.c_str());
    log()->info(info.fileName.c_str());
    return 2;
}

int Terrain::getLastObjectEffectTime(int model, int instance) const
{
    // Tested before find so that the log says which of the two numbers was negative; find has one
    // message for all bad ids.
    if (model < 0 || instance < 0)
    {
        log()->error(model < 0 ? "Terrain::getLastObjectEffectTime - Negative model id."
                               : "Terrain::getLastObjectEffectTime - Negative obstacle id.");
        return 0;
    }
    const TerrainObjectInstance *record = data->find(model, instance, "Terrain::getLastObjectEffectTime");
    return record ? record->lastEffectTime : 0;
}

void Terrain::setLastObjectEffectTime(int model, int instance, int time)
{
    if (model < 0 || instance < 0)
    {
        log()->error(model < 0 ? "Terrain::setLastObjectEffectTime - Negative model id."
                               : "Terrain::setLastObjectEffectTime - Negative obstacle id.");
        return;
    }
    if (TerrainObjectInstance *record = data->find(model, instance, "Terrain::setLastObjectEffectTime"))
        record->lastEffectTime = time;
}

// The name must match exactly, case and path separators included. Returns -1 when there is none,
// because 0 is a valid model number.
int Terrain::getModelIdForFilename(const std::string &fileName) const
{
    for (size_t m = 0; m < data->models.size(); ++m)
        if (data->models[m].info.fileName == fileName)
            return int(m);
    return -1;
}

std::string Terrain::getModelFilename(int model) const
{
    if (model < 0 || model >= int(data->models.size()))
    {
        log()->error("Terrain::getModelFilename - No terrain object model of given number.");
        return std::string();
    }
    return data->models[size_t(model)].info.fileName;
}

// Only the model half of the id is used, so the name is returned even when the instance does not
// exist.
std::string Terrain::getModelFilenameById(int id) const
{
    int m = 0, i = 0;
    unpackTerrainObjectId(id, m, i);
    return getModelFilename(m);
}

// The text is matched case-sensitively anywhere in the model's file name, path included. Of two
// objects equally far away the first one listed wins, because the comparison is strict.
int Terrain::findClosestObjectWithFilenamePart(const Vector3 &position, const std::string &text, float radius) const
{
    // Compared with squared distances, so this start value means a reach of about 99999 units; the
    // radius given to the engine normally limits the search long before.
    float best = 9.9998e9f;
    int found = 0;
    for (const auto &[m, i] : data->engineTerrain->findInstances(position, radius))
    {
        const TerrainObjectInstance *record = data->find(m, i, nullptr);
        if (record == nullptr || data->models[size_t(m)].info.fileName.find(text) == std::string::npos)
            continue;
        const float distance = (Vector3(record->x, record->height, record->z) - position).getLengthSquared();
        if (distance < best)
        {
            best = distance;
            found = packTerrainObjectId(m, i);
        }
    }
    return found;
}

// Looks at the single nearest instance and then checks its material. If a stone object is nearest
// and wood is asked for, the result is 0 even with a wooden one just behind it.
int Terrain::findClosestObjectOfMaterial(const Vector3 &position, const std::string &material, float radius) const
{
    int m = -1, i = -1;
    // Here the radius is scaled by worldUnitsPerCell, while the searches through findInstances
    // pass theirs on unscaled.
    if (!data->engineTerrain->findNearestInstance(position, radius * data->worldUnitsPerCell, m, i) || m < 0 ||
        i < 0 || m >= int(data->models.size()))
        return 0;
    return data->models[size_t(m)].info.materialName == material ? packTerrainObjectId(m, i) : 0;
}

// Turns the engine's low and high corners into an oriented box: a centre, three rotated unit axes
// and half sizes along them. The box is left untouched when false is returned.
bool Terrain::getObjectBoundingBox(int id, TerrainObjectBox &box) const
{
    int m = 0, i = 0;
    unpackTerrainObjectId(id, m, i);
    const TerrainObjectInstance *record = data->find(m, i, "Terrain::getObjectBoundingBox");
    Vector3 low, high;
    if (record == nullptr || !data->engineTerrain->getInstanceBox(m, i, low, high))
        return false;
    const Vector3 position(record->x, record->height, record->z);
    // The model's origin need not be the middle of its box, so the offset between them has to turn
    // with the object. With position (10, 0, 0) and corners (9, 0, -1) and (13, 2, 1) the middle
    // is (11, 1, 0), the offset (1, 1, 0) and the half sizes (2, 1, 1).
    Vector3 offset = Vector3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f) - position;
    record->rotation.rotateVector(offset);
    box.centre = position + offset;
    box.axes[0] = record->rotation.getRotated(Vector3(1, 0, 0));
    box.axes[1] = record->rotation.getRotated(Vector3(0, 1, 0));
    box.axes[2] = record->rotation.getRotated(Vector3(0, 0, 1));
    box.halfExtents = Vector3((high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f);
    return true;
}

void Terrain::pushObjects(const Vector3 &position, const Vector3 &direction, float radius, float factor,
                          bool nearestOnly)
{
    // Either one object or all in the radius are pushed. The last argument of pushObject differs
    // between the two ways, and so does the radius, which only the nearest search scales by
    // worldUnitsPerCell.
    if (nearestOnly)
    {
        int m = -1, i = -1;
        if (data->engineTerrain->findNearestInstance(position, radius * data->worldUnitsPerCell, m, i) && m >= 0 &&
            i >= 0)
            data->pushObject(m, i, factor, direction, position, false);
        return;
    }
    for (const auto &[m, i] : data->engineTerrain->findInstances(position, radius))
        data->pushObject(m, i, factor, direction, position, true);
}

void Terrain::deleteObject(int id)
{
    data->deleteObject(id);
}

// Moves an object everywhere it is known: record, engine instance, obstacle map, ambient sound,
// lighting and physics. The record is written first because the later steps are given only its
// numbers or the record itself.
void Terrain::setObjectPositionAndRotation(int model, int instance, const Vector3 &position,
                                           const Quaternion &rotation)
{
    TerrainObjectInstance *record = data->find(model, instance, "Terrain::setObjectPositionAndRotation");
    if (record == nullptr)
        return;
    record->x = position.x;
    record->z = position.z;
    record->height = position.y;
    record->rotation = rotation;
    if (Vrell3D_TerrainInstance *engineInstance = data->engineTerrain->getInstance(model, instance))
    {
        engineInstance->position = position;
        engineInstance->rotation = rotation;
    }
    if (data->obstaclePaintingEnabled)
    {
        data->unpaintObjectObstacle(model, instance);
        data->paintObjectObstacle(model, instance);
    }
    data->moveObjectAmbientSound(*record);
    // The comparison is with the place of the last lighting, not with the previous position, so
    // small steps add up. Two moves of 0.06 along x give 0.12 and relight on the second. A pure
    // rotation does not relight.
    const Vector3 &lit = record->litPosition;
    if (std::fabs(position.x - lit.x) > 0.1f || std::fabs(position.z - lit.z) > 0.1f ||
        std::fabs(position.y - lit.y) > 0.1f)
    {
        data->lightObject(model, instance);
        record->litPosition = position;
    }
    if (record->physicsObject)
    {
        record->physicsObject->setPosition(position);
        record->physicsObject->setRotation(rotation);
    }
}

void Terrain::getAllObstacleInfos(std::vector<TerrainObjectObstacleInfo> &list) const
{
    // The list is replaced, not extended. Deleted objects are left out, so an index in the list
    // says nothing about the object's instance number.
    list.clear();
    for (const TerrainObjectModel &model : data->models)
        for (const TerrainObjectInstance &instance : model.instances)
            if (!instance.deleted)
                list.push_back(makeObstacleInfo(model.info, instance));
}

// Keeps the rotation by handing the record's own one back, which makes the assignment there a
// harmless self-assignment. A bad id is logged here and goes no further.
void Terrain::setObjectPosition(int model, int instance, const Vector3 &position)
{
    const TerrainObjectInstance *record = data->find(model, instance, "Terrain::setObjectPosition");
    if (record != nullptr)
        setObjectPositionAndRotation(model, instance, position, record->rotation);
}

// [SECTION] Meta values, variables, id strings

std::string TerrainData::getMetaValueIfAny(int model, const std::string &key) const
{
    // The silent counterpart of getMetaValue: a missing model or key gives an empty string and no
    // log entry, for keys that are optional.
    if (model < 0 || model >= int(models.size()))
        return std::string();
    auto found = models[size_t(model)].info.metaValues.find(key);
    return found != models[size_t(model)].info.metaValues.end() ? found->second : std::string();
}

std::string TerrainData::getMetaValue(int model, const std::string &key) const
{
    if (model >= 0 && model < int(models.size()))
    {
        auto found = models[size_t(model)].info.metaValues.find(key);
        if (found != models[size_t(model)].info.metaValues.end())
            return found->second;
    }
    log()->error("TerrainData::getMetaValue - Given meta key not found.");
    log()->debug(key.c_str());
    return std::string();
}

// A key with an empty value counts as missing, and nothing is logged.
bool Terrain::hasMetaValue(int id, const std::string &key) const
{
    // The low ten bits of an id hold the model: 0x1405 gives model 5. The mask cannot give a
    // negative number, so only the upper bound needs a test.
    const int m = id & 0x3ff;
    if (m >= int(data->models.size()))
        return false;
    auto found = data->models[size_t(m)].info.metaValues.find(key);
    return found != data->models[size_t(m)].info.metaValues.end() && !found->second.empty();
}

std::string Terrain::getMetaValue(int id, const std::string &key) const
{
    return data->getMetaValue(id & 0x3ff, key);
}

int Terrain::getObjectVariableNumberByName(const std::string &name) const
{
    // The position of the name among the eight slots is the number that getObjectVariable and
    // setObjectVariable take.
    for (int slot = 0; slot < 8; ++slot)
        if (terrainObjectVariableName(slot) == name)
            return slot;
    log()->warning("Terrain::getObjectVariableNumberByName - no terrain object variable of given name.");
    log()->info(name.c_str());
    return -1;
}

// Objects that never had a variable set have no array, and their variables read as 0, as do those
// of unknown ids and slots outside 0 to 7.
int Terrain::getObjectVariable(int id, int slot) const
{
    const TerrainObjectInstance *record = data->find(id, "Terrain::getObjectVariable");
    if (record == nullptr || !record->variables || slot < 0 || slot >= 8)
        return 0;
    return (*record->variables)[size_t(slot)];
}

void Terrain::setObjectVariable(int id, int slot, int value)
{
    TerrainObjectInstance *record = data->find(id, "Terrain::setObjectVariable");
    if (record == nullptr || slot < 0 || slot >= 8)
        return;
    if (!record->variables)
    {
        // Without an array each variable already reads as 0, so storing 0 would only cost memory.
        // Once the array exists, zeros are written like other values.
        if (value == 0)
            return;
        record->variables = std::make_unique<std::array<int, 8>>();
        record->variables->fill(0);
    }
    (*record->variables)[size_t(slot)] = value;
}

namespace
{

bool equalsIgnoringCase(const std::string &a, const char *b)
{
    // Comparing the lengths first lets the loop index both strings without running past either
    // end.
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    // The casts are needed because tolower is undefined for negative values other than EOF, and a
    // plain char above 127 may be negative.
    for (size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

} // namespace

// "1" to "4" name the chain holders 3, 4, 1 and 2 of the obelisk monument,
// or the newest object that replaced one.
int Terrain::setObjectByIdString(const std::string &text)
{
    // The error flag tells a failed conversion from a real number, so it is read right after the
    // call.
    const int n = stringToInt(text.c_str());
    if (getStringToIntError() || n < 1 || n > 4)
        return 0;
    // The numbers count from 1, hence the k - 1 below: "1" gives holder 3 at index 2, and "3"
    // gives holder 1 at index 0.
    static const int holders[4] = {3, 4, 1, 2};
    const int k = holders[n - 1];
    int model = -1;
    for (size_t m = 0; m < data->models.size() && model < 0; ++m)
        if (equalsIgnoringCase(data->models[m].info.fileName,
                               "data\\models\\terrain_objects\\statue\\obelisk_monument\\obelisk_chainholder.v3d"))
            model = int(m);
    if (model < 0 || int(data->models[size_t(model)].instances.size()) < k)
        return 0;
    TerrainObjectInstance &holder = data->models[size_t(model)].instances[size_t(k - 1)];
    if (!holder.deleted)
        return packTerrainObjectId(model, k - 1);
    // A replacement of model 0 is refused here, whatever its instance, which also covers the pair
    // 0, 0 that marks none.
    const int rm = holder.latestReplacementModel, ri = holder.latestReplacementInstance;
    if (rm <= 0 || ri < 0)
        return 0;
    TerrainObjectInstance *replacement = data->find(rm, ri, nullptr);
    if (replacement == nullptr || replacement->deleted)
        return 0;
    // The text is stored on both records, so getObjectIdString finds it by the old id as well as
    // the new one. A holder that still stands is returned above without being marked.
    holder.idString = text;
    replacement->idString = text;
    return packTerrainObjectId(rm, ri);
}

std::string Terrain::getObjectIdString(int id)
{
    // The id strings are filled in only by setObjectByIdString, so all four are resolved before
    // the record is read; otherwise a fresh replacement would still show no string. This is why
    // the method is not const.
    for (const char *text : {"1", "2", "3", "4"})
        setObjectByIdString(text);
    const TerrainObjectInstance *record = data->find(id, "Terrain::getObjectIdString");
    return record ? record->idString : std::string();
}

} // namespace game
