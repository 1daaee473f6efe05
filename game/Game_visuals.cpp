// A unit's look from its part tree: the unit type's bone model is the unit's
// visual object and every part's model is combined into it at a bone or a
// helper; the same tree taken off again; ghost units for the shadow players.
#include "game/Game.h"

#include "core/Logger.h"
#include "game/GameRandom.h"
#include "items/Part.h"
#include "items/Bullet.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "scripting/GameScriptData.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitSpawner.h"
#include "units/UnitType.h"
#include "visual/models/Animator.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <unordered_set>

namespace game
{

namespace
{
// Where a part's model goes in its unit's model, from the slot it sits in.
struct Attachment
{
    // At most one of bone and helper is set by attachmentOf(). Both stay null for a slot position
    // it has no place for, and combine() is then called with neither.
    const char *bone = nullptr;
    const char *helper = nullptr;
    // Selects the part type's mirror model instead of its normal one, which attachmentOf() asks
    // for on the right arm, the right leg and a weapon held by the right arm.
    bool mirrored = false;
};

// The slot position the parent's type gives the slot holding the part; -1
// for the root part or a part its parent does not hold.
int slotPositionOf(const Part *part)
{
    const Part *parent = part->getParent();
    if (parent == nullptr || parent->getType() == nullptr)
        return -1;
    // A slot index is not a position: the index says where the parent holds the part, and the
    // parent's type maps it to the position that attachmentOf() switches on. An index at or past
    // the type's slot amount has no position, so it yields -1 even though the part is held there.
    for (int slot = 0; slot < PART_SUB_SLOTS; ++slot)
        if (parent->getSubPart(slot) == part)
            return slot < parent->getType()->getSlotAmount() ? parent->getType()->getSlotPosition(slot) : -1;
    return -1;
}

Attachment attachmentOf(const Part *part)
{
    // Having no parent is what marks a root here, so a part that is not yet linked to a parent is
    // also placed at the torso.
    if (part->getParent() == nullptr)
        return {"Torso", nullptr, false};
    const int position = slotPositionOf(part);
    switch (position)
    {
    case 1:
        return {"Head", nullptr, false};
    case 2:
        return {"LeftArm", nullptr, false};
    case 3:
        return {"RightArm", nullptr, true};
    case 8:
        return {"LeftLeg", nullptr, false};
    case 9:
        return {"RightLeg", nullptr, true};
    case 12:
    case 16:
    case 17:
    {
        // The same weapon position lands in different places depending on what holds the weapon,
        // so the parent's own position is looked up first. A weapon at position 17 of the part at
        // position 2 goes to the left arm helper, while at position 17 of the root, whose own
        // position is -1, it goes to the back. Position 12 directly on the root gets no place.
        const Part *parent = part->getParent();
        const int parentPosition = slotPositionOf(parent);
        if (parentPosition == 2)
            return {nullptr, "HELPER_BONE_WeaponArmLeft", false};
        if (parentPosition == 3)
            return {nullptr, "HELPER_BONE_WeaponArmRight", true};
        if (parent->getParent() == nullptr && position == 17)
            return {nullptr, "HELPER_BONE_WeaponBack", false};
        if (parent->getParent() == nullptr && position == 16)
            return {nullptr, "HELPER_BONE_Weapon", false};
        return {};
    }
    default:
        return {};
    }
}

// The effect flag the unit's effect layer type starts again with.
unsigned int effectLayerFlag(int type)
{
    // A result of 0 means there is no effect to start, and the caller then skips both effect
    // calls. The flags are not a plain shift of the type: 6 gives 0x800 but 7 gives 0x2000.
    switch (type)
    {
    case 2:
        return 0x80;
    case 3:
        return 0x100;
    case 4:
        return 0x200;
    case 5:
        return 0x400;
    case 6:
        return 0x800;
    case 7:
        return 0x2000;
    case 8:
        return 0x4000;
    default:
        return 0;
    }
}

// A weapon part of a unit that has a weapon selected (or is driven
// directly) shows only as the selected weapon, when that is visible.
bool showsWeaponPart(const Unit &unit, const Part *part)
{
    if (!isPartTypeKindOf(part->getType(), "Weap"))
        return true;
    const int selected = unit.getSelectedWeapon();
    // With nothing selected, a unit that is not directly controlled shows all its weapon parts,
    // and a directly controlled one shows none.
    if (selected < 0 && !unit.isDirectControl())
        return true;
    if (selected < 0)
        return false;
    const Weapon *weapon = unit.getWeaponType(selected);
    // The match is by part type, not by part, so two weapon parts of the selected type are both
    // shown.
    return weapon != nullptr && static_cast<const PartType *>(weapon) == part->getType() &&
           unit.isWeaponVisible(selected);
}
} // namespace

VisualObjectModelStorage *Game::getModelStorage()
{
    // Created on first use and owned by the game; callers borrow the pointer and must not delete
    // it.
    if (!modelStorage)
        modelStorage = std::make_unique<VisualObjectModelStorage>();
    return modelStorage.get();
}

// Builds the unit's bone object first when given the root, then combines this part's model into it
// and recurses into the sub parts. The unit-wide finish at the end runs for the root alone. With
// keepBones the existing bone object is reused, so one must already be there.
void Game::createVisualForParts(Unit *unit, Part *part, bool keepBones)
{
    Logger *log = Logger::getInstance();
    if (unit == nullptr)
        return;
    if (keepBones && unit->getVisualObject() == nullptr)
    {
        log->error("Game::createVisualForParts - Unit has null visual object when keepBones parameter given.");
        return;
    }
    // A null part also gets in here when the unit has no root, which is how a unit without parts
    // reaches the error below and is deactivated.
    if (part == unit->getRootPart() && !keepBones)
    {
        delete unit->getVisualObject();
        unit->setVisualObject(nullptr);
        Part *root = unit->getRootPart();
        if (root == nullptr)
        {
            log->error("Game::createVisualForParts - Root part of unit is null.");
            log->debug("Attempting to deactivate unit.");
            unit->setActive(false);
            return;
        }
        // The root part type's bones file takes precedence over the one named by the unit type.
        const UnitType *type = unit->getUnitType();
        const char *bones = type != nullptr ? partTextOrNull(type->getValues().bones) : nullptr;
        if (root->getType() != nullptr && root->getType()->getBonesFilename() != nullptr)
            bones = root->getType()->getBonesFilename();
        if (bones == nullptr)
            log->debug("Game::createVisualForParts - No bones defined for unit.");
        VisualObject *visual = getModelStorage()->getVisualObjectModel(bones)->getNewObjectInstance();
        if (visual != nullptr)
        {
            unit->setVisualObject(visual);
            visual->setInScene(true);
            visual->setCollisionCheck(false);
            // Unit types give no visibility range and the engine draws every
            // model in view, so none is set.
            if (type != nullptr)
            {
                const auto &v = type->getValues();
                // The remainder shifted by 100 and divided by 100 turns the draw into a factor for
                // randomscale. With scale 1.0, randomscale 0.1 and a draw of 150, the factor is
                // 0.5 and the scale becomes 1.05.
                const float s = v.scale + v.randomscale * (static_cast<float>(getGameRandom().nextInt() % 201 - 100) / 100.0f);
                if (s != 1.0f)
                    visual->setScale(Vector3(s, s, s));
                visual->setPositionInterpolationAmount(v.positioninterpolation);
                visual->setPositionInterpolationThreshold(0.2f);
                visual->setRotationInterpolationAmount(v.rotationinterpolation);
                visual->setRotationInterpolationThreshold(95.0f);
            }
            // Position and rotation are set to the values the unit already has, after the new
            // visual is attached, so that the setters run with it in place.
            unit->setPosition(unit->getPosition());
            const Vector3 r = unit->getRotation();
            unit->setRotation(r.x, r.y, r.z);
        }
    }
    if (part == nullptr)
        return;

    // The part owns its visual, so the old one is deleted and the pointer cleared before a new one
    // is made. A part that ends up with no model file is left with null, not a dangling pointer.
    delete part->getVisual();
    part->setVisual(nullptr);
    const PartType *type = part->getType();
    if (type != nullptr && (type->getModelName() != nullptr || type->getMirrorModelName() != nullptr))
    {
        const Attachment at = attachmentOf(part);
        // No fallback exists between the two names: a part in a mirrored place whose type has just
        // a normal model gets no visual.
        const char *file = at.mirrored ? type->getMirrorModelName() : type->getModelName();
        if (part == unit->getRootPart() && !unit->getRootPartModelName().empty())
            file = unit->getRootPartModelName().c_str();
        if (file != nullptr)
        {
            VisualObject *visual = getModelStorage()->getVisualObjectModel(file)->getNewObjectInstance();
            // The visual is stored in the part even when it is not combined, so a hidden weapon
            // still has one and deleteVisualOfParts() frees it like the others.
            part->setVisual(visual);
            if (visual != nullptr && unit->getVisualObject() != nullptr && showsWeaponPart(*unit, part))
                unit->getVisualObject()->combine(visual, at.bone, at.helper);
        }
    }

    // Guards against two slots of this part holding the same sub part, or a slot holding the part
    // itself, which would build it twice or recurse without end.
    std::unordered_set<const Part *> seen{part};
    for (int slot = 0; slot < PART_SUB_SLOTS; ++slot)
        if (Part *sub = part->getSubPart(slot); sub != nullptr && seen.insert(sub).second)
            createVisualForParts(unit, sub, false);

    // The recursion has combined all sub parts by now, so the animation, effect and radius steps
    // below work on the complete model. A call for a sub part ends here.
    if (part != unit->getRootPart() || unit->getVisualObject() == nullptr)
        return;
    VisualObject *visual = unit->getVisualObject();
    if (unit->getAnimation() != 0 && Animator::isInitialized())
        Animator::setAnimation(unit, 0, unit->getAnimation(), false, 0, true, true);
    if (unit->getEffectLayerDuration() > 0)
        if (const unsigned int flag = effectLayerFlag(unit->getEffectLayerType()))
        {
            visual->setEffect(flag);
            // The layer's remaining duration is scaled by 15 for the visual: a duration of 10
            // gives an effect time of 150.
            visual->setEffectTime(unit->getEffectLayerDuration() * 15);
        }
    // A unit has one effect layer; the effect 0x1000 of a second counter
    // never runs.
    unit->setLastLightingPosition(Vector3(-999999.0f, -999999.0f, -999999.0f));
    unit->applyHitCheck();
    // A kept bone object still has its visibility; a newly made one must be given the unit's
    // current fade.
    if (!keepBones)
        visual->setVisibilityFactor(unit->getCurrentVisibilityFade());
    if (UnitList *units = getUnitList())
        units->updateUnitRadius(unit);
}

void Game::deleteVisualOfParts(Unit *unit, Part *part, bool keepBones)
{
    if (unit == nullptr)
        return;
    if (part != nullptr)
    {
        std::vector<Part *> parts{part};
        std::unordered_set<const Part *> seen{part};
        // The list grows while it is walked, so it is indexed rather than iterated: push_back may
        // reallocate and would invalidate iterators. The whole tree is gathered before the first
        // visual is deleted.
        for (size_t i = 0; i < parts.size(); ++i)
            for (int slot = 0; slot < PART_SUB_SLOTS; ++slot)
                if (Part *sub = parts[i]->getSubPart(slot); sub != nullptr && seen.insert(sub).second)
                    parts.push_back(sub);
        for (Part *each : parts)
        {
            delete each->getVisual();
            each->setVisual(nullptr);
        }
    }
    // The bone object itself survives, which createVisualForParts() requires when it is called
    // with keepBones. The clearing covers the whole object, whichever part was passed.
    if (keepBones)
    {
        if (VisualObject *visual = unit->getVisualObject())
        {
            visual->clearObjects();
            visual->clearEffects();
        }
    }
    else if (part == unit->getRootPart())
    {
        // Without keepBones, the unit's visual goes only together with the root; taking off a sub
        // part leaves it in place.
        delete unit->getVisualObject();
        unit->setVisualObject(nullptr);
    }
}

void Game::rebuildVisualForParts(Unit *unit, Part *part, bool keepBones)
{
    if (unit == nullptr)
        return;
    const bool hadVisual = unit->getVisualObject() != nullptr;
    // Copied before the delete, because the visual's own position can differ from the unit's while
    // it interpolates. Putting it back afterwards keeps the rebuilt model from jumping.
    const Vector3 at = hadVisual ? unit->getVisualObject()->getPosition() : unit->getPosition();
    deleteVisualOfParts(unit, part, keepBones);
    createVisualForParts(unit, part, keepBones);
    if (hadVisual && unit->getVisualObject() != nullptr)
        unit->getVisualObject()->setPosition(at);
}

void Game::detachParts(Unit *unit, Part *part)
{
    detachOrDeleteParts(unit, part, false);
}

void Game::deletePartTree(Unit *unit, Part *part)
{
    detachOrDeleteParts(unit, part, true);
}

// Takes a part and everything below it off the unit. Each part is handled singly, so a detached
// assembly reaches storage as separate parts, not as a tree.
void Game::detachOrDeleteParts(Unit *unit, Part *part, bool deleteAll)
{
    if (part == nullptr)
        return;
    // Sub parts first, each once however the slots point.
    std::vector<Part *> order;
    std::unordered_set<const Part *> seen{part};
    std::vector<Part *> stack{part};
    while (!stack.empty())
    {
        Part *p = stack.back();
        stack.pop_back();
        order.push_back(p);
        for (int slot = 0; slot < PART_SUB_SLOTS; ++slot)
            if (Part *sub = p->getSubPart(slot); sub != nullptr && seen.insert(sub).second)
                stack.push_back(sub);
    }
    // A part enters the order before its sub parts, so walking backwards handles children first,
    // while their parent is still there to have its slot cleared. For A holding B and C, with D
    // under B, the order is A, C, B, D and the work goes D, B, C, A.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        Part *p = *it;
        delete p->getVisual();
        p->setVisual(nullptr);
        if (Part *parent = p->getParent())
        {
            // All slots are checked without stopping at the first match, so a part held twice
            // leaves no pointer behind in its parent.
            for (int slot = 0; slot < PART_SUB_SLOTS; ++slot)
                if (parent->getSubPart(slot) == p)
                    parent->setSubPart(slot, nullptr);
        }
        else if (unit != nullptr && unit->getRootPart() == p)
        {
            unit->setRootPart(nullptr);
        }
        // Storage needs all four conditions: no forced deletion, no delete-on-detach flag, the
        // local player as owner and an existing part list. Any other part is destroyed.
        if (!deleteAll && !p->isDeleteOnDetach() && p->getOwner() == localPlayer && partList)
        {
            // The player keeps it in storage.
            partList->removePart(p);
            partList->addPart(p);
        }
        else
        {
            if (partList)
                partList->removePart(p);
            // Script data must drop the part before it is queued for deletion, or scripts could
            // reach it after it is gone.
            GameScriptData::forgetPartEverywhere(p);
            // A projectile's hit or a script may still hold it (a hit chain
            // that re-equips or retires the unit it hit).
            deleteAtSafePoint(p);
        }
    }
}

