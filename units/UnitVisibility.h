// Which players see a unit (or an item), and the time-sliced line-of-sight
// pass that works it out over the unit list.
#pragma once
#include "core/Vector.h"
#include "game/UnifiedHandle.h"
#include "units/IUnitRemovalListener.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace game
{

class Unit;
class UnitList;
struct UnitTypeValues;

inline constexpr int VISIBILITY_PLAYERS = 4;
// Passes a seeing bit lasts after the last sighting.
inline constexpr int VISIBILITY_DECAY_PASSES = 6;

class UnitVisibility
{
  public:
    // Any owner outside 0..3 has no bits of its own.
    explicit UnitVisibility(int owner = -1);
    bool isSeenByPlayer(int player) const { return valid(player) && (seen & bit(player)) != 0; }
    bool isDetectedByPlayer(int player) const { return valid(player) && (detected & bit(player)) != 0; }
    // The radar's sighting: the detected mask, the last pass's copy of the
    // mask each pass starts with only the owner's bit in.
    bool wasSightedByPlayer(int player) const { return isDetectedByPlayer(player); }
    bool isSeeingByPlayer(int player) const { return valid(player) && (seeing & bit(player)) != 0; }
    void setSeenByPlayer(int player, bool value);
    void setDetectedByPlayer(int player, bool value);
    void endTick();
    void rollDetected();
    // Seeing and detecting bits for the owner only, its countdown full.
    void resetToOwner();
    bool isVisible() const { return visible; }
    void setVisible(bool value) { visible = value; }
    bool isFrozen() const { return frozen; }
    void setFrozen(bool value) { frozen = value; }
    int getOwner() const { return owner; }

  private:
    static bool valid(int player) { return player >= 0 && player < VISIBILITY_PLAYERS; }
    static unsigned bit(int player) { return 1u << unsigned(player); }
    unsigned ownerBit() const { return valid(owner) ? bit(owner) : 0u; }

    int owner;
    unsigned seen = 0, seeing = 0, detected = 0, detecting = 0;
    bool visible = true;
    bool frozen = false;
    int countdowns[VISIBILITY_PLAYERS] = {};
};

// What the pass asks of the game: hostility, the local player's view and
// the scene's sight rays.
class IVisibilityWorld
{
  public:
    virtual ~IVisibilityWorld() = default;
    virtual UnitList *getUnits() const = 0;
    virtual bool isHostile(int player, int other) const = 0;
    virtual int getLocalPlayer() const = 0;
    // True when the terrain or a terrain object stops the ray before range.
    virtual bool isSightBlocked(const Vector3 &origin, const Vector3 &direction, float range) = 0;
    virtual bool isInsideMap(const Vector3 &point) const = 0;
    virtual bool isInBuilding(const Vector3 &point) const = 0;
    virtual bool isShowAllUnits() const = 0;
    virtual bool isTopdownShooter() const = 0;
    virtual Unit *getFirstPersonUnit(int player) const = 0;
    virtual bool isFirstPersonView(int player) const = 0;
    virtual void requestCombatWindowUpdate(int player) = 0;
    virtual void notifyUnitSpotted(int player, Unit *unit) = 0;
    virtual void notifyUnitLost(int player, Unit *unit) = 0;
    virtual void hideVisualObject(Unit *unit) = 0;
};

// The seer picked in one step is looked through in the next, which may be a
// later tick: the updater listens to the world's unit list so that a unit
// that leaves meanwhile leaves the candidates too.
class UnitVisibilityUpdater final : public IUnitRemovalListener
{
  public:
    explicit UnitVisibilityUpdater(IVisibilityWorld *world);
    ~UnitVisibilityUpdater() override;
    UnitVisibilityUpdater(const UnitVisibilityUpdater &) = delete;
    UnitVisibilityUpdater &operator=(const UnitVisibilityUpdater &) = delete;
    void onUnitRemoved(Unit &unit) override;
    void onMembershipChanging() override;
    void reset();
    // At most a third of the pass's unit count of steps; ends after the
    // first step that cast a ray.
    void run();
    // Whether the step cast a ray; true while disabled.
    bool step();
    void setEnabled(bool value) { enabled = value; }
    bool isEnabled() const { return enabled; }
    // Passes completed since construction.
    int getPassCount() const { return passes; }
    // Rays cast since construction.
    long long getRayCount() const { return rays; }

    // Whether the seer sees (and detects) the target now; casts rays when
    // the cheap tests pass. The seer's owner is its player.
    struct Sighting
    {
        bool seen = false, detected = false, castRay = false;
        float distance = 0.0f;
    };
    Sighting look(Unit &seer, Unit &target);

  private:
    // What a look needs of the seer, the same for all its targets: taken once
    // a seer.
    struct SeerView
    {
        const UnitTypeValues *values = nullptr;
        int owner = 0;
        Vector3 ground, eye;
        float rotationY = 0.0f;
        bool sightBonus = false;
        // The world's answers below, asked at the first target in reach.
        bool worldAsked = false;
        bool local = false;
        // The first player is hostile to the seer's owner.
        bool hostileToFirst = false;
        // A slow or still target not aiming is seen nearer (a seer hostile to
        // the first player and not local); else a crawler is.
        bool stillTargetsNearer = false;
        // Half the field of view; the view is tested below 180.
        float half = 180.0f;
        // The heading as a ground vector and the cosines just inside and just
        // outside the view's edge: a target clearly on one side needs no angle.
        bool quickViewPrepared = false, quickView = false;
        int viewTests = 0;
        float facingX = 0.0f, facingZ = 0.0f, cosInside = 0.0f, cosOutside = 0.0f;
    };
    SeerView viewOf(const Unit &seer) const;
    void askWorldOf(SeerView &view) const;
    void prepareQuickView(SeerView &view);
    Sighting look(SeerView &view, const Unit &target);
    void startPass();
    void endPass();
    void pickSeer();
    bool processSeer();
    // The owners' lists a seer looks at; their units are copied only when
    // the lists change before the seer looks (or the lists are not watched).
    void chooseCandidates(const UnitList &units, int owner);
    void takeCandidates(const UnitList &units);

    IVisibilityWorld *world;
    UnitList *watchedUnits = nullptr;
    // The seers of the pass by id, so that a unit retired meanwhile is
    // passed over rather than reached through a stale pointer.
    std::vector<UnifiedHandle> seers;
    // The same seers while the watched list tells of their removal, and
    // those that left it during the pass: passed over. A set rather than a
    // walk over the seers, so that a removal costs the same at any size.
    std::vector<Unit *> seerUnits;
    std::unordered_set<const Unit *> seersGone;
    size_t nextSeer = 0;
    UnifiedHandle currentSeer = 0;
    // The seer picked for the next step while the watched list tells of its
    // removal; null once it left the list.
    Unit *currentSeerUnit = nullptr;
    bool processing = false;
    int passUnitCount = 0;
    bool started = false;
    bool enabled = true;
    int passes = 0;
    long long rays = 0;
    // The current seer's targets, listed units only: the owners' packed lists
    // they are taken from, and the list's membership when the seer was picked.
    std::vector<Unit *> candidates;
    // The candidates that left the list since they were taken: passed over.
    std::unordered_set<const Unit *> candidatesGone;
    int candidatesOwners[2] = {-1, -1};
    bool candidatesFromOwners = false;
    bool candidatesTaken = false;
    unsigned candidatesVersion = 0;
    // The current seer's squared reach for each kind of an owner's sight records.
    std::vector<float> kindReaches;
    // The view edge's cosines for the last half view asked.
    float edgeHalf = -1.0f, edgeCosInside = 0.0f, edgeCosOutside = 0.0f;
};

} // namespace game
