// The map window's objectives and the portal route to them, the camera's
// view limiters and the muzzle flash helper names.
#include "tests/ui/CombatTestSupport.h"

#include "ui/CameraViewLimiters.h"
#include "ui/MapObjectives.h"
#include "ui/Muzzleflasher.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

using ui::MapObjectives;
using ui::MapPortalSearch;
using ui::MapPortalTable;

namespace
{
void portal(MapPortalTable &table, const std::string &from, const std::string &to, float ox, float oz, float dx,
            float dz)
{
    table[from].push_back({ox, oz, to, dx, dz});
}

struct SearchResult
{
    float x, z;
    int routes;
};

SearchResult route(const MapPortalTable &table, const std::string &start, const std::string &target)
{
    MapPortalSearch search(table, start, 0, 0, target, 100, 100);
    search.search();
    return {search.getResultX(), search.getResultZ(), int(search.getRoutes().size())};
}
} // namespace

TEST_F(UiTest, PortalRouteSearch)
{
    MapPortalTable table;
    // Same layer or no layer: the objective itself, no search, no log.
    SearchResult r = route(table, "A", "A");
    EXPECT_EQ(r.x, 100);
    r = route(table, "A", "");
    EXPECT_EQ(r.x, 100);
    EXPECT_TRUE(log.lines().empty());
    // Two direct portals: player-to-origin plus destination-to-objective
    // squared; the cheaper wins.
    portal(table, "A", "C", 10, 0, 0, 0);  // 100 + 20000
    portal(table, "A", "C", 50, 0, 90, 90); // 2500 + 200
    r = route(table, "A", "C");
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.routes, 2);
    // A tie keeps the first found.
    MapPortalTable tie;
    portal(tie, "A", "C", 0, 10, 100, 100);
    portal(tie, "A", "C", 10, 0, 100, 100);
    EXPECT_EQ(route(tie, "A", "C").z, 10);
    // A to B to C against A to C: the way through B also pays the squared
    // distance from the point before its portal to that portal's
    // destination.
    MapPortalTable chain;
    portal(chain, "A", "C", 60, 0, 100, 100);   // 3600
    portal(chain, "A", "B", 1, 0, 2, 0);        // 1 + 4
    portal(chain, "B", "C", 3, 0, 99, 99);      // (2-3)^2 + 1 + 1
    r = route(chain, "A", "C");
    EXPECT_EQ(r.routes, 2);
    EXPECT_EQ(r.x, 1);
    // No way back to the start layer, not even from another layer.
    MapPortalTable back;
    portal(back, "A", "B", 1, 0, 0, 0);
    portal(back, "B", "A", 2, 0, 0, 0);
    portal(back, "A", "C", 3, 0, 0, 0);
    EXPECT_EQ(route(back, "A", "C").routes, 1);
    // No route: two error lines, the objective itself.
    log.clear();
    r = route(back, "C", "A");
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(logCount("MapWindow -- Search portal route failed to find path"), 1);
    EXPECT_EQ(logCount("C, A"), 1);
}

namespace
{
// Every chain, as the search walked them before it dropped dear ones: the
// cheapest, the first on a tie, as (origin x, origin z) of its first portal.
void everyChain(const MapPortalTable &table, const std::string &start, const std::string &target,
                const std::string &layer, float px, float pz, std::vector<std::string> &entered, float cost,
                const ui::MapPortal *first, float &best, const ui::MapPortal *&bestFirst)
{
    const auto found = table.find(layer);
    if (found == table.end())
        return;
    for (const ui::MapPortal &p : found->second)
    {
        if (p.toLayer == start || std::find(entered.begin(), entered.end(), p.toLayer) != entered.end())
            continue;
        float c = cost + (px - p.originX) * (px - p.originX) + (pz - p.originZ) * (pz - p.originZ);
        const ui::MapPortal *f = first != nullptr ? first : &p;
        if (p.toLayer == target)
        {
            c += (100 - p.destinationX) * (100 - p.destinationX) + (100 - p.destinationZ) * (100 - p.destinationZ);
            if (bestFirst == nullptr || c < best)
                best = c, bestFirst = f;
            continue;
        }
        c += (px - p.destinationX) * (px - p.destinationX) + (pz - p.destinationZ) * (pz - p.destinationZ);
        entered.push_back(p.toLayer);
        everyChain(table, start, target, p.toLayer, p.destinationX, p.destinationZ, entered, c, f, best, bestFirst);
        entered.pop_back();
    }
}
} // namespace