void Game::detachFlaggedParts(Unit *unit, Part *part)
{
    if (part == nullptr)
        return;
    // The search stops at a flagged part because detachParts() takes its whole subtree. If a
    // flagged arm holds an unflagged gun of the local player, the arm is deleted and the gun goes
    // to storage.
    if (part->isDeleteOnDetach())
    {
        detachParts(unit, part);
        return;
    }
    for (int slot = 0; slot < PART_SUB_SLOTS; ++slot)
        if (Part *sub = part->getSubPart(slot); sub != nullptr && sub != part)
            detachFlaggedParts(unit, sub);
}

// A steered unit's ghost runs ahead where it is heading (or stops with it);
// any other's heads for its unit's destination. The unit's own footprint is
// off meanwhile, so that it does not block the ghost's route.
void Game::sendGhostAfter(Unit &ghost, Unit &unit)
{
    UnitActor *actor = getUnitActorForUnit(&ghost);
    if (actor == nullptr)
        return;
    UnitActor *unitActor = getUnitActorForUnit(&unit);
    // Must be paired with the addUnitObstacle() at the end; an early return between the two would
    // leave the unit without its footprint.
    if (unitActor != nullptr)
        unitActor->removeUnitObstacle(unit);
    if (unit.isDirectControl())
    {
        const Vector3 &velocity = unit.getVelocity();
        // A squared length of 0.0001 is a speed of 0.01; below that the unit counts as standing,
        // and a near-zero vector is not normalized.
        if (velocity.getLengthSquared() > 0.0001f)
        {
            const Vector3 heading = velocity.getNormalized();
            // When no path is found to the far point, a nearer one on the same heading is tried.
            // For a unit at x 10 heading along +x, that is x 18 and then x 15.
            if (!actor->setPathTo(ghost, unit.getPosition() + heading * 8.0f))
                actor->setPathTo(ghost, unit.getPosition() + heading * 5.0f);
        }
        else
            actor->stopUnit(ghost);
    }
    else
        actor->setPathTo(ghost, unit.getFinalDestination());
    if (unitActor != nullptr)
        unitActor->addUnitObstacle(unit);
}

