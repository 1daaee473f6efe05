// Unit types: the key tables, ids and the type list, the special keys, the
// unit list file and the ".kru" reader.
#include "units/UnitType.h"
#include "core/LinkedList.h"
#include "items/Bullet.h"
#include "tests/support/PartTestSupport.h"
#include "units/Unit.h"

#include <functional>

using namespace game;

namespace
{

// Tests feed keys to a unit type either straight through setData or as file text through load,
// then read the values back and look for messages in the log. Named types land in one shared list
// that getUnitTypeByName searches, so this fixture empties it after each test and the names and
// ids of one test can't clash with those of the next.
class UnitTypesFixture : public PartTypesFixture
{
  protected:
    void TearDown() override
    {
        // Unit types point at bullets such as the explosion, so they go before the base fixture
        // tears down its part types.
        deleteUnitTypes();
        PartTypesFixture::TearDown();
    }
};

// A part file with the bullets the unit file names, imported by it.
const char *const BULLETS =
    "part : Bull\n{\ntype = Bull\nid = B_Boom\n}\npart : Weap\n{\ntype = Weap\nid = W_NotB\n}\n";

const char *const UNIT_FILE = R"(import "Data/Units/bullets.krp"
// a fixture unit of every key family
unit : ArmorUnit
{
name = "Grunt"
hp = 250
turning = 180.5
flying = 1
sticky = 2
explosion = B_Boom
deathbleed = W_NotB
defaultspeed = sprint
desc = one\two
jumptiming = 1234
gore_partial_slice_2 = gore.v3d
gore_partial_slice_sound_3 = gore.wav
walkonmaterial_metal_hard_particleeffect = sparks
walkonmaterial_snow_deep_soundeffect_2 = crunch.wav
walkonmaterial_default_particleeffect = dust
walkonmaterial_lava_particleeffect = fire
footstep_walk_0_timemin = 100
footstep_walk_1_helperbone = foot_l
footstep_runtype3_0_timemax = 400
pointedwith = light
}
unit : VarnUnit
{
name = Varn
}
unit : Tank
{
name = Ignored
}
)";

} // namespace

