// What the map window knows of a mission's way: the primary and secondary
// objectives with their done flags, each objective's position, layer and
// checkpoint, and the portals between map layers through which the
// checkpoint leads to an objective on another layer.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ui
{

struct MapObjective
{
    std::string name;
    bool done = false;
};

// Made the first time a value is set; never removed.
struct MapObjectiveData
{
    float x = 0, z = 0;
    float range = 0;
    std::string layerName;
    // Where the marker and the radar point: the objective, or the first
    // portal toward its layer.
    float checkpointX = 0, checkpointZ = 0;
};

struct MapPortal
{
    float originX = 0, originZ = 0;
    std::string toLayer;
    float destinationX = 0, destinationZ = 0;
};

// Portals by the layer they stand on, in the order added.
using MapPortalTable = std::map<std::string, std::vector<MapPortal>>;

struct MapPortalRoute
{
    std::vector<const MapPortal *> portals;
    // Squared distances, in single precision.
    float cost = 0;
};

// One search for the cheapest chain of portals from the start to the
// target's layer, entering no layer twice and never the start layer again.
class MapPortalSearch
{
  public:
    MapPortalSearch(const MapPortalTable &portals, const std::string &startLayer, float startX, float startZ,
                    const std::string &targetLayer, float targetX, float targetZ);
    // The point to head for: the first portal of the cheapest route (the
    // first found on equal cost), or the target itself on its own layer,
    // without a layer, or with no route (two error lines).
    void search();
    float getResultX() const { return resultX; }
    float getResultZ() const { return resultZ; }
    // The routes found cheaper than every one before them, in order.
    const std::vector<MapPortalRoute> &getRoutes() const { return routes; }
    // How many partial routes the last search extended.
    int getExtendedRouteCount() const { return extendedRoutes; }

  private:
    void findLayersLeadingToTarget();
    void extendRoute(const MapPortalRoute &route);
    bool cheaperThanBest(float cost) const;

    const MapPortalTable &portals;
    std::string startLayer, targetLayer;
    float startX, startZ, targetX, targetZ;
    // Each cheaper than the one before; the cost of the last, or -1 before
    // the first.
    std::vector<MapPortalRoute> routes;
    float bestCost = -1;
    std::set<std::string> leadsToTarget;
    int extendedRoutes = 0;
    float resultX, resultZ;
};

class MapObjectives
{
  public:
    static constexpr int primaryList = 0;
    static constexpr int secondaryList = 1;

    // List 0 primary, 1 secondary (others are refused).
    void addObjective(int list, const std::string &name);
    // Into the primary list at the active index.
    void addActiveObjective(const std::string &name);
    void completeObjective(const std::string &name);
    void removeObjective(const std::string &name);
    bool isObjectiveComplete(const std::string &name) const;
    bool doesObjectiveExist(const std::string &name) const;
    // The primary list first; false when neither holds the name.
    bool findObjective(const std::string &name, int &list, int &index) const;
    // y is ignored; the checkpoint becomes the position until a route says
    // more.
    void setObjectivePosition(const std::string &name, float x, float z);
    void setObjectivePositionAndRange(const std::string &name, float x, float z, float range);
    void setObjectiveLayer(const std::string &name, const std::string &layerName);
    // The active objective's checkpoint; false without one or its data.
    bool getActiveObjectivePosition(float &x, float &z) const;
    // The first primary objective not done, else 0; returns the primary
    // list's length.
    int updateActiveObjectiveIndex();
    int getActiveObjectiveIndex() const { return activeObjectiveIndex; }
    const std::vector<MapObjective> &getList(int list) const { return lists[list == secondaryList ? 1 : 0]; }
    const MapObjectiveData *getData(const std::string &name) const;

    // The portal table; every addition searches the route again.
    void addPortal(const std::string &fromLayer, const std::string &toLayer, float originX, float originZ,
                   float destinationX, float destinationZ);
    // Removes the portals of exactly these values; the route is searched
    // again when one went.
    void removePortal(const std::string &fromLayer, const std::string &toLayer, float originX, float originZ,
                      float destinationX, float destinationZ);
    const MapPortalTable &getPortals() const { return portals; }
    // Where the player stands, on which layer (empty: "default").
    void setPlayerPosition(float x, float z) { playerX = x, playerZ = z; }
    void setActiveLayerName(const std::string &name);
    // The active objective's checkpoint from the player's layer.
    void updateObjectiveRoute();

  private:
    MapObjectiveData &data(const std::string &name) { return objectiveData[name]; }

    std::vector<MapObjective> lists[2];
    std::map<std::string, MapObjectiveData> objectiveData;
    int activeObjectiveIndex = 0;
    MapPortalTable portals;
    std::string activeLayerName;
    float playerX = 0, playerZ = 0;
};

// How many lines of a list the map window draws: y starts at startY and
// grows by each line's step plus spacing; the list ends once y passes limit.
// A limit of -10 (the background keys absent) draws every line.
int countObjectiveLines(int startY, const std::vector<int> &steps, int spacing, int limit);

} // namespace ui
