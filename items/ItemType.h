// Item types from "Data/Items/itemtypes.txt": a table of 64 records indexed
// by type id; record 0 is never filled, so the file defines at most 63.
#pragma once
#include <optional>
#include <string>

class SimpleParser;

namespace game
{

inline constexpr int ITEM_TYPE_AMOUNT = 64;

enum ItemDisableEffect
{
    ITEM_DISABLE_EFFECT_NONE = 1,
    ITEM_DISABLE_EFFECT_DISAPPEAR = 2,
    ITEM_DISABLE_EFFECT_NOBLINK = 3,
};

struct ItemType
{
    std::optional<std::string> name, model, halo, script, tipText;
    bool weapon = false;
    bool executable = false;
    int tipPriority = 1;
    int disableEffect = ITEM_DISABLE_EFFECT_NOBLINK;
    int highlightStyle = -1;
    std::string highlightText;
    bool blinking = false;
    bool physicsEnabled = false;
    float physicsMass = 1.0f;
};

// Format of "Data/Items/itemtypes.txt", one entry a line:
//   item                 the next type record (1, 2, ... 63)
//   {  ...  }            its keys, key = value (see ItemType)
class ItemTypeTable
{
  public:
    static constexpr const char *fileName = "Data/Items/itemtypes.txt";

    // Reads the file (a missing file logs an error and leaves no types).
    void load();
    void loadFromMemory(const char *name, const char *text, int length);
    bool isLoaded() const { return loaded; }
    void clear();
    // Null, with an error line, outside 0..63.
    const ItemType *getById(int id) const;
    // The first type whose name equals the text; -1 with a warning.
    int getIdByName(const char *name) const;
    // The id of a record of this table, -1 for any other pointer.
    int getIdOf(const ItemType *type) const;

  private:
    void parse(::SimpleParser &parser);
    void setKey(::SimpleParser &parser, int record, const char *key, const char *value);
    ItemType types[ITEM_TYPE_AMOUNT];
    bool loaded = false;
};

} // namespace game
