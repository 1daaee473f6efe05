/*
 * Keeps the map's objectives in two ordered lists and works out which point leads the player to
 * the active one. A change to a list first picks the active objective again, the first primary one
 * not done, and then its route; changes to positions, layers or portals only redo the route. If
 * the target is on another layer, a search over chains of portals gives the first portal to walk
 * to. That point is stored as the objective's checkpoint, beside its real position, and is what
 * getActiveObjectivePosition() returns.
 */
#include "ui/MapObjectives.h"

#include "core/Logger.h"

#include <algorithm>

namespace ui
{

// [SECTION] Route search

MapPortalSearch::MapPortalSearch(const MapPortalTable &portals, const std::string &startLayer, float startX,
                                 float startZ, const std::string &targetLayer, float targetX, float targetZ)
    : portals(portals), startLayer(startLayer), targetLayer(targetLayer), startX(startX), startZ(startZ),
      targetX(targetX), targetZ(targetZ), resultX(targetX), resultZ(targetZ)
{
}

void MapPortalSearch::search()
{
    // The target itself is the answer when both layers are the same, when one is unnamed and when
    // no route is found.
    resultX = targetX;
    resultZ = targetZ;
    if (startLayer.empty() || targetLayer.empty() || startLayer == targetLayer)
        return;
    routes.clear();
    // A negative cost means that no complete route has been found yet.
    bestCost = -1;
    extendedRoutes = 0;
    findLayersLeadingToTarget();
    if (leadsToTarget.count(startLayer) != 0)
        extendRoute(MapPortalRoute());
    const MapPortalRoute *best = nullptr;
    for (const MapPortalRoute &route : routes)
        if (best == nullptr || route.cost < best->cost)
            best = &route;
    if (best == nullptr || best->portals.empty())
    {
        Logger::getInstance()->error("MapWindow -- Search portal route failed to find path");
        Logger::getInstance()->error(startLayer + ", " + targetLayer);
        return;
    }
    // Only the first portal counts, as the place to go next. Once the active layer changes, the
    // route is searched again from there.
    resultX = best->portals.front()->originX;
    resultZ = best->portals.front()->originZ;
}

// Squared distances only add, so a route that has reached the best cost
// found can only end dearer or tied, and a tie keeps the first found: it is
// dropped with every chain it would have led to.
bool MapPortalSearch::cheaperThanBest(float cost) const
{
    return bestCost < 0 || cost < bestCost;
}

// The layers from which some chain of portals reaches the target's layer
// (the start layer never entered again): a portal to any other layer leads
// nowhere, so the search passes it by, and when the start is not among them
// no chain is walked at all.
void MapPortalSearch::findLayersLeadingToTarget()
{
    // Passes over the table repeat until one adds nothing. With portals A to B and B to C, start A
    // and target C, a pass that visits A first adds only B; the next adds A, because B is now
    // known; the third adds nothing and ends the loop.
    leadsToTarget.clear();
    for (bool grew = true; grew;)
    {
        grew = false;
        for (const auto &[layer, layerPortals] : portals)
        {
            if (leadsToTarget.count(layer) != 0)
                continue;
            for (const MapPortal &p : layerPortals)
                if (p.toLayer != startLayer && (p.toLayer == targetLayer || leadsToTarget.count(p.toLayer) != 0))
                {
                    leadsToTarget.insert(layer);
                    grew = true;
                    break;
                }
        }
    }
}

// Tries each usable portal of the layer the route has reached and calls itself for the longer
// route, depth first. Finished routes go into routes and lower bestCost, which cuts later branches
// short.
void MapPortalSearch::extendRoute(const MapPortalRoute &route)
{
    ++extendedRoutes;
    const std::string &layer = route.portals.empty() ? startLayer : route.portals.back()->toLayer;
    // The point the route has reached: the start, or where its last portal comes out.
    const float px = route.portals.empty() ? startX : route.portals.back()->destinationX;
    const float pz = route.portals.empty() ? startZ : route.portals.back()->destinationZ;
    const auto found = portals.find(layer);
    if (found == portals.end())
        return;
    for (const MapPortal &p : found->second)
    {
        // A layer is entered at most once per route. Without this, portals leading back and forth
        // would keep the recursion going.
        if (p.toLayer == startLayer || (p.toLayer != targetLayer && leadsToTarget.count(p.toLayer) == 0) ||
            std::any_of(route.portals.begin(), route.portals.end(),
                        [&](const MapPortal *taken) { return taken->toLayer == p.toLayer; }))
            continue;
        // A copy, so that the next portal in the loop starts from the unextended route.
        MapPortalRoute next = route;
        // Squared distance, without the root: from (0, 0) to a portal at (3, 4) adds 25.
        next.cost += (px - p.originX) * (px - p.originX) + (pz - p.originZ) * (pz - p.originZ);
        if (!cheaperThanBest(next.cost))
            continue;
        // The route holds pointers into the portal table, so the table must not change while a
        // search runs.
        next.portals.push_back(&p);
        if (p.toLayer == targetLayer)
        {
            // The last leg, from the portal's exit to the target, is part of the cost compared
            // with the best.
            next.cost += (targetX - p.destinationX) * (targetX - p.destinationX) +
                         (targetZ - p.destinationZ) * (targetZ - p.destinationZ);
            if (!cheaperThanBest(next.cost))
                continue;
            bestCost = next.cost;
            routes.push_back(std::move(next));
        }
        else
        {
            next.cost += (px - p.destinationX) * (px - p.destinationX) + (pz - p.destinationZ) * (pz - p.destinationZ);
            if (cheaperThanBest(next.cost))
                extendRoute(next);
        }
    }
}

// [SECTION] Objectives

void MapObjectives::addObjective(int list, const std::string &name)
{
    // Checked first, because the number is used as an index into lists.
    if (list != primaryList && list != secondaryList)
    {
        Logger::getInstance()->warning("MapWindow::addObjective - Unknown objective list.");
        return;
    }
    lists[list].push_back({name, false});
    // The index must be updated before the route, which is searched for the objective it points
    // to.
    updateActiveObjectiveIndex();
    updateObjectiveRoute();
}

void MapObjectives::addActiveObjective(const std::string &name)
{
    std::vector<MapObjective> &primary = lists[primaryList];
    // The new objective goes in front of the active one and so becomes active itself: with A done
    // and B active at 1, adding N gives A, N, B with N active. The clamp keeps the position inside
    // the list.
    const size_t at = std::min(size_t(std::max(activeObjectiveIndex, 0)), primary.size());
    primary.insert(primary.begin() + long(at), MapObjective{name, false});
    updateActiveObjectiveIndex();
    updateObjectiveRoute();
}

// The first match wins, so of two objectives with the same name only the earlier is completed or
// removed. Without a match, list and index stay unchanged.
bool MapObjectives::findObjective(const std::string &name, int &list, int &index) const
{
    for (int l = 0; l < 2; ++l)
        for (size_t i = 0; i < lists[l].size(); ++i)
            if (lists[l][i].name == name)
            {
                list = l;
                index = int(i);
                return true;
            }
    return false;
}

void MapObjectives::completeObjective(const std::string &name)
{
    int list = 0, index = 0;
    if (!findObjective(name, list, index))
        return;
    // A completed objective stays in its list and can still be found; only the active index moves
    // past it.
    lists[list][size_t(index)].done = true;
    updateActiveObjectiveIndex();
    updateObjectiveRoute();
}

void MapObjectives::removeObjective(const std::string &name)
{
    int list = 0, index = 0;
    if (!findObjective(name, list, index))
        return;
    // The position and layer stored under the name are kept, so an objective added again under
    // that name has them back.
    lists[list].erase(lists[list].begin() + index);
    updateActiveObjectiveIndex();
    updateObjectiveRoute();
}

bool MapObjectives::isObjectiveComplete(const std::string &name) const
{
    int list = 0, index = 0;
    return findObjective(name, list, index) && lists[list][size_t(index)].done;
}

bool MapObjectives::doesObjectiveExist(const std::string &name) const
{
    int list = 0, index = 0;
    return findObjective(name, list, index);
}

void MapObjectives::setObjectivePosition(const std::string &name, float x, float z)
{
    MapObjectiveData &d = data(name);
    // The checkpoint starts as the target itself. For the active objective the route update below
    // may replace it with a portal.
    d.x = d.checkpointX = x;
    d.z = d.checkpointZ = z;
    updateObjectiveRoute();
}

void MapObjectives::setObjectivePositionAndRange(const std::string &name, float x, float z, float range)
{
    data(name).range = range;
    setObjectivePosition(name, x, z);
}

void MapObjectives::setObjectiveLayer(const std::string &name, const std::string &layerName)
{
    data(name).layerName = layerName;
    updateObjectiveRoute();
}

const MapObjectiveData *MapObjectives::getData(const std::string &name) const
{
    const auto it = objectiveData.find(name);
    return it != objectiveData.end() ? &it->second : nullptr;
}

// Gives the checkpoint, which may be a portal on the way and not the objective's own position. On
// false, x and z are unchanged.
bool MapObjectives::getActiveObjectivePosition(float &x, float &z) const
{
    const std::vector<MapObjective> &primary = lists[primaryList];
    if (activeObjectiveIndex < 0 || size_t(activeObjectiveIndex) >= primary.size())
        return false;
    const MapObjectiveData *d = getData(primary[size_t(activeObjectiveIndex)].name);
    if (d == nullptr)
        return false;
    x = d->checkpointX;
    z = d->checkpointZ;
    return true;
}

// Returns the number of primary objectives, not the index. The index is 0 for an empty list as
// well, so users must compare it with the size; when all are done, the first one counts as active.
int MapObjectives::updateActiveObjectiveIndex()
{
    const std::vector<MapObjective> &primary = lists[primaryList];
    activeObjectiveIndex = 0;
    for (size_t i = 0; i < primary.size(); ++i)
        if (!primary[i].done)
        {
            activeObjectiveIndex = int(i);
            break;
        }
    return int(primary.size());
}

// [SECTION] Portals

void MapObjectives::addPortal(const std::string &fromLayer, const std::string &toLayer, float originX,
                              float originZ, float destinationX, float destinationZ)
{
    Logger::getInstance()->debug("MapWindow portal -- " + fromLayer + ", " + toLayer);
    portals[fromLayer].push_back({originX, originZ, toLayer, destinationX, destinationZ});
    updateObjectiveRoute();
}

void MapObjectives::removePortal(const std::string &fromLayer, const std::string &toLayer, float originX,
                                 float originZ, float destinationX, float destinationZ)
{
    const auto it = portals.find(fromLayer);
    if (it == portals.end())
        return;
    // Removes every portal equal in all values. Coordinates are compared exactly, so the caller
    // must pass the same numbers as to addPortal().
    const size_t removed = std::erase_if(it->second,
                                         [&](const MapPortal &p)
                                         {
                                             return p.toLayer == toLayer && p.originX == originX &&
                                                    p.originZ == originZ && p.destinationX == destinationX &&
                                                    p.destinationZ == destinationZ;
                                         });
    if (it->second.empty())
        portals.erase(it);
    if (removed > 0)
        updateObjectiveRoute();
}

void MapObjectives::setActiveLayerName(const std::string &name)
{
    activeLayerName = name;
    updateObjectiveRoute();
}

// Only the active objective's checkpoint is renewed; the others keep theirs until they become
// active.
void MapObjectives::updateObjectiveRoute()
{
    const std::vector<MapObjective> &primary = lists[primaryList];
    if (primary.empty() || activeObjectiveIndex < 0 || size_t(activeObjectiveIndex) >= primary.size())
        return;
    const auto it = objectiveData.find(primary[size_t(activeObjectiveIndex)].name);
    if (it == objectiveData.end())
        return;
    MapObjectiveData &d = it->second;
    // An unset active layer counts as "default", so objectives on that layer must use this name to
    // be reached without portals.
    MapPortalSearch search(portals, activeLayerName.empty() ? "default" : activeLayerName, playerX, playerZ,
                           d.layerName, d.x, d.z);
    search.search();
    // Only the checkpoint is overwritten. x and z stay the real target, which the next search
    // needs.
    d.checkpointX = search.getResultX();
    d.checkpointZ = search.getResultZ();
}

// [SECTION] Layout

int countObjectiveLines(int startY, const std::vector<int> &steps, int spacing, int limit)
{
    int y = startY;
    int count = 0;
    for (int step : steps)
    {
        ++count;
        y += step + spacing;
        // The line that passes the limit is still counted: start 0, steps of 20, spacing 5 and
        // limit 40 give y = 25, then 50, so the result is 2. A limit of -10 turns the check off.
        if (limit != -10 && y > limit)
            break;
    }
    return count;
}

} // namespace ui
