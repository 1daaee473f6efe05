// The physics commands: group rows of "physics_init" and the joint record.
#include "ScriptingTestSupport.h"

#include "physics/PhysicsLib.h"
#include "scripting/PhysicsScripting.h"

#include <string>

namespace
{
// Sends physics commands through the bridge and checks the group tables of PhysicsLib or the
// reports in the log. The tables and the joint record are static state that survives from one
// command to the next, so the fixture clears them before and after each test. Within a test they
// build up: the rows of the joint test all work on one record. errorLines keeps the lines that
// begin with "E: ", so a warning does not spoil a check for no errors.
std::vector<std::string> errorLines(LogCapture &log)
{
    std::vector<std::string> errors;
    for (const std::string &line : log.lines())
        if (line.rfind("E: ", 0) == 0)
            errors.push_back(line);
    return errors;
}

class PhysicsCommands : public BridgeTest
{
  protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        physics::PhysicsLib::clearGroupTables();
        game::PhysicsScripting::resetJointForTests();
    }
    void TearDown() override
    {
        physics::PhysicsLib::clearGroupTables();
        game::PhysicsScripting::resetJointForTests();
        BridgeTest::TearDown();
    }
};
} // namespace

TEST_F(PhysicsCommands, GroupRowsFillTheTables)
{
    // The first number is the group and the sixteen after it are its flags towards groups 0 to 15.
    // Here group 3 gets 1 for group 0, "-" for group 2, and 1 for groups 3 and 15. Blanks after
    // commas do no harm, and the quotes keep the row together as one parameter.
    run("physSetGroupColl \"3, 1,0,-,1, 0,0,0,0, 0,0,0,0, 0,0,0,1\"");
    EXPECT_TRUE(physics::PhysicsLib::getCollisionGroupFlag(3, 0));
    EXPECT_FALSE(physics::PhysicsLib::getCollisionGroupFlag(3, 2)) << "\"-\" is 0";
    EXPECT_TRUE(physics::PhysicsLib::getCollisionGroupFlag(3, 3));
    EXPECT_TRUE(physics::PhysicsLib::getCollisionGroupFlag(3, 15));
    // After the leading 5 come five zeros for groups 0 to 4, so the 7 belongs to group 5. Contact
    // entries keep their number and are not reduced to on or off.
    run("physSetGroupCont \"5,0,0,0,0,0,7,0,0,0,0,0,0,0,0,0,0\"");
    EXPECT_EQ(physics::PhysicsLib::getContactGroupFlag(5, 5), 7);

    struct Case
    {
        std::string text, message;
    };
    const std::string wrong = "E: PhysicsScripting::process - physSetGroupColl/Cont parameter invalid, wrong number of entries.";
    // The first row has one entry too few and the second one too many. The third has the right
    // count, but group 16 lies past the last group, 15, and gets a message of its own.
    const Case cases[] = {
        {"\"3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\"", wrong},
        {"\"3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\"", wrong},
        {"\"16,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\"",
         "E: PhysicsScripting::process - physSetGroupColl/Cont parameter invalid, parameter does not start with a valid "
         "collision group value."},
    };
    for (const Case &c : cases)
    {
        log.clear();
        run("physSetGroupColl " + c.text);
        EXPECT_TRUE(log.contains(c.message)) << c.text;
    }
    log.clear();
    run("physSetGroupColl");

    // A missing parameter is only a warning, while a malformed row is an error.
    EXPECT_TRUE(log.contains("W: PhysicsScripting::process - physSetGroupColl parameter missing."));
}

TEST_F(PhysicsCommands, JointRecordAndItsReports)
{
    struct Case
    {
        std::string body, message;
    };
    const std::string p = "E: PhysicsScripting::process - ";
    // No row gives the joint a valid side, which is why createJoint is refused. "middleAngle"
    // fails by its name, while "lowAngle" is a known name with the wrong number of values.
    // jointAddDone and jointSetParameterValue fail because the command that has to precede them
    // was not run.
    const Case cases[] = {
        {"setJointId x", p + "Unknown command."},
        {"setJointTwistLimits \"1,x\"", p + "invalid parameters for setJointTwistLimits"},
        {"setJointTwistLimits", p + "stringData missing from setJointTwistLimits"},
        {"setJointBreakForce -1.0", p + "invalid force for setJointBreakForce"},
        {"setJointNormalAngle 181.0", p + "invalid angle for setJointNormalAngle"},
        {"setJointParam \"middleAngle 1,2,3\"", p + "unknown param name for setJointParam"},
        {"setJointParam \"lowAngle 1,2\"", p + "invalid parameters for setJointParam"},
        {"createJoint", p + "invalid parameters for createJoint"},
        {"setJointObjectAToUnifiedHandle", p + "setJointObjectAToUnifiedHandle, invalid unified handle."},
        {"jointAddDone x", p + "jointAddDone, was not adding a joint (jointAddStart expected before done)."},
        {"jointAddStart wheel", p + "jointAddStart parameter bad (joint type name expected)."},
        {"jointSetParameterValue 1.0",
         p + "jointSetParameterValue, name was not set (jointSetParameterName expected before value)."},
        {"setJointDeforming \"1,2\"", ""},
    };
    for (const Case &c : cases)
    {
        log.clear();
        run(c.body);
        // An empty message marks a row that must succeed: no error may be logged, though a warning
        // would still pass.
        if (!c.message.empty())
            EXPECT_TRUE(log.contains(c.message)) << c.body;
        else
            EXPECT_TRUE(errorLines(log).empty()) << c.body;
    }
    log.clear();
    // An explicit null for both sides is accepted, unlike the bare createJoint above, where no
    // side had been set.
    run("setJointObjectA null\nsetJointObjectB null\ncreateJoint");
    EXPECT_TRUE(errorLines(log).empty()) << "two world sides build a joint of the world";
}
