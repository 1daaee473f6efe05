// An item: a pick-up of one item type with a count. Units keep theirs in
// their inventory slots; the item manager keeps those lying in the world.
#pragma once
#include "core/Vector.h"

#include <memory>
#include <optional>
#include <string>

class VisualObject;

namespace physics
{
class AbstractPhysicsObject;
}

namespace game
{

class ItemProgress;
class Spotlight;
struct ItemSpawnEntry;

class Item
{
  public:
    explicit Item(int typeId);
    virtual ~Item();
    Item(const Item &) = delete;
    Item &operator=(const Item &) = delete;

    int getTypeId() const { return typeId; }
    int getCount() const { return amount; }
    void setCount(int count) { amount = count; }
    void addOne() { amount++; }
    void takeOne() { amount--; }

    // [SECTION] In the world
    const Vector3 &getPosition() const { return position; }
    // The visual (with the weapon offset) and the halo move along.
    void setPosition(const Vector3 &value);
    const Vector3 &getRotation() const { return rotation; }
    // Degrees; the visual turns along.
    void setRotation(const Vector3 &value);
    bool hasWeaponOffset() const { return weaponOffset; }
    void setWeaponOffset(bool value) { weaponOffset = value; }
    int getPickupDelay() const { return pickupDelay; }
    void setPickupDelay(int ticks) { pickupDelay = ticks; }
    bool isBlinking() const { return blinking; }
    void setBlinking(bool value) { blinking = value; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    // 0 means a disabled item stays disabled.
    int getDisableTicks() const { return disableTicks; }
    void setDisableTicks(int ticks) { disableTicks = ticks; }
    bool isVisible() const { return visible; }
    void setVisible(bool value);
    // The model in the scene, owned; null without one.
    VisualObject *getVisual() const { return visual; }
    // Takes the visual (deleting the old one) and places it.
    void setVisual(VisualObject *value);
    // The halo light, owned; null without one.
    Spotlight *getHalo() const { return halo; }
    // Takes the halo (deleting the old one) and places it.
    void setHalo(Spotlight *value);
    // The timed use, owned; null while none was started.
    ItemProgress *getProgress() const { return progress.get(); }
    ItemProgress *getOrCreateProgress();
    void deleteProgress();
    // The spawner entry that made the item, or null.
    ItemSpawnEntry *getSpawnEntry() const { return spawnEntry; }
    void setSpawnEntry(ItemSpawnEntry *entry) { spawnEntry = entry; }
    // Null: the type's script and tip text.
    const char *getScriptName() const { return scriptName ? scriptName->c_str() : nullptr; }
    void setScriptName(const char *text) { set(scriptName, text); }
    const char *getCustomTipText() const { return customTipText ? customTipText->c_str() : nullptr; }
    void setCustomTipText(const char *text) { set(customTipText, text); }
    const char *getSpecialString() const { return specialString ? specialString->c_str() : nullptr; }
    void setSpecialString(const char *text) { set(specialString, text); }
    // -1 while the item is disabled.
    int getHighlightStyle() const { return enabled ? highlightStyle : -1; }
    void setHighlightStyle(int style) { highlightStyle = style; }
    bool hasHighlightText() const { return !highlightText.empty(); }
    const std::string &getHighlightText() const { return highlightText; }
    void setHighlightText(const std::string &text) { highlightText = text; }
    // The body the physics moves, owned; null without one.
    physics::AbstractPhysicsObject *getPhysicsObject() const { return physicsObject.get(); }
    void setPhysicsObject(std::unique_ptr<physics::AbstractPhysicsObject> body);

  private:
    static void set(std::optional<std::string> &field, const char *text)
    {
        if (text != nullptr)
            field = text;
        else
            field.reset();
    }

    int typeId;
    int amount = 1;
    Vector3 position;
    Vector3 rotation;
    bool weaponOffset = false;
    int pickupDelay = 0;
    bool blinking = false;
    bool enabled = true;
    int disableTicks = 0;
    bool visible = true;
    std::optional<std::string> scriptName, customTipText, specialString;
    std::unique_ptr<physics::AbstractPhysicsObject> physicsObject;
    VisualObject *visual = nullptr;
    Spotlight *halo = nullptr;
    std::unique_ptr<ItemProgress> progress;
    ItemSpawnEntry *spawnEntry = nullptr;
    int highlightStyle = -1;
    std::string highlightText;
};

} // namespace game
