// Part type ids, the registry, inheritance, the part file reader and the
// keys of every part type class.
#include "items/Bullet.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "items/Weapon.h"
#include "tests/support/PartTestSupport.h"

#include <cstring>
#include <functional>

using namespace game;

namespace
{

// Tests how part types get their ids, how they inherit, and how the part file reader turns text
// into types and reports faults. An id is a 32-bit number folded from a short name, and the types
// sit in a global registry looked up by that id. Most tests use a fixture that loads text under a
// file name, fetch the resulting types by name and read them back, or search the captured log for
// a message with its file and line. Because files and ids are remembered once loaded, tests that
// load several files give each one its own name and id. The last test builds and frees the
// registry itself.
uint32_t word(const char *four)
{
    // Going through uint8_t keeps a negative char from spreading its sign bits over the other
    // bytes. The first character lands in the lowest byte, so "Bull" becomes 0x6c6c7542.
    return uint32_t(uint8_t(four[0])) | uint32_t(uint8_t(four[1])) << 8 | uint32_t(uint8_t(four[2])) << 16 |
           uint32_t(uint8_t(four[3])) << 24;
}

// A small tree over the base types: every key family of PartType, Leg,
// Pack, Ammo, Reactor; inheritance through "type".
const char *const BASE_FILE = R"(// base types of the fixture
part : Tors
{
id = T_Base
name = "Base torso"
shortname = Torso
price = 300
weight = 12
maxdamage = 40
maxheat = 90
destroyheat = 120
armorrating = 7
reconeffect = 1
runningeffect = 2
stealtheffect = 3
level = 3
model = Data/Models/torso.v3d
mirrormodel = Data/Models/torso_m.v3d
image = Data/Pictures/torso.tga
mirrorimage = Data/Pictures/torso_m.tga
bonesfilename = Data/Bones/torso.b3d
desc = first\second
desc+ = \third
slots = 2
resistance
{
projectile = 10
heat = 20
}
damagepass
{
electric = 5
}
damageabsorb
{
stun = 4
}
slot
{
type = Arm
position = LeftArm
level+ = 1
level+ = 3
}
slot
{
type = Weap
position = Weapon
}
}

part : Leg
{
id = L_Base
carryingcapacity = 75
}

part : Ammo
{
id = A_Clip
amount = 30
}

part : Reac
{
id = R_Core
energyamount = 250
}
)";

// The import has to come before the part, since type = T_Base must find an id that already exists.
// In the result, price 1 gives way to 300, while weight 20 replaces 12.
const char *const DERIVED_FILE = R"(import "Data/Parts/fixture_base.krp"
part : Tors
{
name = Heavy torso
price = 1
type = T_Base
id = T_Heavy
weight = 20
}
)";

} // namespace

TEST(PartTypeIds, AreTheXorOfThreeLittleEndianWords)
{
    // Names are cut into groups of four and padded with zero bytes: the 7 characters of W_Rifle
    // give two words, and a name of up to 4 characters is its own single word.
    struct Case
    {
        const char *text;
        uint32_t expected;
    } cases[] = {
        {"Bull", word("Bull")},
        {"Arm", word("Arm\0")},
        {"W_Rifle", word("W_Ri") ^ word("fle\0")},
        {"ABCDEFGHIJKL", word("ABCD") ^ word("EFGH") ^ word("IJKL")},
    };
    // Compared as unsigned, since the id itself is a signed number and a high top byte would make
    // it negative.
    for (const Case &c : cases)
        EXPECT_EQ(uint32_t(partTypeIdFromString(c.text)), c.expected) << c.text;
}

TEST_F(PartTypesFixture, BaseTypesAndTheirInheritance)
{
    struct Case
    {
        const char *type;
        const char *base;
        // The relation is strict: a type does not count as inherited from itself, as the Ammo and
        // Ammo case shows.
        bool inherited;
    } cases[] = {
        {"Ammo", "Ammo", false}, {"Ammo", "Pack", true}, {"Powe", "Pack", true},  {"Dire", "Weap", false},
        {"Dire", "Tool", true},  {"Weap", "Tool", true}, {"Bull", "Tool", false},
    };
    for (const Case &c : cases)
    {
        // Stops the test here, because the next line would use a null pointer.
        ASSERT_NE(type(c.type), nullptr) << c.type;
        EXPECT_EQ(type(c.type)->isInheritedFrom(type(c.base)), c.inherited) << c.type << " " << c.base;
    }
    EXPECT_TRUE(log.contains("createPartTypes - Unable to load partlist") == false);
}

