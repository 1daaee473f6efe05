// One player's mission statistics in 15-second slices, written to
// "Stats/stats_<mission>_player<n>.txt" at the end of a mission, and the
// survival mode's score list.
//
// Score file: the records as one text, each field followed by "$" (name,
// time, score), every byte passed through scrambleScoreByte, then one zero
// byte. No length is stored; loading stops at the end of the data.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace game
{

class Game;
class Unit;

struct ScoreRecord
{
    std::string playerName;
    std::string time;
    std::string score;
};

// The weapon columns of the statistics sheet: the unit's weapons in slot
// order and their largest ammunition.
struct StatsWeaponColumn
{
    int slot = 0;
    std::string name;
    int maxAmmo = 1;
};

struct GameStatsData
{
    static constexpr int sliceCount = 480;
    static constexpr int killNameCount = 15;
    static constexpr int weaponSlotCount = 16;

    std::string killNames[killNameCount];
    int killCounts[killNameCount][sliceCount] = {};
    int ammo[weaponSlotCount][sliceCount] = {};
    int deaths[sliceCount] = {};
    int health[sliceCount] = {};
    int upgradeParts[sliceCount] = {};
    int upgrades[sliceCount] = {};
    std::string markers[sliceCount];
    std::string pickups[sliceCount];
    std::string mapLayers[sliceCount];
    int currentSlice = 0;
    int lastSliceTime = 0;
    int timeOfDeath = -1;
    int player = 0;
    std::string missionName;
    bool enabled = false;
};

class GameStats
{
  public:
    static constexpr int secondsPerSlice = 15;

    GameStats(Game *game, int player);
    ~GameStats();
    GameStats(const GameStats &) = delete;
    GameStats &operator=(const GameStats &) = delete;

    void startMission(const char *missionName);
    // Every tick: a slice every 15 seconds of game time in combat.
    void update();
    void addKill(const char *name);
    void addDeath();
    void addPickup(const char *name);
    void setMarker(const char *text);
    void setMapLayer(const char *text);
    GameStatsData *markTimeOfDeath();
    // At combat end: disables the record and writes the file when
    // "collect_game_stats" is on and the player has a unit.
    void writeMissionStats();
    // The file's text for those weapon columns (CR LF line ends).
    std::string buildMissionStatsText(const std::vector<StatsWeaponColumn> &weapons) const;
    int getTotalKills() const;
    void getSurvivorScore(int *seconds, int *kills, int *timeScore, int *experience, int *score) const;
    // Ranks the player's survivor score into the records.
    void insertSurvivorScore(std::vector<ScoreRecord> &records, int *rank, const char *playerName) const;

    // A missing file leaves the records as they were.
    static void loadScores(const char *fileName, std::vector<ScoreRecord> &records);
    // Written whole or not at all; false with a log line on failure.
    static bool saveScores(const char *fileName, const std::vector<ScoreRecord> &records);
    // The score file of player 0's current profile.
    std::string getScoreFileName() const;
    static bool getSurvivalStarScores(const char *missionName, int *developerScore, int *ultimateScore);

    const GameStatsData &getData() const { return *data; }
    GameStatsData &getData() { return *data; }

  private:
    // The player's first-person unit, null without an interface.
    Unit *firstPersonUnit() const;

    std::unique_ptr<GameStatsData> data;
    Game *game;
    int player;
};

// The score file's byte transform: its own inverse.
unsigned char scrambleScoreByte(unsigned char byte);

} // namespace game
