// The unit commands of creation and part trees.
#include "scripting/UnitScriptingFrame.h"
#include "scripting/UnitScripting.h"
#include "scripting/UnitCommandIds.h"
#include "core/Conversion.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "game/Character.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/UnifiedHandle.h"
#include "items/Flashlight.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "script/CheckedIntValue.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/UnitMapAccess.h"
#include "terrain/GameMap.h"
#include "terrain/PathDarkness.h"
#include "terrain/Path.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitInventory.h"
#include "units/UnitLevelAI.h"
#include "units/UnitSpawner.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/VisualObject.h"
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace game
{
namespace unitcommands
{

// The visuals and weapons of an active unit after its part tree grew.
void refreshActiveUnitParts(const Frame &frame, Part *added)
{
    // The caller must pass a non-null part that already hangs in the unit's tree, because the
    // visual is rebuilt from the root part down and the new part's type is read below. addSubPart
    // meets this by calling setSubPart first.
    Unit *unit = frame.unit;
    // An inactive unit skips the visual, animation and weapon work; of the steps here just the
    // door flag at the end applies to it.
    if (unit->isActive())
    {
        if (frame.game != nullptr && unit->getRootPart() != nullptr)
            frame.game->rebuildVisualForParts(unit, unit->getRootPart(), false);
        // The stop delay is raised to at least 2 and never shortened: 0 becomes 2, while 7 stays
        // 7.
        if (unit->getStopDelay() < 2)
            unit->setStopDelay(2);
        // A unit may have no animation set, and a set may lack animation 1; in both cases the
        // current animation is left running.
        if (AnimationSet *set = unit->getAnimationSet(); set != nullptr && set->isAnimationInSet(1))
            unit->setAnimation(1);
        if (added->getType() != nullptr && added->getType()->isInheritedFrom(partTypeIdFromString("Weap")))
        {
            // The order matters: ammunition goes back to the parts before initWeapons sets up the
            // slots for the grown tree, and the second loop then reloads each slot.
            unit->returnAmmoToParts();
            unit->initWeapons();
            for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
            {
                // There is no break, so the last throwable slot wins: with throwables in slots 1
                // and 3, slot 3 becomes the secondary weapon. With none, this loop leaves the
                // choice alone.
                const Weapon *weapon = unit->getWeaponType(slot);
                if (weapon != nullptr && weapon->getValues().throwable)
                    unit->setSelectedSecondaryWeapon(slot);
            }
            for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
            {
                // Every slot is reloaded, but just the selected one ends up active, so the rebuild
                // can't leave two weapons active together.
                unit->reloadWeapon(slot, true);
                unit->setWeaponActive(slot, slot == unit->getSelectedWeapon());
            }
        }
    }
    // This stands outside the active test, so a unit that is still being put together gets the
    // flag too. The type id must match exactly, whereas the weapon test above also accepts derived
    // types. Nothing here clears the flag.
    if (added->getType() != nullptr && added->getType()->getPartTypeId() == partTypeIdFromString("DoorDirR"))
        unit->setDoorRight(true);
}

// A part of the type for the current player, in the game's part list and
// the part register.
Part *newPart(const Frame &frame, PartType *type)
{
    Part *part = type->createPart();
    // On failure the script's current part stays as it was, so callers can simply return.
    if (part == nullptr)
        return nullptr;
    if (frame.game != nullptr && frame.game->getPartList() != nullptr)
        frame.game->getPartList()->addPart(part);
    // The new part becomes the script's current part. A second addSubPart therefore hangs its part
    // on the first one's, and a script that wants siblings has to go back with toParentPart in
    // between.
    frame.gsd->part = part;
    part->setOwner(frame.gsd->player);
    return part;
}

// Creation, character and part commands.
bool runCreation(const Frame &frame)
{
    // The result says whether the command belongs to this group, not whether it worked: a command
    // that fails with a message still returns true, and false is kept for ids without a case here.
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    Game *game = frame.game;
    const char *text = frame.stringData;
    switch (frame.command)
    {
    case AddCharacter:
    {
        if (text == nullptr)
        {
            frame.error("UnitScripting::process - addCharacter parameter missing.");
            return true;
        }
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to addCharacter for null unit."))
            return true;
        // The unit owns its character: the game deletes it with the unit.
        Character *old = unit->getCharacter();
        // The new character is set before the old one is deleted, so the unit never points at
        // freed memory. For a unit without a character the delete gets null and does nothing.
        unit->setCharacter(new Character(text));
        delete old;
        return true;
    }
    case AddUnit:
    {
        UnitType *type = readUnitType(frame, "UnitScripting::process - addUnit parameter missing (unit type expected).",
                                      "UnitScripting::process - addUnit, reference to unknown unit type.");
        if (type == nullptr)
            return true;
        if (type->getValues().allowrespawn)
        {
            // This is just a warning; the attempt to reuse a unit still follows.
            if (!type->getValues().removedestroyed)
            {
                frame.warning("UnitScripting::process - addUnit, unit type has \"allowrespawn\" on, but does not "
                              "have \"removedestroyed\" on (useless combination).");
                frame.debug(text);
            }
            // Reuse needs both a unit found for this type and player and a successful recycle. If
            // either fails, control falls through and a new unit is made. A reused unit returns
            // before addUnit, so it isn't put in the list a second time.
            Unit *reused = game != nullptr ? UnitSpawner::findReusableUnit(*game, type, gsd.player) : nullptr;
            if (reused != nullptr && UnitSpawner::recycleUnit(*game, *reused))
            {
                gsd.unit = reused;
                return true;
            }
        }
        Unit *created = type->newUnitInstance(gsd.player);
        gsd.unit = created;
        // The list is checked before the unit joins it, so the delete leaves no list entry behind.
        // One branch covers both failures, as deleting null does nothing, and the current unit
        // ends as null instead of dangling.
        if (created == nullptr || unitsOf(frame) == nullptr)
        {
            delete created;
            gsd.unit = nullptr;
            frame.error("UnitScripting::process - addUnit, internal error while creating unit.");
            return true;
        }
        unitsOf(frame)->addUnit(created);
        // The new unit waits inactive, which spawnUnit requires: it refuses a unit that is already
        // active. Until then the script can give it a character and parts.
        created->setActive(false);
        return true;
    }
    case AddUnitRootPart:
    {
        PartType *type = readPartType(frame);
        if (type == nullptr)
            return true;
        if (!frame.needUnitOrError("UnitScripting::process - addUnitRootPart, attempted to add root part to null "
                                   "unit."))
            return true;
        // Overwriting the root pointer alone would drop the unit's link to its old tree, so that
        // tree is taken off before the new root is made.
        if (Part *old = unit->getRootPart())
        {
            frame.debug("UnitScripting::process - addUnitRootPart, detaching old root part and sub parts.");
            // The player's own parts go back to storage, the rest are freed.
            if (game != nullptr)
            {
                // The visuals go first, while the old parts are still attached to the unit.
                game->deleteVisualOfParts(unit, old, false);
                game->detachParts(unit, old);
            }
            else
            {
                // Without a game the tree is freed right here, so the pointers to it are cleared
                // first: the unit's root, then those held by script data. Freeing it earlier would
                // leave them dangling.
                unit->setRootPart(nullptr);
                GameScriptData::forgetPartTreeEverywhere(old);
                deletePartTree(old, nullptr);
            }
        }
        Part *part = newPart(frame, type);
        if (part == nullptr)
            return true;
        unit->setRootPart(part);
        // An inactive unit gets no visual here, nor does any unit when there is no game.
        if (unit->isActive() && game != nullptr)
        {
            game->deleteVisualOfParts(unit, part, false);
            game->createVisualForParts(unit, part, false);
        }
        return true;
    }
    case AddSubPart:
    {
        PartType *type = readPartType(frame);
        if (type == nullptr)
            return true;
        // The parent is kept in a local because newPart makes the new part the current one;
        // reading gsd.part after that would hang the part on itself.
        Part *parent = gsd.part;
        if (parent == nullptr)
        {
            frame.error("UnitScripting::process - addSubPart, attempted to add sub-part to null parent part.");
            return true;
        }
        if (!frame.needUnitOrError("UnitScripting::process - addSubPart, attempted to add sub-part to null unit."))
            return true;
        PartType *parentType = parent->getType();
        int slot = -1;
        // The loop takes the first slot that is empty, has a type and accepts the new part's type.
        // With slot 0 taken, slot 1 of another type and slots 2 and 3 fitting, the result is 2. A
        // parent without a type leaves it at -1.
        for (int i = 0; parentType != nullptr && i < parentType->getSlotAmount() && slot < 0; i++)
            if (parent->getSubPart(i) == nullptr && parentType->getSlotType(i) != nullptr &&
                type->isInheritedFrom(parentType->getSlotType(i)))
                slot = i;
        // The fit is settled before newPart runs, so a part that fits nowhere is neither created
        // nor registered.
        if (slot < 0)
        {
            frame.error("UnitScripting::process - addSubPart, added sub-part does not fit parent part.");
            return true;
        }
        Part *part = newPart(frame, type);
        if (part == nullptr)
            return true;
        parent->setSubPart(slot, part);
        refreshActiveUnitParts(frame, part);
        return true;
    }
    case ToParentPart:
        if (gsd.part == nullptr)
            frame.error("UnitScripting::process - toParentPart, attempted to select parent for null part.");
        else
            gsd.part = gsd.part->getParent();
        return true;
    case ToRootPart:
        if (frame.needUnitOrError("UnitScripting::process - toRootPart, attempted to select root part for null unit."))
            gsd.part = unit->getRootPart();
        return true;
    case SpawnUnit:
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to spawnUnit for null unit."))
            return true;
        if (game == nullptr || !game->isInCombat())
        {
            frame.error("UnitScripting::process - spawnUnit not allowed in menu mode.");
            return true;
        }
        if (unit->isActive())
        {
            frame.error("UnitScripting::process - spawnUnit for unit that is already active.");
            return true;
        }
        UnitSpawner::spawnUnit(*game, *unit);
        return true;
    case SetUnitScript:
        // A missing parameter clears the script, and does so silently when there is no unit. With
        // a parameter, a missing unit is an error.
        if (text == nullptr)
        {
            if (unit != nullptr)
                unit->setScript(nullptr);
            return true;
        }
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to setUnitScript for null unit."))
            return true;
        // An empty text and the word "null" clear the script as well, so no script can be set
        // under the name "null".
        unit->setScript(text[0] == '\0' || equals(text, "null") ? nullptr : text);
        return true;
    case SeekSubPart:
    {
        PartType *type = readPartType(frame);
        if (type == nullptr)
            return true;
        Part *parent = gsd.part;
        if (parent == nullptr)
        {
            frame.error("UnitScripting::process - seekSubPart, attempted to seek sub-part to null parent part.");
            return true;
        }
        // Just the direct sub-parts are searched, not the parts below them, and the first match in
        // slot order wins. A part of a derived type counts as a match.
        Part *found = nullptr;
        const int slots = parent->getType() != nullptr ? parent->getType()->getSlotAmount() : 0;
        for (int i = 0; i < slots && found == nullptr; i++)
        {
            Part *sub = parent->getSubPart(i);
            if (sub != nullptr && sub->getType() != nullptr &&
                (sub->getType() == type || sub->getType()->isInheritedFrom(type)))
                found = sub;
        }
        // The current part is replaced even when nothing matched. It is then null, and the script
        // must select a part again, for example with toRootPart, before it can seek further.
        gsd.part = found;
        frame.setBool(found != nullptr);
        return true;
    }
    case IsPartAvailable:
        frame.setBool(gsd.part != nullptr);
        return true;
    case AddAmmoToPart:
    {
        if (!frame.needUnit("UnitScripting::process - Attempt to addAmmoToPart for null unit."))
            return true;
        if (gsd.part == nullptr)
        {
            frame.warning("UnitScripting::process - Attempt to addAmmoToPart for null part.");
            return true;
        }
        // Zero is refused before the part's type is looked at; a negative amount passes on to
        // addAmmo.
        if (frame.intData == 0)
        {
            frame.warning("UnitScripting::process - addAmmoToPart with zero value.");
            return true;
        }
        PartType *type = gsd.part->getType();
        if (type == nullptr || !type->isInheritedFrom(partTypeIdFromString("Ammo")))
        {
            frame.warning("UnitScripting::process - Attempt to addAmmoToPart to non-ammo part.");
            return true;
        }
        // The ammunition goes to the unit by type, not to this one part: the current part serves
        // to name the type. The script reads addAmmo's answer.
        frame.setBool(unit->addAmmo(type, frame.intData));
        return true;
    }
    case IsPartType:
    {
        PartType *type = readPartType(frame);
        if (type == nullptr)
            return true;
        if (gsd.part == nullptr)
        {
            frame.error("UnitScripting::process - isPartType, attempted to check type for null part.");
            return true;
        }
        // The type must be the very same one. A part of a derived type gives false here, although
        // seekSubPart would accept it.
        frame.setBool(gsd.part->getType() == type);
        return true;
    }
    default:
        return false;
    }
}

} // namespace unitcommands
} // namespace game
