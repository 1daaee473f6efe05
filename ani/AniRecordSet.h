// The recorder's set files: the id file that names a record set and the
// batch script that lists the set's units and starts their records.
#pragma once
#include <string>
#include <vector>

namespace game
{

inline constexpr const char *aniBatchAddMarker = "<--- ANIBATCH_ADD_MARKER --->";

// The id string of an id file's text (null: the file could not be read);
// "no_id" with an error line when there is none, it is empty, 32 characters
// or longer, or could leave the record directory or break a script.
std::string readAniIdString(const char *text, int length);

// One unit named by a block of the batch file: by its number in the unit
// list when the argument reads as a number other than 0, else by id string.
struct AniBatchUnit
{
    int recordNumber = 0;
    int unitNumber = 0;
    std::string unitIdString;
};
std::vector<AniBatchUnit> readAniBatchUnits(const std::string &text);

std::string makeAniBatchFile(const std::string &idString);
// A unit without id string (empty) is written by its number.
std::string makeAniBatchBlock(int recordNumber, const std::string &unitIdString, int unitNumber,
                              const std::string &idString);
// Before the line of the add marker; false when the text has none.
bool insertAniBatchBlock(std::string &text, const std::string &block);
// From the start of the block's first line through the end of its last;
// false when the block is not there.
bool removeAniBatchBlock(std::string &text, int recordNumber);
bool hasAniBatchBlock(const std::string &text, int recordNumber);

// [SECTION] Camera dumps: subs that put a camera back into a stored view.
inline constexpr const char *aniCameraDumpAddMarker = "<--- CAMDUMP_ADD_MARKER --->";
inline constexpr int aniCameraDumpLimit = 99;

struct AniCameraView
{
    float angle = 0, betaAngle = 0, zoom = 0;
    float position[3] = {0, 0, 0};
    float positionOffset[3] = {0, 0, 0};
    float targetOffset[3] = {0, 0, 0};
};

std::string makeAniCameraDumpFile(const std::string &idString);
std::string makeAniCameraDumpBlock(int number, const AniCameraView &view);
// A dump exists when a line holds its sub name right before the line's CR.
bool hasAniCameraDump(const std::string &text, int number);
// The smallest free number; -1 when all 99 are taken (the dump is refused).
int findFreeAniCameraDump(const std::string &text);
std::vector<int> listAniCameraDumps(const std::string &text);
// Before the add marker's line; false without the marker.
bool insertAniCameraDumpBlock(std::string &text, const std::string &block);
bool removeAniCameraDumpBlock(std::string &text, int number);

} // namespace game
