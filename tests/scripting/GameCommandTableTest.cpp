// The command table as registered and the dispatch of every id range.
#include "ScriptingTestSupport.h"

#include "scripting/GameCommandTable.h"

#include <bit>
#include <map>
#include <set>

using namespace game;

namespace
{
// Checks the command table against fixed ids, names and counts, then the keyword slots, the
// dispatch of ids to their areas, and the way script parameters reach the handlers. The table test
// reads the array directly, up to its end marker, while the others go through the BridgeTest
// fixture with its scripting object and log. A record added to or removed from the table changes
// several numbers here together: the record count, the counts by parameter type, the filled slots
// and the compiled ids.
int recordCount()
{
    int n = 0;
    // The size is tested first, so a table without its marker ends the loop at the array's end
    // instead of reading past it. The marker is not counted, which makes the result its index as
    // well.
    while (n < gameCommandTableSize && gameCommandTable[n].id != gameCommandTableEndId)
        ++n;
    return n;
}

// Error lines of the log.
std::vector<std::string> errors(LogCapture &log)
{
    // Takes the three characters "E: " off each error line, so expected texts are written without
    // the level. Warnings and debug lines are dropped.
    std::vector<std::string> result;
    for (const std::string &line : log.lines())
        if (line.rfind("E: ", 0) == 0)
            result.push_back(line.substr(3));
    return result;
}
} // namespace

TEST(GameCommandTable, RecordsByTypeIdAndRange)
{
    const int count = recordCount();
    // Stops the test on a wrong count, because the lines below index the table from it.
    ASSERT_EQ(count, 1463);
    // The std::string makes this a comparison of text; two plain char pointers would be compared
    // by address.
    EXPECT_EQ(gameCommandTable[count].name, std::string("***"));
    EXPECT_EQ(gameCommandTable[count].parameterType, 1234);
    // The table is not sorted by id: it begins with 500, and the record of id 0 stands last before
    // the marker, after the highest id, 2363.
    EXPECT_EQ(gameCommandTable[count - 1].id, 0);
    EXPECT_EQ(gameCommandTable[count - 1].name, std::string("invalidGSCommand"));
    EXPECT_EQ(gameCommandTable[0].id, 500);
    EXPECT_EQ(gameCommandTable[0].name, std::string("cameraPosition"));
    EXPECT_EQ(gameCommandTable[count - 2].id, 2363);

    int byType[4] = {};
    std::set<int> ids;
    std::map<std::string, std::vector<int>> byName;
    for (int i = 0; i < count; ++i)
    {
        const GameCommandRecord &record = gameCommandTable[i];
        // These two checks end the test rather than go on, since the type is the index into byType
        // just below and only 0 to 3 fit.
        ASSERT_GE(record.parameterType, 0);
        ASSERT_LE(record.parameterType, 3);
        ++byType[record.parameterType];
        // insert returns false in second when the id is already in the set.
        EXPECT_TRUE(ids.insert(record.id).second) << "id twice: " << record.id;
        byName[record.name].push_back(record.id);
        // Id 0 is the invalid command and is left out of the area check; the dispatcher reports it
        // as unknown.
        if (record.id != 0)
        {
            EXPECT_NE(getGameCommandArea(record.id), GameCommandArea::None) << record.name;
        }
        EXPECT_GE(record.id, 0);
        EXPECT_LE(record.id, 2363);
    }
    // The four counts add up to the whole table: 728 + 241 + 388 + 106 = 1463.
    EXPECT_EQ(byType[0], 728);
    EXPECT_EQ(byType[1], 241);
    EXPECT_EQ(byType[2], 388);
    EXPECT_EQ(byType[3], 106);
    // One name may stand for two ids, and they are listed in table order. The 1463 records
    // therefore have 1462 different names.
    for (const auto &[name, at] : byName)
        if (name == "aniAxisToValue")
            EXPECT_EQ(at, (std::vector<int>{427, 446}));
        else
            EXPECT_EQ(at.size(), 1u) << name;
}

