// What the unit actors reach of the running game: its map, units, tick,
// random table, options, interface and scene.
#pragma once
#include "units/UnitActor.h"
#include "units/UnitVisibility.h"

namespace game
{

class Game;

// Serves two interfaces with one object, so the unit actors and the visibility pass ask the same
// game. It holds no state of its own beyond the pointer to that game.
class GameUnitWorld final : public IUnitWorld, public IVisibilityWorld
{
  public:
    // The game is neither owned nor checked for null: it must exist and must outlive this object.
    explicit GameUnitWorld(Game *game) : game(game) {}
    GameMap *getMap() const override;
    UnitList *getUnits() const override;
    int getTick() const override;
    int nextRandom() override;
    int getLocalPlayer() const override;
    int getIntOption(int id) const override;
    void requestCombatWindowUpdate(int player) override;
    void requestUnitHealthUpdate(int player) override;
    void playSound(const char *file, const Vector3 &at, int volume, float range, int priority) override;
    // Returns the handle that isSoundPlaying, getSoundFrequency, steerSound and stopSound take, or
    // -1 when there is no interface to play it.
    int startSound(const char *file, const Vector3 &at, int volume, float range, int priority) override;
    bool isSoundPlaying(int handle) const override;
    int getSoundFrequency(int handle) const override;
    // Sets position and volume on each call; a frequency of 0 or less leaves the pitch as it is.
    void steerSound(int handle, const Vector3 &at, int volume, int frequency) override;
    // looping, slot and key are results besides the returned handle. A caller that gets a looping
    // sound has to keep slot and key to end it with stopLoopedSound.
    int playSoundDefinition(const char *definition, const Vector3 &at, float range, int priority,
                            bool continueExisting, bool &looping, int &slot, int &key) override;
    void stopSound(int handle) override;
    void stopLoopedSound(int slot, int key, bool immediately) override;
    bool hasVisualEffect(const char *effectName) const override;
    // effect is meant to be one that createUnitEffect returned, as only managed effects have a
    // lifetime to extend.
    void extendUnitEffect(::VisualEffect *effect, int ticks) override;
    // beamEffect and hitEffect may each be null or empty to leave that part out; helper names the
    // attachment point for both.
    void showPointer(Unit &unit, const char *beamEffect, const char *hitEffect, const char *helper,
                     const Vector3 &start, const Vector3 &end) override;
    void clearPointer(Unit &unit) override;
    ::VisualEffect *createUnitEffect(Unit &unit, const char *effectName, const Vector3 &position,
                                     const Vector3 &rotation, int barrel, int ticks) override;
    Vector3 getCameraPosition() const override;
    // Does nothing for a unit without a root part.
    void recreateVisualForParts(Unit &unit) override;

    bool isBlockedAtHeight(float x, float z, float height) const override;
    const void *getBuildingAt(int col, int row) const override;
    int countObstaclesAboveHeight(int col, int row, float height) const override;
    int getObstacleAboveHeight(int col, int row, float height) const override;
    bool findPath(Path &path, float startX, float startZ, float goalX, float goalZ, float maxClimb, float climbCost,
                  int coverAvoid, int coverBlock, int depthPercent, int lightAvoid) override;
    void addUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back,
                         int halfWidth) override;
    void removeUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back,
                            int halfWidth) override;
    void moveUnitObstacle(Unit &unit, int col, int row, int size, int height, bool directional, bool front, bool back,
                          int halfWidth) override;

    bool isHostile(int player, int other) const override;
    // False also when there is no scene to trace through.
    bool isSightBlocked(const Vector3 &origin, const Vector3 &direction, float range) override;
    bool isInsideMap(const Vector3 &point) const override;
    bool isInBuilding(const Vector3 &point) const override;
    bool isShowAllUnits() const override;
    bool isTopdownShooter() const override;
    Unit *getFirstPersonUnit(int player) const override;
    // Reports the interface's own flag. GameUnitControls::isFirstPersonView instead asks for a
    // first-person unit and rules out the top-down view, so the two can differ for the same
    // player.
    bool isFirstPersonView(int player) const override;
    void notifyUnitSpotted(int player, Unit *unit) override;
    void notifyUnitLost(int player, Unit *unit) override;
    void hideVisualObject(Unit *unit) override;

  private:
    Game *game;
};

} // namespace game