TEST_F(PartTypesFixture, FileValuesInheritanceAndSubLevels)
{
    // The base file must be served first, as the import is read while the derived file loads.
    serveFiles({{"Data/Parts/fixture_base.krp", BASE_FILE}});
    load("Data/Parts/fixture_derived.krp", DERIVED_FILE);

    PartType *base = type("T_Base");
    PartType *heavy = type("T_Heavy");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(heavy, nullptr);
    EXPECT_STREQ(base->getName(), "Base torso");
    EXPECT_STREQ(base->getShortName(), "Torso");
    // A backslash in the file stands for a line break, and desc+ appends to the text that desc has
    // set.
    EXPECT_STREQ(base->getDescription(), "first\nsecond\nthird");
    // A level is stored as a bit: level 3 is 1 << 2 = 4.
    EXPECT_EQ(base->getLevelMask(), 4);
    // The four damage kinds share one index order in all three tables: projectile 0, heat 1,
    // electric 2 and stun 3.
    EXPECT_EQ(base->getResistance(0), 10);
    EXPECT_EQ(base->getResistance(1), 20);
    EXPECT_EQ(base->getDamagePass(2), 5);
    EXPECT_EQ(base->getDamageAbsorb(3), 4);
    EXPECT_EQ(base->getSlotAmount(), 2);
    EXPECT_EQ(base->getSlotType(0), type("Arm"));
    EXPECT_EQ(base->getSlotPosition(0), 2);
    // Repeated level+ keys add up: level 1 is bit 1 and level 3 is bit 4, together 5.
    EXPECT_EQ(base->getSlotLevels(0), 1 | 4);
    EXPECT_EQ(base->getSlotType(1), type("Weap"));
    EXPECT_EQ(base->getSlotPosition(1), 16);
    EXPECT_STREQ(base->getBonesFilename(), "Data/Bones/torso.b3d");

    // Name kept (names are not inherited), price replaced by the parent's,
    // keys after "type" win.
    EXPECT_EQ(heavy->getParentType(), base);
    EXPECT_STREQ(heavy->getName(), "Heavy torso");
    EXPECT_EQ(heavy->getPrice(), 300);
    EXPECT_EQ(heavy->getWeight(), 20);
    EXPECT_EQ(heavy->getMaxDamage(), 40);
    // The derived file has no slots of its own; the two come over from the parent along with its
    // numbers and model name.
    EXPECT_EQ(heavy->getSlotAmount(), 2);
    EXPECT_STREQ(heavy->getModelName(), "Data/Models/torso.v3d");
    EXPECT_TRUE(heavy->isInheritedFrom(base));

    // The word after "part :" selects the class that is built, so the cast gives null if Leg or
    // Pack was not the one created.
    EXPECT_EQ(dynamic_cast<Leg *>(type("L_Base"))->getCarryingCapacity(), 75);
    EXPECT_EQ(dynamic_cast<Pack *>(type("A_Clip"))->getAmount(), 30);
    EXPECT_EQ(type("R_Core")->getEnergyAmount(), 250);
    // The reader ends its complaints with the file and line in this form, so a count of 0 shows
    // that both files were read without one.
    EXPECT_EQ(log.count("(file "), 0);
}

TEST_F(PartTypesFixture, ImportedFileIsReadOnce)
{
    serveFiles({{"Data/Parts/once.krp", "part : Tool\n{\nid = T_Once\n}\n"}});
    // The path is written once plain and once in quotes; both must name the same file for the
    // second import to be skipped.
    load("Data/Parts/a.krp", "import Data/Parts/once.krp\nimport \"Data/Parts/once.krp\"\n");
    EXPECT_NE(type("T_Once"), nullptr);
    EXPECT_EQ(log.count("Already loaded file, so skipping it."), 1);
    // A second reading would try to register T_Once again and log this.
    EXPECT_EQ(log.count("Part type id already used"), 0);
}

