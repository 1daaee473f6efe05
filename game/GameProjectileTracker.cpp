// Projectile trackers.
#include "game/GameProjectileTracker.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "items/Bullet.h"
#include "items/BulletLookup.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "scripting/TrackingScripting.h"

#include <algorithm>
#include <string>

namespace game
{

// A tracker over one projectile, found again by its id so that a deleted
// projectile is never touched.
class GameProjectileTrackerType::Tracker final : public physics::ITrackerObject
{
  public:
    // Lets the physics object tracker steer a projectile: creating a tracker also launches the
    // projectile, and position and rotation calls are passed on to it. A tracker holds only the
    // projectile's id and looks it up on each use, so once the projectile is gone its calls do
    // nothing. The type object owns the trackers, and releaseFinished drops those whose projectile
    // no longer exists.
    Tracker(GameProjectileTrackerType &type, Game &game, int projectileId)
        : type(type), game(game), projectileId(projectileId)
    {
    }
    physics::ITrackerObjectType *getType() const override { return &type; }
    void tick() override {}
    // The projectile goes off on its next tick.
    void lostTracked() override
    {
        // A life time already at 1 or below is left alone, so this never prolongs a projectile's
        // life.
        if (Projectile *p = projectile(); p != nullptr && p->getLifeTime() > 1)
            p->setLifeTime(1);
    }
    void signal(int) override {}
    void attachedChanged(physics::ITrackableObject *) override {}
    // Releasing sets the projectile off but does not free this object, which stays in the type's
    // list.
    void release() override { lostTracked(); }
    void setPosition(const Vector3 &position) override
    {
        if (Projectile *p = projectile())
            p->setPosition(position);
    }
    Vector3 getPosition() const override
    {
        const Projectile *p = projectile();
        return p != nullptr ? p->getPosition() : Vector3();
    }
    void followPosition(const Vector3 &position) override { setPosition(position); }
    void followRotation(const Quaternion &rotation) override
    {
        if (Projectile *p = projectile())
            p->followRotation(rotation);
    }
    void followVelocity(const Vector3 &) override {}
    void iterateTrackables(physics::TrackableObjectIterator *) override {}

    // Null when the game has no projectile list or the id is no longer in it. Fetch it anew for
    // each use and do not store the pointer.
    Projectile *projectile() const
    {
        ProjectileList *list = game.getProjectileList();
        return list != nullptr ? list->getProjectileById(projectileId) : nullptr;
    }

  private:
    GameProjectileTrackerType &type;
    Game &game;
    int projectileId;
};

GameProjectileTrackerType::GameProjectileTrackerType(Game &game) : game(game)
{
}

GameProjectileTrackerType::~GameProjectileTrackerType() = default;

int GameProjectileTrackerType::getTypeId() const
{
    // Only the address matters, never the value. The mask keeps the id non-negative; it may differ
    // between runs, so it must not be saved.
    static const char record = 0;
    return int(reinterpret_cast<uintptr_t>(&record) & 0x7fffffff);
}

physics::ITrackerObject *GameProjectileTrackerType::createTracker()
{
    // Bullet and shooter come from TrackingScripting's shared state, not from parameters, so both
    // must be set before this call.
    const std::string &text = TrackingScripting::getProjectileBulletText();
    BulletLookup found = BulletLookup::Found;
    Bullet *bullet = findBulletByIdText(text, found);
    if (bullet == nullptr)
    {
        Logger *log = Logger::getInstance();
        log->error(found == BulletLookup::BadIdText
                       ? "GameProjectileTrackerFactory::createNewProjectileTrackerInstance - invalid part type id string."
                   : found == BulletLookup::Unloaded
                       ? "GameProjectileTrackerFactory::createNewProjectileTrackerInstance - reference to unloaded "
                         "part type."
                       : "GameProjectileTrackerFactory::createNewProjectileTrackerInstance - part type is not bullet "
                         "type.");
        log->debug(text.c_str());
        return nullptr;
    }
    ProjectileList *list = game.getProjectileList();
    if (list == nullptr)
        return nullptr;
    auto *projectile = new Projectile(TrackingScripting::projectileShooter, bullet);
    list->addProjectile(projectile);
    // The path starts at the origin; position calls on the tracker move the projectile afterwards.
    projectile->setPath(Vector3(), Vector3(), bullet->getVelocity());
    if (ProjectileActor *actor = game.getProjectileActor())
        actor->createVisualEffect(projectile, false, nullptr);
    // Held by unique_ptr, so the returned pointer stays valid when the vector grows.
    trackers.push_back(std::make_unique<Tracker>(*this, game, projectile->getId()));
    return trackers.back().get();
}

void GameProjectileTrackerType::releaseFinished(physics::ObjectTracker &tracker)
{
    // No increment here: after an erase the next tracker has moved to index i.
    for (size_t i = 0; i < trackers.size();)
    {
        if (trackers[i]->projectile() != nullptr)
        {
            ++i;
            continue;
        }
        // Must precede the erase, which destroys the tracker while the object tracker could still
        // refer to it.
        tracker.releaseTracker(trackers[i].get());
        trackers.erase(trackers.begin() + std::ptrdiff_t(i));
    }
}

} // namespace game