// Keys go straight to setData, with no file or parser between. Each row checks the value before
// the call, the returned answer and the value after it, so a refused key is also shown to leave
// what it should.
TEST_F(UnitTypesFixture, PlainKeyDefaultsAndFormsAsTableOfCases)
{
    struct Case
    {
        const char *key;
        const char *value;
        // What setData returns. False doesn't imply an untouched field: "leakable,smelly" is
        // refused for its second name, yet the mask keeps the 0x2 of the first.
        bool accepted;
        // Turns the field into a float, so one table can hold numbers, flags, enumerations and a
        // null test. For "explosion" the 1 means the pointer is still null, both before and after.
        std::function<float(const UnitTypeValues &)> read;
        float defaultValue;
        // Value after the call. Text that is no number still counts as accepted for hp and gives
        // 0, while a refused "run" leaves defaultspeed at 2.
        float expected;
    } cases[] = {
        {"hp", "250", true, [](const UnitTypeValues &v) { return float(v.hp); }, 100, 250},
        {"hp", "many", true, [](const UnitTypeValues &v) { return float(v.hp); }, 100, 0},
        {"visionfov", "90", true, [](const UnitTypeValues &v) { return float(v.visionfov); }, 360, 90},
        {"targetlosetime", "3", true, [](const UnitTypeValues &v) { return float(v.targetlosetime); }, 8, 3},
        {"aimheightstanding", "2.25", true, [](const UnitTypeValues &v) { return v.aimheightstanding; }, 1.7f,
         2.25f},
        {"criticalhitpercent", "5", true, [](const UnitTypeValues &v) { return v.criticalhitpercent; }, -1,
         5},
        {"backdamagefactor", "0.5", true, [](const UnitTypeValues &v) { return v.backdamagefactor; }, 2,
         0.5f},
        {"sticky", "2", false, [](const UnitTypeValues &v) { return float(v.sticky); }, 1, 1},
        {"sticky", "0", true, [](const UnitTypeValues &v) { return float(v.sticky); }, 1, 0},
        {"flying", "1", true, [](const UnitTypeValues &v) { return float(v.flying); }, 0, 1},
        {"permanentplayerunit", "0", true,
         [](const UnitTypeValues &v) { return float(v.permanentplayerunit); }, 1, 0},
        {"defaultspeed", "sprint", true, [](const UnitTypeValues &v) { return float(v.defaultspeed); }, 2, 3},
        {"defaultspeed", "run", false, [](const UnitTypeValues &v) { return float(v.defaultspeed); }, 2, 2},
        {"physicsobjecttype", "box", true, [](const UnitTypeValues &v) { return float(v.physicsobjecttype); },
         1, 2},
        {"physicsobjecttype", "ball", false,
         [](const UnitTypeValues &v) { return float(v.physicsobjecttype); }, 1, 1},
        {"physicsobjectimplementationtype", "sideways", true,
         [](const UnitTypeValues &v) { return float(v.physicsobjectimplementationtype); }, 1, 2},
        {"pointedwith", "sound", false, [](const UnitTypeValues &v) { return float(v.pointedwith); }, 0, 0},
        {"explosion", "NoSuch", false, [](const UnitTypeValues &v) { return v.explosion == nullptr; }, 1, 1},
        {"trackabletypemask", " burnable ,\tnet_other", true,
         [](const UnitTypeValues &v) { return float(v.trackabletypemask); }, 0, 0x21},
        {"trackabletypemask", "leakable,smelly", false,
         [](const UnitTypeValues &v) { return float(v.trackabletypemask); }, 0, 0x2},
        {"Hp", "5", false, [](const UnitTypeValues &v) { return float(v.hp); }, 100, 100},
        {"nosuchkey", "5", false, [](const UnitTypeValues &) { return 0.0f; }, 0, 0},
    };
    for (const Case &c : cases)
    {
        // A fresh type for each row, so no row sees what another set. It never gets a name and so
        // stays out of the shared list, which is why it can live on the stack.
        ArmorUnitType type;
        EXPECT_FLOAT_EQ(c.read(type.getValues()), c.defaultValue) << c.key;
        EXPECT_EQ(type.setData(c.key, c.value), c.accepted) << c.key << " = " << c.value;
        EXPECT_FLOAT_EQ(c.read(type.getValues()), c.expected) << c.key << " = " << c.value;
    }
    // Left by the "run" and "smelly" rows: a refused name is logged as well as returned as false.
    EXPECT_TRUE(log.contains("UnitType::setRootData - default speed type name unknown"));
    EXPECT_TRUE(log.contains("UnitType::setRootData - trackable type mask name unknown."));
}