TEST_F(BridgeTest, KeywordSlotsHoldTheTable)
{
    EXPECT_EQ(GameScripting::getCommandName(0), std::string("invalidGSCommand"));
    EXPECT_EQ(GameScripting::getCommandName(1353), std::string("setValue"));
    EXPECT_EQ(GameScripting::getCommandType(1353), 1);
    EXPECT_EQ(GameScripting::getCommandType(1380), 3);
    EXPECT_EQ(GameScripting::getCommandName(427), std::string("aniAxisToValue"));
    EXPECT_EQ(GameScripting::getCommandName(446), std::string("aniAxisToValue"));
    // Ids without a record, between the ranges and after the last one up to the final slot, 2399.
    // Their slots hold the reserved name and type 0.
    for (int id : {351, 1539, 1544, 1560, 2364, 2399})
    {
        EXPECT_EQ(GameScripting::getCommandName(id), std::string(reservedCommandName)) << id;
        EXPECT_EQ(GameScripting::getCommandType(id), 0) << id;
    }
    EXPECT_EQ(GameScripting::getCommandName(1542), std::string("_reservedMiscScripting142"));
    EXPECT_EQ(ScriptManager::getInstance()->getKeywords()->count(), 2400);
    // Each comparison adds 1 or 0. With 1463 of the 2400 slots filled, 937 keep the reserved name.
    int filled = 0;
    for (int id = 0; id < gameCommandSlotCount; ++id)
        filled += std::string(GameScripting::getCommandName(id)) != reservedCommandName;
    EXPECT_EQ(filled, 1463); // every record has an id of its own
}

