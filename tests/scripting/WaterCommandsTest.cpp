// Water commands from compiled scripts without a game: the null water
// reports and the missing parameters.
#include "ScriptingTestSupport.h"

namespace
{
// Has to stay above waterCases, whose rows are built from it: within one source file such objects
// are initialized in the order they are defined.
const std::string E = "E: WaterScripting::process - ";

// One script body with its expected outcome. The problems are the complete list, so an extra log
// line fails the row just as a missing one does.
struct WaterCase
{
    const char *body;
    int value; // -99: not looked at
    std::vector<std::string> problems;
};

// The rows that begin with setValue 5 and expect 0 show that a failed lookup overwrites the value
// instead of leaving the 5 in place.
const WaterCase waterCases[] = {
    {"setWaterName a", -99, {E + "Attempt to setWaterName for null water."}},
    {"setWaterPosition 1,1", -99, {E + "Attempt to setWaterPosition for null water."}},
    {"setWaterHeight 2.5", -99, {E + "Attempt to setWaterHeight for null water."}},
    {"createWaterDecor", -99, {E + "Attempt to createWaterDecor for null water."}},
    {"updateWater", -99, {E + "Attempt to updateWater for null water."}},
    {"setValue 250; setWaterHeightToValue", -99, {E + "Attempt to setWaterHeightToValue for null water."}},
    {"setWaterAtPosition", -99, {E + "Attempt to setWaterAtPosition for null water."}},
    {"setValue 5; getWaterByName", 0, {E + "getWaterByName parameter missing."}},
    {"setValue 5; getWaterByName nowhere; setWaterHeight 2.5", 0, {E + "Attempt to setWaterHeight for null water."}},
    {"setValue 5; getWaterDepthAtPosition", 0, {}},
};
} // namespace

class WaterCommands : public BridgeTest
{
};

TEST_F(WaterCommands, NullWaterAndParameters)
{
    for (const WaterCase &c : waterCases)
    {
        // Without this the problems of one row would be counted against the next.
        log.clear();
        SubResult r = run(c.body);
        EXPECT_TRUE(r.finished) << c.body;
        EXPECT_EQ(log.problems(), c.problems) << c.body;
        if (c.value != -99) {
            EXPECT_EQ(r.value, c.value) << c.body;
        }
    }
}
