// Player weapon slots by unit, the weaponry file check and the weapon switch.
#include "items/Part.h"
#include "items/PlayerWeaponry.h"
#include "items/Weapon.h"
#include "tests/support/PartTestSupport.h"
#include "units/Unit.h"

#include <memory>
#include <string>
#include <vector>

using namespace game;

namespace
{

// Only the rifle sets a spread range, 2 to 4, which the switch test measures against. The frame's
// two slots take the rifle and the pistol; W_Spare is loaded but not mounted, for the case of a
// weapon the unit lacks.
const char *const GUNS = "part : Weap\n{\ntype = Weap\nid = W_Rifle\nminspread = 2\nmaxspread = 4\n}\n"
                         "part : Weap\n{\ntype = Weap\nid = W_Pistol\n}\n"
                         "part : Weap\n{\ntype = Weap\nid = W_Spare\n}\n"
                         "part : Tors\n{\nid = T_Frame\nslots = 2\n}\n";

// PlayerWeaponry is called without an object, so its entries outlast a test. They are cleared on
// both sides of each test to keep one test's slots out of the next.
class PlayerWeaponryFixture : public PartTypesFixture
{
  protected:
    void SetUp() override
    {
        PartTypesFixture::SetUp();
        load("Data/Parts/guns.krp", GUNS);
        PlayerWeaponry::clearAll();
    }
    void TearDown() override
    {
        // Entries point at part types, so they go before the base fixture is torn down.
        PlayerWeaponry::clearAll();
        PartTypesFixture::TearDown();
    }
    // A unit holding a rifle (weapon slot 0) and a pistol (slot 1).
    void arm(Unit &unit)
    {
        Part *frame = make("T_Frame");
        frame->setSubPart(0, make("W_Rifle"));
        frame->setSubPart(1, make("W_Pistol"));
        unit.setRootPart(frame);
        // Runs after the frame is filled and set as root, so that the weapons are there to be
        // found.
        unit.initWeapons();
    }
    Part *make(const char *id)
    {
        // The vector owns the part and the caller gets a plain pointer. It stays valid when the
        // vector grows, because only the unique_ptr moves, not the part.
        parts.emplace_back(type(id)->createPart());
        return parts.back().get();
    }
    std::vector<std::unique_ptr<Part>> parts;
};

} // namespace

TEST_F(PlayerWeaponryFixture, SlotsByUnit)
{
    ArmorUnit unit(0), other(0);
    unit.setIdNumber(7);
    other.setIdNumber(8);
    PartType *rifle = type("W_Rifle");

    // No entry yet: a null type finds slot 0, a type none.
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponSlot(&unit, nullptr), 0);
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponSlot(&unit, rifle), -1);
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponSlot(nullptr, nullptr), 0);

    // Slot 16 makes the entry and sets nothing.
    PlayerWeaponry::setUnitWeaponAtSlot(&unit, 16, rifle);
    PlayerWeaponry::setUnitWeaponAtSlot(nullptr, 3, rifle);
    // Runs one past both ends of the valid slots 0 to 15, so the reads at -1 and 16 must give null
    // as well.
    for (int slot = -1; slot <= 16; slot++)
        EXPECT_EQ(PlayerWeaponry::getUnitWeaponAtSlot(&unit, slot), nullptr) << slot;

    PlayerWeaponry::setUnitWeaponAtSlot(&unit, 7, rifle);
    PlayerWeaponry::setUnitWeaponAtSlot(&unit, 3, rifle);
    PlayerWeaponry::setUnitWeaponAtSlot(&unit, 0, type("W_Pistol"));
    // The rifle sits in slots 7 and 3. The lowest one is found, although 7 was filled first.
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponSlot(&unit, rifle), 3);
    // A null type looks for the first empty slot: 0 now holds the pistol, so the answer is 1.
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponSlot(&unit, nullptr), 1);
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponAtSlot(&unit, 7), rifle);
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponAtSlot(&other, 7), nullptr);
    EXPECT_EQ(PlayerWeaponry::getUnitWeaponAtSlot(nullptr, 7), nullptr);
}

