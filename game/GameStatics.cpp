// Constructed before the entry point, destroyed after it returns. Nothing
// here is used before main, so their order among other statics is free.
#include "game/GameStatics.h"

namespace game
{

std::string terrainMaterialName = defaultTerrainMaterialName;
std::string survivalScoreFileName;
SavegameInfo savegameInfo;

void resetSavegameInfo()
{
    savegameInfo = SavegameInfo();
}

} // namespace game
