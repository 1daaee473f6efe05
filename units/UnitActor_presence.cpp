// A unit's place among others: put on a free spot near a wanted position,
// whether it stands close enough in front of another to execute it, and the
// nearest-first execute walk.
#include "core/MathUtils.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "game/GameScene.h"
#include "items/Bullet.h"
#include "items/PartType.h"
#include "terrain/AreaMap.h"
#include "units/UnitCombat.h"
#include "units/UnitControls.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "core/Timer.h"
#include "platform/engine/IVrell3D_Model.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game
{

namespace
{
constexpr float DEG = 3.14159265f / 180.0f;
// Shared by the whole file, not held per actor. setReferencePoint must fill it before a sort with
// isCloserToReference, and it must not change while that sort runs.
Vector3 referencePoint;

// The distance becomes a whole number, so units whose distances give the same number count as
// equal, and std::sort may leave them in either order.
int distanceToReference(const Unit &unit)
{
    const Vector3 d = unit.getPosition() - referencePoint;
    return saturatedInt(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
}
} // namespace

// [SECTION] Footsteps, breath, squashing

bool UnitActor::isNearLocalPlayer(const Unit &unit) const
{
    // Without a control input or a first-person unit for the local player the answer is false,
    // which silences both footsteps and breath.
    IUnitControlInput *input = getUnitControlInput();
    const Unit *player = input != nullptr ? input->getFirstPersonUnit(world->getLocalPlayer()) : nullptr;
    return player != nullptr && isWithinRadius(player->getPosition(), unit.getPosition().x, unit.getPosition().z, 30.0f);
}

// Effect and sound run on separate timers, so one step may give both, or just the one whose
// timeout has passed.
void UnitActor::actFootsteps(Unit &unit)
{
    const UnitType *type = unit.getUnitType();
    if (!type->hasWalkOnMaterialData() || !isNearLocalPlayer(unit))
        return;
    const UnitTypeValues &v = type->getValues();
    const int tick = world->getTick();
    // A tick counts as 15 time units. With a timeout of 300, 20 ticks give 300 and are not enough;
    // the effect is due from tick 21 on.
    const bool effectDue = v.walkonmaterial_particleeffecttimeout < (tick - footstepEffectTick) * 15;
    const bool soundDue = v.walkonmaterial_soundeffecttimeout < (tick - footstepSoundTick) * 15;
    if (!effectDue && !soundDue)
        return;
    std::string bone;
    // Asked only once a timer is due, because the call marks the step as taken. Asked earlier, it
    // would use up steps that could not be shown or heard.
    if (!takeFootstepMarker(unit, bone))
        return;
    const GameMap *map = world->getMap();
    const Vector3 &p = unit.getPosition();
    const WalkOnMaterial *material = nullptr;
    if (map != nullptr && map->isInsideScaledBounds(p.x, p.z))
    {
        const int col = map->scaledToObstacleX(p.x), row = map->scaledToObstacleY(p.z);
        const AreaMap *area = map->getAreaMap();
        const int slot = area != nullptr ? area->getMaskedValue(col, row, 15) : 0;
        material = type->getWalkOnMaterial(GameScene::getTerrainMaterialForPaletteSlot(slot));
    }
    if (effectDue)
    {
        // The timer restarts even if the ground has no material or effect, so the next attempt
        // waits out the full timeout again.
        footstepEffectTick = tick;
        if (material != nullptr && !material->particleEffect.empty())
        {
            if (!world->hasVisualEffect(material->particleEffect.c_str()))
                Logger::getInstance()->error(
                    "UnitType::actWalk - No walk on material visual effect with given name found.");
            else
            {
                Vector3 at = p;
                if (!bone.empty())
                {
                    const std::string helper = "HELPER_BONE_" + bone;
                    VisualObject *visual = unit.getVisualObject();
                    if (visual == nullptr || !getModelHelperPosition(visual->getVisualObjectModel(), helper.c_str(), at))
                    {
                        Logger::getInstance()->warning("UnitType::actWalk - No such bone helper for footstep");
                        Logger::getInstance()->warning(helper.c_str());
                        // A failed lookup falls back to the unit's own position, so the effect
                        // still appears, only not at the foot.
                        at = p;
                    }
                }
                world->createUnitEffect(unit, material->particleEffect.c_str(), at, unit.getRotation(), 0, 33);
            }
        }
    }
    if (soundDue)
    {
        footstepSoundTick = tick;
        if (material != nullptr && !material->sounds.empty())
        {
            // Clearing the sign bit keeps the remainder from being negative, so the index stays
            // within the list. The check for an empty list above also prevents a division by zero.
            const int pick = (world->nextRandom() & 0x7fffffff) % int(material->sounds.size());
            const WalkOnMaterialSound &sound = material->sounds[size_t(pick)];
            world->playSound(sound.soundEffect.c_str(), p, sound.soundVolume, float(sound.soundRange), 10);
        }
    }
}

// True means a step may be shown now: either a marker fired, or no marker belongs to the playing
// animation and the timeouts alone set the pace. In the second case the bone stays empty. False
// means the animation has markers but none is due.
bool UnitActor::takeFootstepMarker(Unit &unit, std::string &bone)
{
    std::vector<FootstepRecord> &markers = unit.getFootstepMarkers();
    const AnimationSet *set = unit.getAnimationSet();
    VisualObject *visual = unit.getVisualObject();
    IVrell3D_Model *model = visual != nullptr ? visual->getVisualObjectModel() : nullptr;
    if (markers.empty() || set == nullptr || model == nullptr)
        return true;
    const int playing = unit.getAnimation();
    IVrell3D_Animation *animation = Animator::getLoadedAnimation(playing);
    // If the animation is not loaded, the time of -1 lies outside every window that starts at 0 or
    // later.
    const int time = animation != nullptr ? model->getAnimationTime(animation) : -1;
    const int now = Timer::getTime();
    // A factor of zero or less is replaced by 1, since the window length is divided by it below.
    const float speed = unit.getAnimationSpeedFactor() > 0.0f ? unit.getAnimationSpeedFactor() : 1.0f;
    bool belongs = false, fired = false;
    for (FootstepRecord &marker : markers)
    {
        if (set->getAnimationFileNumber(marker.animation) != playing)
            continue;
        belongs = true;
        // A step at most once a window, and only inside it.
        if (float(marker.timeMax - marker.timeMin) / speed + float(marker.state) < float(now) &&
            time > marker.timeMin && time < marker.timeMax)
        {
            // The state keeps the time of the last firing. A window from 200 to 400 at speed 2
            // lasts 100, so the marker stays shut until more than 100 has passed since then. If
            // several markers fire in one call, each is marked and the last one's bone is used.
            marker.state = now;
            bone = marker.helperBone;
            fired = true;
        }
    }
    return fired || !belongs;
}

void UnitActor::actOutdoorBreathingSteam(Unit &unit)
{
    const UnitType *type = unit.getUnitType();
    if (type->getValues().breathingparticleeffect.empty() || !isNearLocalPlayer(unit))
        return;
    const int tick = world->getTick();
    if (type->getValues().breathingparticleeffecttimeout >= (tick - breathTick) * 15)
        return;
    const GameMap *map = world->getMap();
    const Vector3 &p = unit.getPosition();
    // A cell with area bit 16 gives no steam. The timer is left alone here, so the check repeats
    // on the next call and steam can appear as soon as the unit leaves such cells.
    if (map->isAreaAnySet(map->scaledToObstacleX(p.x), map->scaledToObstacleY(p.z), 16))
        return;
    // Restarted before the lookups below, so a missing helper or effect is logged once per timeout
    // and not on every call.
    breathTick = tick;
    Vector3 mouth;
    VisualObject *visual = unit.getVisualObject();
    if (visual == nullptr || !getModelHelperPosition(visual->getVisualObjectModel(), "HELPER_BONE_Mouth", mouth))
    {
        Logger::getInstance()->warning("UnitActor::actOutdoorBreathingSteam - Could not find a helper to put the "
                                       "particle breath animation onto.");
        return;
    }
    const char *steam = type->getValues().breathingparticleeffect.c_str();
    if (!world->hasVisualEffect(steam))
    {
        Logger::getInstance()->error(
            "UnitType::actOutdoorBreathingSteam - No particle effect with given name found.");
        return;
    }
    world->createUnitEffect(unit, steam, mouth, unit.getRotation(), 0, 33);
}

// Checks the first-person unit of each of the four players against this unit. Several players can
// squash it in one call, while a missing or unsuitable bullet type ends the loop, as the lookup is
// the same for all of them.
void UnitActor::actSquashable(Unit &unit)
{
    IUnitControlInput *input = getUnitControlInput();
    if (input == nullptr)
        return;
    for (int player = 0; player < 4; player++)
    {
        Unit *p = input->getFirstPersonUnit(player);
        if (p == nullptr || p == &unit || !p->isActive() || p->isDestroyed())
            continue;
        const Vector3 &pv = p->getVelocity();
        // Only movement along the ground counts; a player standing still or moving straight up or
        // down squashes nothing.
        if (std::fabs(pv.x) <= 0.001f && std::fabs(pv.z) <= 0.001f)
            continue;
        const Vector3 d = p->getPosition() - unit.getPosition();
        // 0.16 is 0.4 squared, so the two positions must be less than 0.4 apart, height included.
        if (d.x * d.x + d.y * d.y + d.z * d.z >= 0.16f)
            continue;
        PartType *type = getPartTypeById(partTypeIdFromString("B_Squash"));
        if (type == nullptr)
        {
            Logger::getInstance()->warning("UnitActor::actSquashable - B_Squash bullet type not found.");
            return;
        }
        Bullet *bullet = dynamic_cast<Bullet *>(type);
        if (bullet == nullptr)
        {
            Logger::getInstance()->warning("UnitActor::actSquashable - B_Squash part is not of bullet type.");
            return;
        }
        if (IUnitCombatServices *services = getUnitCombatServices())
            services->squashUnit(*p, unit, bullet);
    }
}

// Tries the wanted point first, then random points around it, up to 1000 tries in all. On failure
// it returns false and the unit keeps its old position.
bool UnitActor::placeUnitOnFreePosition(Unit &unit, const Vector3 &wanted)
{
    const GameMap *map = world->getMap();
    // The unit's own obstacle has to go first, or it could block the spot it already stands on. It
    // is put back at the end whether or not a place was found.
    removeUnitObstacle(unit);
    bool found = false;
    Vector3 place = wanted;
    // A unit without collision check takes the wanted point as it is, neither clamped to the map
    // nor tested.
    if (!unit.isCollisionCheck())
        found = true;
    else
    {
        Vector3 candidate = wanted;
        for (int i = 0; i < 1000 && !found; i++)
        {
            float x = candidate.x, z = candidate.z;
            map->clampToInnerBounds(x, z);
            if (!world->isBlockedAtHeight(x, z, 0.0f))
            {
                place = Vector3(x, 0.0f, z);
                found = true;
                break;
            }
            // The search widens by half a unit every 100 tries.
            const int ring = i / 100;
            // In ring 0, m is 51, so the remainder 0 to 50 less 25, divided by 50, gives offsets
            // from -0.5 to 0.5. In ring 1, 0 to 101 less 50 gives -1 to 1.02.
            const int m = ring * 51 + 51;
            const int r1 = world->nextRandom() & 0x7fffffff, r2 = world->nextRandom() & 0x7fffffff;
            candidate.x = wanted.x + float(r1 % m - ring * 25 - 25) / 50.0f;
            candidate.z = wanted.z + float(r2 % m - ring * 25 - 25) / 50.0f;
        }
    }
    if (found)
    {
        // The search works at height 0; the real height comes from the map only once the place is
        // settled.
        place.y = map->getScaledHeightAt(place.x, place.z);
        unit.setPosition(place);
    }
    addUnitObstacle(unit);
    return found;
}

// The test is not symmetric: the unit sets the point measured from, while the other unit's type
// sets the allowed distance. The other one must also have an active level AI.
bool UnitActor::isInExecuteReach(const Unit &unit, const Unit &other)
{
    if (&other == &unit || !other.isActive())
        return false;
    const UnitLevelAI *ai = other.getUnitLevelAI();
    if (ai == nullptr || !ai->isActive())
        return false;
    const bool door = unit.getUnitType() != nullptr && unit.getUnitType()->getValues().doorexecute;
    const bool otherDoor = other.getUnitType() != nullptr && other.getUnitType()->getValues().doorexecute;
    const Vector3 reference = door ? unit.getSpawnCoordinates() : unit.getPosition();
    const float h = unit.getRotation().y * DEG;
    // The point lies one unit from the reference, against the sine and cosine of the rotation. At
    // rotation 0 that is z - 1.
    const Vector3 reach(reference.x - std::sin(h), reference.y, reference.z - std::cos(h));
    const Vector3 target = otherDoor ? other.getSpawnCoordinates() : other.getPosition();
    const Vector3 d = target - reach;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    // The limits are squares: 2.3 for a target with doorexecute and 1.8 otherwise, measured in all
    // three dimensions.
    return squared < (otherDoor ? 5.29f : 3.2399998f);
}

// Height is ignored, and a point exactly on the radius counts as outside.
bool UnitActor::isWithinRadius(const Vector3 &a, float x, float z, float r)
{
    const float dx = a.x - x, dz = a.z - z;
    return dx * dx + dz * dz < r * r;
}

void UnitActor::setReferencePoint(const Vector3 &point) { referencePoint = point; }

bool UnitActor::isCloserToReference(const Unit *a, const Unit *b)
{
    return distanceToReference(*a) < distanceToReference(*b);
}

// Offers the units in reach to the callback, nearest first, and stops at the first one it accepts.
// A refusal moves on to the next.
bool UnitActor::executeNearestUnit(Unit &unit, const std::function<bool(Unit &other)> &execute)
{
    UnitList *list = world->getUnits();
    if (list == nullptr)
        return false;
    // The walk uses its own list of pointers, so sorting leaves the world's list in its order.
    std::vector<Unit *> units;
    LinkedListSnapshotIterator it(list->getAllUnits());
    while (it.hasNext())
        units.push_back(static_cast<Unit *>(it.next()));
    // Sorting goes by current positions, whereas the reach test may use spawn coordinates, so the
    // order is not exactly that of the reach distances.
    setReferencePoint(unit.getPosition());
    std::sort(units.begin(), units.end(), isCloserToReference);
    for (Unit *other : units)
        if (isInExecuteReach(unit, *other) && execute(*other))
            return true;
    return false;
}

} // namespace game
