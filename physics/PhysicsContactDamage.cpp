// Contact damage: which sides of a hard contact take damage, and how much.
#include "physics/PhysicsContactDamage.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "game/GameExplosionEvents.h"
#include "game/GameScene.h"
#include "game/UnifiedHandle.h"
#include "items/Bullet.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "physics/ObjectDurabilityParser.h"
#include "physics/ObjectTracker.h"
#include "physics/PhysicsObject.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"

#include <cmath>
#include <string>
#include <vector>

namespace physics
{

namespace
{

AbstractPhysicsObject *asAbstract(IPhysicsObject *object)
{
    // Gives null both for a null object and for one of another class, so isThrown and setThrown
    // need no check of their own.
    return dynamic_cast<AbstractPhysicsObject *>(object);
}

bool isThrown(IPhysicsObject *object)
{
    AbstractPhysicsObject *a = asAbstract(object);
    return a != nullptr && a->isThrown();
}

void setThrown(IPhysicsObject *object)
{
    if (AbstractPhysicsObject *a = asAbstract(object))
        a->setThrown(true);
}

} // namespace

PhysicsContactDamageManager::PhysicsContactDamageManager(game::Game *game)
    : durabilities(std::make_unique<ObjectDurabilityParser>()), game(game)
{
}

PhysicsContactDamageManager::~PhysicsContactDamageManager() = default;

void PhysicsContactDamageManager::reloadDurabilities()
{
    // The new parser is built completely before it replaces the old one.
    durabilities = std::make_unique<ObjectDurabilityParser>();
}

// Decides the damage without applying any, but it isn't free of side effects: it can mark an
// object as thrown and signal the tracker. False means there is nothing for physicsContact to do.
bool PhysicsContactDamageManager::evaluate(const PhysicsContact &contact, ContactDamageOutcome &out)
{
    IPhysicsObject *objects[2] = {contact.objectA, contact.objectB};
    float F = contact.force;
    if (objects[0] == nullptr && objects[1] == nullptr)
        return false;
    const auto &types = durabilities->getDurabilityTypes();
    // A side with no object, or with a type outside the list, keeps this very high demand and so
    // is not damaged by ordinary forces.
    float required[2] = {999999.0f, 999999.0f};
    int index[2] = {0, 0};
    for (int side = 0; side < 2; side++)
    {
        if (objects[side] == nullptr)
            continue;
        index[side] = objects[side]->getDurabilityType();
        if (index[side] >= 0 && size_t(index[side]) < types.size())
            required[side] = types[size_t(index[side])].requiredForce;
    }
    // A missing object counts as type 0 here, so a contact is dropped when neither side names
    // another type.
    if (index[0] == 0 && index[1] == 0)
        return false;
    const float minimum = durabilities->getMinimumRequiredForce();

    // A thrown object passes its throw on to what it strikes.
    if (objects[0] != nullptr && objects[0]->isSyncEnabled() && isThrown(objects[0]) &&
        objects[1] != nullptr && objects[1]->isSyncEnabled())
        setThrown(objects[1]);
    else if (objects[1] != nullptr && objects[1]->isSyncEnabled() && isThrown(objects[1]) &&
             objects[0] != nullptr && objects[0]->isSyncEnabled())
        setThrown(objects[0]);

    // The throw has been passed on by now, so a unit struck by a thrown object already counts as
    // thrown in this loop. Moving the loop above that step would miss it.
    bool unitThrown = false;
    game::Unit *unit = nullptr;
    for (int side = 0; side < 2; side++)
    {
        out.owner[side] = resolveContactOwner(game, objects[side]);
        if (objects[side] == nullptr || out.owner[side].unit == nullptr)
            continue;
        // When both sides belong to units, the second one is kept as the unit side.
        out.unitSide = side;
        unit = out.owner[side].unit;
        IPhysicsObject *other = objects[1 - side];
        if (!isThrown(objects[side]))
        {
            // A unit resting against a free, unthrown object takes nothing.
            if (other != nullptr && other->isSyncEnabled() && !isThrown(other))
                F = 0.0f;
        }
        else if (unit->getHP() > 0)
        {
            // A thrown unit counts only while it has hit points left. It is then handled further
            // down even if its damaged flag is not set.
            out.thrownUnitSide = side;
            unitThrown = true;
        }
    }
    if (out.unitSide >= 0)
    {
        const ContactOwner &other = out.owner[1 - out.unitSide];
        // Sent for each contact between a unit and a terrain object that gets this far, even when
        // the force is too small for damage.
        if (other.terrainModel >= 0 && game != nullptr && game->getObjectTracker() != nullptr)
            game->getObjectTracker()->signalToTrackerFromTrackable(
                game::makeTerrainObjectHandle(other.terrainModel, other.terrainInstance), 1234);
    }
    out.force = F;
    // The minimum applies only to contacts without a unit; those with one go on even at zero
    // force. The negated comparison also turns away a NaN force.
    if (!(F >= minimum) && out.unitSide < 0)
        return false;

    bool allowed = true;
    for (int side = 0; side < 2; side++)
    {
        IPhysicsObject *object = objects[side];
        // Looks only at what the unit met. If that fails its test, neither side is damaged through
        // the force, including the object itself.
        if (object != nullptr && out.unitSide >= 0 && side != out.unitSide)
        {
            if (object->isSyncEnabled())
            {
                auto *o = game::GameOptionManager::getInstance();
                const float v =
                    o->getFloatOptionValue(game::OPTION_GAME_CONTACT_DAMAGE_REQUIRED_UNIT_DAMAGE_VELOCITY);
                // Squares are compared to save a root. With the option at 2, an object at speed
                // 1.5 gives 2.25 against 4 and is too slow.
                if (object->getVelocity().getLengthSquared() < v * v)
                    allowed = false;
            }
            else if (!unit->isLockedToPhysicsObject())
            {
                // Against an object without sync, damage needs the unit to be locked to its
                // physics object.
                allowed = false;
            }
        }
        if (required[side] <= F)
            out.damaged[side] = true;
    }
    if (!allowed)
        out.damaged[0] = out.damaged[1] = false;

    for (int side = 0; side < 2; side++)
    {
        // The thrown unit's side passes here even after its damaged flag was cleared above.
        if (!out.damaged[side] && side != out.thrownUnitSide)
            continue;
        if (required[side] > 0.0f || side == out.thrownUnitSide)
        {
            // Damage starts at a quarter when the force just meets the demand. With 100 required,
            // a force of 100 gives 0.25, 200 gives 1.0 and 300 gives 1.75. The factor stops at 1,
            // while a value above 1.5, reached at about 267, can mark the hit as big.
            const float t = (F / required[side] - 1.0f) * 0.75f + 0.25f;
            out.big[side] = !unitThrown && (t > 1.5f || side == out.thrownUnitSide);
            out.factor[side] = t < 1.0f ? t : 1.0f;
        }
    }
    return true;
}

void PhysicsContactDamageManager::physicsContact(const PhysicsContact &contact)
{
    ContactDamageOutcome out;
    if (!evaluate(contact, out))
        return;
    // Set only by a terrain object that really broke. If both sides break, the second one counts.
    int brokenSide = -1;
    for (int side = 0; side < 2; side++)
    {
        if (!out.damaged[side] && side != out.thrownUnitSide)
            continue;
        if (out.owner[side].unit != nullptr)
            damageUnit(contact, out, side);
        else if (out.owner[side].terrainModel >= 0 && damageTerrainObject(contact, out, side))
            brokenSide = side;
    }
    // What broke the object keeps moving through it.
    if (brokenSide >= 0)
        if (IPhysicsObject *other = brokenSide == 0 ? contact.objectB : contact.objectA)
            other->blendVelocities(0.6f, 0.2f);
}

bool PhysicsContactDamageManager::damageTerrainObject(const PhysicsContact &contact, const ContactDamageOutcome &out,
                                                      int side)
{
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    game::Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (terrain == nullptr)
        return false;
    const ContactOwner &owner = out.owner[side];
    IPhysicsObject *object = side == 0 ? contact.objectA : contact.objectB;
    // The velocity is read before the break, so the events get the motion the object had at the
    // contact.
    const Vector3 v = object != nullptr ? object->getVelocity() : Vector3();
    std::vector<game::TerrainObjectObstacleInfo> obstacles;
    std::vector<game::TerrainObjectExplosionEvent> events;
    const bool broke = terrain->breakObjectByContact(owner.terrainModel, owner.terrainInstance,
                                                     out.terrainDamage(side), obstacles, events, v,
                                                     contact.position, false, false);
    // game needs no test from here on, since a terrain could only be reached through it.
    if (broke)
    {
        if (game->getObjectTracker() != nullptr)
            game->getObjectTracker()->signalToTrackerFromTrackable(
                game::makeTerrainObjectHandle(owner.terrainModel, owner.terrainInstance), 4);
        if (game->getGameScene() != nullptr && !obstacles.empty())
            game->getGameScene()->removeTerrainObstacles(obstacles);
    }
    // Explosion events are processed whether or not the object broke; brokeNow tells the two cases
    // apart.
    game::ExplosionEventRules rules;
    rules.reporter = "PhysicsContactDamageManager::physicsContact";
    rules.contactEffects = true;
    rules.brokeNow = broke;
    rules.terrainModel = owner.terrainModel;
    rules.terrainInstance = owner.terrainInstance;
    rules.velocity = v;
    game::processExplosionEvents(*game, events, rules);
    return broke;
}

// Gives a direction for the hit when the other side is missing or stands still. It may also slow
// and turn the unit, so it should run once per hit.
Vector3 PhysicsContactDamageManager::fallbackPush(const PhysicsContact &contact, game::Unit *unit)
{
    AbstractPhysicsObject *body = unit->getPhysicsObject();
    // Copied before the body is slowed below, so the returned push keeps the full speed.
    const Vector3 own =
        unit->isLockedToPhysicsObject() && body != nullptr ? body->getVelocity() : unit->getVelocity();
    if (body == nullptr)
        return own * -1.0f;
    // Struck by something lying on the ground: pushed along its own motion.
    const game::GameMap *map = game != nullptr ? game->getGameMap() : nullptr;
    const Vector3 at = body->getPosition();
    if (contact.objectB != nullptr && map != nullptr &&
        std::fabs(contact.objectB->getPosition().y - map->getScaledHeightAt(at.x, at.z)) <= 0.05f)
        return own;
    // Else the body is slowed and the unit stood upright, turned along its
    // horizontal motion.
    const Vector3 w = body->getVelocity() * 0.25f;
    // The body keeps a quarter of its speed, so a unit at 8 goes on at 2.
    body->setVelocity(w);
    // Without horizontal motion there is no direction to face, and the rotation is left alone.
    if (w.x != 0.0f || w.z != 0.0f)
    {
        // Yaw is zero when moving along -z. Moving along +x gives atan2(w.x, 0), a quarter turn of
        // 1.5708.
        const float yaw = std::atan2(w.x, -w.z);
        const Quaternion upright(0.0f, yaw, 0.0f);
        body->setRotation(upright);
        if (VisualObject *visual = unit->getVisualObject())
            visual->setRotationQuaternion(upright);
        const Vector3 r = unit->getRotation();
        // The unit stores degrees, so 1.5708 becomes 90. Its x and z angles are kept, while the
        // body and the visual are set fully upright.
        unit->setRotation(r.x, yaw * 57.29578f, r.z);
    }
    return own * -1.0f;
}

void PhysicsContactDamageManager::damageUnit(const PhysicsContact &contact, const ContactDamageOutcome &out,
                                             int side)
{
    game::Unit *unit = out.owner[side].unit;
    // These tests, and those on the bullet type below, come before the projectile is made, so an
    // early return leaves nothing behind.
    if (game == nullptr || game->getProjectileList() == nullptr || unit->getUnitType() == nullptr)
        return;
    const game::UnitTypeValues &values = unit->getUnitType()->getValues();
    game::PartType *type = values.physicscontactdamagebullet;
    if (type == nullptr)
        return;
    // The impact type is used for a big hit or a unit that isn't locked to its physics object, and
    // only if the unit type has one. Otherwise the plain contact type stays.
    if ((out.big[side] || !unit->isLockedToPhysicsObject()) &&
        values.physicscontactimpactdamagebullet != nullptr)
        type = values.physicscontactimpactdamagebullet;
    auto *bullet = dynamic_cast<game::Bullet *>(type);
    if (bullet == nullptr)
        return;
    // May be null when there is no game UI; the projectile then has no shooter.
    game::Unit *shooter = game->getGameUI() != nullptr ? game->getGameUI()->getFirstPersonUnit(0) : nullptr;
    auto *projectile = new game::Projectile(shooter, bullet);
    game->getProjectileList()->addProjectile(projectile);

    IPhysicsObject *other = side == 0 ? contact.objectB : contact.objectA;
    Vector3 d;
    if (other != nullptr)
        d = other->getVelocity();
    // Also true when there is no other object, as d is still zero then. An exact test is enough,
    // because any real motion gives a usable direction.
    if (d.getLengthSquared() == 0.0f)
        d = fallbackPush(contact, unit);
    // The bullet type is shared: the push stays until the next contact.
    bullet->setSub("hit");
    // The fraction is cut off, so a speed of 3.9 is stored as "3" and one below 1 as "0".
    bullet->setData("push", std::to_string(int(d.getLength())).c_str());
    bullet->setSub(nullptr);
    // The path starts a tenth of d behind the contact point and ends on it. With d = (10, 0, 0) it
    // begins one unit before it on x and flies along the push.
    projectile->setPath(contact.position - d * 0.1f, contact.position, bullet->getVelocity());
    projectile->setHitUnit(unit, nullptr);
    if (game->getProjectileActor() != nullptr)
        game->getProjectileActor()->createVisualEffect(projectile, false, nullptr);
}

} // namespace physics
