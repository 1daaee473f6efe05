// A game's part types read from a text, with the mission list and the empty
// part list a game needs to start; every part type is gone at the end.
#pragma once
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "tests/core/TestFiles.h"

#include <string>

class GameParts
{
  public:
    explicit GameParts(const std::string &text, const char *file = "parts.krp")
    {
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        testFiles().files["Data/Parts/partlist.txt"] = "";
        game::createPartTypes();
        load(text, file);
    }
    ~GameParts() { game::deletePartTypes(); }
    GameParts(const GameParts &) = delete;
    GameParts &operator=(const GameParts &) = delete;

    static void load(const std::string &text, const char *file = "parts.krp")
    {
        game::PartTypeParser().loadPartTypesFromMemory(file, text.data(), text.size());
    }
    // The type of that id string as the kind asked for, or null.
    template <class Kind> static Kind *type(const char *id)
    {
        return dynamic_cast<Kind *>(game::getPartTypeById(game::partTypeIdFromString(id)));
    }
};
