// Weapon and ammunition slots from part trees, shots, reloads, kinds,
// custom weapon types, repeat projectiles and item slots.
#include "items/Item.h"
#include "items/Part.h"
#include "items/Weapon.h"
#include "tests/support/PartTestSupport.h"
#include "units/Unit.h"

#include <vector>

using namespace game;

namespace
{

// Four weapons share two ammunition types: W_Gun and W_Single draw A_Shell, W_Torch and W_GasoTr
// draw A_Fuel. By picking parts, a test decides whether weapons meet in one ammo slot or not.
const char *const ARSENAL =
    "part : Ammo\n{\ntype = Ammo\nid = A_Shell\namount = 10\n}\n"
    "part : Ammo\n{\ntype = Ammo\nid = A_Fuel\namount = 5\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Gun\nammotype = A_Shell\ninitialammo = 4\n"
    "clipsize = 3\nclipreloadtime = 150\nrange = 30\nbarrelnumber = 2\n"
    "barrelrotatetonumber = 3\nammousage = 1\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Torch\nammotype = A_Fuel\ninitialammo = 6\n"
    "range = 8\nheavyweapon = 1\nminammoforusage = 5\nammousage = 1\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_GasoTr\nammotype = A_Fuel\nammousage = 2\n}\n"
    "part : Weap\n{\ntype = Weap\nid = W_Single\nammotype = A_Shell\nclipsize = 4\n"
    "singlereloading = 1\n}\n"
    "part : Tors\n{\nid = T_Body\nslots = 4\nslot\n{\nposition = LeftArm\n}\n"
    "slot\n{\nposition = RightArm\n}\n}\n"
    "part : Arm\n{\nid = T_Arm\nslots = 2\n}\n";

// Parts that the test owns and frees.
class Tree
{
  public:
    // Creates a part of a loaded type, keeps ownership in the vector and hands out a plain
    // pointer. The id must be in the loaded definitions, since the type is used without a check.
    Part *make(const char *idString)
    {
        PartType *type = getPartTypeById(partTypeIdFromString(idString));
        parts.emplace_back(type->createPart());
        return parts.back().get();
    }

  private:
    // The vector may grow while a test holds earlier pointers. Only the owning pointers move then,
    // so the parts stay where they are.
    std::vector<std::unique_ptr<Part>> parts;
};

// Counts the deletions of stand-in repeat projectiles.
struct CountedObject : GameObject
{
    // Holds a reference to the test's counter, so the counter must outlive the object.
    explicit CountedObject(int &deleted) : deleted(deleted) {}
    ~CountedObject() override { deleted++; }
    int getGameObjectKind() const override { return 0; }
    const char *getTypeText() const override { return "Projectile"; }
    int &deleted;
};

class UnitWeaponsFixture : public PartTypesFixture
{
  protected:
    // The definitions load after the base setup, and before any test body calls make() or type().
    void SetUp() override
    {
        PartTypesFixture::SetUp();
        load("Data/Parts/arsenal.krp", ARSENAL);
    }
    // A member of the fixture, while the units are locals of the test bodies. A unit is therefore
    // destroyed before the parts it points to.
    Tree tree;
};

} // namespace

