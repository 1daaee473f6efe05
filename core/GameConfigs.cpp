// GameConfigs: typed values in 1024 id slots, created under the option names.
#include "core/GameConfigs.h"

#include "core/Conversion.h"
#include "core/Logger.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace game
{
namespace
{
GameConfigs *instance = nullptr;
} // namespace

// Out of line: every get and set looks its id up, and almost every id has
// an entry.
void GameConfigs::refuseId(const char *operation, int id)
{
    Logger::getInstance()->warning(std::string("GameConfigs::") + operation + " - Requested conf id not found.");
    Logger::getInstance()->debug(intToString(id));
}

GameConfigs *GameConfigs::getInstance()
{
    if (instance == nullptr)
        instance = new GameConfigs();
    return instance;
}

void GameConfigs::cleanInstance()
{
    // GameOptionManager keeps the pointer from getInstance and reads it in its save, so the
    // manager has to be cleaned before the store.
    delete instance;
    instance = nullptr;
}

// The name table is made at the first add: a store that is then assigned a
// copy would have made it for nothing.
GameConfigs::GameConfigs()
{
    // 0 is the place of the first entry, so an empty slot has to be -1.
    std::fill(std::begin(entries), std::end(entries), -1);
}

GameConfigs::GameConfigs(const GameConfigs &other)
{
    copyEntriesOf(other);
}

GameConfigs &GameConfigs::operator=(const GameConfigs &other)
{
    if (this != &other)
        copyEntriesOf(other);
    return *this;
}

GameConfigs::~GameConfigs() = default;

void GameConfigs::copyEntriesOf(const GameConfigs &other)
{
    std::copy(std::begin(other.entries), std::end(other.entries), std::begin(entries));
    nameSlots = other.nameSlots;
    allEntries = other.allEntries;
    texts = other.texts;
    names = other.names;
}

unsigned GameConfigs::keepName(const char *name, size_t length)
{
    size_t at = names.size();
    // The extra 1 is the ending zero, which is copied along with the name: name[length] must be
    // readable. In the other branch the resize stays within the capacity, so a name pointing into
    // the block stays valid.
    if (at + length + 1 > names.capacity())
    {
        // The name may be one of those kept (a part of one): it is read
        // before the old block goes.
        std::vector<char> grown;
        grown.reserve(std::max<size_t>(names.capacity() * 2, std::max<size_t>(at + length + 1, 8192)));
        grown.assign(names.begin(), names.end());
        grown.insert(grown.end(), name, name + length + 1);
        names.swap(grown);
    }
    else
    {
        names.resize(at + length + 1);
        memcpy(names.data() + at, name, length + 1);
    }
    return unsigned(at);
}

size_t GameConfigs::nameSlot(std::string_view name) const
{
    // The size starts at 1024 and only doubles, so the mask works as a modulo: after slot 1023 the
    // search goes on at 0. It ends because add keeps free slots. The table must not be empty; both
    // callers see to that.
    size_t mask = nameSlots.size() - 1;
    size_t at = std::hash<std::string_view>()(name) & mask;
    while (nameSlots[at] != -1 && nameOf(allEntries[size_t(nameSlots[at])]) != name)
        at = (at + 1) & mask;
    return at;
}

const ConfEntry *GameConfigs::findEntryByName(const char *name) const
{
    if (name == nullptr || nameSlots.empty())
        return nullptr;
    int found = nameSlots[nameSlot(name)];
    return found == -1 ? nullptr : &allEntries[size_t(found)];
}

ConfEntry *GameConfigs::add(const char *operation, const char *name, int id, int type)
{
    if (name == nullptr)
        name = "";
    if (nameSlots.empty())
    {
        nameSlots.assign(1024, -1);
        allEntries.reserve(512);
    }
    size_t at = nameSlot(name);
    int place = nameSlots[at];
    if (place != -1)
    {
        Logger::getInstance()->warning(std::string("GameConfigs::") + operation +
                                       " - Requested conf already set.");
        Logger::getInstance()->debug(name);
    }
    else
    {
        // keepName may replace the block that name points into, so the length is taken first and
        // name is not read afterwards.
        size_t length = strlen(name);
        place = int(allEntries.size());
        allEntries.push_back({keepName(name, length), unsigned(length), -1, 0, 0, 0.0f, -1, false, false});
        nameSlots[at] = place;
        // The 513th entry (1026 > 1024) doubles the table to 2048 slots. A name's slot depends on
        // the mask, so every entry is placed anew, the one just added included.
        if (allEntries.size() * 2 > nameSlots.size())
        {
            nameSlots.assign(nameSlots.size() * 2, -1);
            for (size_t kept = 0; kept < allEntries.size(); ++kept)
                nameSlots[nameSlot(nameOf(allEntries[kept]))] = int(kept);
        }
    }
    // -1 asks for an entry without a slot and passes silently. Any other id out of range is logged
    // and treated the same: the entry exists but is found by name only.
    if (id != -1 && (id < 0 || id >= maxEntries))
    {
        Logger::getInstance()->warning(std::string("GameConfigs::") + operation + " - Conf id out of range.");
        Logger::getInstance()->debug(intToString(id));
        id = -1;
    }
    // Taken only now, since the push_back above can move the entries.
    ConfEntry &entry = allEntries[size_t(place)];
    entry.id = id;
    entry.type = type;
    // A reused entry loses its old values of every type; the calling add function then sets the
    // one field it is for.
    entry.intValue = 0;
    entry.boolValue = false;
    entry.floatValue = 0.0f;
    setText(entry, nullptr);
    if (id != -1)
        entries[id] = place;
    return &entry;
}

// A null text leaves the entry without one.
void GameConfigs::setText(ConfEntry &entry, const char *value)
{
    if (entry.text == -1)
    {
        if (value == nullptr)
            return;
        entry.text = int(texts.size());
        texts.emplace_back();
    }
    // An entry that had a text keeps its place in texts when given null: it holds an empty string
    // there, and hasString makes getString answer null.
    const char *text = value != nullptr ? value : "";
    std::shared_ptr<const std::string> &kept = texts[size_t(entry.text)];
    // The string may be shared with copies of the store, so it is replaced, never changed in
    // place. An equal text keeps the old string, and pointers from getString with it.
    if (kept == nullptr || *kept != text)
        kept = std::make_shared<const std::string>(text);
    entry.hasString = value != nullptr;
}

void GameConfigs::addBoolean(const char *name, bool value, int id)
{
    // The pointer from add is used at once, as the next add may move the entries.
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
    setText(*add("addString", name, id, 4), value);
}

const char *GameConfigs::getString(int id) const
{
    int place = slot("getString", id);
    // hasString also guards the index below: an entry that never had a text has -1 there.
    if (place == -1 || !allEntries[size_t(place)].hasString)
        return nullptr;
    return texts[size_t(allEntries[size_t(place)].text)]->c_str();
}

void GameConfigs::setString(int id, const char *value)
{
    int place = slot("setString", id);
    if (place != -1)
        setText(allEntries[size_t(place)], value);
}
} // namespace game
