/*
 * Keeps a table of script names and a list of spawn points that refer to them by slot number, and
 * picks a point in one of two ways. The periodic run needs both the spawner and the point's script
 * enabled and looks for a point near the given position; spawnRandomAt ignores both switches and
 * the rate and draws among the points of one script. Both end in spawnAt, which hands the point to
 * the game scripting. Points have to be added before their script is enabled, since adding is what
 * registers the name.
 */
#include "units/AlienSpawner.h"

#include "core/Logger.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "scripting/GameScripting.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game
{

// Slot 0 of the names is taken by a placeholder, so a point whose script is 0 is a free one. Names
// and points fill from the front and are cleared only by reset, so the first free entry ends the
// walk over either list.
class AlienSpawner::Impl
{
  public:
    explicit Impl(Game *game) : game(game) { reset(); }

    void reset()
    {
        enabled = false;
        spawnRate = 67;
        tickCounter = 0;
        nextSpawnDelay = 0;
        for (int i = 0; i < MAX_SCRIPTS; i++)
        {
            names[i].clear();
            scriptEnabled[i] = false;
        }
        names[0] = "_none_";
        for (Point &p : points)
            p = Point();
    }

    // The slot of the name among the slots before the first free one; -1.
    int findScript(const char *name) const
    {
        for (int i = 0; i < MAX_SCRIPTS && !names[i].empty(); i++)
            if (names[i] == name)
                return i;
        return -1;
    }

    void addSpawnPoint(const Vector3 &position, const char *name)
    {
        int slot = -1;
        for (int i = 0; i < MAX_SCRIPTS && slot < 0; i++)
        {
            if (names[i].empty())
            {
                names[i] = name;
                // A new script starts disabled; adding further points to a known one leaves its
                // switch as it is.
                scriptEnabled[i] = false;
                slot = i;
            }
            else if (names[i] == name)
                slot = i;
        }
        // Catches both a full table (-1) and the placeholder's own name, which matches slot 0.
        if (slot <= 0)
        {
            Logger::getInstance()->warning("AlienSpawnerImpl::addSpawnPoint - Too many different spawner scripts or "
                                           "invalid script parameter given.");
            return;
        }
        for (Point &p : points)
            if (p.script == 0)
            {
                p.position = position;
                p.script = slot;
                return;
            }
        Logger::getInstance()->warning("AlienSpawnerImpl::addSpawnPoint - Too many spawnpoints added.");
    }

    void setScriptEnabled(const char *name, bool on)
    {
        bool found = false;
        for (int i = 0; i < MAX_SCRIPTS; i++)
            if (!names[i].empty() && names[i] == name)
            {
                scriptEnabled[i] = on;
                found = true;
            }
        if (!found)
        {
            Logger::getInstance()->warning(
                "AlienSpawnerImpl::setSpawnerScriptEnabled - No given spawner scripts found.");
            Logger::getInstance()->debug(name);
        }
    }

    void spawnAt(int slot, const Vector3 &position)
    {
        if (GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr)
            scripting->runOtherScript(names[slot].c_str(), "spawn", nullptr, position);
    }

    void spawnRandomAt(const char *name)
    {
        const int slot = findScript(name);
        if (slot < 0)
            return;
        // Counts the matches, then walks again to the drawn one: with 3 points of this script and
        // a random 7, pick is 1 and the second point is used.
        int count = 0;
        for (int i = 0; i < MAX_SPAWN_POINTS && points[i].script != 0; i++)
            count += points[i].script == slot;
        if (count == 0)
            return;
        int pick = random() % count;
        for (int i = 0; i < MAX_SPAWN_POINTS && points[i].script != 0; i++)
            if (points[i].script == slot && pick-- == 0)
            {
                spawnAt(slot, points[i].position);
                return;
            }
    }

    void run(const Vector3 &position)
    {
        if (!enabled)
            return;
        // The delay uses up its own calls before the rate counts: a delay of 10 skips ten calls,
        // and tickCounter stands still meanwhile.
        if (nextSpawnDelay > 0)
        {
            nextSpawnDelay--;
            return;
        }
        tickCounter++;
        if (tickCounter % spawnRate != 0)
            return;
        // Distances are compared squared: 1600 is 40 units, and the 400 below is 20.
        float best = 1600.0f;
        int chosen = -1;
        for (int i = 0; i < MAX_SPAWN_POINTS && points[i].script != 0; i++)
        {
            if (!scriptEnabled[points[i].script])
                continue;
            const Vector3 d = points[i].position - position;
            const float e = d.x * d.x + d.y * d.y + d.z * d.z;
            if (e > 400.0f && e < best)
            {
                chosen = i;
                // The bound for later points is the chosen distance plus up to 5 units, so the
                // nearest point does not always win. After a point at 25 with a jitter of 3 the
                // bound is 28, and a later point at 27 replaces it.
                const float jitter = float(random() % 101) * 5.0f / 100.0f;
                const float r = std::sqrt(e) + jitter;
                best = r * r;
            }
        }
        if (chosen >= 0)
            spawnAt(points[chosen].script, points[chosen].position);
    }

    int random() { return game != nullptr ? game->getGameRandom().nextInt() : 0; }

    struct Point
    {
        Vector3 position;
        int script = 0;
    };

    Game *game;
    bool enabled = false;
    std::string names[MAX_SCRIPTS];
    bool scriptEnabled[MAX_SCRIPTS] = {};
    int spawnRate = 67;
    int tickCounter = 0;
    int nextSpawnDelay = 0;
    Point points[MAX_SPAWN_POINTS];
};

AlienSpawner::AlienSpawner(Game *game) : impl(std::make_unique<Impl>(game)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
AlienSpawner::~AlienSpawner() = default;

void AlienSpawner::addSpawnPoint(const Vector3 &position, const char *scriptName)
{
    if (scriptName != nullptr)
        impl->addSpawnPoint(position, scriptName);
}

void AlienSpawner::enableSpawnerScript(const char *scriptName)
{
    if (scriptName != nullptr)
        impl->setScriptEnabled(scriptName, true);
}

void AlienSpawner::disableSpawnerScript(const char *scriptName)
{
    if (scriptName != nullptr)
        impl->setScriptEnabled(scriptName, false);
}

void AlienSpawner::enable() { impl->enabled = true; }
void AlienSpawner::disable() { impl->enabled = false; }
// Kept in ticks of 15 ms, and at least one, because run takes the counter modulo the rate. 1000 ms
// becomes 66, which is also what getSpawnRate returns.
void AlienSpawner::setSpawnRate(int milliseconds) { impl->spawnRate = std::max(milliseconds / 15, 1); }
void AlienSpawner::setNextSpawnDelay(int milliseconds) { impl->nextSpawnDelay = milliseconds / 15; }
void AlienSpawner::reset() { impl->reset(); }

void AlienSpawner::spawnRandomAt(const char *scriptName)
{
    if (scriptName != nullptr)
        impl->spawnRandomAt(scriptName);
}

void AlienSpawner::run(const Vector3 &position) { impl->run(position); }
bool AlienSpawner::isEnabled() const { return impl->enabled; }
int AlienSpawner::getSpawnRate() const { return impl->spawnRate; }
int AlienSpawner::getNextSpawnDelay() const { return impl->nextSpawnDelay; }

} // namespace game
