// Parts, the part list, availability and player storage.
#include "core/LinkedList.h"
#include "items/Part.h"
#include "tests/support/PartTestSupport.h"

using namespace game;

// The last valid slot is 39. Slots -1 and 40 are refused with a log line and no link is made, so
// first still has no parent after the refused call.
TEST_F(PartTypesFixture, SubPartSlotsAndParents)
{
    Part root, first, second;
    EXPECT_EQ(root.getSubPart(40), nullptr);
    EXPECT_TRUE(log.contains("Part::getSubPart - Slot number out of range."));
    root.setSubPart(-1, &first);
    EXPECT_TRUE(log.contains("Part::setSubPart - Slot number out of range."));
    EXPECT_EQ(first.getParent(), nullptr);
    root.setSubPart(39, &first);
    EXPECT_EQ(first.getParent(), &root);
    // Filling an occupied slot pushes out the part that was there and clears its parent, so first
    // does not go on pointing at a root that no longer holds it.
    root.setSubPart(39, &second);
    EXPECT_EQ(first.getParent(), nullptr);
    EXPECT_EQ(second.getParent(), &root);
    EXPECT_STREQ(root.getTypeText(), "WeaponObject");
    EXPECT_EQ(root.getOwner(), PART_NO_OWNER);
}

// A part sits in one slot at a time and never below itself, so the tree is
// deleted once over and its walks end.
TEST_F(PartTypesFixture, APartHasOneSlotAndIsNeverItsOwnSubPart)
{
    Part *root = new Part(), *arm = new Part(), *gun = new Part(), *other = new Part();
    root->setSubPart(0, arm);
    arm->setSubPart(0, gun);
    other->setSubPart(3, gun); // moves: arm's slot is emptied
    EXPECT_EQ(arm->getSubPart(0), nullptr);
    EXPECT_EQ(gun->getParent(), other);
    root->setSubPart(1, other);
    root->setSubPart(2, other); // within one parent too
    EXPECT_EQ(root->getSubPart(1), nullptr);
    EXPECT_EQ(root->getSubPart(2), other);

    // By now root holds arm in slot 0 and other in slot 2, and other holds gun in slot 3. Each
    // pair would close a loop: root and other are above gun, gun is itself, and root is above arm.
    struct Case
    {
        Part *parent;
        Part *part;
    } refused[] = {{gun, root}, {gun, other}, {gun, gun}, {arm, root}};
    for (const Case &c : refused)
    {
        log.clear();
        // The old parent is kept to show that a refusal comes before any detaching: other must
        // still hang below root afterwards.
        Part *before = c.part->getParent();
        c.parent->setSubPart(5, c.part);
        EXPECT_TRUE(log.contains("Part::setSubPart - Part would be below itself."));
        EXPECT_EQ(c.parent->getSubPart(5), nullptr);
        EXPECT_EQ(c.part->getParent(), before);
    }
    PartList list;
    for (Part *part : {root, arm, gun, other})
        list.addPart(part);
    deletePartTree(root, &list); // root, arm, other, gun: each once
    EXPECT_TRUE(list.getAllParts()->isEmpty());
}

TEST_F(PartTypesFixture, PartListKeepsOwnedPartsApart)
{
    PartList list;
    // free keeps the default of no owner, owned goes to player 2, and 9 is outside the owner
    // range. All three count in the full list; the bad owner is logged, and neither free nor odd
    // lands in the list of player 0.
    Part free, owned, odd;
    owned.setOwner(2);
    odd.setOwner(9);
    list.addPart(&free);
    list.addPart(&owned);
    list.addPart(&odd);
    int all = 0;
    LinkedListIterator it(list.getAllParts());
    while (it.hasNext() && it.next())
        all++;
    EXPECT_EQ(all, 3);
    EXPECT_EQ(list.getOwnedParts(2)->peekFirst(), &owned);
    EXPECT_TRUE(list.getOwnedParts(0)->isEmpty());
    EXPECT_TRUE(log.contains("PartList::addPart - Part owner out of range."));
    list.removePart(&owned);
    EXPECT_TRUE(list.getOwnedParts(2)->isEmpty());
}

TEST_F(PartTypesFixture, PlayerStorage)
{
    load("Data/Parts/s.krp", "part : Ammo\n{\nid = A_Box\namount = 40\n}\n");
    PartList parts;
    PartTypeAvailabilityList availability;
    PlayerPartsManager manager(parts, availability);
    EXPECT_FALSE(manager.allowPartType(4, "A_Box"));
    EXPECT_TRUE(manager.allowPartType(1, "A_Box"));
    // Allowing a type twice still returns true. The second call is the one that logs, hence a
    // count of 1.
    EXPECT_TRUE(manager.allowPartType(1, "A_Box"));
    EXPECT_EQ(log.count("PlayerPartsManager::allowPartType - Part type is already available to player."), 1);
    EXPECT_FALSE(manager.allowPartType(1, nullptr));
    EXPECT_FALSE(manager.allowPartType(1, "AB"));
    EXPECT_FALSE(manager.allowPartType(1, "NoSuch"));
    EXPECT_TRUE(log.contains("PlayerPartsManager::allowPartType - Reference to unloaded part type."));

    // Player 0 was not allowed A_Box above and still gets the part, so adding to storage does not
    // depend on the availability list.
    Part *box = manager.addStoragePart(0, "A_Box");
    AmmoPart *ammo = dynamic_cast<AmmoPart *>(box);
    ASSERT_NE(ammo, nullptr);
    // A new box starts empty; the type's amount of 40 becomes its maximum.
    EXPECT_EQ(ammo->getAmount(), 0);
    EXPECT_EQ(ammo->getMaxAmount(), 40);
    EXPECT_EQ(parts.getOwnedParts(0)->peekFirst(), box);
    EXPECT_EQ(manager.addStoragePart(0, "Illegal_part_type_id"), nullptr);
    EXPECT_TRUE(log.contains("PlayerPartsManager::addStoragePart - Illegal part type id."));
    // The list holds plain pointers, so the part has to leave it before it is deleted.
    parts.removePart(box);
    delete box;
}
