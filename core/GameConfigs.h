// The process-wide store of option values: one typed value per option,
// addressed by the option's row id so that reading it costs one array lookup.
#pragma once
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace game
{
struct ConfEntry
{
    // The store's own copy of the name, kept as long as the store.
    std::string_view name;
    // The slot, or -1 for an entry reachable by name only.
    int id = -1;
    // 1 bool, 2 int, 3 float, 4 string.
    int type = 0;
    int intValue = 0;
    bool boolValue = false;
    float floatValue = 0.0f;
    std::string stringValue;
    // False: the entry has no text (getString answers null).
    bool hasString = false;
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

    bool getBoolean(int id) const;
    int getInt(int id) const;
    float getFloat(int id) const;
    // The entry's own copy, valid until the text is replaced.
    const char *getString(int id) const;

    void setBoolean(int id, bool value);
    void setInt(int id, int value);
    void setFloat(int id, float value);
    void setString(int id, const char *value);

    // The first entry of that name in creation order (case-sensitive), or null.
    ConfEntry *findEntryByName(const char *name) const;

  private:
    ConfEntry *add(const char *operation, const char *name, int id, int type);
    ConfEntry *slot(const char *operation, int id) const;
    // The name table's slot holding the name, or the empty one where it goes.
    size_t nameSlot(std::string_view name) const;
    void copyEntriesOf(const GameConfigs &other);
    void destroyEntries();

    // Slots and the name table hold places in allEntries (-1: none), so that
    // a copy takes them as they are.
    int entries[maxEntries];
    // The entries and their names live in a few large blocks, freed with the
    // store: entries are never removed, and start-up adds several hundred.
    std::pmr::monotonic_buffer_resource arena;
    // Every entry in creation order; owns them.
    std::vector<ConfEntry *> allEntries;
    // The entries by name: open addressing over the name's hash, never more
    // than half full.
    std::vector<int> nameSlots;
};
} // namespace game