TEST_F(PartTypesFixture, RootKeysAsTableOfCases)
{
    struct Case
    {
        const char *key;
        const char *value;
        // What setData returns. The value read back is checked as well, because a refused key must
        // leave the field alone and an accepted one may still be limited, as 99999999 slots end up
        // as 40.
        bool accepted;
        std::function<int(PartType *)> read;
        int expected;
    } cases[] = {
        {"level", "0", false, [](PartType *t) { return t->getLevelMask(); }, 255},
        {"level", "9", false, [](PartType *t) { return t->getLevelMask(); }, 255},
        {"level", "3", true, [](PartType *t) { return t->getLevelMask(); }, 4},
        {"maxdamage", "0", false, [](PartType *t) { return t->getMaxDamage(); }, 0},
        {"price", "0", false, [](PartType *t) { return t->getPrice(); }, 0},
        {"price", "15", true, [](PartType *t) { return t->getPrice(); }, 15},
        {"weight", "-3", true, [](PartType *t) { return t->getWeight(); }, -3},
        {"slots", "3", true, [](PartType *t) { return t->getSlotAmount(); }, 3},
        {"slots", "-1", false, [](PartType *t) { return t->getSlotAmount(); }, 0},
        {"slots", "99999999", true, [](PartType *t) { return t->getSlotAmount(); }, 40},
        {"unknownkey", "1", false, [](PartType *t) { return t->getPrice(); }, 0},
        {"desc+", "more", false, [](PartType *t) { return t->getDescription() == nullptr ? 1 : 0; }, 1},
        {"id", "ab", false, [](PartType *t) { return t->getPartTypeId(); }, 0},
        {"id", "Bull", false, [](PartType *t) { return t->getPartTypeId(); }, 0},
        {"type", "NoSuch", false, [](PartType *t) { return t->getParentType() == getRootPartType(); }, 1},
    };
    for (const Case &c : cases)
    {
        // A fresh type for each case, so the defaults show through on refusal: a level mask of
        // 255, which is all eight levels, and a price of 0.
        PartType probe;
        EXPECT_EQ(probe.setData(c.key, c.value), c.accepted) << c.key << " = " << c.value;
        EXPECT_EQ(c.read(&probe), c.expected) << c.key << " = " << c.value;
    }
}

// A number no field can hold is refused with the file and line, and the
// field keeps its value; plain numbers and texts are taken.
TEST_F(PartTypesFixture, UnusableNumbersAreRefusedAndTheValueKept)
{
    struct Case
    {
        const char *value;
        // Too large for the field is refused, but too small is not: 99999999999 is beyond an int,
        // while 1e-999 is taken. So is 12abc, which starts with a number.
        bool refused;
    } cases[] = {
        {"nan", true},  {"-inf", true}, {"1e999", true}, {"99999999999", true}, {"-3000000000", true},
        {"15", false},  {"2.5", false}, {"1e-999", false}, {"12abc", false},     {"1.5e3", false},
    };
    int file = 0;
    for (const Case &c : cases)
    {
        // A new file name and a new id for each case, since a repeated id would be refused and log
        // a fault of its own.
        std::string name = "Data/Parts/n" + std::to_string(++file) + ".krp";
        std::string id = "T_N" + std::to_string(file);
        // Old messages go first, so that the check below sees this case alone.
        log.clear();
        load(name.c_str(), ("part : Tool\n{\nid = " + id + "\nprice = 7\nprice = " + c.value + "\n}\n").c_str());
        ASSERT_NE(type(id.c_str()), nullptr) << c.value;
        EXPECT_EQ(log.contains("Bad key or value. (file " + name + ", line 5)"), c.refused) << c.value;
        if (c.refused) {
            EXPECT_EQ(type(id.c_str())->getPrice(), 7) << c.value;
        }
    }
}

// A weapon number outside what its key can mean is refused with the file
// and line; the weapon keeps its value.
TEST_F(PartTypesFixture, WeaponNumbersOutsideTheirKeysRangeAreRefused)
{
    struct Case
    {
        const char *key, *value;
        bool refused;
        // Reads one field from the weapon's values; the lambdas capture nothing, so they convert
        // to this plain function pointer.
        int (*read)(const Weapon::Values &);
        // For a refused number this is the default. A default may itself be outside what the key
        // takes: clipsize starts at 0, yet 0 is refused from a file.
        int kept;
    } cases[] = {
        {"clipsize", "0", true, [](const Weapon::Values &v) { return v.clipSize; }, 0},
        {"clipsize", "8", false, [](const Weapon::Values &v) { return v.clipSize; }, 8},
        {"raytraceamount", "2147483647", true, [](const Weapon::Values &v) { return v.raytraceAmount; }, 1},
        {"raytraceamount", "6", false, [](const Weapon::Values &v) { return v.raytraceAmount; }, 6},
        {"repeatdelay", "-15", true, [](const Weapon::Values &v) { return v.repeatDelay; }, 0},
        {"firewaittime", "450", false, [](const Weapon::Values &v) { return v.fireWaitTime; }, 30},
        {"firewaitvary", "150", true, [](const Weapon::Values &v) { return v.fireWaitVary; }, 0},
        {"repeatamount", "0", true, [](const Weapon::Values &v) { return v.repeatAmount; }, 1},
        {"accuracy", "ten", true, [](const Weapon::Values &v) { return v.accuracy; }, 100},
        {"weaponanimationtype", "9", false, [](const Weapon::Values &v) { return v.weaponAnimationType; }, 9},
    };
    int file = 0;
    for (const Case &c : cases)
    {
        const std::string name = "Data/Parts/w" + std::to_string(++file) + ".krp";
        const std::string id = "W_R" + std::to_string(file);
        log.clear();
        load(name, "part : Weap\n{\ntype = Weap\nid = " + id + "\n" + c.key + " = " + c.value + "\n}\n");
        // The registry hands out the base class, and the weapon's own values need the derived one.
        auto *weapon = dynamic_cast<Weapon *>(type(id.c_str()));
        ASSERT_NE(weapon, nullptr) << c.key << " = " << c.value;
        EXPECT_EQ(log.contains("Bad key or value. (file " + name + ", line 5)"), c.refused)
            << c.key << " = " << c.value;
        // Accepted numbers may be converted on the way in: a firewaittime of 450 reads back as 30,
        // a fifteenth of it.
        EXPECT_EQ(c.read(weapon->getValues()), c.kept) << c.key << " = " << c.value;
    }
}

