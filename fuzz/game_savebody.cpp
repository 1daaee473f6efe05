// Fuzz target: any bytes as the body of a save game, compiled against the
// game's own command table and its subs run through the game's command
// handlers, as loading a downloaded save does: once behind the generated
// header as they stand (their own script blocks), once inside the script
// block of the save they are loaded as.
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "game/SaveGame.h"
#include "script/Script.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Subs that loop to the run limit cost far more than the rest.
extern "C" const char *varnFuzzFlags()
{
    return "-entropic_scale_per_exec_time=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One game for the run (never deleted): making one registers the whole
    // command table with its handlers, and the saves run on it.
    static game::Game *game = []
    {
        std::filesystem::create_directories("Profiles/Default/Save");
        auto *made = new game::Game();
        made->getGameProfiles()->setCurrentProfile("Default", 0, false);
        return made;
    }();
    const std::string body(reinterpret_cast<const char *>(data), size);
    const std::string header = std::string(game::saveGameHeader) + "\n";
    const std::string texts[] = {header + body, header + "script savegame_fuzz\n" + body + "\nendScript\n"};
    for (const std::string &text : texts)
        for (const char *sub : {"get_info", "apply_mission", "apply_variables"})
            game->runSaveGameText(text, "fuzz", sub, "Profiles/Default/Save/save_fuzz.krs");
    // What a save declares stays for the run otherwise, input after input.
    Script::deleteAllGlobalVariables();
    return 0;
}
