// Terrain object commands without a terrain: the three handle checks in
// order, the finding commands' 0, and what failures leave in the registers.
#include "ScriptingTestSupport.h"

#include "scripting/MiscScripting.h"

namespace
{
// Calls the terrain object command handler directly by command id, with handles and texts chosen
// to fail at different checks. A process is started from an empty sub only to supply the
// registers; its script is never run. Each call reseeds the handle and value registers and clears
// the log, so the rows do not depend on each other.
const std::string E = "E: MiscScripting::process - ";

class TerrainObjectCommands : public BridgeTest
{
  protected:
    // The base set-up comes first because it creates the scripting object that starts the process.
    void SetUp() override
    {
        BridgeTest::SetUp();
        load("sub main\nendSub\n");
        process = scripting->startNonUnitScript("t", "main");
        gsd = static_cast<game::GameScriptData *>(process->getData());
    }
    // The process goes first, while the scripting object and the script manager it was started
    // from still exist; the base tear-down drops both.
    void TearDown() override
    {
        game::GameScripting::deleteProcess(process);
        BridgeTest::TearDown();
    }
    // The value register is seeded with 7, so a 0 afterwards was written by the command and a 7
    // means it was left alone. A null text stands for a missing parameter.
    std::vector<std::string> call(int id, game::UnifiedHandle handle, const char *text = nullptr)
    {
        log.clear();
        gsd->unifiedHandle = handle;
        *process->getLastValue() = 7;
        game::MiscScripting::processTerrainObject(process, id, 0, text, process->getLastValue(), gsd, nullptr);
        return log.problems();
    }
    ScriptProcess *process = nullptr;
    game::GameScriptData *gsd = nullptr;
};
} // namespace

TEST_F(TerrainObjectCommands, HandleChecksInOrder)
{
    // Works out as 0x4005 << 11 = 0x2002800, plus 3 = 0x2002803. It passes the validity and kind
    // checks, so the commands get as far as looking for the object. 0x05000001 fails the first
    // check and 0x01000001 the second.
    const game::UnifiedHandle terrainObject = 3 | ((5 | 0x4000) << 11);
    struct Case
    {
        int id;
        game::UnifiedHandle handle;
        const char *text;
        std::vector<std::string> problems;
        // Command 2350 shows both outcomes: an invalid handle writes 0, while a well-formed one
        // leaves the seeded 7.
        int value; // -99: not looked at
    } cases[] = {
        {2354, 0x05000001, "k", {E + "hasTerrainObjectMetaValueString, invalid unified handle."}, 0},
        {2354, 0x01000001, "k", {E + "hasTerrainObjectMetaValueString, object with given unified handle is not a "
                                     "terrain object."}, 0},
        {2354, terrainObject, "k", {E + "hasTerrainObjectMetaValueString, object does not exist with given unified "
                                        "handle."}, 0},
        {2354, 0x05000001, nullptr, {E + "hasTerrainObjectMetaValueString parameter missing (terrain object meta key "
                                         "name expected)."}, 0},
        {2353, terrainObject, nullptr, {E + "getTerrainObjectPosition, terrain object with given unified handle does "
                                            "not exist."}, -99},
        {2360, 0x01000001, nullptr, {E + "setTerrainObjectDamageTextureFadeFactor, object with given unified handle "
                                         "is not a terrain object."}, -99},
        {2350, 0x05000001, nullptr, {E + "doesReplacementForTerrainObjectExist, invalid unified handle."}, 0},
        // Without a terrain the replacement and finding commands say nothing more.
        {2350, terrainObject, nullptr, {}, 7},
        {2352, 0, "Metal", {}, 0},
        {2361, 0, nullptr, {E + "setTerrainObjectByIdString parameter missing."}, 7},
        {2362, terrainObject, nullptr, {}, -99},
        {2364, terrainObject, nullptr, {E + "Unknown command."}, -99},
    };
    // The row with an invalid handle and no text reports only the missing parameter, so that check
    // comes before those on the handle.
    for (const Case &c : cases)
    {
        const std::vector<std::string> problems = call(c.id, c.handle, c.text);
        EXPECT_EQ(problems, c.problems) << c.id;
        if (c.value != -99) {
            EXPECT_EQ(process->getLastValue()->getStoredValue(), c.value) << c.id;
        }
    }
    // A failed replacement query clears the handle register.
    call(2351, 0x01000001);
    // call() had put 0x01000001 in the register, so the 0 was written by the command.
    EXPECT_EQ(gsd->unifiedHandle, 0);
}
