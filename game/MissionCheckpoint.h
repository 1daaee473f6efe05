// The one point a mission script sets and tests positions and units against,
// and the cached script damage level with its damage factor.
#pragma once

#include <functional>
#include <utility>

namespace game
{

// Clearing keeps x and z: the tests go on measuring from them.
struct MissionCheckpoint
{
    bool set = false;
    float x = 0, z = 0;

    // Inclusive, the height ignored.
    bool isNear(float range, float px, float pz) const
    {
        const float dx = px - x, dz = pz - z;
        return range * range >= dx * dx + dz * dz;
    }
};

// The script global "damage_amount_level" in percent, read on the first
// update and then on every 101st.
class DamageAmountCache
{
  public:
    explicit DamageAmountCache(std::function<int()> readLevel) : readLevel(std::move(readLevel)) {}

    void update()
    {
        if (countdown <= 0)
        {
            countdown = 100;
            level = readLevel ? readLevel() : 0;
        }
        else
            countdown--;
    }
    void reset()
    {
        countdown = 0;
        level = 0;
    }
    int getLevel() const { return level; }
    // 75 gives 1.0, 0 gives 0.25.
    float getDamageFactor() const { return float(double(level) / 100.0) + 0.25f; }

  private:
    std::function<int()> readLevel;
    int countdown = 0;
    int level = 0;
};

} // namespace game