TEST_F(UnitWeaponsFixture, AmmoOfOneTypeSharesASlot)
{
    ArmorUnit unit(0);
    Part *body = tree.make("T_Body");
    Part *arm = tree.make("T_Arm");
    Part *gun = tree.make("W_Gun");
    Part *clipA = tree.make("A_Shell");
    Part *clipB = tree.make("A_Shell");
    // Different amounts below the maximum of 10, so the sum shows that both clips were counted.
    static_cast<AmmoPart *>(clipA)->setAmount(7);
    static_cast<AmmoPart *>(clipB)->setAmount(2);
    // The gun hangs two levels below the body, so the weapon search has to go down through the
    // arm.
    body->setSubPart(1, arm);
    arm->setSubPart(0, gun);
    body->setSubPart(2, clipA);
    body->setSubPart(3, clipB);
    unit.setRootPart(body);
    unit.initWeapons();

    EXPECT_EQ(unit.getAmmoType(0), type("A_Shell"));
    // Both clips and the gun's own four rounds.
    EXPECT_EQ(unit.getAmmoAmount(0), 7 + 2 + 4);
    EXPECT_EQ(unit.getAmmoMaxAmount(0), 10 + 10 + 4);
    // The gun finds its A_Shell in the slot of the clips, so no second slot is opened.
    EXPECT_EQ(unit.getAmmoType(1), nullptr);
    // initWeapons moves the rounds out of the parts into the slot. If they stayed in both places,
    // they would count twice.
    EXPECT_EQ(static_cast<AmmoPart *>(clipA)->getAmount(), 0);
    EXPECT_EQ(static_cast<AmmoPart *>(gun)->getAmount(), 0);
    EXPECT_EQ(unit.getWeaponType(0), type("W_Gun"));
    EXPECT_EQ(unit.getWeaponAmmoSlot(0), 0);
    EXPECT_EQ(unit.getWeaponSlotPosition(0), 3); // the arm sits in the RightArm slot
    EXPECT_EQ(unit.getWeaponBarrel(0), 2);
    EXPECT_FLOAT_EQ(unit.getMaxWeaponRange(), 30.0f);
    EXPECT_TRUE(unit.isWeaponActive(0));
    EXPECT_FALSE(unit.isWeaponActive(1));
    // The lookup gives the weapon's index, or -1 for a type the unit does not carry.
    EXPECT_EQ(unit.getWeaponByWeaponType(partTypeIdFromString("W_Gun")), 0);
    EXPECT_EQ(unit.getWeaponByWeaponType(partTypeIdFromString("W_Torch")), -1);

    // The barrel swings between barrelnumber 2 and barrelrotatetonumber 3, so two steps end where
    // they began.
    unit.advanceWeaponBarrel(0);
    EXPECT_EQ(unit.getWeaponBarrel(0), 3);
    unit.advanceWeaponBarrel(0);
    EXPECT_EQ(unit.getWeaponBarrel(0), 2);

    // Retiring gives the parts back what the slots hold, breadth first.
    unit.returnAmmoToParts();
    // Of the 13 rounds clipA takes its maximum of 10, clipB the remaining 3, and the gun, one
    // level deeper, gets nothing.
    EXPECT_EQ(static_cast<AmmoPart *>(clipA)->getAmount(), 10);
    EXPECT_EQ(static_cast<AmmoPart *>(clipB)->getAmount(), 3);
    EXPECT_EQ(static_cast<AmmoPart *>(gun)->getAmount(), 0);
    EXPECT_EQ(unit.getAmmoAmount(0), 0);
}

TEST_F(UnitWeaponsFixture, WeaponWithoutMatchingAmmoGetsItsOwnSlot)
{
    ArmorUnit unit(0);
    Part *torch = tree.make("W_Torch");
    // The weapon itself is the root and there is no ammo part, so its initialammo of 6 gives both
    // the amount and the maximum.
    unit.setRootPart(torch);
    unit.initWeapons();
    EXPECT_EQ(unit.getWeaponAmmoSlot(0), 0);
    EXPECT_EQ(unit.getWeaponAmmoAmount(0), 6);
    EXPECT_EQ(unit.getWeaponMaxAmmoAmount(0), 6);
    EXPECT_TRUE(unit.hasWeaponOfKind(3));
    EXPECT_FALSE(unit.hasWeaponOfKind(2));
    // Selecting a kind also switches off the weapons outside it: the torch answers to kind 3 only,
    // so kind 2 leaves it inactive.
    unit.selectWeaponsOfKind(2);
    EXPECT_FALSE(unit.isWeaponActive(0));
}

TEST_F(UnitWeaponsFixture, TwentyFifthWeaponIsLeftOut)
{
    ArmorUnit unit(0);
    Part *holder = tree.make("T_Body");
    // There is room for 24 weapons, indexes 0 to 23. The 25th and the 26th are left out, and each
    // logs the message once.
    for (int i = 0; i < 26; i++)
        holder->setSubPart(i, tree.make("W_Single"));
    unit.setRootPart(holder);
    unit.initWeapons();
    // All weapons have the same type here, and the lookup gives the lowest index.
    EXPECT_EQ(unit.getWeaponByWeaponType(partTypeIdFromString("W_Single")), 0);
    EXPECT_NE(unit.getWeaponType(23), nullptr);
    EXPECT_EQ(log.count("Unit::getWeaponArray - Unit has too many weapon parts."), 2);
    // The array stays unset. With a null part the search returns a count of 0, so no element is
    // read.
    Part *none[1];
    EXPECT_EQ(unit.getAmmoArray(nullptr, 1, holder, 0), 0);
    EXPECT_TRUE(log.contains("Unit::getAmmoArray - Null ammoArray given."));
    EXPECT_EQ(unit.getWeaponArray(none, 1, nullptr, 0), 0);
}

