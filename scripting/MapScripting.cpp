// The map commands: map layer rectangles and the active layer, mission
// objectives and portals for the map window, the fog and the map render.
// The values set by one command and used by a later one are shared by all
// processes: a mission sets and uses them in one go.
#include "scripting/MapScripting.h"
#include "ui/GameUI.h"
#include "ui/MapWindow.h"

#include "game/Game.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/MapRender.h"
#include "terrain/MapLayerManager.h"

#include <cstring>
#include <deque>
#include <string>

namespace game
{

namespace
{
// Negative on purpose: addObjective refuses a range below zero, so an add without a range set
// first ends in the out of bounds error.
constexpr float unsetRange = -1.0f;
constexpr float maxObjectiveRange = 1000.0f;

// Values that one command leaves for a later one. They persist between calls to process until they
// are overwritten or reset.
struct Pending
{
    std::string layerId;
    float objectiveRange = unsetRange;
    Vector3 objectivePosition;
    std::string objectiveLayer;
    std::string objectiveMapLayer;
    std::string savedLayer;
    // The portal being put together by the four portal commands. Adding it copies it, so its
    // values stay for the next add or removal.
    MapPortal portal;
    // Finished portals added while there was no map window, oldest first, until
    // flushPendingPortals hands them over.
    std::deque<MapPortal> portals;
} pending;

// The arguments of one command, bundled for the helpers. The pointers are borrowed for the length
// of the call; text and game may be null, while process has ruled out a null value or gsd.
struct Frame
{
    ScriptProcess *process;
    int command;
    int intData;
    const char *text;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game *game;