// Dropping routes that reached the best cost found picks the same portal as
// walking every chain, ties included (few coordinates make many ties).
TEST(PortalRoutes, DroppingDearRoutesKeepsTheCheapestAndTheFirstOfATie)
{
    std::mt19937 random(64);
    std::uniform_int_distribution<int> coordinate(0, 3);
    for (int round = 0; round < 300; ++round)
    {
        MapPortalTable table;
        const int layers = 2 + round % 5;
        for (int from = 0; from < layers; ++from)
            for (int to = 0; to < layers; ++to)
                if (from != to && coordinate(random) != 0)
                    portal(table, std::string(1, char('A' + from)), std::string(1, char('A' + to)),
                           float(coordinate(random) * 40), float(coordinate(random) * 40),
                           float(coordinate(random) * 40), float(coordinate(random) * 40));
        const std::string target(1, char('A' + layers - 1));
        std::vector<std::string> entered;
        float best = std::numeric_limits<float>::max();
        const ui::MapPortal *bestFirst = nullptr;
        everyChain(table, "A", target, "A", 0, 0, entered, 0, nullptr, best, bestFirst);
        MapPortalSearch search(table, "A", 0, 0, target, 100, 100);
        search.search();
        if (bestFirst == nullptr)
            continue;
        ASSERT_FALSE(search.getRoutes().empty()) << round;
        EXPECT_EQ(search.getRoutes().back().portals.front(), bestFirst) << round;
        EXPECT_EQ(search.getRoutes().back().cost, best) << round;
    }
}

// Layers from which the target's layer cannot be reached are not walked:
// with none leading there the search ends at once, and a linked cluster
// that leads nowhere is passed by while the direct portal is found.
TEST_F(UiTest, PortalRouteSearchWalksOnlyLayersThatLeadToTheTarget)
{
    MapPortalTable table;
    const int cluster = 8;
    const auto layer = [](int k) { return std::string(1, 'L').append(std::to_string(k)); };
    for (int from = 0; from < cluster; ++from)
    {
        portal(table, "A", layer(from), 1, 1, 2, 2);
        for (int to = 0; to < cluster; ++to)
            if (from != to)
                portal(table, layer(from), layer(to), float(from), float(to), 3, 3);
    }
    MapPortalSearch unreachable(table, "A", 0, 0, "T", 100, 100);
    log.clear();
    unreachable.search();
    EXPECT_EQ(unreachable.getResultX(), 100);
    EXPECT_EQ(unreachable.getExtendedRouteCount(), 0);
    EXPECT_TRUE(log.contains("MapWindow -- Search portal route failed to find path"));
    EXPECT_TRUE(log.contains("A, T"));

    portal(table, "A", "T", 7, 8, 100, 100);
    MapPortalSearch direct(table, "A", 0, 0, "T", 100, 100);
    direct.search();
    EXPECT_EQ(direct.getResultX(), 7);
    EXPECT_EQ(direct.getResultZ(), 8);
    EXPECT_EQ(direct.getExtendedRouteCount(), 1);
}

TEST_F(UiTest, ObjectivesAndTheirCheckpoint)
{
    MapObjectives o;
    float x = 0, z = 0;
    EXPECT_FALSE(o.getActiveObjectivePosition(x, z));
    for (const char *name : {"a", "b", "c", "d"})
        o.addObjective(MapObjectives::primaryList, name);
    o.addObjective(MapObjectives::secondaryList, "extra");
    o.addObjective(5, "nowhere");
    EXPECT_FALSE(o.doesObjectiveExist("nowhere"));
    o.completeObjective("a");
    o.completeObjective("b");
    EXPECT_EQ(o.getActiveObjectiveIndex(), 2);
    // Inserted at the active index: c and d move down.
    o.addActiveObjective("new");
    ASSERT_EQ(o.getList(0).size(), 5u);
    EXPECT_EQ(o.getList(0)[2].name, "new");
    EXPECT_EQ(o.getList(0)[3].name, "c");
    EXPECT_EQ(o.getActiveObjectiveIndex(), 2);
    // Removing the active one makes the next open one active.
    o.removeObjective("new");
    EXPECT_EQ(o.getList(0)[2].name, "c");
    EXPECT_EQ(o.getActiveObjectiveIndex(), 2);
    int list = 0, index = 0;
    EXPECT_TRUE(o.findObjective("extra", list, index));
    EXPECT_EQ(list, 1);
    EXPECT_TRUE(o.isObjectiveComplete("a"));
    EXPECT_FALSE(o.isObjectiveComplete("zzz"));
    // The checkpoint: the objective on its own layer; on another layer the
    // first portal toward it (the active layer empty means "default").
    o.setObjectivePosition("c", 40, 50);
    ASSERT_TRUE(o.getActiveObjectivePosition(x, z));
    EXPECT_EQ(x, 40);
    o.setObjectiveLayer("c", "cellar");
    o.addPortal("default", "cellar", 5, 6, 40, 45);
    o.addPortal("default", "cellar", 90, 90, 40, 45);
    ASSERT_TRUE(o.getActiveObjectivePosition(x, z));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(z, 6);
    // A removed portal is no longer the way: only one of exactly its values
    // goes, and the checkpoint moves to the other.
    o.removePortal("default", "cellar", 5, 6, 40, 46);
    o.removePortal("default", "hall", 5, 6, 40, 45);
    EXPECT_EQ(o.getPortals().at("default").size(), 2u);
    o.removePortal("default", "cellar", 5, 6, 40, 45);
    ASSERT_EQ(o.getPortals().at("default").size(), 1u);
    o.getActiveObjectivePosition(x, z);
    EXPECT_EQ(x, 90);
    o.setActiveLayerName("cellar");
    o.getActiveObjectivePosition(x, z);
    EXPECT_EQ(x, 40);
    // All done: the first one is active again, and its data stays.
    o.completeObjective("c");
    o.completeObjective("d");
    EXPECT_EQ(o.getActiveObjectiveIndex(), 0);
    o.removeObjective("c");
    EXPECT_NE(o.getData("c"), nullptr);
}

