// Parts, the part list, part type availability and player storage.
#include "items/Part.h"

#include "core/LinkedList.h"
#include "core/Logger.h"
#include "items/PartType.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace game
{

// Keeps parts in trees of numbered slots, files them in lists by owner, and gives players parts
// and part types by id text. A slot link and the parent pointer are two halves of one bond, and
// setSubPart changes both together. PartList sorts parts by the owner they carry at that moment,
// so the owner must be set before a part is added. The storage operations at the end turn an id
// text into a registered type, then work on the part list and the availability list they were
// given.
Part *Part::getSubPart(int slot) const
{
    if (slot < 0 || slot >= PART_SUB_SLOTS)
    {
        Logger::getInstance()->error("Part::getSubPart - Slot number out of range.");
        return nullptr;
    }
    return subParts[slot];
}

void Part::setSubPart(int slot, Part *part)
{
    if (slot < 0 || slot >= PART_SUB_SLOTS)
    {
        Logger::getInstance()->error("Part::setSubPart - Slot number out of range.");
        return;
    }
    // The tree stays a tree: a part is never below itself.
    for (const Part *above = this; part != nullptr && above != nullptr; above = above->parent)
        if (above == part)
        {
            Logger::getInstance()->error("Part::setSubPart - Part would be below itself.");
            return;
        }
    if (subParts[slot] == part)
        return;
    // The part being pushed out only loses its parent link here; it is not deleted and stays in
    // any part list that holds it.
    if (subParts[slot] != nullptr)
        subParts[slot]->parent = nullptr;
    // Out of the slot it held: one part, one slot.
    if (part != nullptr && part->parent != nullptr)
        for (Part *&held : part->parent->subParts)
            if (held == part)
                held = nullptr;
    // Written after the old slot is emptied: for a part moving from slot 2 to slot 5 of the same
    // parent, the clearing loop would otherwise wipe slot 5 as well.
    subParts[slot] = part;
    if (part != nullptr)
        part->parent = this;
}

PartList::PartList() : allParts(new LinkedList())
{
    for (LinkedList *&list : ownedParts)
        list = new LinkedList();
}

PartList::~PartList()
{
    delete allParts;
    for (LinkedList *list : ownedParts)
        delete list;
}

void PartList::addPart(Part *part)
{
    allParts->append(part);
    const int owner = part->getOwner();
    if (owner >= 0 && owner < 4)
        ownedParts[owner]->append(part);
    else if (owner != PART_NO_OWNER)
        Logger::getInstance()->warning("PartList::addPart - Part owner out of range.");
}

void PartList::removePart(Part *part)
{
    allParts->remove(part);
    // The owner is read again here, so it must be the one the part had in addPart. To change it,
    // remove the part, set the owner, then add it again.
    const int owner = part->getOwner();
    if (owner >= 0 && owner < 4)
        ownedParts[owner]->remove(part);
}

LinkedList *PartList::getOwnedParts(int owner) const
{
    return owner >= 0 && owner < 4 ? ownedParts[owner] : nullptr;
}

PartTypeAvailabilityList::PartTypeAvailabilityList()
{
    for (LinkedList *&list : lists)
        list = new LinkedList();
}

PartTypeAvailabilityList::~PartTypeAvailabilityList()
{
    for (LinkedList *list : lists)
        delete list;
}

bool PartTypeAvailabilityList::isAvailable(int player, const PartType *type) const
{
    if (player < 0 || player >= 4)
        return false;
    // Compares pointers, so a type derived from an available one does not count as available.
    LinkedListIterator it(lists[player]);
    while (it.hasNext())
        if (it.next() == type)
            return true;
    return false;
}

// Adds without looking for duplicates; allowPartType asks isAvailable first.
void PartTypeAvailabilityList::makeAvailable(int player, PartType *type)
{
    if (player >= 0 && player < 4)
        lists[player]->append(type);
}

void deletePartTree(Part *root, PartList *list)
{
    if (root == nullptr)
        return;
    // Each part once, whatever the slots say.
    std::vector<Part *> parts{root};
    std::unordered_set<const Part *> seen{root};
    for (size_t i = 0; i < parts.size(); i++)
        for (int slot = 0; slot < PART_SUB_SLOTS; slot++)
            if (Part *sub = parts[i]->getSubPart(slot); sub != nullptr && seen.insert(sub).second)
                parts.push_back(sub);
    // Deletion starts only once the whole tree is collected, because the walk reads the slots of
    // each part.
    for (Part *part : parts)
    {
        // Must come before the delete, since removePart reads the owner from the part.
        if (list != nullptr)
            list->removePart(part);
        delete part;
    }
}

namespace
{

// The shared id checks of the two storage operations; null after a logged fault.
PartType *solveStorageType(const char *idString, const std::string &method)
{
    Logger *log = Logger::getInstance();
    if (idString == nullptr)
    {
        log->error("PlayerPartsManager::" + method + " - Expected part type id.");
        return nullptr;
    }
    if (!isValidPartTypeIdString(idString))
    {
        log->error("PlayerPartsManager::" + method + " - Illegal part type id.");
        return nullptr;
    }
    PartType *type = getPartTypeById(partTypeIdFromString(idString));
    if (type == nullptr)
        log->error("PlayerPartsManager::" + method + " - Reference to unloaded part type.");
    return type;
}

} // namespace

// True means the player may use the type afterwards, so a type that was already available also
// gives true.
bool PlayerPartsManager::allowPartType(int player, const char *idString)
{
    if (player < 0 || player > 3)
        return false;
    PartType *type = solveStorageType(idString, "allowPartType");
    if (type == nullptr)
        return false;
    if (availability.isAvailable(player, type))
        Logger::getInstance()->debug(
            "PlayerPartsManager::allowPartType - Part type is already available to player.");
    else
        availability.makeAvailable(player, type);
    return true;
}

Part *PlayerPartsManager::addStoragePart(int player, const char *idString)
{
    PartType *type = solveStorageType(idString, "addStoragePart");
    if (type == nullptr)
        return nullptr;
    Part *part = type->createPart();
    if (part == nullptr)
        return nullptr;
    // Set before addPart, which picks the player's list by it. A player outside 0..3 leaves the
    // part in the list of all parts only.
    part->setOwner(player);
    parts.addPart(part);
    return part;
}

} // namespace game
