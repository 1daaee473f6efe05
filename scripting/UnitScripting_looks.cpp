// The unit commands of how a unit looks and shows in the interface (fades,
// effect layers, glow, highlight, health bar, rising messages), the flags
// other subsystems read, and the unit's physics object.
#include "scripting/UnitScriptingFrame.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "items/Flashlight.h"
#include "physics/ObjectDurabilityParser.h"
#include "platform/engine/IVrell3D.h"
#include "ui/CombatWindow.h"
#include "ui/GameUI.h"
#include "ui/TargetDisplayWindow.h"
#include "ui/UnitHealthBarWindow.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitPhysics.h"
#include "units/UnitType.h"
#include "visual/lights/Spotlight.h"
#include "visual/models/VisualObject.h"

#include <cstring>
#include <string>

namespace game
{
namespace unitcommands
{

namespace
{
// Command numbers that runLooks switches on. The numbers have gaps, and runLooks returns false for
// a number with no case there. A new command needs both an entry here and a case in the switch.
// Pairs such as ShowUnit and HideUnit share one case, which compares the command with one of the
// two to get its on/off value.
enum LooksCommand
{
    FadeUnitVisibilityUsingTimeValue = 189,
    FadeUnitLightingUsingTimeValue = 190,
    EnableUnitCollisionCheck = 191,
    DisableUnitCollisionCheck = 192,
    ShowUnit = 222,
    HideUnit = 223,
    SetUnitVisibility = 242,
    CreateUnitEffectLayerUsingTimeValue = 243,
    SetUnitForcedLightRenderVisibility = 244,
    EndUnitForcedLightRenderVisibility = 245,
    DeleteUnitEffectLayer = 246,
    SetUnitRushingOn = 248,
    SetUnitRushingOff = 249,
    RestoreUnitRushing = 250,
    SetUnitHighlightStyle = 252,
    SetUnitHighlightText = 253,
    ResetUnitMaterialEffects = 255,
    SetUnitHaloBrightnessToValue = 256,
    SetFlashlightOperable = 257,
    SetFlashlightInoperable = 258,
    SetUnitObjectSelfIllumination = 259,
    MakeUnitUnspottable = 265,
    MakeUnitSpottable = 266,
    SetGlowFactor = 267,
    OpenUnitHealthBar = 278,
    CloseUnitHealthBar = 279,
    DisableUnitPhysicsObjectFeedback = 285,
    EnableUnitPhysicsObjectFeedback = 286,
    IsUnitPhysicsObjectDifference = 287,
    LockUnitToPhysicsObject = 288,
    UnlockUnitFromPhysicsObject = 289,
    IsUnitLockedToPhysicsObject = 290,
    SetUnitVisualizationOffset = 291,
    RisingMessage = 293,
    DeleteUnitPhysicsObject = 306,
    MakeUnitSkyModel = 319,
    SetUnitTimeFactor = 323,
    CreateUnitPhysicsObject = 328,
    SetUnitCulling = 334,
    SetUnitHealthBarFlashingToValue = 335,
    UpdateUnitVisualObjectInterpolation = 337,
    SetUnitNoClip = 338,
    SetUnitNoHit = 339,
};

// These two must match what effectLayerOfName returns for "cloak" (index 3, so 5) and "cloakhit"
// (index 4, so 6). DeleteUnitEffectLayer relies on them to turn a hit layer back into the plain
// cloak.
constexpr int cloakLayer = 5;
constexpr int cloakHitLayer = 6;

// Turns a script's layer name into the layer number the unit stores, or 0 when the name is
// unknown. The match is exact and case-sensitive, and name must not be null, because strcmp reads
// it; effectLayer checks that first.
int effectLayerOfName(const char *name)
{
    // The order is part of the meaning, since the number is the index plus 2: "electric" gives 2,
    // "slime" gives 4 and "red_cloak" gives 8. Inserting or moving a name would renumber the ones
    // after it, and cloakLayer and cloakHitLayer would then point at the wrong layers.
    static const char *const names[] = {"electric", "burning", "slime", "cloak", "cloakhit", "protectiveskin",
                                        "red_cloak"};
    // The bound has to match the number of names in the table. A name added without raising it
    // would never be found.
    for (int i = 0; i < 7; i++)
        if (std::strcmp(name, names[i]) == 0)
            return i + 2;
    return 0;
}

// Finds combat window 0 for the health bar commands, giving null when there is no game, no game UI
// or no such window. Callers test the result instead of checking each step themselves.
ui::CombatWindow *combatWindowZero(const Frame &frame)
{
    ui::GameUI *gameUI = frame.game != nullptr ? frame.game->getGameUI() : nullptr;
    return gameUI != nullptr ? gameUI->getCombatWindow(0) : nullptr;
}

// Shared body of the two fade commands. The target comes from the frame's float and the time from
// its value register, in milliseconds, turned into game ticks of 15 ms: 300 becomes 20 ticks, and
// 310 also becomes 20 because the division drops the rest. The caller has already checked that
// there is a unit.
void fade(const Frame &frame, bool visibility)
{
    const int ms = frame.valueRegister();
    // Below one tick this only warns and the fade call still follows, with a duration of 0 ticks
    // for values from 0 to 14. effectLayer, by contrast, returns on such a value.
    if (ms < 15)
        frame.warning(std::string("UnitScripting::process - ") + frame.name() +
                      ", value given for time invalid (less than game tick).");
    if (visibility)
        frame.unit->fadeVisibility(frame.floatData(), ms / 15);
    else
        frame.unit->fadeLighting(frame.floatData(), ms / 15);
}

// Puts a named effect layer on the unit for a time in milliseconds. The parameter, the time, the
// unit's active state and the name are checked in that order, and the first that fails ends the
// command with the unit unchanged.
void effectLayer(const Frame &frame)
{
    Unit *unit = frame.unit;
    if (frame.stringData == nullptr)
    {
        frame.warning("UnitScripting::process - createUnitEffectLayerUsingTimeValue parameter missing, effect layer "
                      "type expected.");
        return;
    }
    const int ms = frame.valueRegister();
    if (ms < 15)
    {
        frame.warning("UnitScripting::process - Attempt to createUnitEffectLayerUsingTimeValue with time value less "
                      "than one game tick.");
        return;
    }
    // An inactive unit is skipped without a warning, and since this comes before the name lookup,
    // a misspelled name goes unreported for such a unit.
    if (!unit->isActive())
        return;
    const int type = effectLayerOfName(frame.stringData);
    if (type == 0)
    {
        frame.warning("UnitScripting::process - createUnitEffectLayerUsingTimeValue parameter invalid, effect layer "
                      "type expected.");
        return;
    }
    // Stored in ticks, so 1500 ms lasts 100. This happens even if the unit has no visual object
    // yet; only the rebuild below depends on one.
    unit->setEffectLayer(type, ms / 15);
    // Made again with the layer's look; the bone model stays.
    if (frame.game != nullptr && unit->getRootPart() != nullptr && unit->getVisualObject() != nullptr)
    {
        // The delete must come before the create, as both work on the same root part and its
        // parts. The rebuild is limited to units that already have a visual object, so the command
        // does not give a model to a unit that had none.
        frame.game->deleteVisualOfParts(unit, unit->getRootPart(), true);
        frame.game->createVisualForParts(unit, unit->getRootPart(), true);
    }
}

// No-clip switches the unit out of collisions, the map and physics, and back.
void noClip(const Frame &frame)
{
    Unit *unit = frame.unit;
    // Values other than 0 and 1 are ignored without a warning, before anything is changed.
    if (frame.intData != 0 && frame.intData != 1)
        return;
    const bool on = frame.intData == 1;
    // Both flags are the inverse of no-clip: 1 turns collision checks and the obstacle off, 0
    // turns them on again. They are set whether or not the unit has an actor or a physics object.
    unit->setCollisionCheck(!on);
    unit->setObstacleEnabled(!on);
    UnitActor *actor = getUnitActorForUnit(unit);
    if (on)
    {
        if (actor != nullptr)
            actor->removeUnitObstacle(*unit);
        // The test lets no-clip be switched on twice, or on a unit that never had a physics
        // object, without deleting something that isn't there.
        if (unit->getPhysicsObject() != nullptr)
            UnitPhysics::deleteUnitPhysicsObject(*unit);
        return;
    }
    if (actor != nullptr)
        actor->addUnitObstacle(*unit);
    // A physics object is made only if the unit has none, so switching no-clip off twice does not
    // create a second one. It also takes the physics option and a running game physics; otherwise
    // the unit gets its collisions and obstacle back but no physics object.
    if (unit->getPhysicsObject() == nullptr && getOptionBool(OPTION_PHYSICS_ENABLED) && frame.game != nullptr &&
        frame.game->getGamePhysics() != nullptr)
        UnitPhysics::createUnitPhysicsObject(*unit, frame.game->getGamePhysics(),
                                             frame.game->getUnitList()->getIdForUnit(unit),
                                             getOptionBool(OPTION_PHYSICS_FLUIDS_ENABLED),
                                             physics::ObjectDurabilityParser().getDurabilityTypeIndexByName("unit"));
}

} // namespace

// Runs one command of this group on the frame's unit. True means the number belongs to this group,
// even when the command did nothing because a unit, visual object or window was absent. False
// means the number is not handled here, so the caller can tell the two apart. Query commands give
// their answer through frame.setBool, not through the return value.
bool runLooks(const Frame &frame)
{
    Unit *unit = frame.unit;
    const char *text = frame.stringData;
    switch (frame.command)
    {
    case FadeUnitVisibilityUsingTimeValue:
    case FadeUnitLightingUsingTimeValue:
        // needUnit guards each use of unit in this switch that depends on it, so it must stay
        // first in the condition: the && then keeps a null unit from being dereferenced.
        if (frame.needUnit())
            fade(frame, frame.command == FadeUnitVisibilityUsingTimeValue);
        return true;
    case EnableUnitCollisionCheck:
    case DisableUnitCollisionCheck:
        if (frame.needUnit())
            unit->setCollisionCheck(frame.command == EnableUnitCollisionCheck);
        return true;
    case ShowUnit:
    case HideUnit:
        // Visibility here is a switch on the visual object, so a unit without one, or an inactive
        // one, is left alone.
        if (!frame.needUnit() || !unit->isActive() || unit->getVisualObject() == nullptr)
            return true;
        unit->getVisualObject()->setVisible(frame.command == ShowUnit);
        // Hiding also drops both pointer effects. Showing the unit again does not bring them back;
        // they have to be set anew.
        if (frame.command == HideUnit)
        {
            unit->setPointerVisualEffect(nullptr);
            unit->setPointerHitVisualEffect(nullptr);
        }
        return true;
    case SetUnitVisibility:
        if (frame.needUnit())
            unit->setVisibility(frame.floatData());
        return true;
    case CreateUnitEffectLayerUsingTimeValue:
        if (frame.needUnit())
            effectLayer(frame);
        return true;
    case SetUnitForcedLightRenderVisibility:
    case EndUnitForcedLightRenderVisibility:
    {
        if (!frame.needUnit() || !unit->isActive())
            return true;
        const bool on = frame.command == SetUnitForcedLightRenderVisibility;
        // Ending the forced visibility ignores the script's float and resets the value to 0, so no
        // old value stays behind with the flag off.
        const float value = on ? frame.floatData() : 0.0f;
        unit->setForcedLightRenderVisibility(value);
        unit->setForcedLightRenderVisibilityOn(on);
        // The unit keeps the value and flag itself, and the visual object gets a copy when there
        // is one. Both have to be updated together or the model would show a different state from
        // the unit's.
        if (unit->getVisualObject() != nullptr)
            unit->getVisualObject()->setSecondaryVisibilityFactor(value, on);
        return true;
    }
    case DeleteUnitEffectLayer:
        if (!frame.needUnit("UnitScripting::process - Attempt to clearUnitEffectLayer for null unit."))
            return true;
        // The layer is not removed at once; its remaining time is cut to 1. A layer already at 1
        // or 0 is left as it is, so repeating the command changes nothing.
        if (unit->getEffectLayerDuration() >= 2)
        {
            // Read before the layer is changed below. A "cloakhit" layer (6) with 40 ticks left
            // becomes a "cloak" layer (5) with 1 tick, so it ends as the cloak; other types keep
            // their type and just get the duration 1.
            const bool wasCloakHit = unit->getEffectLayerType() == cloakHitLayer;
            unit->setEffectLayerDuration(1);
            if (wasCloakHit)
                unit->setEffectLayer(cloakLayer, 1);
        }
        return true;
    case SetUnitRushingOn:
    case SetUnitRushingOff:
        if (frame.needUnit())
            unit->setRushing(frame.command == SetUnitRushingOn);
        return true;
    case RestoreUnitRushing:
        // Goes back to the rusher value of the unit's type, not to whatever was set before the
        // last on or off command.
        if (frame.needUnit() && unit->getUnitType() != nullptr)
            unit->setRushing(unit->getUnitType()->getValues().rusher);
        return true;
    case SetUnitHighlightStyle:
        if (frame.needUnit())
            unit->setHighlightValue(frame.intData);
        return true;
    case SetUnitHighlightText:
        // A missing text clears the highlight text, and the setter is not handed a null pointer.
        if (frame.needUnit())
            unit->setHighlightText(text != nullptr ? text : "");
        return true;
    case ResetUnitMaterialEffects:
        if (frame.needUnit() && unit->getVisualObject() != nullptr)
            unit->getVisualObject()->resetMaterialEffects();
        return true;
    case SetUnitHaloBrightnessToValue:
        // The register holds a percentage: 150 gives a brightness of 1.5. The cast comes before
        // the division, as whole-number division would turn 50 into 0.
        if (frame.needUnit("UnitScripting::process - Attempt to setUnitHaloBrightness for null unit.") &&
            unit->getHalo() != nullptr)
            unit->getHalo()->setFakelightBrightness(float(frame.valueRegister()) / 100.0f);
        return true;
    case SetFlashlightOperable:
    case SetFlashlightInoperable:
        if (frame.needUnit() && unit->getFlashlight() != nullptr)
        {
            const bool operable = frame.command == SetFlashlightOperable;
            unit->getFlashlight()->setOperable(operable);
            ui::GameUI *gameUI = frame.game->getGameUI();
            // The window is that of the player in frame.gsd, whereas the health bar and rising
            // message commands use window 0. It opens or closes along with the flashlight's
            // operable state, and without a window the flashlight is still switched.
            if (ui::CombatWindow *window = gameUI != nullptr ? gameUI->getCombatWindow(frame.gsd->player) : nullptr)
            {
                if (operable)
                    window->openFlashlightWindow();
                else
                    window->closeFlashlightWindow();
            }
        }
        return true;
    case SetUnitObjectSelfIllumination:
        if (frame.needUnit() && unit->getVisualObject() != nullptr)
        {
            // One value serves as red, green and blue, which keeps the self-illumination grey, and
            // as the glow factor too. A later SetGlowFactor changes the glow alone.
            const float f = frame.floatData();
            unit->getVisualObject()->setSelfIllumination(f, f, f);
            unit->getVisualObject()->setGlowFactor(f);
        }
        return true;
    case SetGlowFactor:
        if (frame.needUnit() && unit->getVisualObject() != nullptr)
            unit->getVisualObject()->setGlowFactor(frame.floatData());
        return true;
    case MakeUnitUnspottable:
    case MakeUnitSpottable:
        if (frame.needUnit())
            unit->setSpottable(frame.command == MakeUnitSpottable);
        return true;
    case OpenUnitHealthBar:
    {
        // The window is checked before the unit, so with both absent only the warning about the
        // window is given.
        ui::CombatWindow *window = combatWindowZero(frame);
        if (window == nullptr)
        {
            frame.warning("UnitScripting::process - openUnitHealthBar failed to open health bar.");
            return true;
        }
        if (unit == nullptr)
        {
            frame.error("UnitScripting::process - Attempt to openUnitHealthBar for null unit.");
            return true;
        }
        // The bar window is opened just once. If it is already open, the command only points it at
        // the new unit, so scripts can switch units without closing it first.
        if (window->getSubWindow("UnitHealthBarWindow") == nullptr)
            window->openSubWindow("UnitHealthBarWindow", 0);
        // Looked up again because it may have been opened a moment ago. The cast yields null if
        // the window is absent or of another type, and then no unit is set.
        if (auto *bar = dynamic_cast<ui::UnitHealthBarWindow *>(window->getSubWindow("UnitHealthBarWindow")))
            bar->setUnit(unit);
        return true;
    }
    case CloseUnitHealthBar:
        // Needs no unit, because the bar is closed by window name whichever unit it shows.
        if (ui::CombatWindow *window = combatWindowZero(frame))
            window->closeSubWindow("UnitHealthBarWindow");
        else
            frame.warning("UnitScripting::process - closeUnitHealthBar failed to close health bar.");
        return true;
    case SetUnitHealthBarFlashingToValue:
        // Works on the open bar and does not open one, so OpenUnitHealthBar has to come first.
        if (combatWindowZero(frame) == nullptr || combatWindowZero(frame)->getSubWindow("UnitHealthBarWindow") == nullptr)
            frame.warning("UnitScripting::process - setUnitHealthBarFlashingToValue failed to find health bar.");
        else if (auto *bar = dynamic_cast<ui::UnitHealthBarWindow *>(
                     combatWindowZero(frame)->getSubWindow("UnitHealthBarWindow")))
            bar->setFlashingToValue(frame.valueRegister());
        return true;
    case DisableUnitPhysicsObjectFeedback:
    case EnableUnitPhysicsObjectFeedback:
        if (frame.needUnit())
            unit->setPhysicsFeedback(frame.command == EnableUnitPhysicsObjectFeedback);
        return true;
    case IsUnitPhysicsObjectDifference:
        // True when the unit's physics difference has reached the script's threshold, equality
        // included: a threshold of 2.0 with a difference of 2.0 gives true, with 1.9 false.
        if (frame.needUnit())
            frame.setBool(frame.floatData() <= unit->getPhysicsDifference());
        return true;
    case LockUnitToPhysicsObject:
    case UnlockUnitFromPhysicsObject:
        if (frame.needUnit())
            unit->setLockedToPhysicsObject(frame.command == LockUnitToPhysicsObject);
        return true;
    case IsUnitLockedToPhysicsObject:
        if (frame.needUnit())
            frame.setBool(unit->isLockedToPhysicsObject());
        return true;
    case SetUnitVisualizationOffset:
        // A static setting shared by all units, which is why this case asks for no unit.
        Unit::setVisualizationOffset(frame.floatData());
        return true;
    case RisingMessage:
        // A rising message needs a unit to rise from.
        if (frame.needUnit())
        {
            ui::GameUI *gameUI = frame.game->getGameUI();
            ui::CombatWindow *combat = gameUI != nullptr ? gameUI->getCombatWindow(0) : nullptr;
            auto *display = combat != nullptr
                                ? dynamic_cast<ui::TargetDisplayWindowUpdator *>(combat->getTargetDisplayWindow())
                                : nullptr;
            // Without the interface or a target display window of the expected type the message is
            // dropped silently. A missing text is shown as an empty one.
            if (display != nullptr)
                display->risingMessage(unit, frame.stringData != nullptr ? frame.stringData : "", 0);
        }
        return true;
    case DeleteUnitPhysicsObject:
        if (!frame.needUnit())
            return true;
        // Scripts are warned about a unit with no physics object, while absent game physics is
        // passed over without a message.
        if (unit->getPhysicsObject() == nullptr)
            frame.warning("UnitScripting::process - deleteUnitPhysicsObject, unit does not have a physics object.");
        else if (frame.game->getGamePhysics() != nullptr)
            UnitPhysics::deleteUnitPhysicsObject(*unit);
        return true;
    case CreateUnitPhysicsObject:
        if (!frame.needUnit())
            return true;
        // Refuses a second physics object for the same unit. Unlike switching no-clip off, this
        // command does not look at OPTION_PHYSICS_ENABLED; it asks only that the game physics
        // exists.
        if (unit->getPhysicsObject() != nullptr)
            frame.warning("UnitScripting::process - createUnitPhysicsObject, unit already has a physics object.");
        else if (frame.game->getGamePhysics() != nullptr)
            UnitPhysics::createUnitPhysicsObject(*unit, frame.game->getGamePhysics(),
                                                 frame.game->getUnitList()->getIdForUnit(unit),
                                                 getOptionBool(OPTION_PHYSICS_FLUIDS_ENABLED),
                                                 physics::ObjectDurabilityParser().getDurabilityTypeIndexByName("unit"));
        return true;
    case MakeUnitSkyModel:
        if (!frame.needUnit())
            return true;
        if (unit->getVisualObject() == nullptr)
            frame.warning("UnitScripting::process - Attempt to makeUnitSkyModel for non-spawned unit.");
        else
            unit->getVisualObject()->makeSkyModel();
        return true;
    case SetUnitTimeFactor:
        if (frame.needUnit())
            unit->setTimeFactor(frame.floatData());
        return true;
    case SetUnitCulling:
        // Without a unit or its visual object there is no model to cull.
        if (frame.needUnit() && unit->getVisualObject() != nullptr)
        {
            ui::GameUI *gameUI = frame.game != nullptr ? frame.game->getGameUI() : nullptr;
            // Culling is set on the scene for the unit's model, so both must exist. Any non-zero
            // number turns it on, unlike the no-clip and no-hit commands, which accept just 0 and
            // 1.
            if (IVrell3D_Scene *scene = gameUI != nullptr ? gameUI->getScene() : nullptr)
                scene->setModelCulling(unit->getVisualObject()->getVisualObjectModel(), frame.intData != 0);
        }
        return true;
    case UpdateUnitVisualObjectInterpolation:
        // A missing unit or visual object is reported as an error here, where most commands of
        // this group are content with needUnit.
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to updateUnitVisualObjectInterpolation for null "
                                   "unit."))
            return true;
        if (unit->getVisualObject() == nullptr)
        {
            frame.error("UnitScripting::process - updateUnitVisualObjectInterpolation, unit has no visual object.");
            return true;
        }
        // Loads the interpolation amounts from the unit's type into its current visual object,
        // while the two thresholds are fixed and the same for every type. A unit without a type
        // keeps the settings it has.
        if (unit->getUnitType() != nullptr)
        {
            VisualObject *visual = unit->getVisualObject();
            visual->setPositionInterpolationAmount(unit->getUnitType()->getValues().positioninterpolation);
            visual->setPositionInterpolationThreshold(0.2f);
            visual->setRotationInterpolationAmount(unit->getUnitType()->getValues().rotationinterpolation);
            visual->setRotationInterpolationThreshold(95.0f);
        }
        return true;
    case SetUnitNoClip:
        if (frame.needUnit())
            noClip(frame);
        return true;
    case SetUnitNoHit:
        // Numbers other than 0 and 1 leave the flag unchanged, and the command still counts as
        // handled.
        if (frame.needUnit() && (frame.intData == 0 || frame.intData == 1))
            unit->setNoHit(frame.intData == 1);
        return true;
    default:
        return false;
    }
}

} // namespace unitcommands
} // namespace game
