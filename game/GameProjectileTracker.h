// The object tracker's "projectile" trackers: a script adds one and gets a
// projectile of the bullet named by "setTrackerProjectileBullet", fired by
// the tracker shooter, which the tracker then moves and turns. When the
// projectile is done its tracker slot goes with it.
#pragma once
#include "physics/ObjectTracker.h"

#include <memory>
#include <vector>

namespace game
{

class Game;
class Projectile;

class GameProjectileTrackerType final : public physics::ITrackerObjectType
{
  public:
    explicit GameProjectileTrackerType(Game &game);
    ~GameProjectileTrackerType() override;
    std::string getName() const override { return "projectile"; }
    bool deletesTrackers() const override { return false; }
    int getTypeId() const override;
    int getTickInterval() const override { return 1000; }
    bool getAllowTickBalancing() const override { return true; }
    float getAreaOfInterestRadius() const override { return 0.0f; }
    int getTypesOfInterest() const override { return 0; }
    // A new projectile of the tracker bullet; null (logged) for a bullet
    // text that names no loaded bullet type.
    physics::ITrackerObject *createTracker() override;

    // Once a tick after the projectiles ran: the trackers of projectiles
    // that are done leave the object tracker.
    void releaseFinished(physics::ObjectTracker &tracker);
    int getTrackerCount() const { return int(trackers.size()); }

  private:
    class Tracker;
    Game &game;
    std::vector<std::unique_ptr<Tracker>> trackers;
};

} // namespace game
