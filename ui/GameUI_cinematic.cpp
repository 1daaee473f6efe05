// The interface's cinematic screen: one at a time, opened by name, stepped
// each frame and closed once it has finished.
#include "game/Game.h"
#include "sound/SoundMixer.h"
#include "ui/CinematicScreen.h"
#include "ui/GameUI.h"

namespace ui
{

void GameUI::openCinematicScreen(const char *name)
{
    if (cinematicScreen)
        closeCinematicScreen();
    cinematicScreen = std::make_unique<CinematicScreen>(
        gui, game, name, soundMixer != nullptr ? soundMixer->getPCMStreamBuilder() : nullptr, engine);
    // place 2: in combat a screen with a video switches the engine terrain's
    // first render flag off (and on again at the close) once the engine
    // terrain has it.
}

void GameUI::closeCinematicScreen()
{
    cinematicScreen.reset();
}

bool GameUI::isCinematicScreenRunning() const
{
    return cinematicScreen && cinematicScreen->isRunning();
}

} // namespace ui