// An id used twice: the error names the id, the next line the file and line.
// The line names the id and its place: our own text.
TEST_F(PartTypesFixture, IdUsedTwiceNamesTheIdAndItsPlace)
{
    load("Data/Parts/twice.krp", "part : Tool\n{\nid = T_Twice\n}\npart : Tool\n{\nid = T_Twice\n}\n");
    // The id is given as the text from the file, since the number made from it could not be turned
    // back into a name.
    EXPECT_TRUE(log.contains("PartType::setRootData - Part type id already used: T_Twice."));
    EXPECT_TRUE(log.contains("Bad key or value. (file Data/Parts/twice.krp, line 7)"));
}

TEST_F(PartTypesFixture, SlotSubLevelRules)
{
    load("Data/Parts/slots.krp", "part : Tors\n{\nid = T_Slots\nslots = 2\n"
                                 "slot\n{\nposition = head\n}\n"
                                 "slot\n{\nposition = Head\n}\n"
                                 "slot\n{\nposition = Head\n}\n}\n");
    PartType *slots = type("T_Slots");
    ASSERT_NE(slots, nullptr);
    // The first slot keeps position 0 and still uses up its place, so the correct Head goes into
    // slot 1 and not slot 0.
    EXPECT_EQ(slots->getSlotPosition(0), 0);
    EXPECT_EQ(slots->getSlotPosition(1), 1);
    // Lower-case "head", and the third slot's name and key.
    EXPECT_TRUE(log.contains("Bad sub level name. (file Data/Parts/slots.krp, line 13)"));
    EXPECT_EQ(log.count("Bad key or value."), 2);
}

TEST_F(PartTypesFixture, TypeNamingItselfOrAnAncestorIsRefused)
{
    // T_Loop first gets a valid parent and then names itself, so the test can tell a refusal that
    // keeps the old parent from one that clears it.
    load("Data/Parts/cycle.krp", "part : Tool\n{\ntype = Tool\nid = T_Loop\ntype = T_Loop\n}\n"
                                 "part : Tool\n{\nid = T_Child\ntype = T_Loop\n}\n");
    PartType *loop = type("T_Loop");
    PartType *child = type("T_Child");
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(loop->getParentType(), type("Tool"));
    // T_Child already descends from T_Loop, so this would close a ring of two.
    EXPECT_FALSE(loop->setData("type", "T_Child"));
    // The self reference in the file and the call just above.
    EXPECT_EQ(log.count("would make the type its own ancestor"), 2);
    EXPECT_TRUE(child->isInheritedFrom(type("Tool")));

    // A cycle made behind the reader's back ends at the step limit.
    loop->setParentType(child);
    // From child the walk goes to loop and back to child without meeting Weap, so it would run
    // forever without a limit; reaching the limit counts as not inherited.
    EXPECT_FALSE(child->isInheritedFrom(type("Weap")));
    EXPECT_TRUE(log.contains("inheritance cycle"));
}