// An id is a sum over the characters of the name, each adding itself shifted left plus itself
// times a factor. The first has shift 0 and factor 13, the second shift 4 and factor 14. "A" gives
// 65 + 845 = 910, and "AB" gives 910 + 1056 + 924 = 2890.
TEST_F(UnitTypesFixture, TypeIdsFromNamesAndTheTypeList)
{
    struct Case
    {
        const char *name;
        // Unsigned, so that a negative sum has a defined wrapped form: "\xff" counts as -1 and
        // gives -1 - 13 = -14, compared as 4294967282.
        uint32_t id;
    } cases[] = {
        {"", 0},
        // 'A' 65: 0 + (65 << 0) + 13 * 65.
        {"A", 65u + 13u * 65u},
        // 'A' then 'B' 66: + (66 << 4) + 14 * 66.
        {"AB", 65u + 13u * 65u + (66u << 4) + 14u * 66u},
        // A byte above 127 counts as negative.
        {"\xff", uint32_t(-1) + uint32_t(-13)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uint32_t(UnitType::nameToUnitTypeId(c.name)), c.id) << c.name;

    // Until it has a name a type has id 0 and isn't in the list, so creating one doesn't register
    // it.
    ArmorUnitType *unnamed = new ArmorUnitType();
    EXPECT_EQ(unnamed->getUnitTypeId(), 0);
    EXPECT_TRUE(getUnitTypeList()->isEmpty());
    ArmorUnitType *first = new ArmorUnitType();
    ArmorUnitType *second = new ArmorUnitType();
    first->setData("name", "One");
    // Takes the id that the first type got from its name, to force a clash.
    second->setData("unitid", std::to_string(first->getUnitTypeId()).c_str());
    second->setData("name", "Two");
    EXPECT_TRUE(log.contains("UnitType::setUnitTypeId - Duplicate unit type id number."));
    EXPECT_TRUE(log.contains("Unit has a manually assigned id (deprecated feature)."));
    // The clash is reported but not fatal: both types stay registered and each is found by its own
    // name.
    EXPECT_EQ(getUnitTypeByName("One"), first);
    EXPECT_EQ(getUnitTypeByName("Two"), second);
    // The unnamed type above must not turn up for an empty name.
    EXPECT_EQ(getUnitTypeByName(""), nullptr);
}

TEST_F(UnitTypesFixture, UnitFileWithImportAndSpecialKeys)
{
    // The import is resolved while the unit file loads, so the bullets must be served first.
    serveFiles({{"Data/Units/bullets.krp", BULLETS}});
    load("Data/Units/grunt.kru", UNIT_FILE);
    UnitType *grunt = getUnitTypeByName("Grunt");
    ASSERT_NE(grunt, nullptr);
    const UnitTypeValues &v = grunt->getValues();
    EXPECT_EQ(v.hp, 250);
    EXPECT_FLOAT_EQ(v.turning, 180.5f);
    EXPECT_TRUE(v.flying);
    EXPECT_TRUE(v.sticky);
    EXPECT_EQ(v.explosion, type("B_Boom"));
    // W_NotB exists but is a weapon, not a bullet, so the key is refused and the pointer stays
    // null.
    EXPECT_EQ(v.deathbleed, nullptr);
    EXPECT_EQ(v.defaultspeed, 3);
    // The raw string holds a single backslash, which the key turns into a line break.
    EXPECT_EQ(*v.desc, "one\ntwo");
    // The four characters given are not kept: the field ends up as sixteen 8s.
    EXPECT_EQ(*v.jumptiming, "8888888888888888");
    // Gore numbers count from 1 and the count follows the highest one named: the model is number 2
    // and the sound number 3, so there are 3 although number 1 was never given.
    EXPECT_EQ(grunt->getGoreCount(2), 3);
    EXPECT_STREQ(grunt->getGoreModel(2, 2), "gore.v3d");
    EXPECT_STREQ(grunt->getGoreSound(2, 3), "gore.wav");
    EXPECT_TRUE(grunt->isPointedWith(1));

    // Stops the test here if there is no data, as the lines below dereference the entries.
    ASSERT_TRUE(grunt->hasWalkOnMaterialData());
    EXPECT_EQ(grunt->getWalkOnMaterial(3)->particleEffect, "sparks");
    const WalkOnMaterial *snow = grunt->getWalkOnMaterial(14);
    // Sound numbers count from 0, unlike gore: naming number 2 makes three entries. The two
    // skipped ones are filled in with defaults, here volume 100 and range 40.
    ASSERT_EQ(snow->sounds.size(), 3u);
    EXPECT_EQ(snow->sounds[2].soundEffect, "crunch.wav");
    EXPECT_EQ(snow->sounds[0].soundVolume, 100);
    EXPECT_EQ(snow->sounds[1].soundRange, 40);
    EXPECT_EQ(grunt->getWalkOnMaterial(0)->particleEffect, "dust");

    // Entries stand in the order the file names them, one for each pair of animation and step
    // number: walk 0, walk 1, then runtype3 0.
    const auto &steps = grunt->getFootsteps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].animation, 2);
    EXPECT_EQ(steps[0].timeMin, 100);
    EXPECT_EQ(steps[1].animation, 2);
    EXPECT_EQ(steps[1].helperBone, "foot_l");
    // A numbered run type is stored as the character code of its digit plus 43, so '3' gives 51 +
    // 43 = 94.
    EXPECT_EQ(steps[2].animation, '3' + 43);
    EXPECT_EQ(steps[2].timeMax, 400);

    // Common tail of the parser's messages. Counting exactly one for a line shows that the fault
    // was told once and pinned to the right place.
    const std::string at = " (file Data/Units/grunt.kru, line ";
    EXPECT_EQ(log.count("Bad key or value." + at + "9)"), 1);  // sticky = 2
    EXPECT_EQ(log.count("Bad key or value." + at + "11)"), 1); // a weapon as bullet
    EXPECT_EQ(log.count("Bad key or value." + at + "20)"), 1); // lava
    EXPECT_TRUE(log.contains("Unknown walk-on-material \"lava\""));
    EXPECT_EQ(log.count("Bad unit base type." + at + "30)"), 1);
    EXPECT_TRUE(log.contains("getNewUnitTypeForUnitTypeName - Unknown unit type class name."));
    // The word after "unit :" picks the class that is created. The bad lines in Grunt cost neither
    // that unit nor this one.
    EXPECT_NE(dynamic_cast<VarnUnitType *>(getUnitTypeByName("Varn")), nullptr);
    // With an unknown base type no unit is made, so the name inside its braces registers nothing.
    EXPECT_EQ(getUnitTypeByName("Ignored"), nullptr);
}

