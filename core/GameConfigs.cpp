// GameConfigs: typed values in 1024 id slots, created under the option names.
#include "core/GameConfigs.h"

#include "core/Conversion.h"
#include "core/Logger.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

namespace game
{
namespace
{
GameConfigs *instance = nullptr;
} // namespace

GameConfigs *GameConfigs::getInstance()
{
    if (instance == nullptr)
        instance = new GameConfigs();
    return instance;
}

void GameConfigs::cleanInstance()
{
    delete instance;
    instance = nullptr;
}

// The first block holds the option table's entries and names, and the name
// table has room for them: the start-up's adds grow neither.
GameConfigs::GameConfigs() : arena(48 * 1024), nameSlots(1024, -1)
{
    std::fill(std::begin(entries), std::end(entries), -1);
    allEntries.reserve(512);
}

GameConfigs::GameConfigs(const GameConfigs &other) : arena(48 * 1024)
{
    copyEntriesOf(other);
}

GameConfigs &GameConfigs::operator=(const GameConfigs &other)
{
    if (this != &other)
    {
        destroyEntries();
        arena.release();
        copyEntriesOf(other);
    }
    return *this;
}

GameConfigs::~GameConfigs()
{
    destroyEntries();
}

void GameConfigs::destroyEntries()
{
    for (ConfEntry *entry : allEntries)
        entry->~ConfEntry();
    allEntries.clear();
}

void GameConfigs::copyEntriesOf(const GameConfigs &other)
{
    std::copy(std::begin(other.entries), std::end(other.entries), std::begin(entries));
    nameSlots = other.nameSlots;
    allEntries.reserve(std::max<size_t>(512, other.allEntries.size()));
    for (const ConfEntry *kept : other.allEntries)
    {
        size_t length = kept->name.size();
        char *copy = static_cast<char *>(arena.allocate(length + 1, 1));
        memcpy(copy, kept->name.data(), length);
        copy[length] = '\0';
        ConfEntry *entry = new (arena.allocate(sizeof(ConfEntry), alignof(ConfEntry))) ConfEntry(*kept);
        entry->name = std::string_view(copy, length);
        allEntries.push_back(entry);
    }
}

size_t GameConfigs::nameSlot(std::string_view name) const
{
    size_t mask = nameSlots.size() - 1;
    size_t at = std::hash<std::string_view>()(name) & mask;
    while (nameSlots[at] != -1 && allEntries[size_t(nameSlots[at])]->name != name)
        at = (at + 1) & mask;
    return at;
}

ConfEntry *GameConfigs::findEntryByName(const char *name) const
{
    if (name == nullptr)
        return nullptr;
    int found = nameSlots[nameSlot(name)];
    return found == -1 ? nullptr : allEntries[size_t(found)];
}

ConfEntry *GameConfigs::add(const char *operation, const char *name, int id, int type)
{
    if (name == nullptr)
        name = "";
    size_t at = nameSlot(name);
    int place = nameSlots[at];
    ConfEntry *entry = place == -1 ? nullptr : allEntries[size_t(place)];
    if (entry != nullptr)
    {
        Logger::getInstance()->warning(std::string("GameConfigs::") + operation +
                                       " - Requested conf already set.");
        Logger::getInstance()->debug(name);
    }
    else
    {
        size_t length = strlen(name);
        char *copy = static_cast<char *>(arena.allocate(length + 1, 1));
        memcpy(copy, name, length + 1);
        entry = new (arena.allocate(sizeof(ConfEntry), alignof(ConfEntry))) ConfEntry();
        entry->name = std::string_view(copy, length);
        place = int(allEntries.size());
        allEntries.push_back(entry);
        nameSlots[at] = place;
        if (allEntries.size() * 2 > nameSlots.size())
        {
            nameSlots.assign(nameSlots.size() * 2, -1);
            for (size_t kept = 0; kept < allEntries.size(); ++kept)
                nameSlots[nameSlot(allEntries[kept]->name)] = int(kept);
        }
    }
    if (id != -1 && (id < 0 || id >= maxEntries))
    {
        Logger::getInstance()->warning(std::string("GameConfigs::") + operation + " - Conf id out of range.");
        Logger::getInstance()->debug(intToString(id));
        id = -1;
    }
    entry->id = id;
    entry->type = type;
    entry->intValue = 0;
    entry->boolValue = false;
    entry->floatValue = 0.0f;
    entry->stringValue.clear();
    entry->hasString = false;
    if (id != -1)
        entries[id] = place;
    return entry;
}

void GameConfigs::addBoolean(const char *name, bool value, int id)
{
    add("addBoolean", name, id, 1)->boolValue = value;
}
void GameConfigs::addInt(const char *name, int value, int id)
{
    add("addInt", name, id, 2)->intValue = value;
}
void GameConfigs::addFloat(const char *name, float value, int id)
{
    add("addFloat", name, id, 3)->floatValue = value;
}

void GameConfigs::addString(const char *name, const char *value, int id)
{
    ConfEntry *entry = add("addString", name, id, 4);
    if (value != nullptr)
    {
        entry->stringValue = value;
        entry->hasString = true;
    }
}

ConfEntry *GameConfigs::slot(const char *operation, int id) const
{
    int place = id >= 0 && id < maxEntries ? entries[id] : -1;
    ConfEntry *entry = place == -1 ? nullptr : allEntries[size_t(place)];
    if (entry == nullptr)
    {
        Logger::getInstance()->warning(std::string("GameConfigs::") + operation +
                                       " - Requested conf id not found.");
        Logger::getInstance()->debug(intToString(id));
    }
    return entry;
}

bool GameConfigs::getBoolean(int id) const
{
    ConfEntry *entry = slot("getBoolean", id);
    return entry ? entry->boolValue : false;
}

int GameConfigs::getInt(int id) const
{
    ConfEntry *entry = slot("getInt", id);
    return entry ? entry->intValue : 0;
}

float GameConfigs::getFloat(int id) const
{
    ConfEntry *entry = slot("getFloat", id);
    return entry ? entry->floatValue : 0.0f;
}

const char *GameConfigs::getString(int id) const
{
    ConfEntry *entry = slot("getString", id);
    return entry && entry->hasString ? entry->stringValue.c_str() : nullptr;
}

void GameConfigs::setBoolean(int id, bool value)
{
    if (ConfEntry *entry = slot("setBoolean", id))
        entry->boolValue = value;
}

void GameConfigs::setInt(int id, int value)
{
    if (ConfEntry *entry = slot("setInt", id))
        entry->intValue = value;
}

void GameConfigs::setFloat(int id, float value)
{
    if (ConfEntry *entry = slot("setFloat", id))
        entry->floatValue = value;
}

void GameConfigs::setString(int id, const char *value)
{
    if (ConfEntry *entry = slot("setString", id))
    {
        entry->stringValue = value ? value : "";
        entry->hasString = value != nullptr;
    }
}
} // namespace game