TEST_F(PlayerWeaponryFixture, FileLinesAsTableOfCases)
{
    // A null logged means the line is accepted. Keys run from 0 to 15 and must be a number to the
    // last character, so 3x fails. Ids pass at 3 characters (W_A) and 12 (W_Abcdefghij) and fail
    // at 2 and 13. W_Abcdefghij passes although no such type is loaded, so only the form of the id
    // is checked.
    struct Case
    {
        const char *line;
        const char *logged;
    } cases[] = {
        {"0 = W_Rifle", nullptr},
        {"15 = W_Abcdefghij", nullptr},
        {"-1 = W_Rifle", "Invalid key string or key out of range."},
        {"16 = W_Rifle", "Invalid key string or key out of range."},
        {"two = W_Rifle", "Invalid key string or key out of range."},
        {"3x = W_Rifle", "Invalid key string or key out of range."},
        {"4 = W_A", nullptr},
        {"4 = W_", "Value is not a valid part type id."},
        {"4 = W_Abcdefghijk", "Value is not a valid part type id."},
        {"4 =", "Key or value missing."},
        {"W_Rifle", "Key or value missing."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.line);
        // A new capture for every row, hiding the fixture's own log, so a message from an earlier
        // row cannot satisfy this one.
        LogCapture log;
        const std::string text = std::string("// weaponry\n") + c.line + "\n";
        const int reported = PlayerWeaponry::validateFromMemory(text.data(), int(text.size()));
        EXPECT_EQ(reported, c.logged != nullptr ? 1 : 0);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.contains(std::string("PlayerWeaponry::initWeaponry - ") + c.logged));
            EXPECT_TRUE(log.contains("line 2"));
        }
    }
}

TEST_F(PlayerWeaponryFixture, InitReportsAMissingFile)
{
    LogCapture log;
    PlayerWeaponry::initWeaponry();
    EXPECT_TRUE(log.contains("Failed to load player weaponry file, game will not function properly: Data/Parts/playerweaponry.txt"));
    serveFiles({{PlayerWeaponry::fileName, "0 = W_Rifle\n1 = W_Pistol\n"}});
    // The first capture still holds the failure from the missing file, so the second load is
    // judged by a fresh one.
    LogCapture second;
    PlayerWeaponry::initWeaponry();
    EXPECT_FALSE(second.contains("PlayerWeaponry::initWeaponry - Failed"));
}

TEST_F(PlayerWeaponryFixture, SelectMakesTheWeaponTheOnlyActiveOne)
{
    ArmorUnit unit(0);
    arm(unit);
    unit.setActive(true);
    // The starting state differs from every expected result: pistol selected and active, latch on,
    // spread above the rifle's maximum, stop delay 0. A step left out of the switch therefore
    // shows.
    unit.setSelectedWeapon(1);
    unit.setWeaponActive(1, true);
    unit.setFireLatch(true);
    unit.setSpread(9.0f);
    unit.setStopDelay(0);

    // A type the unit does not carry, and a null type, change nothing.
    PlayerWeaponry::selectUnitWeapon(nullptr, &unit, type("W_Spare"));
    PlayerWeaponry::selectUnitWeapon(nullptr, &unit, nullptr);
    EXPECT_EQ(unit.getSelectedWeapon(), 1);
    EXPECT_TRUE(unit.isFireLatch());

    // The slot is looked up by type id instead of being assumed. The check for -1 comes first
    // because the loop below compares real slots with it.
    const int rifleSlot = unit.getWeaponByWeaponType(type("W_Rifle")->getPartTypeId());
    ASSERT_NE(rifleSlot, -1);
    PlayerWeaponry::selectUnitWeapon(nullptr, &unit, type("W_Rifle"));
    EXPECT_EQ(unit.getSelectedWeapon(), rifleSlot);
    EXPECT_FALSE(unit.isFireLatch());
    for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
        EXPECT_EQ(unit.isWeaponActive(slot), slot == rifleSlot) << slot;
    // The spread comes down from 9 to the rifle's maxspread of 4, and the stop delay goes from 0
    // to 1.
    EXPECT_FLOAT_EQ(unit.getSpread(), 4.0f);
    EXPECT_EQ(unit.getStopDelay(), 1);

    // An inactive unit only changes its selection.
    ArmorUnit idle(0);
    arm(idle);
    // 0.5 lies below the rifle's minspread of 2, so fitting the spread to the new weapon would
    // show here too.
    idle.setSpread(0.5f);
    PlayerWeaponry::selectUnitWeapon(nullptr, &idle, type("W_Rifle"));
    EXPECT_EQ(idle.getSelectedWeapon(), rifleSlot);
    EXPECT_FLOAT_EQ(idle.getSpread(), 0.5f);
}