TEST_F(UnitWeaponsFixture, ShotsBurstsAndTheGasolineFloor)
{
    ArmorUnit unit(0);
    Part *body = tree.make("T_Body");
    Part *torch = tree.make("W_Torch");
    Part *gaso = tree.make("W_GasoTr");
    body->setSubPart(0, torch);
    body->setSubPart(1, gaso);
    unit.setRootPart(body);
    unit.initWeapons();
    // The steps below set the fuel once and read it through either weapon, which makes sense only
    // with a shared slot.
    ASSERT_EQ(unit.getWeaponAmmoSlot(0), unit.getWeaponAmmoSlot(1));
    EXPECT_TRUE(unit.setAmmo(type("A_Fuel"), 1));
    // Five needed, one there: refused unless a burst is running.
    EXPECT_FALSE(unit.useWeaponAmmo(0));
    unit.setBurstCount(2);
    // During a burst the minammoforusage of 5 is not asked for. The shot takes its ammousage of 1
    // and leaves 1 - 1 = 0.
    EXPECT_TRUE(unit.useWeaponAmmo(0));
    EXPECT_EQ(unit.getWeaponAmmoAmount(0), 0);
    unit.setBurstCount(0);

    unit.setAmmo(type("A_Fuel"), 4);
    // The shot costs 2, but the amount stops at 3: 4 - 2 would be 2 and 3 - 2 would be 1, and both
    // times 3 remain. The shots still count as fired.
    EXPECT_TRUE(unit.useWeaponAmmo(1));
    EXPECT_EQ(unit.getWeaponAmmoAmount(1), 3);
    EXPECT_TRUE(unit.useWeaponAmmo(1));
    EXPECT_EQ(unit.getWeaponAmmoAmount(1), 3);
    // Fuel is still there, so the refusal comes from the weapon being inoperable.
    unit.setWeaponOperable(1, false);
    EXPECT_FALSE(unit.useWeaponAmmo(1));
    EXPECT_FALSE(unit.isWeaponActive(1));
    // No weapon or clip here brought A_Shell, so there is no slot to add to.
    EXPECT_FALSE(unit.addAmmo(type("A_Shell"), 1));
}

TEST_F(UnitWeaponsFixture, ReloadsFillTheClip)
{
    ArmorUnit unit(0);
    Part *body = tree.make("T_Body");
    Part *gun = tree.make("W_Gun");
    Part *single = tree.make("W_Single");
    Part *clip = tree.make("A_Shell");
    static_cast<AmmoPart *>(clip)->setAmount(10);
    body->setSubPart(0, gun);
    body->setSubPart(1, single);
    body->setSubPart(2, clip);
    unit.setRootPart(body);
    unit.initWeapons();

    // W_Gun fills its whole clip of 3 in one reload, and its clipreloadtime of 150 comes out as a
    // delay of 10.
    EXPECT_TRUE(unit.reloadWeapon(0, false));
    EXPECT_EQ(unit.getWeaponClip(0), 3);
    EXPECT_EQ(unit.getWeaponReloadDelay(0), 10);
    EXPECT_TRUE(unit.isReloading());
    EXPECT_FALSE(unit.reloadWeapon(0, true)); // the clip is full
    // The delay is cleared by hand instead of running ticks; isReloading follows it.
    unit.setWeaponReloadDelay(0, 0);
    EXPECT_FALSE(unit.isReloading());

    // With singlereloading a plain call adds one round, 0 to 1 to 2. Passing true fills the rest
    // at once, 2 to 4, with a delay of just 1.
    EXPECT_TRUE(unit.reloadWeapon(1, false));
    EXPECT_EQ(unit.getWeaponClip(1), 1);
    unit.setWeaponReloadDelay(1, 0);
    EXPECT_TRUE(unit.reloadWeapon(1, false));
    EXPECT_EQ(unit.getWeaponClip(1), 2);
    EXPECT_TRUE(unit.reloadWeapon(1, true));
    EXPECT_EQ(unit.getWeaponClip(1), 4);
    EXPECT_EQ(unit.getWeaponReloadDelay(1), 1);
    // The unit has weapons 0 and 1 only, so index 5 is refused.
    EXPECT_FALSE(unit.reloadWeapon(5, false));
}

