/*
 * Turns terrain object records into the forms other code needs: rotations into angles and back, a
 * model with one of its instances into an obstacle description or an explosion event, and text
 * into material numbers, variable names and type bits. Two process-wide stores live here, the
 * script list and the variable name table, each a static inside an accessor function. The name
 * table has to be filled by its init function before lookups return real names, and can be reset
 * and filled again.
 */
#include "terrain/objects/TerrainObjectRecords.h"

#include "core/Conversion.h"
#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "physics/Trackable.h"

#include <cmath>

namespace game
{

// The result is in radians. The z angle comes from an arcsine, so near plus or minus 90 degrees
// (the limit 0.998 is about 86.4) x and y turn about the same axis and their usual arctangents
// lose their meaning. There x is set to 0, y takes the whole turn and z snaps to exactly a quarter
// turn.
Vector3 quaternionToAngles(const Quaternion &q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float s = 2 * (x * y - z * w);
    const float halfPi = 1.5707963f;
    if (s > 0.998f || s < -0.998f)
        return Vector3(0, std::atan2(2 * (x * z - y * w), 1 - 2 * (x * x + y * y)), s > 0 ? halfPi : -halfPi);
    return Vector3(std::atan2(-2 * (y * z + x * w), 1 - 2 * (x * x + z * z)),
                   std::atan2(-2 * (x * z + y * w), 1 - 2 * (y * y + z * z)), std::asin(s));
}

// Rotations do not commute, so swapping the two multiplies gives another orientation for the same
// three angles.
Quaternion makeBuildingRotation(float x, float y, float z)
{
    Quaternion result(0, z, 0);
    result.multiply(Quaternion(x, 0, 0), result);
    result.multiply(Quaternion(0, y, 0), result);
    return result;
}

int terrainMaterialNumber(const std::string &name)
{
    for (int i = 0; i < 16; ++i)
        if (name == terrainMaterialNames[i])
            return i;
    return -1;
}

// The members' default initialisers run first, so the assignment works on a fully built object and
// the field list exists only once.
TerrainObjectInstance::TerrainObjectInstance(const TerrainObjectInstance &other)
{
    *this = other;
}

// Written by hand because the unique_ptr member rules out a default copy. A field added to the
// struct needs a line here too, or copies silently lose it; the defaulted moves need nothing. A
// copy also carries the source's unique id, ambient sound number and painted footprint state.
TerrainObjectInstance &TerrainObjectInstance::operator=(const TerrainObjectInstance &o)
{
    // std::copy does not allow a destination that starts inside its own source range, which
    // self-assignment would give it.
    if (this == &o)
        return *this;
    x = o.x, z = o.z;
    angleX = o.angleX, angleY = o.angleY, angleZ = o.angleZ;
    rotation = o.rotation;
    litPosition = o.litPosition;
    height = o.height, heightOffset = o.heightOffset, groundHeight = o.groundHeight;
    std::copy(o.lightColor, o.lightColor + 3, lightColor);
    std::copy(o.fileColor, o.fileColor + 3, fileColor);
    std::copy(o.engineLights, o.engineLights + 5, engineLights);
    std::copy(o.extraColor, o.extraColor + 3, extraColor);
    extraColorFactor = o.extraColorFactor;
    firstEngineFlag = o.firstEngineFlag;
    hitPointsLeft = o.hitPointsLeft;
    obstacleName = o.obstacleName;
    secondEngineFlag = o.secondEngineFlag;
    physicsObject = o.physicsObject;
    parentModel = o.parentModel, parentInstance = o.parentInstance;
    latestReplacementModel = o.latestReplacementModel, latestReplacementInstance = o.latestReplacementInstance;
    obstacleReleased = o.obstacleReleased;
    lastEffectTime = o.lastEffectTime;
    // A source without variables also drops the array this instance held before.
    variables = o.variables ? std::make_unique<std::array<int, 8>>(*o.variables) : nullptr;
    obstaclePainted = o.obstaclePainted;
    paintedCellX = o.paintedCellX, paintedCellY = o.paintedCellY, paintedYaw = o.paintedYaw;
    deleted = o.deleted;
    idString = o.idString;
    ambientSound = o.ambientSound;
    uniqueId = o.uniqueId;
    return *this;
}

// Modes 0 and -1 both count as no damage texture. Hit points and topple mode play no part.
bool hasBreakEffects(const TerrainObjectModelInfo &info)
{
    return (info.damageTextureMode != 0 && info.damageTextureMode != -1) || !info.breakModelName.empty() ||
           !info.explosionScript.empty() || !info.explosionProjectile.empty() || !info.explosionEffect.empty() ||
           !info.explosionSounds.empty();
}

TerrainObjectObstacleInfo makeObstacleInfo(const TerrainObjectModelInfo &info, const TerrainObjectInstance &o)
{
    TerrainObjectObstacleInfo result;
    result.name = o.obstacleName.empty() ? info.fileName : o.obstacleName;
    result.materialName = info.materialName;
    result.x = o.x, result.z = o.z;
    result.angleX = o.angleX, result.angleY = o.angleY, result.angleZ = o.angleZ;
    result.obstacleValue = info.obstacleValue;
    result.height = info.height;
    // Height above the ground: an object at 12 over ground at 10 gives 2.
    result.baseHeight = o.height - o.groundHeight;
    result.lightingExtraRange = info.lightingExtraRange;
    result.fireThrough = info.fireThrough;
    result.breakable = hasBreakEffects(info);
    return result;
}

// The model info is not const because its sound turn advances here. The angles are worked out from
// the rotation, not from the stored angle fields, and a model without sounds leaves the event's
// sound empty.
TerrainObjectExplosionEvent makeExplosionEvent(TerrainObjectModelInfo &info, const TerrainObjectInstance &o,
                                               const Vector3 &hitPosition, bool keepDirection, int id)
{
    TerrainObjectExplosionEvent event;
    event.position = Vector3(o.x, o.height, o.z);
    const Vector3 angles = quaternionToAngles(o.rotation);
    const float toDegrees = 180.0f / 3.1415927f;
    event.angles = Vector3(angles.x * toDegrees, angles.y * toDegrees, angles.z * toDegrees);
    event.hitPosition = hitPosition;
    event.keepDirection = keepDirection;
    event.explosionScript = info.explosionScript;
    event.explosionProjectile = info.explosionProjectile;
    event.explosionEffect = info.explosionEffect;
    if (!info.explosionSounds.empty())
    {
        // With three sounds, calls give 0, 1, 2, then 0 again; the turn belongs to the model, so
        // all its instances share it.
        const size_t turn = size_t(info.nextExplosionSound) % info.explosionSounds.size();
        event.explosionSound = info.explosionSounds[turn];
        info.nextExplosionSound = int(turn + 1) % int(info.explosionSounds.size());
    }
    event.object = id;
    return event;
}

std::vector<TerrainObjectScriptEntry> &terrainObjectScripts()
{
    static std::vector<TerrainObjectScriptEntry> entries;
    return entries;
}

void clearTerrainObjectScripts()
{
    terrainObjectScripts().clear();
}

// [SECTION] Variable names

namespace
{

struct VariableNames
{
    bool loaded = false;
    std::string names[8];
};

VariableNames &variableNames()
{
    static VariableNames names;
    return names;
}

} // namespace

// Lines "slot = name", slots 1 to 7; a later line for a slot wins.
void init_terrain_object_variables()
{
    VariableNames &v = variableNames();
    if (v.loaded)
        return;
    // Set before the file is read, so a failed load is not tried again until a reset.
    v.loaded = true;
    SimpleParser parser;
    if (!parser.loadFile("Data/Misc/terrain_object_variables.txt"))
        parser.error("init_terrain_object_variables - Failed to load terrain object variable names.");
    else
        while (parser.next())
        {
            const char *key = parser.getKey();
            if (key == nullptr)
            {
                parser.error("init_terrain_object_variables - bad line (expected key = value pair).");
                continue;
            }
            const int slot = stringToInt(key);
            if (getStringToIntError())
            {
                parser.error("init_terrain_object_variables - bad key (expected positive integer value).");
                continue;
            }
            // Slot 0 cannot be named by the file, so it ends up as "_reserved_0".
            if (slot <= 0 || slot > 7)
            {
                parser.error("init_terrain_object_variables - key value out of range (expected positive integer "
                             "value below 8).");
                continue;
            }
            const char *value = parser.getValue();
            if (value == nullptr || *value == '\0')
            {
                parser.error("init_terrain_object_variables - value missing.");
                continue;
            }
            v.names[slot] = value;
        }
    // Runs after a failed load as well, so no name is empty once this function has finished.
    for (int slot = 0; slot < 8; ++slot)
        if (v.names[slot].empty())
            v.names[slot] = "_reserved_" + std::to_string(slot);
}

// The names must be emptied too: the next load fills placeholders only into empty slots, so an old
// name would outlive its line in the file.
void resetTerrainObjectVariableNames()
{
    VariableNames &v = variableNames();
    if (!v.loaded)
        return;
    v.loaded = false;
    for (std::string &name : v.names)
        name.clear();
}

// A slot outside 0 to 7 yields a static empty string, so the returned reference is valid for any
// number. Valid slots are empty as well before the first load and after a reset.
const std::string &terrainObjectVariableName(int slot)
{
    static const std::string none;
    return slot >= 0 && slot < 8 ? variableNames().names[slot] : none;
}

int parseTrackableTypeFromString(const std::string &text)
{
    if (text == "0")
        return 0;
    int mask = 0;
    size_t start = 0;
    // The <= lets an empty text or a trailing comma yield one last empty part, which is looked up
    // like any name. For "a, b" start goes 0, 2, 5, and 5 is past the length 4.
    while (start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(start, end - start);
        const size_t first = part.find_first_not_of(" \t");
        const size_t last = part.find_last_not_of(" \t");
        // A blank part has no first character, and substr would throw on npos.
        part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
        const int bit = physics::getTrackableTypeByName(part.c_str());
        if (bit != 0)
            mask |= bit;
        else
            Logger::getInstance()->error("TerrainData::parseTrackableTypeFromString - trackable type mask name unknown.");
        start = end + 1;
    }
    return mask;
}

} // namespace game
