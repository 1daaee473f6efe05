/*
 * Keeps named integers as text in one process-wide table. The readers share one lookup that treats
 * a null name as missing, while the setter searches the table itself because it needs an entry it
 * can write to.
 */
#include "game/EngineMetaValues.h"

#include "core/Conversion.h"
#include "core/Logger.h"

#include <string>
#include <unordered_map>

namespace game
{

namespace
{

struct MetaValue
{
    std::string value;
    int type = EngineMetaValues::typeInt;
};

// Made before the entry point with room for 100 names; lives for the process.
struct MetaValueDictionary
{
    MetaValueDictionary() { values.reserve(100); }
    std::unordered_map<std::string, MetaValue> values;
    int namesAdded = 0;
};

MetaValueDictionary dictionary;

// The result points into the table and stays valid when names are added, since an unordered_map
// does not move its elements on rehash.
const MetaValue *find(const char *name)
{
    if (name == nullptr)
        return nullptr;
    auto found = dictionary.values.find(name);
    return found == dictionary.values.end() ? nullptr : &found->second;
}

} // namespace

bool EngineMetaValues::hasMetaValue(const char *name)
{
    return find(name) != nullptr;
}

bool EngineMetaValues::isMetaValueInt(const char *name)
{
    const MetaValue *value = find(name);
    return value != nullptr && value->type == typeInt;
}

int EngineMetaValues::getMetaValueInt(const char *name)
{
    // A stored 0 and a missing name give the same result; hasMetaValue tells them apart.
    const MetaValue *value = find(name);
    return value != nullptr ? stringToInt(value->value.c_str()) : 0;
}

void EngineMetaValues::setMetaValueInt(const char *name, int value)
{
    if (name == nullptr)
        return;
    std::string text = intToString(value);
    auto found = dictionary.values.find(name);
    if (found != dictionary.values.end())
    {
        found->second.value = text;
        return;
    }
    // Existing names have returned above, so they can still change when the table is full. At
    // namesAdded 10000 the test lets one more in; at 10001 it refuses.
    if (dictionary.namesAdded > nameLimit)
    {
        Logger::getInstance()->error(
            "EngineMetaValues::setMetaValueInt - Failsafe meta value amount limit reached.");
        return;
    }
    dictionary.values.emplace(name, MetaValue{text, typeInt});
    ++dictionary.namesAdded;
}

} // namespace game
