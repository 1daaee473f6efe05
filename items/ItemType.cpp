// The item type table and its reader.
#include "items/ItemType.h"
#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "items/RecordBlocks.h"

#include <cstdlib>
#include <cstring>

namespace game
{

void ItemTypeTable::clear()
{
    // The entries are reset in place, so every id stays usable and shows a type with default
    // values.
    for (ItemType &type : types)
        type = ItemType();
    loaded = false;
}

void ItemTypeTable::load()
{
    Logger::getInstance()->debug("ItemManager - About to load item types.");
    clear();
    // Set before the file is opened: if it fails, the table stays at its defaults and getItemTypes
    // does not try again until clear().
    loaded = true;
    SimpleParser parser;
    if (!parser.loadFile(fileName))
    {
        Logger::getInstance()->error(std::string("ItemManager - Failed to load item types: ") + fileName);
        return;
    }
    parse(parser);
}

void ItemTypeTable::loadFromMemory(const char *name, const char *text, int length)
{
    (void)name;
    clear();
    loaded = true;
    SimpleParser parser;
    parser.loadMemoryFile(text, length);
    parse(parser);
}

void ItemTypeTable::parse(::SimpleParser &parser)
{
    // The limit is the highest id, one less than the number of types.
    const RecordBlockFormat format{"ItemManager", "item", "items", ITEM_TYPE_AMOUNT - 1};
    readRecordBlocks(parser, format, [&](int current, const char *key, const char *value)
                     { setKey(parser, current, key, value); });
}

void ItemTypeTable::setKey(::SimpleParser &parser, int current, const char *key, const char *value)
{
    // current indexes the table directly, so it must lie in 0 .. ITEM_TYPE_AMOUNT - 1.
    ItemType &type = types[current];
    // An empty value clears the field, so users of the table can take a missing optional to mean
    // that nothing was set.
    auto text = [&](std::optional<std::string> &field)
    {
        if (value[0] == '\0')
            field.reset();
        else
            field = value;
    };
    // Converted for every key, although only some use it; text that is not a number gives 0. Note
    // the two readings below: weapon and executable need exactly 1, while blinking and
    // physics_enabled accept anything but 0.
    const int number = std::atoi(value);
    if (std::strcmp(key, "name") == 0)
    {
        // Only lower ids are compared. Names have to be unique because getIdByName returns the
        // first match, which would leave a second type of that name out of reach. Empty names may
        // repeat.
        for (int i = 0; i < current; i++)
            if (types[i].name && value[0] != '\0' && *types[i].name == value)
                parser.error("ItemManager - Duplicate item name.");
        text(type.name);
    }
    else if (std::strcmp(key, "model") == 0)
        text(type.model);
    else if (std::strcmp(key, "halo") == 0)
        text(type.halo);
    else if (std::strcmp(key, "script") == 0)
        text(type.script);
    else if (std::strcmp(key, "tiptext") == 0)
        text(type.tipText);
    else if (std::strcmp(key, "weapon") == 0)
        type.weapon = number == 1;
    else if (std::strcmp(key, "executable") == 0)
        type.executable = number == 1;
    else if (std::strcmp(key, "tippriority") == 0)
        type.tipPriority = number;
    else if (std::strcmp(key, "disable_effect") == 0)
    {
        // The words must match exactly, case included. The effect chosen here decides what
        // disableItem changes and what run later restores.
        if (std::strcmp(value, "none") == 0)
            type.disableEffect = ITEM_DISABLE_EFFECT_NONE;
        else if (std::strcmp(value, "disappear") == 0)
            type.disableEffect = ITEM_DISABLE_EFFECT_DISAPPEAR;
        else if (std::strcmp(value, "noblink") == 0)
            type.disableEffect = ITEM_DISABLE_EFFECT_NOBLINK;
        else
            parser.error("ItemManager - Unknown command or bad key/value pair.");
    }
    else if (std::strcmp(key, "highlightstyle") == 0)
        type.highlightStyle = number;
    else if (std::strcmp(key, "highlighttext") == 0)
        type.highlightText = value;
    else if (std::strcmp(key, "blinking") == 0)
        type.blinking = number != 0;
    else if (std::strcmp(key, "physics_enabled") == 0)
        type.physicsEnabled = number != 0;
    else if (std::strcmp(key, "physics_mass") == 0)
        type.physicsMass = float(std::atof(value));
    else
        parser.error("ItemManager - Unknown command or bad key/value pair.");
}

const ItemType *ItemTypeTable::getById(int id) const
{
    // Negative ids (the -1 of an unknown name) are refused like large ones.
    if (id < 0 || id >= ITEM_TYPE_AMOUNT)
    {
        Logger::getInstance()->error("ItemManager::getItemTypeById - Item id number out of range.");
        return nullptr;
    }
    return &types[id];
}

int ItemTypeTable::getIdByName(const char *name) const
{
    // A null name skips the loop and ends in the warning below. Types without a name never match,
    // and case matters.
    for (int i = 0; name != nullptr && i < ITEM_TYPE_AMOUNT; i++)
        if (types[i].name && *types[i].name == name)
            return i;
    Logger::getInstance()->warning("ItemManager::getItemIdByName - No item type with given name.");
    Logger::getInstance()->debug(name != nullptr ? name : "(null)");
    return -1;
}

int ItemTypeTable::getIdOf(const ItemType *type) const
{
    // Compares addresses, not contents, so only a pointer obtained from this table has an id; null
    // and copies give -1.
    for (int i = 0; i < ITEM_TYPE_AMOUNT; i++)
        if (type == &types[i])
            return i;
    return -1;
}

} // namespace game
