// What the GameUI's own files share: the per-player option ids and control
// lookup by name.
#pragma once
#include "control/GameController.h"
#include "core/GameOptionIds.h"

namespace ui
{

inline constexpr int playerEnabledOptions[4] = {game::OPTION_1ST_PLAYER_ENABLED, game::OPTION_2ND_PLAYER_ENABLED,
                                                game::OPTION_3RD_PLAYER_ENABLED, game::OPTION_4TH_PLAYER_ENABLED};
inline constexpr int playerHasCursorOptions[4] = {
    game::OPTION_1ST_PLAYER_HAS_CURSOR, game::OPTION_2ND_PLAYER_HAS_CURSOR, game::OPTION_3RD_PLAYER_HAS_CURSOR,
    game::OPTION_4TH_PLAYER_HAS_CURSOR};

inline int controlNamed(const char *name)
{
    return GameController::getControlIdByName(name);
}

} // namespace ui