Unit *Game::createGhostUnit(Unit *unit)
{
    if (unit == nullptr || unit->isGhost() || unit->getUnitType() == nullptr || !unitList)
        return nullptr;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            // Players 2 and 3 shadow 0 and 1: ghosts are hostile among themselves just as their
            // originals are, while both directions between a real player and a shadow are cleared.
            // This is redone for each ghost, so later changes of hostility are picked up.
            setHostile(i + 2, j + 2, isHostile(i, j));
            setHostile(i, j + 2, false);
            setHostile(j + 2, i, false);
        }
    // The ghost belongs to the shadow of the unit's owner: a unit of player 1 gets a ghost of
    // player 3.
    Unit *ghost = unit->getUnitType()->newUnitInstance(unit->getOwner() + 2);
    if (ghost == nullptr)
        return nullptr;
    unitList->addUnit(ghost);
    ghost->setActive(false);
    ghost->setGhost(true);
    if (Part *oldRoot = unit->getRootPart(); oldRoot != nullptr && oldRoot->getType() != nullptr)
    {
        // Parts are made new from their types rather than shared, since a part has a single owner
        // and parent. The root and the sub parts in its own slots are made; a type that yields no
        // part leaves the slot empty.
        Part *root = oldRoot->getType()->createPart();
        if (root != nullptr)
        {
            root->setOwner(ghost->getOwner());
            ghost->setRootPart(root);
            for (int slot = 0; slot < PART_SUB_SLOTS; ++slot)
                if (Part *sub = oldRoot->getSubPart(slot); sub != nullptr && sub->getType() != nullptr)
                    if (Part *made = sub->getType()->createPart())
                    {
                        made->setOwner(ghost->getOwner());
                        root->setSubPart(slot, made);
                    }
        }
    }
    if (unit->hasSpawnCoordinates())
        ghost->setSpawnCoordinates(unit->getSpawnCoordinates());
    ghost->setScript(unit->getScript());
    // Parts, spawn coordinates and script are set before spawning so that the spawner finds them.
    // Health, position, velocity and rotation are set after it, so the unit's current place wins
    // over the spawn point.
    UnitSpawner::spawnUnit(*this, *ghost);
    if (UnitLevelAI *ai = ghost->getUnitLevelAI())
    {
        // The ghost continues from the unit's main script; if the unit has no level AI to copy
        // from, the ghost's own script is ended instead.
        if (const UnitLevelAI *source = unit->getUnitLevelAI())
            ai->copyMainScriptFrom(*source);
        else
            ai->terminateMainScript();
    }
    ghost->setDestroyed(false);
    // The ghost starts at its full health, not at the unit's current health.
    ghost->setHP(ghost->getMaxHP());
    ghost->setPosition(unit->getPosition());
    ghost->setVelocity(unit->getVelocity());
    const Vector3 r = unit->getRotation();
    ghost->setRotation(r.x, r.y, r.z);
    const int selected = unit->getSelectedWeapon();
    // The selection is carried over only if the ghost has a weapon at that index too, since its
    // parts may differ from the unit's.
    if (selected >= 0 && ghost->getWeaponType(selected) != nullptr)
        ghost->setSelectedWeapon(selected);
    sendGhostAfter(*ghost, *unit);
    for (int i = 0; i < unit->getVariables().getCount(); ++i)
        ghost->getVariables().setValue(i, unit->getVariables().getValue(i));
    return ghost;
}

} // namespace game