TEST_F(UnitTypesFixture, SubLevelsAreRefused)
{
    // "something" is the fourth line, and the message names that line rather than the brace after
    // it.
    load("Data/Units/sub.kru", "unit : ArmorUnit\n{\nname = Sub\nsomething\n{\nhp = 5\n}\n}\n");
    EXPECT_EQ(log.count("Bad sub level name. (file Data/Units/sub.kru, line 4)"), 1);
    // The unit type has no levels: the key inside still reaches it.
    EXPECT_EQ(getUnitTypeByName("Sub")->getValues().hp, 5);
}

// Before any test serves a unit list (when the tests share a process).
TEST_F(UnitTypesFixture, MissingUnitListLoadsNothing)
{
    // A list that can't be opened is logged and ends the call without any unit type.
    createUnitTypes();
    EXPECT_TRUE(log.contains("createUnitTypes - Could not open unitlist file: Data/Units/unitlist.txt"));
    EXPECT_TRUE(getUnitTypeList()->isEmpty());
}

TEST_F(UnitTypesFixture, UnitListReadsEndedLinesAndTheScan)
{
    // The first line ends in "\r\n", so the carriage return must not become part of the file name.
    // The comment line is passed over.
    serveFiles({{"Data/Units/unitlist.txt", "Data/Units/listed.kru\r\n// comment\nData/Units/Extra/last.kru"},
                {"Data/Units/listed.kru", "unit : ArmorUnit\n{\nname = Listed\n}\n"},
                {"Data/Units/Extra/last.kru", "unit : ArmorUnit\n{\nname = Last\n}\n"}});
    createUnitTypes();
    EXPECT_NE(getUnitTypeByName("Listed"), nullptr);
    // The unended last line is not read from the list, but the scan finds it.
    EXPECT_NE(getUnitTypeByName("Last"), nullptr);
    // The scan meets listed.kru again after the list has loaded it. Had the unended last line been
    // read from the list too, last.kru would be skipped as well and the count would be 2.
    EXPECT_EQ(log.count("Already loaded file, so skipping it."), 1);
    EXPECT_TRUE(log.contains("createUnitTypes - Time used to parse units follows (msec):"));
}

// A unit file named again in the list is read once, and the repeats are
// told in one line with the first of them, however many there are.
TEST_F(UnitTypesFixture, RepeatedUnitListLinesAreReadOnceAndCountedInOneLine)
{
    std::string list = "Data/Units/a.kru\r\nData/Units/b.kru\n";
    for (int i = 0; i < 20000; i++)
        list += i % 2 ? "Data/Units/a.kru\n" : "Data/Units/b.kru\n";
    serveFiles({{"Data/Units/unitlist.txt", list},
                {"Data/Units/a.kru", "unit : ArmorUnit\n{\nname = A\n}\n"},
                {"Data/Units/b.kru", "unit : ArmorUnit\n{\nname = B\n}\n"}});
    log.clear();
    createUnitTypes();
    EXPECT_NE(getUnitTypeByName("A"), nullptr);
    EXPECT_NE(getUnitTypeByName("B"), nullptr);
    EXPECT_EQ(log.count("createUnitTypes - 20000 lines name a unit file named before, skipped (file "
                        "Data/Units/unitlist.txt, first at line 3)."),
              1);
    // The scan finds a.kru and b.kru once each, hence at most 2.
    EXPECT_LE(log.count("Already loaded file, so skipping it."), 2) << "the scan's own, not one a line";
}

