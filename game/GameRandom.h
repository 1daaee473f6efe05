// Pseudo-random numbers of the game logic: one process-wide table of 32768
// numbers shared by every instance, each instance with its own position, so
// a sequence restarts exactly when its position is set again.
#pragma once
#include "game/GameObject.h"

#include <cstdint>

namespace game
{

// "Data/Misc/Grand.dat", the raw table, no header:
//   offset 4*i   int32 little-endian   entry i, for i = 0 .. 32767
// A missing file gives the generated table; a short one keeps the entries it
// has and the generated ones after them.
class GameRandom final : public GameObject
{
  public:
    static constexpr int tableSize = 32768;
    static constexpr const char *tableFile = "Data/Misc/Grand.dat";

    // Loads the table when no table exists yet; starts at position 0.
    GameRandom();
    ~GameRandom() override = default;

    void seed(int value) { position = value & 0x7fff; }
    // The entry after the current position, 0 .. 2^31 - 1.
    int nextInt()
    {
        position = (position + 1) & 0x7fff;
        return int(uint32_t(table[position]) & 0x7fffffffu);
    }
    // In [0, 1): entries near 2^31 would round up to 1 as floats, so they
    // give the largest float below 1.
    float nextFloat()
    {
        position = (position + 1) & 0x7fff;
        float value = float(double(uint32_t(table[position]) & 0x7fffffffu) * (1.0 / 2147483648.0));
        return value < 1.0f ? value : 0.99999994f;
    }
    int getPosition() const { return position; }

    // Frees the table at shut-down; a later construction loads it again.
    static void cleanTable();
    // The shared table, null before the first construction; for tests.
    static const int32_t *getTable();

    int getGameObjectKind() const override { return 0x3124; }
    const char *getTypeText() const override { return "GameRandom"; }

  private:
    int position = 0;
    const int32_t *table;
};

} // namespace game