TEST_F(PartTypesFixture, BrokenFileLoadsWhatItCanAndLogsEachFaultOnce)
{
    // Far longer than a normal line: the reader has to report it as one bad key and keep its line
    // count right for the messages that follow.
    const std::string longLine(10000, 'x');
    const std::string text = "part : Tool\n{\nid = T_Good\nprice = 5\n}\n"
                             "part : Nope\n{\nprice = 7\nsub\n{\n}\n}\n"
                             "part : Tool\n{\nid = T_Keys\nmaxdamage = many\n" +
                             longLine + " = 1\nkeywithoutequals\nprice = 2\n}\n}\n" +
                             "part : Tool\n{\nid = T_Open\n";
    load("Data/Parts/broken.krp", text);
    EXPECT_EQ(type("T_Good")->getPrice(), 5);
    ASSERT_NE(type("T_Keys"), nullptr);
    // A word without an equals sign is read as a sub level name, so the next line is expected to
    // be a brace. The price = 2 standing there is used up by that fault and does not reach the
    // type.
    EXPECT_EQ(type("T_Keys")->getPrice(), 0);
    // The part cut off by the end of the file is still registered with what was read.
    EXPECT_NE(type("T_Open"), nullptr);
    // Holds the word "line" right before the number, so that a search for 6) cannot match 16).
    const std::string at = " (file Data/Parts/broken.krp, line ";
    EXPECT_EQ(log.count("Bad part base type." + at + "6)"), 1);
    EXPECT_EQ(log.count("Bad key or value." + at + "16)"), 1);
    EXPECT_EQ(log.count("Bad key or value." + at + "17)"), 1);
    EXPECT_EQ(log.count("Bad sub level name." + at + "18)"), 1);
    EXPECT_EQ(log.count("Expected { at part or sub level." + at + "19)"), 1);
    EXPECT_EQ(log.count("Unexpected } at part or sub level." + at + "20)"), 1);
    EXPECT_EQ(log.count("Unexpected } at top level." + at + "21)"), 1);
    // Nothing inside the block of the unknown base word is reported.
    EXPECT_EQ(log.count(at + "8)") + log.count(at + "9)"), 0);
    EXPECT_EQ(log.count("Missing } at end of file."), 1);
}

TEST_F(PartTypesFixture, TabIndentedKeyIsRefusedExceptInBullets)
{
    load("Data/Parts/tabs.krp", "part : Tool\n{\nid = T_Tab\n\tprice = 3\n}\n"
                                "part : Bull\n{\nid = B_Tab\n\tvelocity = 67\n}\n");
    // The tab stays part of the key, so the name does not match price and the field keeps its
    // default.
    EXPECT_EQ(type("T_Tab")->getPrice(), 0);
    EXPECT_EQ(log.count("Bad key or value. (file Data/Parts/tabs.krp, line 4)"), 1);
    EXPECT_FLOAT_EQ(dynamic_cast<Bullet *>(type("B_Tab"))->getVelocity(), 1.0f);
}

TEST_F(PartTypesFixture, RestoreOriginalsUndoesLaterChanges)
{
    // Sets one key that all part types have and one that belongs to weapons, as both kinds must be
    // restored.
    load("Data/Parts/orig.krp", "part : Weap\n{\nid = W_Orig\nprice = 10\nclipsize = 6\nname = Gun\n}\n");
    PartType *weapon = type("W_Orig");
    weapon->setData("price", "99");
    weapon->setData("clipsize", "1");
    restorePartTypeOriginals();
    // The value comes back from the file, 10, and not from the class default of 0.
    EXPECT_EQ(weapon->getPrice(), 10);
    EXPECT_EQ(dynamic_cast<Weapon *>(weapon)->getClipSize(), 6);
}

// Uses no fixture, because it has to serve its own part list before the types are created.
TEST(PartTypeDirectories, BaseFileLoadsFirstAndEachFileOnce)
{
    LogCapture log;
    // By name aaa.krp would come first, but its T_User needs T_Root from zzz_base.krp. The order
    // has to follow the _base ending for the parent to be found.
    serveFiles({{"Data/Parts/partlist.txt", "Data/Parts/Dir\n"},
                {"Data/Parts/Dir/aaa.krp", "part : Tool\n{\nid = T_User\ntype = T_Root\n}\n"},
                {"Data/Parts/Dir/zzz_base.krp", "part : Tool\n{\nid = T_Root\nprice = 4\n}\n"}});
    createPartTypes();
    PartType *user = getPartTypeById(partTypeIdFromString("T_User"));
    ASSERT_NE(user, nullptr);
    // The price is set in T_Root alone, so a 4 here proves that the parent was there when T_User
    // was read.
    EXPECT_EQ(user->getPrice(), 4);
    EXPECT_EQ(log.count("About to load part/unit file..."), 2);
    EXPECT_EQ(log.count("Already loaded file"), 0);
    // The registry is global; freeing it here keeps these types out of the tests that follow.
    deletePartTypes();
}
