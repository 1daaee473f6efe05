// Mission files: which scripts and settings a mission uses before, during
// and after combat. parseMission applies one section to the game and loads
// the script files of every section.
#pragma once

namespace game
{

class Game;

// Mission file, lines ended by CR, LF or both; blanks around lines dropped;
// empty lines and "//" lines ignored. A line is a command word, then after
// the first blank an optional parameter to the end of the line:
//   section NAME            "before", "combat" or "after" start that section
//   includeScript FILE      loaded in every section; quotes around FILE dropped
//   setMapConfig TEXT       } applied in the requested section only; a
//   setMissionScript NAME   } missing parameter clears the value
//   setMissionId ID         }
//   setSectionScript NAME   }
//   setBuildingsScript NAME }
//   setFailureMission NAME  }
//   setSuccessMission NAME  }
class MissionParser
{
  public:
    static constexpr int sectionBefore = 1;
    static constexpr int sectionCombat = 2;
    static constexpr int sectionAfter = 3;

    // A null file name does nothing; section 1 clears the mission id first.
    // Problems are log lines naming the file and line; parsing always goes on
    // to the end.
    static void parseMission(Game &game, const char *missionFile, int section);
};

} // namespace game
