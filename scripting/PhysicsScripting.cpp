// The physics commands: the collision and contact group rows that
// "physics_init" fills, and the joints between terrain objects described
// setter by setter into one record that createJoint hands to the game
// physics. The value register is never written.
#include "scripting/PhysicsScripting.h"

#include "core/Conversion.h"
#include "core/Quaternion.h"
#include "core/TextUtils.h"
#include "game/Game.h"
#include "game/GameScene.h"
#include "game/UnifiedHandle.h"
#include "game/UnifiedHandleResolver.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsLib.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "terrain/Terrain.h"
#include "ui/GameUI.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace game
{

namespace
{
// Scripts pass these numbers, so the values have to stay as they are. 2319 has no entry and ends
// in the default case of process.
enum PhysicsCommand
{
    PhysSetGroupCont = 2300,
    PhysSetGroupColl = 2301,
    JointAddStart = 2302,
    JointAttachToUnifiedHandleObject = 2303,
    JointSetParameterName = 2304,
    JointSetParameterValue = 2305,
    JointAddDone = 2306,
    SetJointObjectA = 2307,
    SetJointObjectB = 2308,
    SetJointTwistLimits = 2309,
    SetJointTwistLowSpring = 2310,
    SetJointTwistHighSpring = 2311,
    SetJointSwing1 = 2312,
    SetJointSwing2 = 2313,
    SetJointBreakForce = 2314,
    SetJointAxis = 2315,
    SetJointNormal = 2316,
    SetJointPosition = 2317,
    SetJointNormalAngle = 2318,
    CreateJoint = 2320,
    SetJointObjectAToUnifiedHandle = 2321,
    SetJointObjectBToUnifiedHandle = 2322,
    SetJointPositionToPosition = 2323,
    CancelJoint = 2324,
    SetJointParam = 2325,
    SetJointDeforming = 2326,
};

// Turns degrees into radians by multiplication: 90 becomes about 1.5708.
constexpr float degreesToRadians = 3.1415927f / 180.0f;

// The joint being described. Each side is given either by a name or by a handle; an empty name and
// a handle of 0 mean not set, and the name "null" stands for the world. Angles stay in degrees
// here until createJoint converts them.
struct JointRecord
{
    std::string objectAName, objectBName;
    UnifiedHandle objectAHandle = 0, objectBHandle = 0;
    std::string jointName;
    Vector3 position, axis, normal;
    // The components are the three motions of the joint: x is twist, y is swing 1 and z is swing
    // 2. The twist setters fill both the low and the high side, the swing setters the high side;
    // setJointParam writes a whole vector and so reaches the low swing values as well.
    Vector3 lowAngle, highAngle, lowSpring, highSpring, lowDamping, highDamping;
    float breakForce = 0.0f;
    float normalAngle = 0.0f;
};

// Process-wide, as the scripts that describe a joint may span processes.
JointRecord joint;
// True between jointAddStart and jointAddDone. It guards the jointAdd family of commands; the
// setJoint commands fill the record above without looking at it.
bool adding = false;
// Set by a parameter name and cleared by the value that follows it, so that a value without a
// name, or two names in a row, can be reported.
bool parameterNamePending = false;

// Puts the common prefix before the text. The line is held in a local string, so the pointer
// passed on stays valid during the call.
void report(ScriptProcess *process, bool error, const std::string &text)
{
    const std::string line = "PhysicsScripting::process - " + text;
    if (error)
        process->error(line.c_str());
    else
        process->warning(line.c_str());
}

// One row of a group table: the group, then sixteen values ("-" is 0).
void setGroupRow(ScriptProcess *process, const char *text, bool contact)
{
    // Entries are trimmed after splitting, so "2, 1, -" yields a plain "-" that matches the
    // comparison in the loop.
    std::vector<std::string> parts = splitString(text, ",");
    for (std::string &part : parts)
        part = trimString(part);
    // Checked before the first entry is read, which makes all the indexing below valid: one group
    // plus sixteen values is 17.
    if (parts.size() != 17)
    {
        report(process, true, "physSetGroupColl/Cont parameter invalid, wrong number of entries.");
        return;
    }
    const int group = stringToInt(parts[0].c_str());
    // The conversion error is asked for straight after the group was converted, before the loop
    // converts further entries. The range 0 to 15 matches the sixteen columns.
    if (getStringToIntError() || group < 0 || group > 15)
    {
        report(process, true,
               "physSetGroupColl/Cont parameter invalid, parameter does not start with a valid collision group value.");
        return;
    }
    for (int j = 0; j < 16; j++)
    {
        // Shifted by one because entry 0 is the group itself. In a row starting "2,1,-,1", group 2
        // gets 1 against group 0, 0 against group 1 and 1 against group 2.
        const std::string &part = parts[size_t(j) + 1];
        const int value = part == "-" ? 0 : stringToInt(part.c_str());
        // A contact row keeps the number itself, while a collision row is reduced to on or off, so
        // 3 and 1 mean the same there.
        if (contact)
            physics::PhysicsLib::setContactGroupFlag(group, j, value);
        else
            physics::PhysicsLib::setCollisionGroupFlag(group, j, value != 0);
    }
}

// Reads up to count comma-separated floats into the targets in order; those
// read before a bad one stay stored. True when all were read.
bool readFloats(const char *text, float *targets[], int count)
{
    const char *at = text;
    for (int i = 0; i < count; i++)
    {
        char *end = nullptr;
        const float value = std::strtof(at, &end);
        // strtof leaves end at the start when it finds no number, which covers an empty text and a
        // missing entry such as the second one in "1,,3".
        if (end == at)
            return false;
        *targets[i] = value;
        at = end;
        // A comma is required between numbers but not after the last. Blanks before it are skipped
        // here and those after it by strtof, so "1 , 2" reads as 1 and 2.
        if (i + 1 < count)
        {
            while (*at == ' ' || *at == '\t')
                ++at;
            if (*at != ',')
                return false;
            ++at;
        }
    }
    return true;
}

// Shared by the setters that take a list of floats. The order of targets is the order of the
// numbers in the text, and name appears in the error message only.
void setFloats(ScriptProcess *process, const char *text, const char *name, float *targets[], int count)
{
    if (text == nullptr)
    {
        report(process, true, std::string("stringData missing from ") + name);
        return;
    }
    if (!readFloats(text, targets, count))
        report(process, true, std::string("invalid parameters for ") + name);
}

void setVector(ScriptProcess *process, const char *text, const char *name, Vector3 &target)
{
    // Points into the caller's vector, so each number is stored as soon as it is read: "1,2,x"
    // changes x and y, reports the error and leaves z as it was.
    float *targets[] = {&target.x, &target.y, &target.z};
    setFloats(process, text, name, targets, 3);
}

// Prefers the terrain of the game scene and falls back to that of the user interface. It returns
// null when neither has one, which terrainObjectPhysics accepts.
Terrain *terrainOf(Game *game)
{
    if (game == nullptr)
        return nullptr;
    if (game->getGameScene() != nullptr && game->getGameScene()->getTerrain() != nullptr)
        return game->getGameScene()->getTerrain();
    return game->getGameUI() != nullptr ? game->getGameUI()->getTerrain() : nullptr;
}

// A joint side's terrain object: by its handle, or by the 16 hex digits of
// its editor id; its physics object, none without one.
std::shared_ptr<physics::IPhysicsObject> terrainObjectPhysics(Terrain *terrain, const std::string &name,
                                                              UnifiedHandle handle)
{
    if (terrain == nullptr)
        return nullptr;
    // A handle serves directly as the terrain's object id. A name, if there is one, replaces it;
    // createJoint has already refused a side that has both.
    int id = handle;
    if (!name.empty())
    {
        // A name of any other length than 16 gives 0 without being parsed, and 0 counts as no
        // object all the way to the return.
        const uint64_t uniqueId = name.size() == 16 ? hexStringToUint64(name.c_str()) : 0;
        id = uniqueId != 0 ? terrain->findObjectByUniqueId(uniqueId) : 0;
    }
    return id != 0 ? terrain->getObjectPhysicsObject(id) : nullptr;
}

// Checks the record, looks up both sides, converts the values and hands the joint to the game
// physics. The checks run from the description itself to the objects behind it, and the first one
// that fails ends the command with one error.
void createJoint(ScriptProcess *process, Game *game)
{
    // Copied and reset before the first check, so the next joint starts from an empty record
    // whichever way this function returns. After an error a script therefore has to describe the
    // joint again from the beginning.
    const JointRecord record = joint;
    joint = JointRecord();
    const bool aNamed = !record.objectAName.empty(), bNamed = !record.objectBName.empty();
    if ((!aNamed && record.objectAHandle == 0) || (!bNamed && record.objectBHandle == 0))
    {
        report(process, true, "invalid parameters for createJoint");
        return;
    }
    // "null" is a name too, so a side that names the world and also carries a handle is refused
    // here.
    if ((aNamed && record.objectAHandle != 0) || (bNamed && record.objectBHandle != 0))
    {
        report(process, true, "supplied both UH and UEOH for joint object (only one expected).");
        return;
    }
    // Remembered separately because the world and a failed lookup both give a null physics object
    // below. These flags are what tells an intended null from an error.
    const bool aWorld = record.objectAName == "null", bWorld = record.objectBName == "null";
    Terrain *terrain = terrainOf(game);
    const std::shared_ptr<physics::IPhysicsObject> a =
        aWorld ? nullptr : terrainObjectPhysics(terrain, record.objectAName, record.objectAHandle);
    const std::shared_ptr<physics::IPhysicsObject> b =
        bWorld ? nullptr : terrainObjectPhysics(terrain, record.objectBName, record.objectBHandle);
    if ((!aWorld && !a) || (!bWorld && !b))
    {
        // Chooses between the singular and the plural message. If A has no physics object and B is
        // the world or has one, one object is at fault and the singular is used; if both lookups
        // failed, it is the plural.
        const bool otherHas = (!aWorld && !a) ? (bWorld || b != nullptr) : (aWorld || a != nullptr);
        report(process, true,
               otherHas ? "invalid object for createJoint (object has no physics?)"
                        : "invalid objects for createJoint (objects have no physics?)");
        return;
    }
    physics::JointDescription description;
    description.position = record.position;
    description.axis = record.axis;
    description.normal = record.normal;
    // Axis and normal get the same turn, so the angle between them is kept. The position is not
    // turned.
    const Quaternion turn(0.0f, record.normalAngle * degreesToRadians, 0.0f);
    turn.rotateVector(description.axis);
    turn.rotateVector(description.normal);
    auto radians = [](const Vector3 &v)
    { return Vector3(v.x * degreesToRadians, v.y * degreesToRadians, v.z * degreesToRadians); };
    // Angles are converted, so a low twist limit of -30 arrives as about -0.5236. Springs,
    // dampings and the break force are passed on as the script gave them.
    description.lowAngle = radians(record.lowAngle);
    description.highAngle = radians(record.highAngle);
    description.lowSpring = record.lowSpring;
    description.highSpring = record.highSpring;
    description.lowDamping = record.lowDamping;
    description.highDamping = record.highDamping;
    description.breakForce = record.breakForce;
    if (game != nullptr && game->getGamePhysics() != nullptr)
        game->getGamePhysics()->addJoint(a, b, description, record.jointName);
}

// Sets all three components of one limit vector by name: "lowSpring 10,20,30" gives twist 10,
// swing 1 20 and swing 2 30. Angles are in degrees, as with the other setters.
void setJointParam(ScriptProcess *process, const char *text)
{
    if (text == nullptr)
    {
        report(process, true, "stringData missing from setJointParam");
        return;
    }
    // 63 characters and the terminator. The width in the sscanf format has to stay one below this
    // size, or a long name would run past the end.
    char name[64] = {};
    float values[3] = {};
    // All four conversions must succeed, and they go into locals, so a bad text leaves the record
    // untouched. The commas must follow their numbers directly: "lowAngle 1 ,2,3" fails, while
    // blanks after a comma are accepted.
    if (std::sscanf(text, "%63s %f,%f,%f", name, &values[0], &values[1], &values[2]) != 4)
    {
        report(process, true, "invalid parameters for setJointParam");
        return;
    }
    Vector3 *target = nullptr;
    const std::string which = name;
    if (which == "lowAngle")
        target = &joint.lowAngle;
    else if (which == "highAngle")
        target = &joint.highAngle;
    else if (which == "lowSpring")
        target = &joint.lowSpring;
    else if (which == "highSpring")
        target = &joint.highSpring;
    else if (which == "lowDamping")
        target = &joint.lowDamping;
    else if (which == "highDamping")
        target = &joint.highDamping;
    // The comparison is case-sensitive, so "lowangle" ends up here as an unknown name.
    if (target == nullptr)
    {
        report(process, true, "unknown param name for setJointParam");
        return;
    }
    *target = Vector3(values[0], values[1], values[2]);
}

// Goes straight to the game physics and neither reads nor changes the joint record, so cancelJoint
// does not take it back.
void setJointDeforming(ScriptProcess *process, const char *text, Game *game)
{
    if (text == nullptr)
    {
        report(process, true, "stringData missing from setJointDeforming");
        return;
    }
    // Without a game or its physics the command ends quietly, before the text is checked.
    if (game == nullptr || game->getGamePhysics() == nullptr)
        return;
    // Read into locals first, since readFloats keeps the numbers before a bad one; this way
    // nothing reaches the physics unless all three were read.
    float bend = 0.0f, breakAngle = 0.0f, durability = 0.0f;
    float *targets[] = {&bend, &breakAngle, &durability};
    if (!readFloats(text, targets, 3))
    {
        report(process, true,
               "invalid parameters for setJointDeforming (expecting \"bendAngle,breakAngle,durability\")");
        return;
    }
    physics::JointDeformationInfo info;
    // Both angles come in degrees and are stored in radians: 90 becomes about 1.5708. The
    // durability is not converted.
    info.bendAngle = bend * 0.017453292f;
    info.breakAngle = breakAngle * 0.017453292f;
    info.durability = durability;
    info.angularDampingAfterBreak = -1.0f;
    info.groupAfterBreak = -1;
    game->getGamePhysics()->addJointInfo(info);
}

// The integer argument carries the bits of a float and not a rounded number: 1065353216 is 1.0.
// Copying the bytes is the well-defined way to reinterpret them, where a pointer cast would break
// the aliasing rules.
float floatOf(int bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Returns the record and both flags to their starting state. They outlive a single script, so what
// one test leaves behind would otherwise show up in the next.
void PhysicsScripting::resetJointForTests()
{
    joint = JointRecord();
    adding = false;
    parameterNamePending = false;
}

// Carries out one command. Most setters only fill the shared record; createJoint is the command
// that turns it into a joint, so the setters have to come before it.
void PhysicsScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                               CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    (void)lastValue;
    switch (command)
    {
    case PhysSetGroupCont:
    case PhysSetGroupColl:
        // A missing text is a warning for these two commands, whereas the joint commands report it
        // as an error.
        if (stringData == nullptr)
            report(process, false,
                   command == PhysSetGroupCont ? "physSetGroupCont parameter missing." : "physSetGroupColl parameter missing.");
        else
            setGroupRow(process, stringData, command == PhysSetGroupCont);
        return;
    case JointAddStart:
        // "physics" and "rope" are accepted, and both simply open the adding state; the type is
        // not remembered. A bad name leaves the state as it was.
        if (stringData == nullptr)
            report(process, true, "jointAddStart parameter missing (joint type name expected).");
        else if (std::strcmp(stringData, "physics") != 0 && std::strcmp(stringData, "rope") != 0)
            report(process, true, "jointAddStart parameter bad (joint type name expected).");
        else
            adding = true;
        return;
    case JointAttachToUnifiedHandleObject:
    {
        // Each branch reports an error, and the order decides which one the script sees: first the
        // missing start, then the handle, the object behind it, its kind, and finally the joint
        // type. The resolver is asked after the game has been tested for null.
        const UnifiedHandle handle = gsd->unifiedHandle;
        if (!adding)
            report(process, true, "jointAttachToUnifiedHandleObject, was not adding a joint (jointAddStart expected "
                                  "before jointAttachToUnifiedHandleObject).");
        else if (!isValidUnifiedHandle(handle))
            report(process, true, "jointAttachToUnifiedHandleObject, invalid unified handle.");
        else if (game == nullptr || !game->getHandleResolver().doesObjectExist(handle))
            report(process, true, "jointAttachToUnifiedHandleObject, unified handle object does not exist.");
        else if (!isUnifiedHandleTerrainObject(handle))
            report(process, true,
                   "jointAttachToUnifiedHandleObject, object with given unified handle is not a terrain object.");
        else
            report(process, true, "jointAttachToUnifiedHandleObject, joint type unsupported.");
        return;
    }
    case JointSetParameterName:
        if (stringData == nullptr)
        {
            report(process, true, "jointSetParameterName parameter missing (joint parameter name expected).");
            return;
        }
        if (!adding)
        {
            report(process, true,
                   "jointSetParameterName, was not adding a joint (jointAddStart expected before jointSetParameterName).");
            return;
        }
        // A second name in a row is reported but does not end the command; the new name then
        // counts as the pending one.
        if (parameterNamePending)
            report(process, true, "jointSetParameterName, name set command without setting value for previous one first.");
        // Set although the type is reported as unsupported, so that the value command that follows
        // is not reported as lacking its name too.
        parameterNamePending = true;
        report(process, true, "jointSetParameterName, joint type unsupported.");
        return;
    case JointSetParameterValue:
        if (!parameterNamePending)
        {
            report(process, true, "jointSetParameterValue, name was not set (jointSetParameterName expected before value).");
            return;
        }
        parameterNamePending = false;
        report(process, true, "jointSetParameterName, joint type unsupported.");
        return;
    case JointAddDone:
        if (!adding)
            report(process, true, "jointAddDone, was not adding a joint (jointAddStart expected before done).");
        adding = false;
        return;
    case SetJointObjectA:
    case SetJointObjectB:
        // The name is stored unchecked; its length and the object behind it are examined in
        // createJoint. A later name for the same side replaces the earlier one.
        if (stringData == nullptr)
            report(process, true, command == SetJointObjectA ? "stringData missing from setJointObjectA."
                                                             : "stringData missing from setJointObjectB.");
        else
            (command == SetJointObjectA ? joint.objectAName : joint.objectBName) = stringData;
        return;
    case SetJointTwistLimits:
    {
        // Lower limit first, then the upper one, in degrees: "-30,45" sets the twist range from
        // -30 to 45.
        float *targets[] = {&joint.lowAngle.x, &joint.highAngle.x};
        setFloats(process, stringData, "setJointTwistLimits", targets, 2);
        return;
    }
    case SetJointTwistLowSpring:
    {
        // The spring comes first and its damping second, both for the lower twist limit. The next
        // command does the same for the upper one.
        float *targets[] = {&joint.lowSpring.x, &joint.lowDamping.x};
        setFloats(process, stringData, "setJointTwistLowSpring", targets, 2);
        return;
    }
    case SetJointTwistHighSpring:
    {
        float *targets[] = {&joint.highSpring.x, &joint.highDamping.x};
        setFloats(process, stringData, "setJointTwistHighSpring", targets, 2);
        return;
    }
    case SetJointSwing1:
    {
        // One text describes the whole swing: limit angle, spring and damping, stored in the y
        // components of the high side.
        float *targets[] = {&joint.highAngle.y, &joint.highSpring.y, &joint.highDamping.y};
        setFloats(process, stringData, "setJointSwing1", targets, 3);
        return;
    }
    case SetJointSwing2:
    {
        // The same three numbers as for swing 1, stored in the z components.
        float *targets[] = {&joint.highAngle.z, &joint.highSpring.z, &joint.highDamping.z};
        setFloats(process, stringData, "setJointSwing2", targets, 3);
        return;
    }
    case SetJointBreakForce:
    {
        // The force arrives as float bits in the integer argument. Writing the test as a positive
        // condition sends a NaN to the error branch, since it fails any comparison.
        const float force = floatOf(intData);
        if (force >= 0.0f)
            joint.breakForce = force;
        else
            report(process, true, "invalid force for setJointBreakForce");
        return;
    }
    case SetJointAxis:
        setVector(process, stringData, "setJointAxis", joint.axis);
        return;
    case SetJointNormal:
        setVector(process, stringData, "setJointNormal", joint.normal);
        return;
    case SetJointPosition:
        setVector(process, stringData, "setJointPosition", joint.position);
        return;
    case SetJointNormalAngle:
    {
        // In degrees, with both ends allowed; NaN fails here as well. createJoint later turns axis
        // and normal by this angle.
        const float angle = floatOf(intData);
        if (angle >= -180.0f && angle <= 180.0f)
            joint.normalAngle = angle;
        else
            report(process, true, "invalid angle for setJointNormalAngle");
        return;
    }
    case CreateJoint:
        createJoint(process, game);
        return;
    case SetJointObjectAToUnifiedHandle:
    case SetJointObjectBToUnifiedHandle:
    {
        const std::string name =
            command == SetJointObjectAToUnifiedHandle ? "setJointObjectAToUnifiedHandle" : "setJointObjectBToUnifiedHandle";
        // The handle comes from the script data, set by an earlier command. Its validity and kind
        // are checked now, but whether the object has physics shows up in createJoint. A name
        // already stored for this side is not cleared, and createJoint refuses a side with both.
        const UnifiedHandle handle = gsd->unifiedHandle;
        if (!isValidUnifiedHandle(handle))
            report(process, true, name + ", invalid unified handle.");
        else if (!isUnifiedHandleTerrainObject(handle))
            report(process, true, name + ", only terrain objects supported.");
        else
            (command == SetJointObjectAToUnifiedHandle ? joint.objectAHandle : joint.objectBHandle) = handle;
        return;
    }
    case SetJointPositionToPosition:
        // Copied at this moment, so later changes to the script's position do not move the joint.
        joint.position = gsd->position;
        return;
    case CancelJoint:
        // Discards the description and leaves the state of jointAddStart and the pending parameter
        // name alone. Joints already created are not affected.
        joint = JointRecord();
        return;
    case SetJointParam:
        setJointParam(process, stringData);
        return;
    case SetJointDeforming:
        setJointDeforming(process, stringData, game);
        return;
    default:
        // setJointId among them.
        report(process, true, "Unknown command.");
        return;
    }
}

} // namespace game