// A few bytes claiming 100 MB are refused before anything is allocated.
// The bound and its line are ours.
TEST_F(UnitTypesFixture, FilesClaimingMoreThanTheBoundAreRefused)
{
    // 100 << 20 is 104857600 bytes, above the bound of 67108864, which is 64 << 20.
    const int claim = 100 << 20;
    // The second argument gives the size a file claims to have, apart from the few bytes it really
    // holds.
    serveFiles({{"Data/Units/unitlist.txt", "Data/Units/listed.kru\n"},
                {"Data/Units/listed.kru", "unit : ArmorUnit\n{\nname = Listed\n}\n"}},
               {{"Data/Units/unitlist.txt", claim}});
    createUnitTypes();
    EXPECT_TRUE(log.contains("Data/Units/unitlist.txt is larger than 67108864 bytes"));
    EXPECT_TRUE(log.contains("createUnitTypes - Could not open unitlist file: Data/Units/unitlist.txt"));
    // After the refusal the scan doesn't run either, or it would have found listed.kru.
    EXPECT_EQ(getUnitTypeByName("Listed"), nullptr);

    serveFiles({{"Data/Units/big.kru", "unit : ArmorUnit\n{\nname = Big\n}\n"}},
               {{"Data/Units/big.kru", claim}});
    // Loads the file directly, to show that the bound holds for unit files as well as for the
    // list.
    game::PartTypeParser parser;
    parser.loadPartTypes("Data/Units/big.kru");
    EXPECT_TRUE(log.contains("Data/Units/big.kru is larger than 67108864 bytes"));
    EXPECT_EQ(getUnitTypeByName("Big"), nullptr);
}

// Numbers outside what a key can mean are refused with the file and line,
// and the key keeps its value.
TEST_F(UnitTypesFixture, NumbersOutsideTheirKeysRangeAreRefused)
{
    // These go through the parser, as the message with file and line comes from there. Rows with a
    // value in range stand beside the refused ones, and aimrotspeed shows that -1 is legal for
    // some keys.
    struct Case
    {
        const char *key, *value;
        bool refused;
        float (*read)(const UnitTypeValues &);
        // Value after loading: the default where the number is refused, such as 360 for turning =
        // -1, otherwise the new number, such as 180.
        float kept;
    } cases[] = {
        {"turning", "-1e38", true, [](const UnitTypeValues &v) { return v.turning; }, 360},
        {"turning", "-1", true, [](const UnitTypeValues &v) { return v.turning; }, 360},
        {"turning", "180", false, [](const UnitTypeValues &v) { return v.turning; }, 180},
        {"visionrange", "3e38", true, [](const UnitTypeValues &v) { return float(v.visionrange); }, 0},
        {"visionrange", "50", false, [](const UnitTypeValues &v) { return float(v.visionrange); }, 50},
        {"size", "-2147483648", true, [](const UnitTypeValues &v) { return v.size; }, 0},
        {"size", "1.5", false, [](const UnitTypeValues &v) { return v.size; }, 1.5f},
        {"aiming", "-2147483648", true, [](const UnitTypeValues &v) { return float(v.aiming); }, 100},
        {"visionfov", "400", true, [](const UnitTypeValues &v) { return float(v.visionfov); }, 360},
        {"aimrotspeed", "-1", false, [](const UnitTypeValues &v) { return v.aimrotspeed; }, -1},
        {"maxspeed", "abc", true, [](const UnitTypeValues &v) { return v.maxspeed; }, 1},
    };
    // Gives each row its own file and unit name (r1.kru with Ranged1, and so on). A file already
    // loaded is skipped, and types from earlier rows stay in the list until the test ends.
    int file = 0;
    for (const Case &c : cases)
    {
        const std::string name = "Data/Units/r" + std::to_string(++file) + ".kru";
        const std::string unit = "Ranged" + std::to_string(file);
        log.clear();
        load(name, "unit : ArmorUnit\n{\nname = " + unit + "\n" + c.key + " = " + c.value + "\n}\n");
        UnitType *type = getUnitTypeByName(unit.c_str());
        // A refused number costs the key, not the unit: the type must exist in both outcomes.
        ASSERT_NE(type, nullptr) << c.key << " = " << c.value;
        EXPECT_EQ(log.contains("Bad key or value. (file " + name + ", line 4)"), c.refused)
            << c.key << " = " << c.value;
        EXPECT_FLOAT_EQ(c.read(type->getValues()), c.kept) << c.key << " = " << c.value;
    }
}

