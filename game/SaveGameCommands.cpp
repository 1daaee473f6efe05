// The save commands' effects on the game's state.
#include "game/SaveGameCommands.h"

#include "game/Game.h"
#include "game/GameProfiles.h"
#include "game/SaveGame.h"

#include <string>

namespace game
{

// Only the chosen field is replaced, so a save's header is built up by separate calls, in whatever
// order they come.
void setSaveGameInfoText(SaveGameInfoField field, const char *text)
{
    // Null leaves the field as it was, while an empty text goes through decoding and is stored
    // like any other.
    if (text == nullptr)
        return;
    SaveGameInfo &info = getSaveGameInfo();
    std::string decoded = decodeSaveText(text);
    switch (field)
    {
    case SaveGameInfoField::Version:
        info.version = decoded;
        break;
    case SaveGameInfoField::Description:
        info.description = decoded;
        break;
    case SaveGameInfoField::Time:
        info.time = decoded;
        break;
    case SaveGameInfoField::Type:
        info.type = decoded;
        break;
    case SaveGameInfoField::Stats:
        info.stats = decoded;
        break;
    }
}

bool setProfileCommand(Game &game, const char *name, int player)
{
    // With no name or no profile store nothing is selected, and the caller gets false, the same
    // answer as for a profile the store refuses.
    if (name == nullptr || game.getGameProfiles() == nullptr)
        return false;
    // The decoded string is a temporary that lives until the call returns, so its pointer is good
    // for the length of setCurrentProfile and no longer.
    return game.getGameProfiles()->setCurrentProfile(decodeSaveText(name).c_str(), player, true);
}

void setLoadMissionFileCommand(Game &game, const char *file)
{
    if (file == nullptr)
        return;
    // In combat the mission runs on: the save's mission starts once it ends.
    if (game.isInCombat())
        game.setPendingLoadMission(decodeSaveText(file).c_str());
    else
        game.setMissionFile(decodeSaveText(file).c_str());
}

void setMissionIdCommand(Game &game, const char *id)
{
    if (id != nullptr)
        game.setMissionId(decodeSaveText(id).c_str());
}

} // namespace game
