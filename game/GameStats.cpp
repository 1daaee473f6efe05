// Mission statistics slices and their file; survivor scores and the score file.
#include "game/GameStats.h"

#include "core/DataPath.h"

#include "core/AtomicFile.h"
#include "core/Conversion.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "game/SaveGame.h"
#include "items/PlayerWeaponry.h"
#include "items/UpgradeManager.h"
#include "items/Weapon.h"
#include "script/Script.h"
#include "ui/GameUI.h"
#include "units/Unit.h"

#include <cstdio>
#include <cstring>

namespace game
{

namespace
{
// Index 479. With 15 seconds a slice the table covers 480 * 15 = 7200 seconds, two hours; after
// that update() keeps rewriting this slice instead of moving on.
constexpr int lastSlice = GameStatsData::sliceCount - 1;
// Ticks per second of game time in the survivor score.
constexpr int survivorTicksPerSecond = 67;
// The score file is a few records; anything larger is not ours.
constexpr int maxScoreFileBytes = 1 << 20;

struct StarRow
{
    // Compared byte for byte, so it holds the folder and the backslash exactly as the caller
    // passes them.
    const char *mission;
    int developer;
    int ultimate;
};
const StarRow starTable[] = {
    {"survival\\surv_allover", 30000, 50000},    {"survival\\surv_varnsoff", 30000, 50000},
    {"survival\\surv_comecloser", 30000, 50000}, {"survival\\surv_forest", 30000, 50000},
    {"survival\\surv_overtime", 30000, 50000},   {"survival\\surv_shriek", 30000, 50000},
    {"survival\\surv_snowstora", 30000, 50000},  {"survival\\surv_spider", 30000, 50000},
    {"survival\\surv_techfacil", 300000, 50000},
};

// The unit's weapon index for a player weaponry slot, -1 when the slot is
// empty or holds a weapon the unit does not carry.
int carriedWeaponAt(const Unit *unit, int slot)
{
    const PartType *type = PlayerWeaponry::getUnitWeaponAtSlot(unit, slot);
    return type != nullptr ? unit->getWeaponByWeaponType(type->getPartTypeId()) : -1;
}

std::string formatLine(const char *format, int value)
{
    // Longer output is cut to fit the buffer, not written past it. The format must take exactly
    // one int.
    char line[128];
    std::snprintf(line, sizeof line, format, value);
    return line;
}
} // namespace

// The shift works on an int, and the cast drops what moves above eight bits: '$' is 0x24, which
// gives 0x240 | 0x02 and is stored as 0x42.
unsigned char scrambleScoreByte(unsigned char byte)
{
    // The nibbles swapped: its own inverse, and only the zero byte that ends
    // the file maps to zero.
    return static_cast<unsigned char>((byte << 4) | (byte >> 4));
}

// The record exists from construction on, so the methods use it without a null check. It starts
// disabled, and update() samples nothing until startMission().
GameStats::GameStats(Game *game, int player)
    : data(std::make_unique<GameStatsData>()), game(game), player(player)
{
    data->player = player;
}

GameStats::~GameStats() = default;

// Replaces the whole record, so counts, the time of death and the slice position start afresh. A
// pointer from markTimeOfDeath() or a reference from getData() taken earlier is dangling
// afterwards.
void GameStats::startMission(const char *missionName)
{
    data = std::make_unique<GameStatsData>();
    data->player = player;
    data->missionName = missionName != nullptr ? missionName : "";
    data->enabled = true;
}

// Closes the slice in progress: kills, deaths, pickups and markers have been added to it as they
// happened, while health, upgrades and ammunition are sampled here, once, at its end.
void GameStats::update()
{
    if (!data->enabled || game == nullptr || !game->isInCombat() || !getOptionBool(OPTION_COLLECT_GAME_STATS))
        return;
    int now = Timer::getTime() / 1000;
    if (now < data->lastSliceTime + secondsPerSlice)
        return;
    int slice = data->currentSlice;
    Unit *unit = firstPersonUnit();
    // Cleared before the unit is looked up, so that a player without a unit gets zeros, also when
    // the last slice is sampled again and still holds older values.
    data->health[slice] = 0;
    data->upgradeParts[slice] = 0;
    data->upgrades[slice] = 0;
    if (unit != nullptr)
    {
        data->health[slice] = unit->getHP();
        if (UpgradeManager *upgrades = game->getUpgradeManager())
        {
            data->upgradeParts[slice] = upgrades->getUpgradePartAmount(unit);
            data->upgrades[slice] = upgrades->countUpgrades(unit);
        }
        for (int i = 0; i < GameStatsData::weaponSlotCount; ++i)
        {
            int weapon = carriedWeaponAt(unit, i);
            // Stored under the weaponry slot, not the unit's own weapon index. writeMissionStats()
            // puts the same slot number in its columns, and the two must agree for the sheet to
            // show the right weapon.
            data->ammo[i][slice] =
                weapon >= 0 && unit->getWeaponAmmoType(weapon) != nullptr ? unit->getWeaponAmmoAmount(weapon) : 0;
        }
    }
    // Counted from the actual sampling time, so a delay is not caught up: with the last slice at
    // 30 and an update at 47, the next one is due at 62.
    data->lastSliceTime = now;
    // The index never passes the end of the arrays. Once the table is full, slice 479 stays
    // current: its samples are overwritten every 15 seconds, while its kills and deaths go on
    // adding up.
    if (slice + 1 >= GameStatsData::sliceCount)
    {
        data->currentSlice = lastSlice;
        data->markers[lastSlice] = "(stats at max time)";
    }
    else
        data->currentSlice = slice + 1;
}

// The first pass looks for the name among the rows in use, and only if that fails does the second
// take a free row; a name thus keeps one row and one column. When all 15 rows are taken, a further
// new name is dropped and is missing from the total too.
void GameStats::addKill(const char *name)
{
    if (name == nullptr)
        return;
    int slice = data->currentSlice;
    for (int i = 0; i < GameStatsData::killNameCount; ++i)
        if (!data->killNames[i].empty() && data->killNames[i] == name)
        {
            ++data->killCounts[i][slice];
            return;
        }
    for (int i = 0; i < GameStatsData::killNameCount; ++i)
        if (data->killNames[i].empty())
        {
            data->killNames[i] = name;
            data->killCounts[i][slice] = 1;
            return;
        }
}

void GameStats::addDeath()
{
    ++data->deaths[data->currentSlice];
}

void GameStats::addPickup(const char *name)
{
    // The last slice stays current for the rest of the mission, so the text would go on growing
    // there.
    if (name == nullptr || data->currentSlice >= lastSlice)
        return;
    std::string &pickups = data->pickups[data->currentSlice];
    if (pickups.empty())
        pickups = name;
    else
        pickups += std::string("+") + name;
}

void GameStats::setMarker(const char *text)
{
    // A later marker in the same slice replaces the earlier one. The last slice is left out
    // because its marker belongs to update().
    if (text != nullptr && data->currentSlice < lastSlice)
        data->markers[data->currentSlice] = text;
}

// The text belongs to the current slice alone and is not carried on to the next; a slice without a
// call has an empty column.
void GameStats::setMapLayer(const char *text)
{
    if (text != nullptr)
        data->mapLayers[data->currentSlice] = text;
}

// Only the first call with a game stores the tick; later calls just return the record. From then
// on getSurvivorScore() measures up to that tick instead of the present one. The record remains
// owned by this object.
GameStatsData *GameStats::markTimeOfDeath()
{
    if (data->timeOfDeath == -1 && game != nullptr)
        data->timeOfDeath = game->getTickCount();
    return data.get();
}

int GameStats::getTotalKills() const
{
    int total = 0;
    // Includes the slice in progress, so the total is current even between two samples.
    for (int i = 0; i < GameStatsData::killNameCount; ++i)
        if (!data->killNames[i].empty())
            for (int slice = 0; slice <= data->currentSlice; ++slice)
                total += data->killCounts[i][slice];
    return total;
}

void GameStats::writeMissionStats()
{
    // Done before the option and the unit are checked, so that update() stops sampling even when
    // no file is written.
    data->enabled = false;
    if (!getOptionBool(OPTION_COLLECT_GAME_STATS))
        return;
    Unit *unit = firstPersonUnit();
    if (unit == nullptr)
        return;
    std::vector<StatsWeaponColumn> columns;
    for (int i = 0; i < GameStatsData::weaponSlotCount; ++i)
    {
        int weapon = carriedWeaponAt(unit, i);
        if (weapon < 0)
            continue;
        const char *name = unit->getWeaponType(weapon)->getName();
        // Empty slots are skipped, so a column's position can differ from its slot; the slot
        // number is kept with it to find the ammunition again.
        columns.push_back({i, name != nullptr ? name : "", unit->getWeaponMaxAmmoAmount(weapon)});
    }
    std::string file = "Stats/stats_" + data->missionName + "_player" + std::to_string(player + 1) + ".txt";
    // The mission name comes from the mission's data: it must not lead the
    // sheet out of the game folder.
    if (!norquell::filesystem::checkDataPath(file, "GameStats::writeMissionStats") ||
        !norquell::filesystem::checkLinkedPath(file, "GameStats::writeMissionStats"))
        return;
    writeFileAtomically(file, buildMissionStatsText(columns));
}

Unit *GameStats::firstPersonUnit() const
{
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    // The range check keeps a player number outside 0 to 3 from reaching the interface.
    return gameUI != nullptr && player >= 0 && player < 4 ? gameUI->getFirstPersonUnit(player) : nullptr;
}

// Works from the record and the given columns alone, without the game or a unit.
std::string GameStats::buildMissionStatsText(const std::vector<StatsWeaponColumn> &weapons) const
{
    const GameStatsData &d = *data;
    int uninteresting = 0;
    for (int slice = 1; slice <= d.currentSlice; ++slice)
    {
        bool kills = false;
        for (int i = 0; i < GameStatsData::killNameCount; ++i)
            kills = kills || !d.killNames[i].empty();
        if (d.deaths[slice] == 0 && !kills && d.pickups[slice].empty() &&
            d.health[slice] == d.health[slice - 1] && d.upgradeParts[slice] == d.upgradeParts[slice - 1])
            ++uninteresting;
    }
    const char *eol = "\r\n";
    std::string text = std::string("<mission_stats>") + eol + eol + "<summary>" + eol;
    // Counts the finished slices only, hence "roughly": 10 slices give 150 seconds, printed as 2
    // min 30 sec.
    int seconds = d.currentSlice * secondsPerSlice;
    char line[128];
    std::snprintf(line, sizeof line, "Total mission time roughly: %d min %d sec", seconds / 60, seconds % 60);
    text += std::string(line) + eol;
    text += formatLine("Total kills (not counting indirect kills): %d", getTotalKills()) + eol;
    text += formatLine("Uninteresting time slices in minutes: %d min", uninteresting * secondsPerSlice / 60) +
            eol;
    text += std::string(eol) + "<spreadsheed_start>" + eol;
    // The names here, then the weapons twice and the kill names, must keep the order in which the
    // rows below write their values.
    text += "marker;maplayer;pickups;health;deaths;upgradeparts;boughtparts;totalupgparts;boughtupg;";
    for (const StatsWeaponColumn &weapon : weapons)
        text += weapon.name + ";";
    for (const StatsWeaponColumn &weapon : weapons)
        text += weapon.name + " perc;";
    for (int i = 0; i < GameStatsData::killNameCount; ++i)
        if (!d.killNames[i].empty())
            text += d.killNames[i] + ";";
    text += eol;
    // The slice in progress has no samples yet and is left out, although its kills are in the
    // summary's total. At the last index it is included, since no later slice will follow it.
    int rows = d.currentSlice == lastSlice ? GameStatsData::sliceCount : d.currentSlice;
    for (int slice = 0; slice < rows; ++slice)
    {
        text += d.markers[slice] + ";" + d.mapLayers[slice] + ";" + d.pickups[slice] + ";";
        // A bought upgrade counts as five parts: 3 upgrades and 2 spare parts give 2, 15, 17 and 3
        // in the last four columns.
        for (int value : {d.health[slice], d.deaths[slice], d.upgradeParts[slice], d.upgrades[slice] * 5,
                          d.upgrades[slice] * 5 + d.upgradeParts[slice], d.upgrades[slice]})
            text += std::to_string(value) + ";";
        for (const StatsWeaponColumn &weapon : weapons)
        {
            // The columns come from the caller, so a slot outside the table prints 0 instead of
            // reading past the array.
            int ammo = weapon.slot >= 0 && weapon.slot < GameStatsData::weaponSlotCount
                           ? d.ammo[weapon.slot][slice]
                           : 0;
            text += ammo >= 99999 ? std::string("999;") : std::to_string(ammo) + ";";
        }
        for (const StatsWeaponColumn &weapon : weapons)
        {
            int ammo = weapon.slot >= 0 && weapon.slot < GameStatsData::weaponSlotCount
                           ? d.ammo[weapon.slot][slice]
                           : 0;
            // Widened before the multiplication so that a large amount cannot overflow. A maximum
            // below 1 counts as 1, which avoids a division by zero. 30 of 40 gives 75; anything
            // above 100 is printed as 100.
            long long percent = (long long)ammo * 100 / (weapon.maxAmmo < 1 ? 1 : weapon.maxAmmo);
            text += ammo >= 99999 ? std::string("100;") : std::to_string(percent > 100 ? 100 : percent) + ";";
        }
        for (int i = 0; i < GameStatsData::killNameCount; ++i)
            if (!d.killNames[i].empty())
                text += std::to_string(d.killCounts[i][slice]) + ";";
        text += eol;
    }
    return text;
}

// Each output may be null.
void GameStats::getSurvivorScore(int *seconds, int *kills, int *timeScore, int *experience, int *score) const
{
    int end = data->timeOfDeath != -1 ? data->timeOfDeath : (game != nullptr ? game->getTickCount() : 0);
    int started = game != nullptr ? game->getCombatStartTick() : 0;
    int paused = game != nullptr ? game->getTotalPausedTicks() : 0;
    // Pauses do not count, and the division drops the part second. From tick 1000 to 10000 with
    // 290 paused, 8710 / 67 gives 130 seconds, worth 6500 points before experience is added.
    int s = (end - started - paused) / survivorTicksPerSecond;
    int value = 0;
    std::string name = "survivor_current_expo[" + std::to_string(player) + "]";
    Script::getGlobalIntVariableValue(name, &value);
    if (seconds)
        *seconds = s;
    if (kills)
        *kills = getTotalKills();
    if (timeScore)
        *timeScore = s * 50;
    if (experience)
        *experience = value;
    if (score)
        *score = value + s * 50;
}

void GameStats::insertSurvivorScore(std::vector<ScoreRecord> &records, int *rank,
                                    const char *playerName) const
{
    int seconds = 0, score = 0;
    getSurvivorScore(&seconds, nullptr, nullptr, nullptr, &score);
    size_t place = 0;
    // Expects the records sorted from the highest score down. The comparison is strict, so a new
    // score goes ahead of an equal one: 500 put into 900, 500, 300 lands at place 1. The rank
    // handed out counts from 0.
    while (place < records.size() && stringToInt(records[place].score.c_str()) > score)
        ++place;
    ScoreRecord record;
    record.playerName = playerName != nullptr ? playerName : "";
    record.time = secondsToTimeString(seconds);
    record.score = intToString(score);
    records.insert(records.begin() + long(place), record);
    if (rank)
        *rank = int(place);
}

// Appends to the records already in the list, so a caller who wants only the file's contents
// passes an empty one.
void GameStats::loadScores(const char *fileName, std::vector<ScoreRecord> &records)
{
    std::string bytes;
    if (fileName == nullptr || !norquell::filesystem::checkLinkedPath(fileName, "GameStats::loadScores") ||
        !readGameWrittenFile(fileName, bytes, maxScoreFileBytes))
    {
        Logger::getInstance()->debug("GameStats::loadScores - File could not be opened for reading.");
        Logger::getInstance()->debug(fileName != nullptr ? fileName : "(null)");
        return;
    }
    records.reserve(records.size() + 9);
    std::string fields[3];
    int field = 0;
    for (char raw : bytes)
    {
        unsigned char scrambled = static_cast<unsigned char>(raw);
        // Tested before the byte is turned back; no stored character can look like this end mark,
        // since saveScores() removes zero bytes from the fields.
        if (scrambled == 0)
            break;
        unsigned char byte = scrambleScoreByte(scrambled);
        if (byte == '$')
        {
            // A record is added only when its third field is closed, so an incomplete one at the
            // end of the data is dropped.
            if (++field == 3)
            {
                records.push_back({fields[0], fields[1], fields[2]});
                fields[0].clear();
                fields[1].clear();
                fields[2].clear();
                field = 0;
            }
            continue;
        }
        fields[field] += char(byte);
    }
}

bool GameStats::saveScores(const char *fileName, const std::vector<ScoreRecord> &records)
{
    // "$" ends a field, so one inside a field would shift every later record.
    auto field = [](const std::string &value)
    {
        // A zero byte would stay zero when scrambled and end the loading early, so it is removed
        // along with "$": "A$b" is stored as "Ab" and its separator.
        std::string kept;
        for (char c : value)
            if (c != '$' && c != '\0')
                kept += c;
        return kept + "$";
    };
    std::string text;
    for (const ScoreRecord &record : records)
        text += field(record.playerName) + field(record.time) + field(record.score);
    // The separators are scrambled as well, which is why loadScores() looks for "$" only after
    // turning the byte back.
    for (char &c : text)
        c = char(scrambleScoreByte(static_cast<unsigned char>(c)));
    text += '\0';
    if (fileName == nullptr || !norquell::filesystem::checkLinkedPath(fileName, "GameStats::saveScores") ||
        !writeFileAtomically(fileName, text))
    {
        Logger::getInstance()->error(std::string("GameStats::saveScores - File could not be opened for writing: ") +
                                     (fileName != nullptr ? fileName : "(null)"));
        return false;
    }
    return true;
}

// Uses profile 0 whatever this object's player is, so the players share one score list.
std::string GameStats::getScoreFileName() const
{
    GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    return std::string(profiles != nullptr ? profiles->getCurrentProfileDirectory(0) : "Profiles/Default") +
           "/Config/survival_scores.dat";
}

// Either output may be null. For an unknown mission both are left untouched, so the caller has to
// look at the result first.
bool GameStats::getSurvivalStarScores(const char *missionName, int *developerScore, int *ultimateScore)
{
    if (missionName == nullptr)
        return false;
    for (const StarRow &row : starTable)
        if (std::strcmp(row.mission, missionName) == 0)
        {
            if (developerScore)
                *developerScore = row.developer;
            if (ultimateScore)
                *ultimateScore = row.ultimate;
            return true;
        }
    return false;
}

} // namespace game
