/*
 * Keeps the registers of a script process and a list of all such objects. The constructor enters
 * each object in the list and the destructor takes it out, which lets the part cleanup reach every
 * register that may still point to a freed part. Units need no walk, because their slots are
 * cleared through the unit. The two texts are owned copies, replaced through one helper and freed
 * by the destructor.
 */
#include "scripting/GameScriptData.h"

#include "items/Part.h"
#include "units/Unit.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace game
{

namespace
{
void replaceText(char *&target, const char *text)
{
    char *copy = nullptr;
    if (text)
    {
        size_t length = std::strlen(text);
        copy = new char[length + 1];
        // The extra byte carries the terminating zero along.
        std::memcpy(copy, text, length + 1);
    }
    // The copy first: the new text may be the old one.
    delete[] target;
    target = copy;
}
// The data of every live process, in the order made.
std::vector<GameScriptData *> &liveData()
{
    static std::vector<GameScriptData *> all;
    return all;
}
} // namespace

GameScriptData::GameScriptData()
{
    liveData().push_back(this);
}

GameScriptData::~GameScriptData()
{
    std::vector<GameScriptData *> &all = liveData();
    // The find result is erased unchecked: the constructor entered this object, and copying is
    // deleted, so it is there exactly once.
    all.erase(std::find(all.begin(), all.end(), this));
    delete[] pathName;
    delete[] stringValue;
}

void GameScriptData::clear()
{
    setStringValue(nullptr);
    setPathName(nullptr);
    unit = nullptr;
    originalUnit = nullptr;
    position = Vector3();
    secondaryPosition = Vector3();
    alertingUnit = nullptr;
    spottedUnit = nullptr;
    eventUnit = nullptr;
    pointedValue = 0;
    noiseValue = nullptr;
    part = nullptr;
    water = nullptr;
    decoration = nullptr;
    waitCounter = 0;
    waitRemainder = 0;
    waitForDestination = false;
    waitForCinematicScreen = false;
    player = 0;
    pathNumber = 0;
    floatValue = 0.0f;
    unifiedHandle = UNIFIED_HANDLE_NONE;
}

void GameScriptData::forgetUnitEverywhere(Unit *gone)
{
    if (gone != nullptr)
        gone->clearSlots(UnitSlot::Kind::Script);
}

void GameScriptData::forgetPartEverywhere(const Part *gone)
{
    if (gone == nullptr)
        return;
    for (GameScriptData *data : liveData())
        if (data->part == gone)
            data->part = nullptr;
}

void GameScriptData::forgetPartTreeEverywhere(const Part *root)
{
    if (root == nullptr)
        return;
    // The list grows while it is walked, hence the index: push_back may move the elements and
    // would invalidate an iterator. The seen set admits each part once, so even a loop among the
    // sub parts ends.
    std::vector<const Part *> parts{root};
    std::unordered_set<const Part *> seen{root};
    for (size_t i = 0; i < parts.size(); i++)
        for (int slot = 0; slot < PART_SUB_SLOTS; slot++)
            if (const Part *sub = parts[i]->getSubPart(slot); sub != nullptr && seen.insert(sub).second)
                parts.push_back(sub);
    for (GameScriptData *data : liveData())
        if (data->part != nullptr && seen.count(data->part) != 0)
            data->part = nullptr;
}

void GameScriptData::setStringValue(const char *text)
{
    replaceText(stringValue, text);
}

void GameScriptData::setPathName(const char *text)
{
    replaceText(pathName, text);
}

} // namespace game
