// Hostile units brought in near the players at run time: missions register
// spawn points, each tied to a spawner script, and now and then the sub
// "spawn" of one enabled script runs at a point 20 to 40 units away.
#pragma once
#include "core/Vector.h"

#include <memory>

namespace game
{

class Game;

class AlienSpawner
{
  public:
    static constexpr int MAX_SCRIPTS = 32;
    static constexpr int MAX_SPAWN_POINTS = 256;

    explicit AlienSpawner(Game *game);
    ~AlienSpawner();
    AlienSpawner(const AlienSpawner &) = delete;
    AlienSpawner &operator=(const AlienSpawner &) = delete;

    void addSpawnPoint(const Vector3 &position, const char *scriptName);
    void enableSpawnerScript(const char *scriptName);
    void disableSpawnerScript(const char *scriptName);
    void enable();
    void disable();
    void setSpawnRate(int milliseconds);
    void setNextSpawnDelay(int milliseconds);
    void reset();
    void spawnRandomAt(const char *scriptName);
    // One tick at the players' position.
    void run(const Vector3 &position);

    bool isEnabled() const;
    int getSpawnRate() const;
    int getNextSpawnDelay() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace game