TEST(ObjectiveLines, ListEndsOncePastItsLimit)
{
    const std::vector<int> steps(6, 20);
    // Background keys absent: every line.
    EXPECT_EQ(ui::countObjectiveLines(100, steps, 5, -10), 6);
    // A normal layout: lines while the next top stays within the limit.
    EXPECT_EQ(ui::countObjectiveLines(100, steps, 5, 160), 3);
    EXPECT_EQ(ui::countObjectiveLines(100, steps, 5, 140), 2);
    // A first line starting past the limit still shows.
    EXPECT_EQ(ui::countObjectiveLines(300, steps, 5, 160), 1);
}

TEST(CameraViewLimiters, OwnedUnitsKeepTheCameraNear)
{
    game::UnitList units;
    ui::OwnedUnitsCameraViewLimiter limiter(&units, 0);
    Vector3 c;
    // No living unit: anywhere is inside.
    EXPECT_TRUE(limiter.isAllowed(Vector3(5000, 0, -5000)));
    game::Unit unit;
    unit.setOwner(0);
    unit.setActive(true);
    units.addUnit(&unit);
    unit.setPosition(Vector3(0, 50, 0));
    limiter.getCorrection(Vector3(150, 9, 0), c);
    EXPECT_FLOAT_EQ(c.x, -50);
    EXPECT_FLOAT_EQ(c.y, 0);
    EXPECT_FLOAT_EQ(c.z, 0);
    limiter.getCorrection(Vector3(-120, 0, 130), c);
    EXPECT_FLOAT_EQ(c.x, 20);
    EXPECT_FLOAT_EQ(c.z, -30);
    EXPECT_TRUE(limiter.isAllowed(Vector3(100.0005f, 0, 0)));
    EXPECT_FALSE(limiter.isAllowed(Vector3(100.01f, 0, 0)));
    // A destroyed unit takes no part.
    unit.setDestroyed(true);
    EXPECT_TRUE(limiter.isAllowed(Vector3(5000, 0, 0)));
    units.removeUnit(&unit);
    ui::getFreeCameraViewLimiter().getCorrection(Vector3(1e6f, 0, 0), c);
    EXPECT_TRUE(ui::getFreeCameraViewLimiter().isAllowed(Vector3(1e6f, 0, 0)));
    EXPECT_FLOAT_EQ(c.x, 0);
}

TEST_F(UiTest, MuzzleflashHelpersAndMissingModels)
{
    EXPECT_EQ(ui::Muzzleflasher::getBarrelHelperName(0), "HELPER_MODEL_WeaponBarrel");
    EXPECT_EQ(ui::Muzzleflasher::getBarrelHelperName(1), "HELPER_MODEL_WeaponBarrel");
    EXPECT_EQ(ui::Muzzleflasher::getBarrelHelperName(3), "HELPER_MODEL_WeaponBarrel3");
    game::Unit unit;
    // Without a model only the removal warns.
    ui::Muzzleflasher::removeMuzzleflash(&unit);
    EXPECT_EQ(logCount("Muzzleflasher::deleteMuzzleflash - no object found with name: muzzleflash"), 1);
    Vector3 position, scale;
    Quaternion rotation;
    EXPECT_FALSE(ui::Muzzleflasher::getObjectTransform(&unit, "muzzleflash", position, scale, rotation));
    ui::Muzzleflasher::placeAtHelper(&unit, nullptr, "glow", "HELPER_MODEL_Top", Vector3(), Quaternion());
    EXPECT_FALSE(unit.isMuzzleflashVisible());
}