    const char *name() const { return GameScripting::getCommandName(command); }
    // The script passes a float as the bits of an int, so they are copied and not converted:
    // 0x41200000 reads as 10.0, where a cast would give about 1.09 billion.
    float floatData() const
    {
        float result;
        std::memcpy(&result, &intData, sizeof result);
        return result;
    }
    void error(const std::string &message) const { process->error(message.c_str()); }
    void warning(const std::string &message) const { process->warning(message.c_str()); }
    MapLayerManager *layers() const { return game != nullptr ? game->getMapLayerManager() : nullptr; }
    // The text, or the error naming what is missing.
    bool needText(const char *errorText) const
    {
        // Callers must test the result before using text, since building a std::string from a null
        // pointer is undefined.
        if (text == nullptr)
            error(errorText);
        return text != nullptr;
    }
};

// The game interface's map window; null outside combat and without an
// interface, where the commands on it do nothing.
ui::MapWindow *window(const Frame &f)
{
    ui::GameUI *gameUI = f.game != nullptr ? f.game->getGameUI() : nullptr;
    return gameUI != nullptr ? gameUI->getMapWindow() : nullptr;
}

// Clears what belongs to a single objective, so the next add needs a range of its own. The
// objective layer is kept and applies to later placed objectives until it is set again.
void resetObjective()
{
    pending.objectiveRange = unsetRange;
    pending.objectivePosition = Vector3(0, 0, 0);
}

// The checks in order; the window takes what passes them.
void addObjective(const Frame &f, const char *kind)
{
    if (f.text == nullptr)
    {
        f.error("MapScripting::process - addPrimaryMissionObjective parameter missing.");
        resetObjective();
        return;
    }
    // One text for the three kinds: the log greps find every add by it.
    const std::string prefix = "MapScripting::process - addActive/Primary/SecondaryMissionObjective, ";
    const float range = pending.objectiveRange;
    // A reference into pending, not a copy: resetObjective zeroes it, so the position has to be
    // handed to the window before the reset.
    const Vector3 &at = pending.objectivePosition;
    // A range of 0 is accepted but not placed: the objective is added to its list without
    // position, range or layer.
    const bool placed = range > 0.0f && range < maxObjectiveRange;
    // Only a warning, because the origin is also what an unset position looks like; the add
    // carries on with it.
    if (placed && at.x == 0.0f && at.y == 0.0f && at.z == 0.0f)
        f.warning(prefix + "objective position was not set?");
    if (range < 0.0f || range > maxObjectiveRange)
    {
        f.error(prefix + "objective range out of bounds.");
        return;
    }
    ui::MapWindow *map = window(f);
    // The range was checked first, so a bad one is reported even without a window. Here the values
    // are dropped silently and do not reach the next objective.
    if (map == nullptr)
    {
        resetObjective();
        return;
    }
    ui::MapObjectives &objectives = map->getObjectives();
    // Names are unique across adds. The pending range and position survive this refusal, so an add
    // with another name can still use them.
    if (objectives.doesObjectiveExist(f.text))
    {
        f.error(prefix + "objective with that name already exists.");
        return;
    }
    // The kind is matched by exact text, and anything other than "Active" or "Primary" goes to the
    // secondary list.
    if (std::string(kind) == "Active")
        objectives.addActiveObjective(f.text);
    else
        objectives.addObjective(std::string(kind) == "Primary" ? ui::MapObjectives::primaryList
                                                               : ui::MapObjectives::secondaryList,
                                f.text);
    if (placed)
    {
        // The map is flat, so only x and z are passed on; the height counts only in the unset
        // check above. The objective must already have been added, as it is found by name.
        objectives.setObjectivePositionAndRange(f.text, at.x, at.z, range);
        objectives.setObjectiveLayer(f.text, pending.objectiveLayer);
    }
    resetObjective();
}

// Sets one corner of the layer named by setMapLayerId. The id is not consumed, so setting it once
// serves both the start and the end corner.
void setLayerCorner(const Frame &f, bool start)
{
    if (pending.layerId.empty())
    {
        f.warning(start ? "MapScripting::process - setMapLayerStart, no map layer id set."
                        : "MapScripting::process - setMapLayerEnd, no map layer id set.");
        return;
    }
    MapLayerManager *layers = f.layers();
    if (layers == nullptr)
    {
        f.warning(start ? "MapScripting::process - setMapLayerStart, no map layers outside a mission."
                        : "MapScripting::process - setMapLayerEnd, no map layers outside a mission.");
        return;
    }
    const Vector3 &p = f.gsd->position;
    if (start)
        layers->setLayerStart(pending.layerId, p.x, p.z);
    else
        layers->setLayerEnd(pending.layerId, p.x, p.z);
}

// The layer the map window shows; outside combat (no window) the layer
// manager's, empty without either.
std::string activeLayer(const Frame &f)
{
    // The window takes precedence over the layer manager, the same order as in setActiveLayer, so
    // saving and restoring a layer address the same object while the window's presence does not
    // change.
    if (ui::MapWindow *map = window(f))
        return map->getActiveLayerName();
    if (MapLayerManager *layers = f.layers())
        return layers->getActiveLayerName();
    return std::string();
}

void setActiveLayer(const Frame &f, const std::string &layer)
{
    if (ui::MapWindow *map = window(f))
        map->setActiveLayer(layer);
    else if (MapLayerManager *layers = f.layers())
        layers->setActiveLayer(layer);
}

// Carries out one command by its number. Commands either store a value in pending or act on the
// window and layers with what was stored, so a script must send the setters before the command
// that uses them.
void run(const Frame &f)
{
    switch (f.command)
    {
    case 1300:
        setLayerCorner(f, true);
        break;
    case 1301:
        setLayerCorner(f, false);
        break;
    case 1302:
        if (f.needText("MapScripting::process - setMapLayerActive parameter missing."))
            setActiveLayer(f, f.text);
        break;
    // Stored unchecked; the limits are applied when the objective is added.
    case 1303:
        pending.objectiveRange = f.floatData();
        break;
    case 1304:
        pending.objectivePosition = f.gsd->position;
        break;
    case 1305:
        addObjective(f, "Primary");
        break;
    case 1306:
        addObjective(f, "Secondary");
        break;
    case 1317:
        addObjective(f, "Active");
        break;
    case 1307:
        if (f.needText("MapScripting::process - removePrimaryMissionObjective parameter missing."))
        {
            if (ui::MapWindow *map = window(f))
                map->getObjectives().removeObjective(f.text);
        }
        break;
    case 1308:
        if (f.needText("MapScripting::process - completeMissionObjective parameter missing."))
        {
            if (ui::MapWindow *map = window(f))
                map->getObjectives().completeObjective(f.text);
        }
        break;
    // The answer is set to 0 before the window is looked up, so it is "no" without one. With the
    // name missing, the last value is left untouched.
    case 1309:
        if (f.needText("MapScripting::process - isMissionObjectiveComplete parameter missing."))
        {
            *f.value = 0;
            if (ui::MapWindow *map = window(f))
                *f.value = map->getObjectives().isObjectiveComplete(f.text) ? 1 : 0;
        }
        break;
    case 1311:
        if (f.needText("MapScripting::process - doesMissionObjectiveExist parameter missing."))
        {
            *f.value = 0;
            if (ui::MapWindow *map = window(f))
                *f.value = map->getObjectives().doesObjectiveExist(f.text) ? 1 : 0;
        }
        break;
    case 1310:
        if (f.needText("MapScripting::process - setMapLayerId parameter missing."))
            pending.layerId = f.text;
        break;
    // The position is stored before the name is checked, so it also replaces the one a following
    // add would use, even when the name is missing.
    case 1312:
        pending.objectivePosition = f.gsd->position;
        if (f.needText("MapScripting::process - updateMissionObjectiveToPosition parameter missing."))
        {
            if (ui::MapWindow *map = window(f))
                map->getObjectives().setObjectivePosition(f.text, f.gsd->position.x, f.gsd->position.z);
        }
        break;
    case 1313:
        if (f.needText("MapScripting::process - setMissionObjectiveMapLayer parameter missing."))
            pending.objectiveMapLayer = f.text;
        break;
    case 1314:
        pending.savedLayer = activeLayer(f);
        break;
    case 1315:
    {
        // An empty saved layer means nothing was saved or no layer was active at the time, and
        // "default" is used then. The saved name is not cleared, so restoring twice gives the same
        // layer.
        const std::string layer = pending.savedLayer.empty() ? "default" : pending.savedLayer;
        f.gsd->setStringValue(layer.c_str());
        setActiveLayer(f, layer);
        break;
    }
    case 1316:
        f.gsd->setStringValue(activeLayer(f).c_str());
        break;
    case 1318:
        if (f.needText("MapScripting::process - setMissionObjectiveLayer parameter missing."))
            pending.objectiveLayer = f.text;
        break;
    case 1319:
        if (f.needText("MapScripting::process - setMapPortalFromLayer parameter missing."))
            pending.portal.fromLayer = f.text;
        break;
    case 1320:
        if (f.needText("MapScripting::process - setMapPortalToLayer parameter missing."))
            pending.portal.toLayer = f.text;
        break;
    case 1321:
        pending.portal.origin = f.gsd->position;
        break;
    case 1322:
        pending.portal.destination = f.gsd->position;
        break;
    // The queue receives a copy, so later portal commands do not alter the portals already
    // waiting.
    case 1323:
        // No window yet: the portal waits for the one made later.
        if (ui::MapWindow *map = window(f))
            map->addPortal(pending.portal.fromLayer, pending.portal.toLayer, pending.portal.origin.x,
                           pending.portal.origin.z, pending.portal.destination.x, pending.portal.destination.z);
        else
            pending.portals.push_back(pending.portal);
        break;
    case 1324:
    {
        // The portal of these four values, from the window or, before it
        // exists, from the ones waiting for it.
        const MapPortal &p = pending.portal;
        if (ui::MapWindow *map = window(f))
            map->removeMapPortal(p.fromLayer, p.toLayer, p.origin.x, p.origin.z, p.destination.x, p.destination.z);
        else
            std::erase_if(pending.portals,
                          [&](const MapPortal &q)
                          {
                              // The floats are compared exactly, so removal needs the very
                              // positions used for adding; heights are ignored. Duplicates match
                              // alike and are all removed.
                              return q.fromLayer == p.fromLayer && q.toLayer == p.toLayer &&
                                     q.origin.x == p.origin.x && q.origin.z == p.origin.z &&
                                     q.destination.x == p.destination.x && q.destination.z == p.destination.z;
                          });
        break;
    }
    // Both are tried, not one in place of the other: the layers and the window are each cleared
    // when present.
    case 1325:
        if (MapLayerManager *layers = f.layers())
            layers->revealAll();
        if (ui::MapWindow *map = window(f))
            map->clearMapFog();
        break;
    // The result can be dropped because renderMapToFile reports its own failures. A null text is
    // allowed and selects the mission's default file name.
    case 1326:
        renderMapToFile(f.process, f.game, f.text);
        break;
    default:
        f.error("MapScripting::process - Unknown command.");
        break;
    }
}
} // namespace

void MapScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                           CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    // Most commands use gsd or the last value without a further check, so nothing runs without
    // both. A null game is let through, as the helpers handle it.
    if (gsd == nullptr || lastValue == nullptr)
    {
        process->error("MapScripting::process - Unknown command.");
        return;
    }
    // The values are matched to Frame's fields by position, so the two orders must change
    // together.
    run(Frame{process, command, intData, stringData, lastValue, gsd, game});
}

void MapScripting::flushPendingPortals(const std::function<void(const MapPortal &)> &addPortal)
{
    // Without a callback the queue is left as it is, so the portals can still be delivered by a
    // later call.
    if (!addPortal)
        return;
    while (!pending.portals.empty())
    {
        // Copied and removed before the callback runs, because a reference to the front would
        // dangle after pop_front. The callback may therefore change the queue; a portal it adds is
        // delivered in this same loop.
        const MapPortal portal = pending.portals.front();
        pending.portals.pop_front();
        addPortal(portal);
    }
}

int MapScripting::getPendingPortalCount()
{
    return int(pending.portals.size());
}

void MapScripting::reset()
{
    // Replaces all of the shared state at once: the range returns to unsetRange, and portals still
    // waiting are discarded without being delivered.
    pending = Pending();
}

} // namespace game
