#include "scripting/GameScriptData.h"

#include <cstring>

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
        std::memcpy(copy, text, length + 1);
    }
    // The copy first: the new text may be the old one.
    delete[] target;
    target = copy;
}
} // namespace

GameScriptData::~GameScriptData()
{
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

void GameScriptData::setStringValue(const char *text)
{
    replaceText(stringValue, text);
}

void GameScriptData::setPathName(const char *text)
{
    replaceText(pathName, text);
}

} // namespace game
