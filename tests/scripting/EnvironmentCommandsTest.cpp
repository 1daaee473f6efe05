// Environment commands without a game: the wind has no case, parameters are
// checked before the mission test, and a good vector outside a mission does
// nothing.
#include "ScriptingTestSupport.h"

TEST_F(BridgeTest, EnvironmentCommandsCheckTheirParametersFirst)
{
    const std::string E = "E: EnvironmentScripting::process - ";
    struct Case
    {
        int id;
        const char *text;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {803, nullptr, {E + "Unknown command."}},
        {823, nullptr, {E + "Unknown command."}},
        {824, nullptr, {E + "setSunlightDirection parameter missing (expected vector)."}},
        {824, "0,2", {E + "setSunlightDirection parameter bad."}},
        {824, "0,2,0", {}},
        {825, "1,x", {E + "setSunlightColor parameter bad."}},
        {832, nullptr, {E + "addEnvironmentEffectGroup parameter missing."}},
        {833, "rain", {}},
        {830, nullptr, {E + "setFogId parameter missing."}},
        {829, nullptr, {}},
        {835, nullptr, {}},
    };
    for (const Case &c : cases)
    {
        log.clear();
        int value = 0, secondary = 0;
        scripting->runSingleCommand(c.id, 0, c.text, &value, &secondary);
        EXPECT_EQ(log.problems(), c.problems) << c.id;
    }
}