// First and last id of every range and the ids just outside them: the
// area's own report, the dispatcher's for unknown ids, or none for a
// command that runs.
TEST_F(BridgeTest, DispatchBoundaries)
{
    const std::string unknown = "GameScripting::process - Unknown command.";
    // The report of an area that was given the id but has no case for it. It differs from the
    // dispatcher's text, so a case tells whether the id reached its area: 1543 does, 1544 does
    // not.
    auto area = [](const char *name) { return std::string(name) + "::process - Unknown command."; };
    struct Case
    {
        int id;
        // Empty means that no error line is expected; a warning may still be logged.
        std::string error;
    };
    // Each id runs with integer 0 and no text, so many commands answer with their missing
    // parameter or null object, which shows that the id reached its handler. For example, 350 is
    // answered by UnitScripting and 351 by the dispatcher. The ids -1, 2400 and 99999999 lie
    // outside the slots altogether.
    const Case cases[] = {
        {-1, unknown},
        {0, unknown},
        {5, "UnitScripting::process - repath TODO."},
        {350, "UnitScripting::process - Attempt to getCustomUnitVariable for null unit."},
        {351, unknown},
        {399, unknown},
        {400, "AnimationScripting::process - aniStart called for null ani."},
        {446, "AnimationScripting::process - aniAxisToValue called for null ani."},
        {447, unknown},
        {499, unknown},
        {500, ""}, // a warning: no game camera
        {584, ""},
        {585, unknown},
        {600, ""}, // a warning: no game interface
        {666, ""},
        {667, unknown},
        {701, "GameScripting::process - reloadScriptFile parameter missing."},
        {740, ""},
        {741, unknown},
        {799, unknown},
        {800, "EnvironmentScripting::process - addEnvironmentalEffect parameter missing."},
        {803, area("EnvironmentScripting")}, // the wind has no case
        {836, ""},
        {837, unknown},
        {900, ""}, // projGetOriginDirectionX
        {951, ""}, // projSetChainedLifeTimeToValue
        {952, unknown},
        {1000, area("ItemScripting")},
        {1041, area("ItemScripting")},
        {1042, unknown},
        {1099, unknown},
        {1100, ""}, // a light amount: only in combat
        {1285, "LightScripting::process - attachLightToValueHandle, invalid unified handle."},
        {1286, unknown},
        {1300, ""}, // a warning: no map layer id set
        {1326, ""}, // a warning: no map to render
        {1327, unknown},
        {1349, unknown},
        {1350, ""}, // valueEquals
        {1385, ""}, // valueLessThanOrEqual
        {1386, unknown},
        {1399, unknown},
        {1400, ""},
        {1538, "MiscScripting::process - setUnifiedHandleObjectCenterPosition, invalid unified handle."},
        {1539, unknown},
        {1540, "MiscScripting::process - getUnifiedHandleObjectDistanceToPosition, invalid unified handle."},
        {1543, area("MiscScripting")},
        {1544, unknown},
        {1545, unknown},
        {1546, ""},
        {1547, ""},
        {1548, unknown},
        {1549, unknown},
        {1550, ""},
        {1551, ""},
        {1552, unknown},
        {1554, unknown},
        {1555, ""},
        {1559, ""},
        {1560, unknown},
        {1561, "GameScripting::process - startScriptProcessForUnifiedHandle parameter missing."},
        {1562, unknown},
        {1565, unknown},
        {1566, "MiscScripting::process - spawnProjectileWithShooter parameter missing, weapon name expected."},
        {1595, ""},
        {1596, unknown},
        {1600, area("MissionScripting")},
        {1642, area("MissionScripting")},
        {1643, unknown},
        {1649, unknown},
        {1650, "OptionScripting::process - getOptionValue parameter missing."},
        {1663, ""}, // getBonusOptionsAvailable
        {1664, unknown},
        {1699, unknown},
        {1700, "PositionScripting::process - Missing or bad setPosition parameter."},
        {1736, ""}, // a warning: the scene's ray trace is a numbered place
        {1737, unknown},
        {1750, ""}, // createWater: no game, no water areas
        {1759, ""},
        {1760, unknown},
        {1800, ""}, // playSoundEffect: a warning only
        {1858, "SoundScripting::process - Parse error: string value must be in format \"file,loop,volume,range\"."},
        {1859, unknown},
        {1900, ""}, // setString
        {1918, ""}, // stringCutAtFirstLine: a warning only
        {1920, ""}, // setStringVariable: a warning only
        {1921, unknown},
        {1999, unknown},
        {2000, ""}, // a warning without a game: no object tracker
        {2029, ""},
        {2030, unknown},
        {2050, ""}, // createDecor: no game, no decoration manager
        {2062, "DecorScripting::process - Unknown command."}, // syncAllDecors has no case
        {2067, ""}, // getDecorId of no decoration is 0
        {2068, unknown},
        {2100, "SyncScripting::process - editSendMoveUnifiedHandleObjectToPosition, unified handle not valid."},
        {2105, ""},
        {2106, unknown},
        {2200, "DirectControlScripting::process - directControlOnByName parameter missing."},
        {2229, "DirectControlScripting::process - Attempt to directControlClearUnitTouchRightEventFlag for null unit."},
        {2230, unknown},
        {2300, ""}, // a warning: the row is missing
        {2319, area("PhysicsScripting")},
        {2326, "PhysicsScripting::process - stringData missing from setJointDeforming"},
        {2327, unknown},
        {2349, unknown},
        {2350, "MiscScripting::process - doesReplacementForTerrainObjectExist, invalid unified handle."},
        {2363, "MiscScripting::process - findClosestTerrainObjectWithFilenamePart parameter missing."},
        {2364, unknown},
        {2399, unknown},
        {2400, unknown},
        {99999999, unknown},
    };
    for (const Case &c : cases)
    {
        log.clear();
        int value = 0;
        int secondary = 0;
        scripting->runSingleCommand(c.id, 0, nullptr, &value, &secondary);
        std::vector<std::string> expected;
        if (!c.error.empty())
            expected.push_back(c.error);
        // The whole list is compared, so a second error line fails the case even when the first is
        // right.
        EXPECT_EQ(errors(log), expected) << "id " << c.id;
        // Only the dispatcher's own report is followed by debug lines with the id; an area's
        // unknown command has another text and skips this check.
        if (c.error == unknown)
        {
            EXPECT_TRUE(log.contains("D: command id:")) << c.id;
            EXPECT_TRUE(log.contains("D: " + std::to_string(c.id))) << c.id;
        }
    }
}