TEST_F(UnitWeaponsFixture, CustomWeaponTypesReplaceTheSlotType)
{
    ArmorUnit unit(0);
    Part *gun = tree.make("W_Gun");
    unit.setRootPart(gun);
    unit.initWeapons();
    Weapon *original = dynamic_cast<Weapon *>(type("W_Gun"));
    // The custom type is a separate object with the same part type id and values, and it takes the
    // place of W_Gun in the weapon slot at once.
    Weapon *custom = unit.createCustomWeaponType(original);
    ASSERT_NE(custom, nullptr);
    EXPECT_NE(custom, original);
    EXPECT_EQ(custom->getPartTypeId(), original->getPartTypeId());
    EXPECT_EQ(custom->getClipSize(), 3);
    EXPECT_EQ(unit.getWeaponType(0), custom);
    EXPECT_EQ(type("W_Gun"), original); // not entered into the registry
    EXPECT_EQ(unit.getCustomWeaponType(original), custom);
    // Setting the weapons up again must pick the custom type once more, not fall back to the
    // registry's W_Gun.
    unit.initWeapons();
    EXPECT_EQ(unit.getWeaponType(0), custom);
    unit.deleteCustomWeaponTypes();
    // The slot goes to null and not back to the original, so it keeps no pointer to a deleted
    // type.
    EXPECT_EQ(unit.getWeaponType(0), nullptr);
    EXPECT_EQ(unit.getCustomWeaponType(original), nullptr);
}

TEST_F(UnitWeaponsFixture, RepeatProjectileIsDeletedWhenReplaced)
{
    // Declared outside the inner block, because the unit's destructor still deletes projectiles
    // that write to it.
    int deleted = 0;
    {
        ArmorUnit unit(0);
        unit.setWeaponRepeatProjectile(0, new CountedObject(deleted));
        unit.setWeaponRepeatProjectile(0, new CountedObject(deleted));
        EXPECT_EQ(deleted, 1);
        // A second weapon index replaces nothing. The end of the block deletes the two projectiles
        // still held, 1 + 2 = 3.
        unit.setWeaponRepeatProjectile(1, new CountedObject(deleted));
    }
    EXPECT_EQ(deleted, 3);
}

TEST(UnitItems, SlotsShiftAndRefuseWhenFull)
{
    LogCapture log;
    ArmorUnit unit(0);
    EXPECT_EQ(unit.getItem(3), nullptr);
    // This item can live on the stack because a refused item is not taken over by the unit.
    Item outOfRange(1);
    unit.addItem(64, &outOfRange);
    EXPECT_TRUE(log.contains("Unit::addItem - Item number out of range."));
    Item *a = new Item(1), *b = new Item(2);
    unit.addItem(0, a);
    // Adding at an occupied slot pushes the item there one place up, so a moves from 0 to 1.
    unit.addItem(0, b);
    EXPECT_EQ(unit.getItem(0), b);
    EXPECT_EQ(unit.getItem(1), a);
    EXPECT_EQ(unit.getItemNumberByTypeId(1), 1);
    // Fills slots 2 to 63 with type ids 12 to 73, clear of the ids 1, 2 and 99 that the lookups
    // ask for.
    for (int i = 2; i < 64; i++)
        unit.addItem(i, new Item(10 + i));
    Item *extra = new Item(99);
    // With all 64 slots taken nothing can shift up. The item is refused and stays the caller's,
    // hence the delete below.
    unit.addItem(5, extra);
    EXPECT_TRUE(log.contains("Unit::addItem - Too many items."));
    EXPECT_EQ(unit.getItemNumberByTypeId(99), -1);
    delete extra;
    // Removing hands the item back to the caller and leaves a gap: slot 0 is empty and a stays in
    // slot 1.
    Item *taken = unit.removeItem(0);
    EXPECT_EQ(taken, b);
    EXPECT_EQ(unit.getItem(0), nullptr);
    EXPECT_EQ(unit.getItem(1), a);
    delete taken;
    EXPECT_EQ(unit.getItem(-1), nullptr);
    EXPECT_TRUE(log.contains("Unit::getItem - Item number out of range."));
}
