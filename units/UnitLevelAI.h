// The per-owner switch of the units' level AI.
#pragma once

namespace game
{

class UnitLevelAI
{
  public:
    static constexpr int MAX_OWNERS = 4;
    // Owners outside 0..3 are refused.
    static void setEnabledForPlayer(int owner, bool on);
    // Owners outside 0..3 have their AI on.
    static bool isEnabledForPlayer(int owner);
    static void resetAllPlayers();
};

} // namespace game