TEST_F(BridgeTest, EveryCommandOfTheTableCompiles)
{
    std::string body;
    for (int i = 0; i < gameCommandTableSize && gameCommandTable[i].id != gameCommandTableEndId; ++i)
    {
        const GameCommandRecord &record = gameCommandTable[i];
        // Indexed by parameterType, so the order must follow the type numbers: nothing, an
        // integer, a word, a decimal number. setValue has type 1 and becomes "setValue 1".
        static const char *const parameters[] = {"", " 1", " word", " 1.5"};
        body += std::string(record.name) + parameters[record.parameterType] + "\n";
    }
    // The script is only compiled here, not run, so plain parameters are enough for commands that
    // would need a unit or a mission.
    load("sub all\n" + body + "endSub\n");
    EXPECT_EQ(log.problems(), std::vector<std::string>());
    Script *script = ScriptManager::getInstance()->getScript("t");
    ASSERT_NE(script, nullptr);
    // Every record compiled to one command (aniAxisToValue to one of its ids).
    std::set<int> compiled;
    // Commands from the table are stored in the script with scriptExternalIdOffset added:
    // setValue, 1353, is held as the offset plus 1353. Smaller ids are not from the table and are
    // passed over.
    for (int p = 0; p < script->getSize(); ++p)
        if (script->getCommandId(p) >= scriptExternalIdOffset)
            compiled.insert(script->getCommandId(p) - scriptExternalIdOffset);
    // One less than the record count, because the two aniAxisToValue lines have the same name and
    // compile to the same id.
    EXPECT_EQ(compiled.size(), 1462u);
    EXPECT_TRUE(compiled.count(0));
    EXPECT_TRUE(compiled.count(427) || compiled.count(446));
}

TEST_F(BridgeTest, DollarStandsForTheStringRegister)
{
    struct Case
    {
        const char *name;
        const char *body;
        bool withString;
        const char *start;
        const char *expected;
    };
    // In the first case the parameter $ is replaced by the register's "ab", which is then appended
    // to that same "ab". Only a parameter that is exactly $ is replaced, and only when the
    // register is set.
    const Case cases[] = {
        {"register set", "appendString $", true, "ab", "abab"},
        {"register null: the text itself", "setString $", false, "", "$"},
        {"longer text is never replaced", "setString $x", true, "ab", "$x"},
    };
    for (const Case &c : cases)
    {
        SubResult r = run(c.body, c.start, c.withString);
        EXPECT_EQ(r.string, c.expected) << c.name;
    }
}

TEST_F(BridgeTest, FloatParameterArrivesAsItsBits)
{
    SubResult r = run("setFloatValue 2.5");
    EXPECT_EQ(r.floatValue, 2.5f);
    // Going from the float register to the integer value drops the fraction, so 2.5 gives 2.
    EXPECT_EQ(run("setFloatValue 2.5; floatValueToValue").value, 2);
    // The handler reads the data word's bits: the word of 2.5 is not 2.
    GameScriptData gsd;
    int value = 0;
    int secondary = 0;
    // Passes the float as the compiled script would, its bits in the integer word, and reads the
    // result from the data's float register.
    scripting->runSingleCommandWithData(1380, std::bit_cast<int>(2.5f), nullptr, &value, &secondary, &gsd);
    EXPECT_EQ(gsd.floatValue, 2.5f);
    // The integer 2 read as float bits is a tiny number of about 2.8e-45. A handler that converted
    // the word instead of reinterpreting it would give 2.0.
    scripting->runSingleCommandWithData(1380, 2, nullptr, &value, &secondary, &gsd);
    EXPECT_NE(gsd.floatValue, 2.0f);
}
