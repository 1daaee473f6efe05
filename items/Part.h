// Parts: the pieces of equipment units carry in their part trees (a root
// part with sub parts in 40 numbered slots), the game's list of parts, the
// part types each player may use, and the player storage operations.
#pragma once
#include "game/GameObject.h"

class LinkedList;
class VisualObject;

namespace game
{

class PartType;

// The owner of a part that belongs to no player.
inline constexpr int PART_NO_OWNER = -19561;
inline constexpr int PART_SUB_SLOTS = 40;

class Part : public GameObject
{
  public:
    Part() = default;
    ~Part() override = default;

    int getGameObjectKind() const override { return 0; }
    const char *getTypeText() const override { return "WeaponObject"; }

    virtual PartType *getType() const { return type; }
    virtual void setType(PartType *type) { this->type = type; }
    virtual void setVisual(VisualObject *visual) { this->visual = visual; }
    virtual VisualObject *getVisual() const { return visual; }

    // Slots 0..39; others log an error (null, or no change).
    Part *getSubPart(int slot) const;
    // The part that was in the slot loses its parent; the new one gets this
    // and leaves the slot it held. A part that is this or above it is
    // refused with a log line.
    void setSubPart(int slot, Part *part);
    Part *getParent() const { return parent; }

    int getOwner() const { return owner; }
    void setOwner(int owner) { this->owner = owner; }
    int getDamage() const { return damage; }
    void setDamage(int damage) { this->damage = damage; }
    bool isDeleteOnDetach() const { return deleteOnDetach; }
    void setDeleteOnDetach(bool value) { deleteOnDetach = value; }

  private:
    Part *parent = nullptr;
    Part *subParts[PART_SUB_SLOTS] = {};
    PartType *type = nullptr;
    VisualObject *visual = nullptr;
    int damage = 0;
    bool deleteOnDetach = false;
    int owner = PART_NO_OWNER;
};

// Weapons and ammunition: a part with a current and a maximum amount.
class AmmoPart : public Part
{
  public:
    int getAmount() const { return amount; }
    void setAmount(int value) { amount = value; }
    int getMaxAmount() const { return maxAmount; }
    void setMaxAmount(int value) { maxAmount = value; }

  private:
    int amount = 0;
    int maxAmount = 0;
};

// Every part of the game and the parts of each player; owns none of them.
class PartList : public GameObject
{
  public:
    PartList();
    ~PartList() override;
    int getGameObjectKind() const override { return 0; }
    const char *getTypeText() const override { return "PartList"; }

    // An owner outside 0..3 other than PART_NO_OWNER is logged and kept in
    // the list of all parts only.
    void addPart(Part *part);
    void removePart(Part *part);
    LinkedList *getAllParts() const { return allParts; }
    // Null for an owner outside 0..3.
    LinkedList *getOwnedParts(int owner) const;

  private:
    LinkedList *allParts;
    LinkedList *ownedParts[4];
};

// The part types made available to each player, in the order allowed.
class PartTypeAvailabilityList : public GameObject
{
  public:
    PartTypeAvailabilityList();
    ~PartTypeAvailabilityList() override;
    int getGameObjectKind() const override { return 0; }
    const char *getTypeText() const override { return "PartTypeAvailabilityList"; }

    // Players 0..3; others are never available.
    bool isAvailable(int player, const PartType *type) const;
    void makeAvailable(int player, PartType *type);

  private:
    LinkedList *lists[4];
};

// Deletes a part and every part below it, taking each out of the list
// first when one is given.
void deletePartTree(Part *root, PartList *list);

// The player storage operations of the mission scripts, over the game's
// part list and availability list.
class PlayerPartsManager
{
  public:
    PlayerPartsManager(PartList &parts, PartTypeAvailabilityList &availability)
        : parts(parts), availability(availability)
    {
    }
    bool allowPartType(int player, const char *idString);
    // A new part of the type in the player's storage, or null.
    Part *addStoragePart(int player, const char *idString);

  private:
    PartList &parts;
    PartTypeAvailabilityList &availability;
};

} // namespace game
