// The interface's cinematic screen: one at a time, opened by name, stepped
// each frame and closed once it has finished; and the engine terrain's
// render options it and the scripts switch.
#include "game/Game.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "sound/SoundMixer.h"
#include "terrain/Terrain.h"
#include "ui/CinematicScreen.h"
#include "ui/GameUI.h"

namespace ui
{
namespace
{
void setTerrainOption(game::Terrain *terrain, int option, bool on)
{
    if (IVrell3D_Terrain *engineTerrain = terrain != nullptr ? terrain->getEngineTerrain() : nullptr)
        engineTerrain->setRenderOption(option, on);
}

// The engine terrain's own drawing, off while a screen covers the game.
void setTerrainDrawn(game::Terrain *terrain, bool drawn)
{
    setTerrainOption(terrain, 0, drawn);
}
} // namespace

void GameUI::setAlphaTestPassEnabled(bool on)
{
    setTerrainOption(terrain.get(), 35, on);
}

void GameUI::openCinematicScreen(const char *name)
{
    if (cinematicScreen)
        closeCinematicScreen();
    cinematicScreen = std::make_unique<CinematicScreen>(
        gui, game, name, soundMixer != nullptr ? soundMixer->getPCMStreamBuilder() : nullptr, engine);
    if (game != nullptr && game->isInCombat() && cinematicScreen->hasVideo())
        setTerrainDrawn(terrain.get(), false);
}

void GameUI::closeCinematicScreen()
{
    if (!cinematicScreen)
        return;
    if (game != nullptr && game->isInCombat() && cinematicScreen->hasVideo())
        setTerrainDrawn(terrain.get(), true);
    cinematicScreen.reset();
}

bool GameUI::isCinematicScreenRunning() const
{
    return cinematicScreen && cinematicScreen->isRunning();
}

} // namespace ui