TEST_F(UnitTypesFixture, NewUnitsBindToTheirType)
{
    load("Data/Units/speed.kru",
         "unit : ArmorUnit\n{\nname = Fast\ndefaultspeed = sprint\ntargetlosetime = 4\n"
         "poisonresistance = 0.5\nfootstep_run_0_timemin = 9\n}\n");
    UnitType *fast = getUnitTypeByName("Fast");
    // The argument is the owning player. The new unit takes its type id, speed, target lose time,
    // poison resistance and footsteps from the type.
    Unit *unit = fast->newUnitInstance(1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getOwner(), 1);
    EXPECT_EQ(unit->getUnitTypeId(), fast->getUnitTypeId());
    EXPECT_EQ(unit->getUnitType(), fast);
    EXPECT_EQ(unit->getSpeed(), UNIT_SPEED_SPRINT);
    EXPECT_EQ(unit->getTargeting().getTargetLoseTime(), 4);
    EXPECT_FLOAT_EQ(unit->getPoisonResistance(), 0.5f);
    ASSERT_EQ(unit->getFootsteps().size(), 1u);
    EXPECT_EQ(unit->getFootsteps()[0].timeMin, 9);
    EXPECT_EQ(getUnitActorForUnit(unit), nullptr);
    // The caller owns the instance and deletes it while its type still exists.
    delete unit;
    // A unit made without a type gets the same null answer, but with a message in the log.
    Unit bare;
    EXPECT_EQ(getUnitActorForUnit(&bare), nullptr);
    EXPECT_TRUE(log.contains("getUnitActorForUnit - Could not solve unit type."));
}

// Every plain key reaches its own field: no prefix family ("walkonmaterial",
// "footstep", "gore_", "jump...") takes a plain key away.
TEST_F(UnitTypesFixture, EveryPlainKeyReachesItsField)
{
    ArmorUnitType type;
    // Taken once: setData writes to this same object, so the checks below see each change through
    // it.
    UnitTypeValues &v = type.getValues();
// The key text and the field name come from the same token, so a key that lands in another field
// fails. The second parameter, the default, isn't needed here.
#define CHECK_INT_KEY(key, value)                                                                            \
    EXPECT_TRUE(type.setData(#key, "7")) << #key;                                                            \
    EXPECT_EQ(v.key, 7) << #key;
// 2.5 has a fraction, so a field read as a whole number would show.
#define CHECK_FLOAT_KEY(key, value)                                                                          \
    EXPECT_TRUE(type.setData(#key, "2.5")) << #key;                                                          \
    EXPECT_FLOAT_EQ(v.key, 2.5f) << #key;
// Writes the opposite of the default: a key that defaults to true gets "0" and must read false.
// Writing the default would pass even if the key never reached its field.
#define CHECK_BOOL_KEY(key, value)                                                                           \
    EXPECT_TRUE(type.setData(#key, value ? "0" : "1")) << #key;                                              \
    EXPECT_EQ(v.key, !value) << #key;
// The field is optional, and an unset one reads as empty text and fails the comparison.
#define CHECK_TEXT_KEY(key)                                                                                  \
    EXPECT_TRUE(type.setData(#key, "abcdefghijklmnop")) << #key;                                             \
    EXPECT_EQ(v.key.value_or(""), "abcdefghijklmnop") << #key;
    // The key lists expand to one check per key, so a key added to a list is tested without a
    // change here.
    UNIT_TYPE_INT_KEYS(CHECK_INT_KEY)
    UNIT_TYPE_FLOAT_KEYS(CHECK_FLOAT_KEY)
    UNIT_TYPE_BOOL_KEYS(CHECK_BOOL_KEY)
    UNIT_TYPE_TEXT_KEYS(CHECK_TEXT_KEY)
#undef CHECK_INT_KEY
#undef CHECK_FLOAT_KEY
#undef CHECK_BOOL_KEY
#undef CHECK_TEXT_KEY
}
