// The process-wide store of option values: one typed value per option,
// addressed by the option's row id so that reading it costs one array lookup.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game
{
// Plain values only (the name is a place in the store's names), so that a
// copy of the store copies its entries as one block.
struct ConfEntry
{
    // Where the store keeps the name (GameConfigs::nameOf).
    unsigned nameAt;
    unsigned nameLength;
    // The slot, or -1 for an entry reachable by name only.
    int id;
    // 1 bool, 2 int, 3 float, 4 string.
    int type;
    int intValue;
    float floatValue;
    // The entry's place among the store's texts, -1 before it has one.
    int text;
    bool boolValue;
    // False: the entry has no text (getString answers null).
    bool hasString;
};

// Getters and setters use the field the call names, whatever the entry's
// type. An id outside 0..1023 or an empty slot logs a warning and the id, and
// reads false, 0, 0.0 or null.
class GameConfigs
{
  public:
    static constexpr int maxEntries = 1024;

    static GameConfigs *getInstance();
    static void cleanInstance();

    GameConfigs();
    ~GameConfigs();
    // A copy holds the same entries under the same names and ids, in the same
    // order, as the store it copies: copying a store is as adding its
    // entries again in order to an empty one, without the lookups.
    GameConfigs(const GameConfigs &other);
    GameConfigs &operator=(const GameConfigs &other);

    // No entry was added.
    bool isEmpty() const { return allEntries.empty(); }

    // Creates the entry, or reuses (with a warning) one of the same name.
    void addBoolean(const char *name, bool value, int id);
    void addInt(const char *name, int value, int id);
    void addFloat(const char *name, float value, int id);
    // A null text stores no text.
    void addString(const char *name, const char *value, int id);

    // Inline: the game reads options all the time.
    bool getBoolean(int id) const
    {
        int place = slot("getBoolean", id);
        return place != -1 && allEntries[size_t(place)].boolValue;
    }
    int getInt(int id) const
    {
        int place = slot("getInt", id);
        return place != -1 ? allEntries[size_t(place)].intValue : 0;
    }
    float getFloat(int id) const
    {
        int place = slot("getFloat", id);
        return place != -1 ? allEntries[size_t(place)].floatValue : 0.0f;
    }
    // The store's copy of the text, valid until the text is replaced.
    const char *getString(int id) const;

    void setBoolean(int id, bool value)
    {
        int place = slot("setBoolean", id);
        if (place != -1)
            allEntries[size_t(place)].boolValue = value;
    }
    void setInt(int id, int value)
    {
        int place = slot("setInt", id);
        if (place != -1)
            allEntries[size_t(place)].intValue = value;
    }
    void setFloat(int id, float value)
    {
        int place = slot("setFloat", id);
        if (place != -1)
            allEntries[size_t(place)].floatValue = value;
    }
    void setString(int id, const char *value);

    // The first entry of that name in creation order (case-sensitive), or
    // null; valid until the next add.
    const ConfEntry *findEntryByName(const char *name) const;
    // The entry's name, ended by a zero; valid until the next add.
    std::string_view nameOf(const ConfEntry &entry) const
    {
        return std::string_view(names.data() + entry.nameAt, entry.nameLength);
    }

  private:
    ConfEntry *add(const char *operation, const char *name, int id, int type);
    // The entry's place in allEntries, or -1 (with the warning) for none.
    int slot(const char *operation, int id) const
    {
        int place = id >= 0 && id < maxEntries ? entries[id] : -1;
        if (place == -1) [[unlikely]]
            refuseId(operation, id);
        return place;
    }
    [[gnu::cold]] static void refuseId(const char *operation, int id);
    // The name table's slot holding the name, or the empty one where it goes.
    size_t nameSlot(std::string_view name) const;
    void setText(ConfEntry &entry, const char *value);
    // Where the name is kept among the store's names.
    unsigned keepName(const char *name, size_t length);
    void copyEntriesOf(const GameConfigs &other);

    // Slots and the name table hold places in allEntries (-1: none), so that
    // a copy takes them as they are.
    int entries[maxEntries];
    // Every entry in creation order, and their names one after the other,
    // each ended by a zero: a copy of the store copies each as a whole.
    // Entries are never removed.
    std::vector<ConfEntry> allEntries;
    std::vector<char> names;
    // The texts, each shared with the copies of the store until one of them
    // replaces it: copying a store copies none.
    std::vector<std::shared_ptr<const std::string>> texts;
    // The entries by name: open addressing over the name's hash, never more
    // than half full; made at the first add.
    std::vector<int> nameSlots;
};
} // namespace game
