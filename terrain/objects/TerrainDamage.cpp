// Terrain objects in combat: new instances, the break chain with its
// replacements and knock-downs, blasts, pushes, objects following their
// physics objects, and the dynamic footprints of moved objects.
#include "terrain/Terrain.h"

#include "core/Logger.h"
#include "game/GameScene.h"
#include "physics/GamePhysics.h"
#include "physics/ObjectDurabilityParser.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsObject.h"
#include "physics/VarnController.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "sound/SoundMaterialParser.h"
#include "terrain/GameMap.h"
#include "terrain/GridOcclusionCuller.h"
#include "terrain/ObstacleTriangle.h"
#include "terrain/objects/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace game
{

namespace
{

// Set by TerrainData::breakObject when a chain reaches a break model whose name contains "_loop".
// It is shared by the whole program and stays set until clearLoopedBreak, so a caller can tell a
// looped chain from an ordinary false return.
bool loopedBreak = false;
// While a top-level break runs: the objects its knock-downs found, broken
// after it, each once.
std::vector<std::pair<int, int>> *knockDownList = nullptr;

Logger *log()
{
    return Logger::getInstance();
}

bool endsWith(const std::string &text, const char *tail)
{
    // The size test has to come first: text.size() - n is unsigned and would wrap round for a text
    // shorter than the tail.
    const size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The engine fade of a damaged instance by its model's damage texture mode.
void applyDamageFade(Vrell3D_TerrainInstance *engineInstance, const TerrainObjectModelInfo &info, int hitPoints)
{
    if (engineInstance == nullptr)
        return;
    // Mode 1 fades by the share of hit points left, so 30 of 120 gives 0.25. A model without hit
    // points gets 1 instead of a division by zero. Mode 2 sets 0 outright, and other modes leave
    // the fade as it was.
    if (info.damageTextureMode == 1)
        engineInstance->damageFade = info.hitPoints > 0 ? float(hitPoints) / float(info.hitPoints) : 1.0f;
    else if (info.damageTextureMode == 2)
        engineInstance->damageFade = 0;
}

// Lights, flag and extra colour of one engine instance copied to another.
void copyEngineLook(Vrell3D_TerrainInstance *to, const TerrainObjectInstance &from)
{
    if (to == nullptr)
        return;
    // The engine instance is a separate record from ours, so values copied in memory do not show
    // until they are written here.
    std::copy(from.engineLights, from.engineLights + 5, to->lights);
    std::copy(from.lightColor, from.lightColor + 3, to->color);
    to->firstFlag = from.firstEngineFlag != 0;
    std::copy(from.extraColor, from.extraColor + 3, to->extraColor);
    to->extraColorFactor = from.extraColorFactor;
}

// Horizontal radius used to decide whether two objects touch: 0.35 of the box's ground diagonal. A
// 3 x 4 box has a diagonal of 5 and so a reach of 1.75. Without a model or a box the object counts
// as a point.
float reachOf(IVrell3D_Model *model)
{
    Vector3 low, high;
    if (model == nullptr || !model->getBoundingBox(low, high))
        return 0;
    const float dx = high.x - low.x, dz = high.z - low.z;
    return 0.35f * std::sqrt(dx * dx + dz * dz);
}

} // namespace

// True once a chain has met a "_loop" model since the last clearLoopedBreak, whichever terrain it
// belonged to.
bool Terrain::isLoopedBreak()
{
    return loopedBreak;
}

void Terrain::clearLoopedBreak()
{
    loopedBreak = false;
}

// [SECTION] New instances

int TerrainData::addReplacement(int model, int sourceModel, int sourceInstance)
{
    const TerrainObjectInstance &source = models[size_t(sourceModel)].instances[size_t(sourceInstance)];
    // Copied by value before the list grows: when both model numbers are the same, the push_back
    // below may move the vector and leave source dangling. Fields not reset below carry over,
    // among them the position, the lighting and obstacleReleased, so a footprint already given up
    // stays given up.
    TerrainObjectInstance copy = source;
    const TerrainObjectModelInfo &info = models[size_t(model)].info;
    copy.obstacleName = models[size_t(sourceModel)].info.fileName;
    copy.hitPointsLeft = info.hitPoints;
    // A later break follows this link to find the object whose footprint has to be released.
    copy.parentModel = sourceModel;
    copy.parentInstance = sourceInstance;
    // The copied pointer shares the source's physics object; giveNewObjectPhysics makes one for
    // the new record.
    copy.physicsObject.reset();
    // The cells painted so far belong to the source. With the flag kept, the copy would later
    // remove them a second time.
    copy.obstaclePainted = false;
    copy.paintedCellX = copy.paintedCellY = 0;
    copy.paintedYaw = 0;
    copy.deleted = false;
    // The copied number names the source's sound; the copy starts its own.
    copy.ambientSound = -1;
    copy.latestReplacementModel = copy.latestReplacementInstance = 0;
    std::vector<TerrainObjectInstance> &list = models[size_t(model)].instances;
    // Index of the record about to be appended. Other methods here use one number for both the
    // record and its engine instance, so the two lists have to grow together, one entry each.
    const int n = int(list.size());
    list.push_back(std::move(copy));
    const TerrainObjectInstance &added = list.back();
    const Vrell3D_Color colour{added.lightColor[0], added.lightColor[1], added.lightColor[2]};
    const int engineNumber =
        engineTerrain->addInstance(model, Vector3(added.x, added.height, added.z), added.rotation, colour);
    Vrell3D_TerrainInstance *engineInstance = engineTerrain->getInstance(model, engineNumber);
    copyEngineLook(engineInstance, added);
    // The copy starts with its model's full hit points, so mode 1 begins at a fade of 1.
    applyDamageFade(engineInstance, info, added.hitPointsLeft);
    return n;
}

// Builds the physics object of a record that is already in the list, then hands it the motion of
// whatever it replaces. Nothing happens without a current physics world or when the model is not
// loaded.
void TerrainData::giveNewObjectPhysics(int model, int instance, const Vector3 &velocity,
                                       const Vector3 &angularVelocity)
{
    physics::GamePhysics *physics = Terrain::getCurrentPhysics();
    if (physics == nullptr || !models[size_t(model)].info.loaded)
        return;
    // Built at the first call that gets this far and kept for the rest of the run, so breaking
    // many objects does not construct the parsers again.
    static const sfx::SoundMaterialParser materials;
    static const physics::ObjectDurabilityParser durabilities;
    IVrell3D_Model *staticMesh = nullptr;
    std::string cylinder;
    // The model's shared physics data is prepared before the instance's object is created. The
    // mesh and cylinder it hands back are not needed here.
    prepareModelPhysics(model, staticMesh, cylinder);
    int count = 0;
    createObjectPhysics(physics, model, instance, true, materials, durabilities, count);
    TerrainObjectInstance &record = models[size_t(model)].instances[size_t(instance)];
    // Creation may leave the record without a physics object, and then there is nothing to set in
    // motion.
    if (record.physicsObject)
    {
        record.physicsObject->setVelocity(velocity);
        record.physicsObject->setAngularVelocity(angularVelocity);
    }
}

// Two ways to add an object. With a nonzero sourceId the new one takes the source's place, look
// and motion, and position, rotation and velocity are ignored. With 0 it is made from those
// arguments and is its own parent. Returns the packed id, or 0 on failure.
int Terrain::createTerrainObject(int model, int sourceId, const Vector3 &position, const Quaternion &rotation,
                                 const Vector3 &velocity)
{
    TerrainData &d = *data;
    if (model < 0 || model >= int(d.models.size()))
    {
        log()->error("Terrain::createTerrainObject - No terrain object model of given number.");
        return 0;
    }
    std::vector<TerrainObjectInstance> &list = d.models[size_t(model)].instances;
    if (list.size() >= size_t(maxTerrainObjectInstances))
    {
        log()->error("Terrain::createTerrainObject - Too many instances of given terrain object model.");
        return 0;
    }
    // Both branches append exactly one record, so this is the number the new object will have.
    const int n = int(list.size());
    Vector3 sourceVelocity, sourceAngular;
    if (sourceId != 0)
    {
        int sm = 0, si = 0;
        unpackTerrainObjectId(sourceId, sm, si);
        const TerrainObjectInstance *source = d.find(sm, si, "Terrain::createTerrainObject");
        if (source == nullptr)
            return 0;
        if (source->physicsObject)
        {
            // Read before addReplacement: source points into an instance list, and that list may
            // be moved when the replacement goes into the same model.
            sourceVelocity = source->physicsObject->getVelocity();
            sourceAngular = source->physicsObject->getAngularVelocity();
        }
        d.addReplacement(model, sm, si);
        d.updateLatestReplacementInfo(sm, si, model, n);
        d.giveNewObjectPhysics(model, n, sourceVelocity, sourceAngular);
    }
    else
    {
        TerrainObjectInstance record;
        record.x = position.x, record.z = position.z;
        record.height = position.y;
        record.groundHeight = d.engineTerrain->getHeight(position.x, position.z);
        // Height above the ground at that spot: an object placed at 12 over ground at 10 gets an
        // offset of 2.
        record.heightOffset = position.y - record.groundHeight;
        record.rotation = rotation;
        const Vector3 angles = quaternionToAngles(rotation);
        record.angleX = angles.x, record.angleY = angles.y, record.angleZ = angles.z;
        record.hitPointsLeft = d.models[size_t(model)].info.hitPoints;
        // With no source, the object is its own parent, so releasing the parent's footprint in
        // breakObject releases its own.
        record.parentModel = model;
        record.parentInstance = n;
        // Starting point for the distance test in updateMovedObjects, which relights the object
        // once it has drifted far enough from here.
        record.litPosition = position;
        list.push_back(record);
        // The engine instance starts black and is added before lightObject, which is given the
        // number of both the record and the instance.
        d.engineTerrain->addInstance(model, position, rotation, Vrell3D_Color{0, 0, 0});
        d.lightObject(model, n);
        d.giveNewObjectPhysics(model, n, velocity, Vector3());
    }
    d.createObjectAmbientSound(model, n);
    return packTerrainObjectId(model, n);
}

// Replaces an object by one of another model without damage, effects or knock-downs. Returns the
// new id, or 0 with the old object left in place.
int Terrain::changeObjectTo(int id, int model)
{
    if (!doesObjectExist(id))
    {
        log()->error("Terrain::changeObjectTo - No terrain object of given id.");
        return 0;
    }
    // With a nonzero id the zero position, rotation and velocity are not used; the place and
    // motion come from the old object.
    const int created = createTerrainObject(model, id, Vector3(), Quaternion(), Vector3());
    if (created == 0)
        return 0;
    int m = 0, i = 0, nm = 0, ni = 0;
    unpackTerrainObjectId(id, m, i);
    unpackTerrainObjectId(created, nm, ni);
    data->updateLatestReplacementInfo(m, i, nm, ni);
    // Deleted last, because the new record is copied from this one and a failed creation must
    // leave it standing.
    data->deleteObject(id);
    return created;
}

// [SECTION] Breaking

bool TerrainData::breakObject(int model, int instance, int damage, std::vector<TerrainObjectObstacleInfo> &obstacles,
                              std::vector<TerrainObjectExplosionEvent> &events, const Vector3 &direction,
                              const Vector3 &hitPosition, bool keepDirection, bool onlyWithProjectile, bool forced)
{
    // Damages one object and, if that is enough, replaces it or lets it vanish. True means the
    // record is now marked deleted and the caller must remove its engine instance. False covers
    // the rest: no such object, already deleted, damage survived, break refused, or a chain that
    // led nowhere.
    TerrainObjectInstance *record = find(model, instance, "TerrainData::breakObject");
    if (record == nullptr || record->deleted)
        return false;
    physics::VarnController *varn = physics::getVarnController();
    // Asked while the old object still exists, so that the grip can be passed on to its
    // replacement further down.
    const bool held = varn != nullptr && varn->isHoldingTerrainObject(model, instance);
    const TerrainObjectModelInfo &info = models[size_t(model)].info;
    // This model resists ordinary breaks. Both the exact name length and the ending must match,
    // and a forced call, as breakObjectByContact makes, gets past it.
    if (!forced && info.fileName.size() == 75 && endsWith(info.fileName, "obelisk_chainholder.v3d"))
        return false;
    const int hp = record->hitPointsLeft;
    // Negative hit points mark an object that no amount of damage breaks.
    if (hp < 0)
        return false;
    // Damage equal to the hit points already breaks: 50 against 50 leaves 0 and goes on, while 49
    // is subtracted and leaves 1.
    if (hp > damage)
    {
        applyDamageFade(engineTerrain->getInstance(model, instance), info, hp);
        record->hitPointsLeft -= damage;
        return false;
    }
    // Even lethal damage is refused here when the model names no explosion projectile, and its hit
    // points stay as they were.
    if (onlyWithProjectile && info.explosionProjectile.empty())
        return false;
    // Wide: a chain of models with huge hit points must not wrap around.
    long long remaining = (long long)damage - hp;
    Vector3 push = direction;
    if (!keepDirection && push.getLengthSquared() > 0.00001f)
        push.normalize();
    push = push * 0.014925373f;
    (void)push; // the pieces of a break get their parent's own motion
    // Every event of this chain carries the id of the object first hit, not that of a model passed
    // on the way.
    const int id = packTerrainObjectId(model, instance);
    if (hasBreakEffects(info))
        events.push_back(makeExplosionEvent(models[size_t(model)].info, *record, hitPosition, keepDirection, id));
    Vector3 velocity, angularVelocity;
    if (record->physicsObject)
    {
        // Taken now because the physics object is dropped at the end of the break, while its
        // motion goes to the replacement.
        velocity = record->physicsObject->getVelocity();
        angularVelocity = record->physicsObject->getAngularVelocity();
    }

    // The break chain.
    int result = model;
    bool vanish = false;
    // Leftover damage passes from model to model. With 100 damage on 40 hit points, 60 remain; a
    // next model of 50 leaves 10 and breaks too; a third of 30 brings it to -20 and is what
    // remains standing. That one starts with its full hit points, the shortfall is not charged to
    // it.
    for (int m = model, k = 0;;)
    {
        TerrainObjectModelInfo &step = models[size_t(m)].info;
        if (k > 0)
            remaining -= step.hitPoints;
        // Tested before the special names, so a model that withstands the leftover damage stays
        // even if its own break would make it disappear.
        if (step.breakModelName.empty() || remaining < 0)
        {
            result = m;
            break;
        }
        if (step.breakModelName == "(disappear)")
        {
            vanish = true;
            break;
        }
        // Models passed on the way give their effects too. The first model had its event before
        // the loop, hence k > 0.
        if (k > 0 && hasBreakEffects(step))
            events.push_back(makeExplosionEvent(step, *record, hitPosition, keepDirection, id));
        // The break is called off before the record is touched, so the object stands with its hit
        // points unchanged; loopedBreak tells the caller why.
        if (step.breakModelName.find("_loop") != std::string::npos)
        {
            loopedBreak = true;
            return false;
        }
        // Models with zero hit points use up no damage, so a ring of them would run forever. The
        // model reached at the limit becomes the result.
        if (k > 100000)
        {
            log()->warning("Terrain object trying to break itself - possible endless loop");
            log()->warning(step.fileName);
            result = m;
            break;
        }
        auto found = fileNameIndex.find(step.breakModelName);
        // A break model that is not loaded cannot be placed, so the object vanishes instead.
        if (found == fileNameIndex.end())
        {
            log()->warning("Terrain explosion object not properly loaded");
            log()->warning(step.breakModelName);
            vanish = true;
            break;
        }
        m = found->second;
        ++k;
    }
    // The chain ended where it began, for instance at a model without a break model, so the object
    // stays. This return comes before knockDownList is set.
    if (!vanish && result == model)
        return false;

    // The outermost call owns the worklist; the nested calls made from its loop find the pointer
    // set and append to the same list. As it points to a local, no return may be added between
    // here and the reset below.
    const bool topLevel = knockDownList == nullptr;
    std::vector<std::pair<int, int>> worklist;
    if (topLevel)
        knockDownList = &worklist;

    if (!vanish && models[size_t(result)].instances.size() >= size_t(maxTerrainObjectInstances))
    {
        // A replacement past the last id would read as another object.
        log()->error("Terrain::breakObject - Too many instances of the break model, the object vanishes.");
        log()->debug(models[size_t(result)].info.fileName);
        vanish = true;
    }
    if (!vanish)
    {
        // Replacement by the chain's model.
        const int n = addReplacement(result, model, instance);
        record = &models[size_t(model)].instances[size_t(instance)];
        createObjectAmbientSound(result, n);
        updateLatestReplacementInfo(model, instance, result, n);
        // A result with obstacle value 0 blocks nothing, so the blocked ground has to be freed.
        // Otherwise the footprint stays and the replacement carries the duty to release it.
        if (models[size_t(result)].info.obstacleValue == 0 && record->obstacleReleased == 0)
        {
            // The footprint of what the object was made from goes, and the
            // new record holds none, so no footprint goes twice.
            if (const TerrainObjectInstance *parent = find(record->parentModel, record->parentInstance, nullptr))
                obstacles.push_back(makeObstacleInfo(models[size_t(record->parentModel)].info, *parent));
            models[size_t(result)].instances[size_t(n)].obstacleReleased = 1;
        }
        float a = 0, b = 0, c = 0, dd = 0, e = 0;
        const std::string hack = getMetaValueIfAny(model, "ground_joint_hack");
        // The model's meta value must hold five numbers, in order: break force, bend angle, break
        // angle, durability and a joint setting. With fewer the replacement gets no joint.
        const bool joint = !hack.empty() && std::sscanf(hack.c_str(), "%f,%f,%f,%f,%f", &a, &b, &c, &dd, &e) == 5;
        giveNewObjectPhysics(result, n, velocity, angularVelocity);
        TerrainObjectInstance &made = models[size_t(result)].instances[size_t(n)];
        // Whoever held the old object now holds the new one. This must happen before the old
        // physics object is reset below.
        if (held && made.physicsObject && Terrain::getCurrentPhysics() != nullptr)
            varn->replaceHeldObject(Terrain::getCurrentPhysics()->getImplementingObject(made.physicsObject.get()));
        if (made.physicsObject && joint && Terrain::getCurrentPhysics() != nullptr)
        {
            physics::JointDescription description;
            description.position = Vector3(record->x, record->height, record->z);
            description.axis = Vector3(0, 1, 0);
            description.normal = Vector3(0, 0, 1);
            // About 0.1 degree in radians on each axis, so the joint is almost rigid.
            description.highAngle = Vector3(0.0017453294f, 0.0017453294f, 0.0017453294f);
            description.breakForce = a;
            Terrain::getCurrentPhysics()->addJoint(made.physicsObject, nullptr, description, "ground_joint_hack");
            physics::JointDeformationInfo deformation;
            // The meta value gives degrees: 90 becomes about 1.571 radians.
            deformation.bendAngle = b * 3.1415927f / 180;
            deformation.breakAngle = c * 3.1415927f / 180;
            deformation.durability = dd;
            deformation.angularDampingAfterBreak = 0;
            deformation.groupAfterBreak = models[size_t(result)].info.collisionGroup;
            Terrain::getCurrentPhysics()->addJointInfo(deformation);
            if (auto *object = dynamic_cast<physics::AbstractPhysicsObject *>(made.physicsObject.get()))
                object->setJointSettings(15, e);
        }
    }
    else
    {
        // A vanished object leaves nothing to carry the footprint on, so it is released whatever
        // the obstacle value, unless that was done before.
        if (record->obstacleReleased == 0)
            if (const TerrainObjectInstance *parent = find(record->parentModel, record->parentInstance, nullptr))
                obstacles.push_back(makeObstacleInfo(models[size_t(record->parentModel)].info, *parent));
        // What stood on the object falls with it: found now, broken after.
        IVrell3D_Model *engineModel = models[size_t(model)].engineModel.get();
        Vector3 low, high;
        float diagonal = 0;
        // Full box diagonal, height included, so that the search below also reaches objects
        // standing on top. Without a box it stays 0 and the search radius is 2.
        if (engineModel != nullptr && engineModel->getBoundingBox(low, high))
            diagonal = (high - low).getLength();
        const Vector3 at(record->x, record->height, record->z);
        const float ownReach = reachOf(engineModel);
        for (const auto &[fm, fi] : engineTerrain->findInstances(at, diagonal + 2))
        {
            if (fm == model && fi == instance)
                continue;
            const Vrell3D_TerrainInstance *found = engineTerrain->getInstance(fm, fi);
            // An object counts as standing on this one only if its origin is at least 0.2 higher;
            // neighbours on the same ground are left alone.
            if (found == nullptr || fm >= int(models.size()) || found->position.y < record->height + 0.2f)
                continue;
            const float dx = found->position.x - at.x, dz = found->position.z - at.z;
            // Too far apart sideways to rest on each other. Two 3 x 4 boxes have a reach of 1.75
            // each, so they count up to 3.5 apart.
            if (std::sqrt(dx * dx + dz * dz) > reachOf(models[size_t(fm)].engineModel.get()) + ownReach)
                continue;
            // Objects of these types follow their own physics objects in updateMovedObjects, so
            // they are not broken here.
            if (models[size_t(fm)].info.physicsType >= 2)
                continue;
            knockDownList->push_back({fm, fi});
        }
    }

    record = &models[size_t(model)].instances[size_t(instance)];
    // The footprint goes while the instance still counts as live: the
    // painter refuses deleted ones.
    unpaintObjectObstacle(model, instance);
    record->deleted = true;
    stopObjectAmbientSound(model, instance);
    record->ambientSound = -1;
    // Last use is over: the velocities were read and any holder was switched to the replacement.
    record->physicsObject.reset();

    if (topLevel)
    {
        std::set<std::pair<int, int>> done;
        // Walked by index, with each pair copied out, because the nested breaks append to this
        // list and may move its storage. A tower thus comes down level by level without deep
        // recursion.
        for (size_t k = 0; k < worklist.size(); ++k)
        {
            const auto [fm, fi] = worklist[k];
            // One object can rest on two that fall and so be listed twice; the second entry is
            // skipped.
            if (!done.insert({fm, fi}).second)
                continue;
            // Large enough to break nearly anything at once. The engine instance is removed here
            // because the outer caller removes the first object's alone.
            if (breakObject(fm, fi, 100000, obstacles, events, direction, hitPosition, keepDirection, false, forced))
                engineTerrain->removeInstance(fm, fi);
        }
        // Cleared while the list still exists, so the next break counts as a top-level one again.
        knockDownList = nullptr;
    }
    return true;
}

// Damages either the single nearest object or everything in the radius. Record and engine instance
// are dealt with in turn: breakObject marks the record, and a true result removes the instance
// here.
void Terrain::breakObjects(const Vector3 &position, const Vector3 &direction, float radius,
                           std::vector<TerrainObjectObstacleInfo> &obstacles,
                           std::vector<TerrainObjectExplosionEvent> &events, int damage, bool nearestOnly,
                           bool onlyWithProjectile)
{
    TerrainData &d = *data;
    if (d.engineTerrain == nullptr)
        return;
    if (nearestOnly)
    {
        int m = -1, i = -1;
        // The search may find nothing and leave both numbers at -1, so they are checked before
        // being used as indices.
        if (d.engineTerrain->findNearestInstance(position, radius * d.worldUnitsPerCell, m, i) && m >= 0 && i >= 0 &&
            d.breakObject(m, i, damage, obstacles, events, direction, position, false, onlyWithProjectile, false))
            d.engineTerrain->removeInstance(m, i);
        return;
    }
    // Damage is raised to at least 1, so objects with a single hit point break even at 0.
    for (const auto &[m, i] : d.engineTerrain->findInstances(position, radius))
        if (d.breakObject(m, i, std::max(damage, 1), obstacles, events, direction, position, true, onlyWithProjectile,
                          false))
            d.engineTerrain->removeInstance(m, i);
}

// Break of one known object by touch. It is forced, so the model that breakObject otherwise
// protects gives way as well; hit points and the projectile condition still count.
bool Terrain::breakObjectByContact(int model, int instance, int damage,
                                   std::vector<TerrainObjectObstacleInfo> &obstacles,
                                   std::vector<TerrainObjectExplosionEvent> &events, const Vector3 &direction,
                                   const Vector3 &hitPosition, bool keepDirection, bool onlyWithProjectile)
{
    if (!data->breakObject(model, instance, damage, obstacles, events, direction, hitPosition, keepDirection,
                           onlyWithProjectile, true))
        return false;
    data->engineTerrain->removeInstance(model, instance);
    return true;
}

// [SECTION] Blasts and pushes

void Terrain::blastObjects(const Vector3 &position, float radius, std::vector<TerrainObjectObstacleInfo> &obstacles)
{
    TerrainData &d = *data;
    if (d.engineTerrain == nullptr)
        return;
    // A blast ignores hit points: the model's animations and topple mode alone decide what
    // happens. The radius is in cells and is scaled to world units.
    for (const auto &[m, i] : d.engineTerrain->findInstances(position, radius * d.worldUnitsPerCell))
    {
        if (m >= int(d.models.size()))
            continue;
        TerrainObjectModel &model = d.models[size_t(m)];
        TerrainObjectInstance &record = model.instances[size_t(i)];
        const Vrell3D_TerrainInstance *engineInstance = d.engineTerrain->getInstance(m, i);
        if (engineInstance == nullptr)
            continue;
        // A toppling copy moves; one that plays its animation stays put.
        const auto makeCopy = [&](bool isStatic) -> IVrell3D_Model *
        {
            if (!model.engineModel || d.scene == nullptr)
                return nullptr;
            IVrell3D_Model *copy = model.engineModel->clone();
            if (copy == nullptr)
                return nullptr;
            copy->setStatic(isStatic);
            copy->setPosition(engineInstance->position);
            copy->setRotation(engineInstance->rotation);
            d.scene->addModel(copy);
            // sceneryModels keeps the copy alive; the custom deleter calls release, as the engine
            // object is not to be freed with delete.
            d.sceneryModels.push_back(std::shared_ptr<IVrell3D_Model>(copy, [](IVrell3D_Model *gone) { gone->release(); }));
            return copy;
        };
        if (model.info.environmentAnimations.empty())
        {
            // Mode 0 stands through the blast. Mode 1 falls over as a separate model, and other
            // modes are removed without a falling piece.
            if (model.info.toppleMode == 0)
                continue;
            if (model.info.toppleMode == 1)
            {
                // The blast centre is taken at the object's own height, so the height of the
                // explosion does not affect the fall.
                if (IVrell3D_Model *copy = makeCopy(false))
                    d.addFallingPiece(copy, model.info.height, Vector3(position.x, record.height, position.z), radius,
                                      false);
                // Outside the copy's condition on purpose of the ground: the object goes even when
                // no copy could be made, so its footprint is released either way.
                if (record.obstacleReleased == 0)
                    obstacles.push_back(makeObstacleInfo(model.info, record));
            }
            // Removed after makeCopy, which reads position and rotation from this engine instance.
            d.engineTerrain->removeInstance(m, i);
        }
        else
        {
            if (IVrell3D_Model *copy = makeCopy(true))
            {
                // Replaces the rotation set by makeCopy with the yaw alone, so the animated model
                // stands upright.
                copy->setRotation(makeBuildingRotation(0, record.angleY, 0));
                copy->playAnimation(nullptr, model.info.environmentAnimations[0].animation.get(), false);
            }
            if (record.obstacleReleased == 0)
                obstacles.push_back(makeObstacleInfo(model.info, record));
            d.engineTerrain->removeInstance(m, i);
        }
    }
}

// Gives an object an impulse, away from the hit point if radial, else along direction. False means
// it has no physics object to push.
bool TerrainData::pushObject(int model, int instance, float factor, const Vector3 &direction,
                             const Vector3 &hitPosition, bool radial)
{
    TerrainObjectInstance *record = find(model, instance, "TerrainData::pushObject");
    if (record == nullptr || !record->physicsObject)
        return false;
    Vector3 impulse;
    if (radial)
    {
        Vector3 d = Vector3(record->x, record->height + 0.5f, record->z) - hitPosition;
        // Closer than 0.1 the direction is meaningless, so the push goes straight up.
        if (d.getLengthSquared() < 0.01f)
            d = Vector3(0, 1, 0);
        // Beyond 0.5 units the strength is 100 x factor at any distance, since the length cancels
        // out. Nearer it weakens: at 0.25 the push is 50 x factor.
        impulse = d * (100.0f / std::max(d.getLength(), 0.5f) * factor);
    }
    else
        impulse = direction * (5.0f * factor);
    if (auto *object = dynamic_cast<physics::AbstractPhysicsObject *>(record->physicsObject.get()))
        object->addImpulse(hitPosition, impulse);
    return true;
}

// [SECTION] Objects following their physics objects

void Terrain::updateMovedObjects(physics::GamePhysics *physics, std::vector<TerrainObjectObstacleInfo> &obstacles,
                                 const GridOcclusionCuller *culler)
{
    (void)physics;
    TerrainData &d = *data;
    for (size_t m = 0; m < d.models.size(); ++m)
    {
        TerrainObjectModel &model = d.models[m];
        if (model.info.physicsType < 2)
            continue;
        for (size_t i = 0; i < model.instances.size(); ++i)
        {
            TerrainObjectInstance &record = model.instances[i];
            // Broken objects drop out here, because breakObject resets their physics object.
            if (!record.physicsObject)
                continue;
            const Vector3 p = record.physicsObject->getPosition();
            const Quaternion q = record.physicsObject->getRotation();
            const float limit = 0.0015f;
            // Compared with the last position taken over, not with the last frame, so slow drift
            // adds up: two steps of 0.001 pass the limit of 0.0015 at the second one.
            const bool moved = std::fabs(record.x - p.x) > limit || std::fabs(record.z - p.z) > limit ||
                               std::fabs(record.height - p.y) > limit || std::fabs(record.rotation.x - q.x) > limit ||
                               std::fabs(record.rotation.y - q.y) > limit ||
                               std::fabs(record.rotation.z - q.z) > limit || std::fabs(record.rotation.w - q.w) > limit;
            if (!moved)
                continue;
            // The first move gives up the footprint at the old place, so the info is made before
            // the new position is stored. The flag keeps it from being released again, here or in
            // a later break.
            if (record.obstacleReleased == 0)
            {
                record.obstacleReleased = 1;
                obstacles.push_back(makeObstacleInfo(model.info, record));
            }
            record.x = p.x, record.z = p.z, record.height = p.y;
            record.rotation = q;
            if (Vrell3D_TerrainInstance *engineInstance = d.engineTerrain->getInstance(int(m), int(i)))
            {
                engineInstance->position = p;
                engineInstance->rotation = q;
            }
            if (d.obstaclePaintingEnabled)
            {
                // Old cells come off first: painting overwrites the stored cell and yaw, and the
                // previous cells could then no longer be found.
                d.unpaintObjectObstacle(int(m), int(i));
                d.paintObjectObstacle(int(m), int(i));
            }
            d.moveObjectAmbientSound(record);
            const Vector3 &lit = record.litPosition;
            // Relighting and occlusion wait until the object is more than 0.1 away on some axis
            // from where it was last lit, so small movements cost little.
            if (std::fabs(p.x - lit.x) > 0.1f || std::fabs(p.z - lit.z) > 0.1f || std::fabs(p.y - lit.y) > 0.1f)
            {
                d.lightObject(int(m), int(i));
                if (culler != nullptr)
                    d.updateObjectOcclusion(culler, int(m), int(i), d.cameraAreaMask);
                record.litPosition = p;
            }
        }
    }
}

// [SECTION] Dynamic footprints

void TerrainData::paintObjectObstacle(int model, int instance)
{
    if (!obstaclePaintingEnabled)
        return;
    const TerrainObjectModelInfo &info = models[size_t(model)].info;
    if (info.physicsType == 0 || info.physicsType == 1)
        return;
    TerrainObjectInstance &record = models[size_t(model)].instances[size_t(instance)];
    // Outside the inner bounds nothing is painted and obstaclePainted stays false, so the next
    // unpaint has nothing to remove.
    if (gameMap == nullptr || !gameMap->isInsideInnerBounds(record.x, record.z))
        return;
    const int cellX = gameMap->scaledToObstacleX(record.x), cellY = gameMap->scaledToObstacleY(record.z);
    const float yaw = quaternionToAngles(record.rotation).y;
    paintDynamicObstacle(model, instance, cellX, cellY, yaw, true);
    // Kept because removal has to repeat the same call; the object may have moved by then, and its
    // current position would give other cells.
    record.paintedCellX = cellX;
    record.paintedCellY = cellY;
    record.paintedYaw = yaw;
    record.obstaclePainted = true;
}

// Takes away the cells of the last paint. Without one it does nothing, so calling it twice is
// harmless.
void TerrainData::unpaintObjectObstacle(int model, int instance)
{
    TerrainObjectInstance &record = models[size_t(model)].instances[size_t(instance)];
    if (!obstaclePaintingEnabled || !record.obstaclePainted)
        return;
    paintDynamicObstacle(model, instance, record.paintedCellX, record.paintedCellY, record.paintedYaw, false);
    record.obstaclePainted = false;
}

void Terrain::paintDynamicObstacle(int model, int instance, int cellX, int cellY, float yaw, bool paint)
{
    data->paintDynamicObstacle(model, instance, cellX, cellY, yaw, paint);
}

// Adds or removes the cells under an object's box, turned by yaw about cell (cx, cy). The cells
// follow from the arguments and the model's box, so equal arguments address equal cells and a
// removal can undo a paint.
void TerrainData::paintDynamicObstacle(int model, int instance, int cx, int cy, float yaw, bool paint)
{
    if (model < 0 || model >= int(models.size()) || !models[size_t(model)].engineModel || instance < 0 ||
        instance >= int(models[size_t(model)].instances.size()) ||
        models[size_t(model)].instances[size_t(instance)].deleted)
    {
        log()->error("Terrain::paintDynamicObstacle() - uknown model");
        return;
    }
    Vector3 low, high;
    if (gameMap == nullptr || !models[size_t(model)].engineModel->getBoundingBox(low, high))
        return;
    IMovingObstacleCells *cells = GameScene::getCurrent();
    // Sorted so that the sizes below are not negative, whichever way round the box corners come.
    const float x0 = std::min(low.x, high.x), x1 = std::max(low.x, high.x);
    const float z0 = std::min(low.z, high.z), z1 = std::max(low.z, high.z);
    const float kx = gameMap->getObstacleCellsPerUnitX(), kz = gameMap->getObstacleCellsPerUnitY();
    const int ow = gameMap->getObstacleSizeX(), oh = gameMap->getObstacleSizeY();
    // Small objects skip the rotation and take an upright rectangle, half a unit wider on each
    // side. With 2 cells a unit, a box from -0.5 to 0.5 at column 100 covers columns 99 to 102.
    if (x1 - x0 <= 2 && z1 - z0 <= 2)
    {
        const int c0 = int(kx * (x0 - 0.5f) + 0.5f) + cx, c1 = int(kx * (x1 + 0.5f) + 0.5f) + cx;
        const int r0 = int(kz * (z0 - 0.5f) + 0.5f) + cy, r1 = int(kz * (z1 + 0.5f) + 0.5f) + cy;
        const auto inside = [](int v, int limit) { return v > 0 && v < limit; };
        // One corner on or past the border refuses the whole rectangle, so no part of it is
        // written.
        if (!inside(c0, ow) || !inside(c1, ow) || !inside(r0, oh) || !inside(r1, oh))
        {
            log()->error("Terrain::paintDynamicObstacle() - leaking all over the map");
            return;
        }
        if (cells == nullptr)
            return;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (paint)
                    cells->addMovingObstacleCell(c, r, MovingObstacleHeight);
                else
                    cells->removeMovingObstacleCell(c, r, MovingObstacleHeight);
        return;
    }
    // The added quarter turn makes s the cosine of yaw and c its negative sine. At yaw 0 the
    // corners therefore stay where they are.
    const float a = yaw + 1.5707982f, s = std::sin(a), c = std::cos(a);
    const float corners[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    float turned[4][2];
    bool leaking = false;
    for (int k = 0; k < 4; ++k)
    {
        const float x = corners[k][0], z = corners[k][1];
        // Turned in world units and scaled to cells afterwards; the other order would skew the box
        // where the two axes have different cell sizes.
        turned[k][0] = (x * s - z * c) * kx + float(cx);
        turned[k][1] = (x * c + z * s) * kz + float(cy);
        // Written as a negated "inside" test so that a coordinate that is not a number also counts
        // as outside.
        if (!(turned[k][0] > 0 && turned[k][0] < float(ow) && turned[k][1] > 0 && turned[k][1] < float(oh)))
        {
            log()->error("Terrain::paintDynamicObstacle() - leaking all over the map");
            leaking = true;
        }
    }
    // All four corners are checked before the first cell is written, so a box is painted whole or
    // not at all.
    if (leaking || cells == nullptr)
        return;
    // A, B, D then D, C, B.
    fillObstacleTriangle(*cells, turned[0][0], turned[0][1], turned[1][0], turned[1][1], turned[3][0], turned[3][1],
                         paint);
    fillObstacleTriangle(*cells, turned[3][0], turned[3][1], turned[2][0], turned[2][1], turned[1][0], turned[1][1],
                         paint);
}

} // namespace game
