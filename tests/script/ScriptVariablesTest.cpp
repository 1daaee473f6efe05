// Script variables: locals, shared locals and the process-wide globals with
// their accessors and cached references.
#include "tests/support/ScriptTestSupport.h"
#include "core/LinkedList.h"
#include "script/ScriptProcess.h"

#include <gtest/gtest.h>

namespace
{
// Globals are process-wide and never removed, so every test uses names of its own.
TEST(ScriptVariables, GlobalsAreCreatedAtCompileTimeWithTheirTypes)
{
    // Compiling alone creates the globals: no process is started in this test, yet all five names
    // are found afterwards.
    auto script = compileStatements({{"global", "int,varI"},
                                     {"global", "string,varS"},
                                     {"global", "float,varF"},
                                     {"global", "position,varP"},
                                     {"permanentGlobal", "int[4],varA"}});
    // Type codes as the lookup returns them: 1 int, 2 string, 3 float, 4 array, 5 position. A name
    // that was never declared gives 0, so 0 serves as the answer for "no such global".
    const std::pair<const char *, int> types[] = {{"varI", 1}, {"varS", 2}, {"varF", 3},
                                                  {"varA", 4}, {"varP", 5}, {"varNone", 0}};
    for (const auto &[name, type] : types)
        EXPECT_EQ(Script::getGlobalVariableType(name), type) << name;
    int size = 0;
    EXPECT_TRUE(Script::getGlobalArrayVariableSize("varA", &size));
    EXPECT_EQ(size, 4);
    // Starts as a real text so that the null seen below must have been written by the accessor. A
    // string global that was never set is still found: the call returns true and hands back a null
    // pointer, which callers have to expect.
    const char *text = "unset";
    EXPECT_TRUE(Script::getGlobalStringVariableValue("varS", &text));
    EXPECT_EQ(text, nullptr);
}

TEST(ScriptVariables, AccessorsAnswerOnlyForTheirType)
{
    compileStatements({{"global", "int,accI"},
                       {"global", "float,accF"},
                       {"global", "position,accP"},
                       {"global", "int[2],accA"}});
    // Both outputs start at -1, a value no step here stores, so a later 7 or 0 shows that the
    // getter really wrote it.
    int value = -1;
    float f = -1;
    EXPECT_TRUE(Script::setGlobalIntVariableValue("accI", 7));
    EXPECT_TRUE(Script::getGlobalIntVariableValue("accI", &value));
    EXPECT_EQ(value, 7);
    // A setter of the wrong type returns false and converts nothing: accF still reads 0.0
    // afterwards, not 7.
    EXPECT_FALSE(Script::setGlobalIntVariableValue("accF", 7));
    EXPECT_TRUE(Script::getGlobalFloatVariableValue("accF", &f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_FALSE(Script::getGlobalIntVariableValue("accMissing", &value));
    // The position setter refuses an int global in the same way, then accepts accP, whose third
    // coordinate comes back as 3.
    EXPECT_FALSE(Script::setGlobalPositionVariableValue("accI", 1, 2, 3));
    EXPECT_TRUE(Script::setGlobalPositionVariableValue("accP", 1, 2, 3));
    float x = 0, y = 0, z = 0;
    EXPECT_TRUE(Script::getGlobalPositionVariableValue("accP", &x, &y, &z));
    EXPECT_EQ(z, 3.0f);

    // The capture starts here, so the counts below cover the array reads alone. accA has two
    // elements, so 0 and 1 are its valid indexes; 2 and -1 each return false and log one error,
    // which makes two. The array's name and the offending index follow as debug lines.
    LogCapture log;
    EXPECT_TRUE(Script::getGlobalArrayVariableValue("accA", 1, &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(Script::getGlobalArrayVariableValue("accA", 2, &value));
    EXPECT_FALSE(Script::getGlobalArrayVariableValue("accA", -1, &value));
    EXPECT_EQ(log.count("E: Script::getGlobalArrayVariableValue - Array index out of bounds."), 2);
    EXPECT_TRUE(log.contains("D: accA"));
    EXPECT_TRUE(log.contains("D: 2"));
}

TEST(ScriptVariables, ResetKeepsPermanentValuesAndNewIntLeavesOthersAlone)
{
    compileStatements({{"global", "int,resTemp"},
                       {"permanentGlobal", "int,resKeep"},
                       {"global", "string,resS"},
                       {"global", "int[3],resArr"}});
    // Gives each global a value other than zero first, since a reset could not be told from a
    // fresh variable otherwise. After it resTemp goes from 5 to 0 while resKeep stays at 6.
    Script::setGlobalIntVariableValue("resTemp", 5);
    Script::setGlobalIntVariableValue("resKeep", 6);
    // Writes the last of the three elements straight into the variable's storage, so the reset is
    // seen to reach the end of the array.
    Script::findGlobalVariable(nameHash("resArr"))->arrayData[2] = 9;
    Script::resetNonPermanentGlobalVariables();
    int value = -1;
    Script::getGlobalIntVariableValue("resTemp", &value);
    EXPECT_EQ(value, 0);
    Script::getGlobalIntVariableValue("resKeep", &value);
    EXPECT_EQ(value, 6);
    // The reset zeroes the elements but keeps the array itself: index 2 is still valid and the
    // size is still 3.
    EXPECT_TRUE(Script::getGlobalArrayVariableValue("resArr", 2, &value));
    EXPECT_EQ(value, 0);
    int size = 0;
    Script::getGlobalArrayVariableSize("resArr", &size);
    EXPECT_EQ(size, 3);

    // Asking for a new int under a name already in use does not replace the variable: resS keeps
    // type 2, string. The unused name resNew does become an int, type 1.
    Script::newGlobalIntVariable("resS", true);
    EXPECT_EQ(Script::getGlobalVariableType("resS"), 2);
    Script::newGlobalIntVariable("resNew", true);
    EXPECT_EQ(Script::getGlobalVariableType("resNew"), 1);

    // The list is the caller's to delete. Globals outlive the test that made them, so it may hold
    // names from other tests as well; the loop looks for two names and does not compare the whole
    // list.
    LinkedList *permanent = Script::getGlobalVariableList(true);
    bool sawKeep = false, sawTemp = false;
    // The iteration must be reset before the first hasNextItem. nextItem moves the list on, so it
    // is called once per pass and its text kept in a string for both comparisons.
    for (permanent->resetIteration(); permanent->hasNextItem();)
    {
        std::string name = static_cast<const char *>(permanent->nextItem());
        sawKeep |= name == "resKeep";
        sawTemp |= name == "resTemp";
    }
    delete permanent;
    EXPECT_TRUE(sawKeep);
    EXPECT_FALSE(sawTemp);

    // A reset of every global takes the permanent ones back to zero as well.
    Script::setGlobalIntVariableValue("resTemp", 5);
    // resKeep still holds the 6 that survived the first reset, and resTemp was just set to 5, so
    // both zeros below come from this call.
    Script::resetGlobalVariables(true);
    for (const char *name : {"resTemp", "resKeep"})
    {
        // Set back for each name; otherwise the zero read for resTemp could pass for resKeep's if
        // the second read wrote nothing.
        value = -1;
        EXPECT_TRUE(Script::getGlobalIntVariableValue(name, &value));
        EXPECT_EQ(value, 0) << name;
    }
}

TEST(ScriptVariables, GlobalsSurviveCleaningTheManager)
{
    {
        // The inner block ends the manager's scope before the values are read, so the reads below
        // happen with the script that declared the globals already cleaned away.
        ManagerScope manager;
        manager.load(
            "script g\npermanentGlobal int,keptOverMissions\nglobal int,resetOverMissions\nendScript\n", "g");
        Script::setGlobalIntVariableValue("keptOverMissions", 3);
        Script::setGlobalIntVariableValue("resetOverMissions", 4);
    }
    // Both names are still found after the cleaning. Only the value differs: the permanent 3
    // stays, the other goes from 4 back to 0.
    int value = -1;
    EXPECT_TRUE(Script::getGlobalIntVariableValue("keptOverMissions", &value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(Script::getGlobalIntVariableValue("resetOverMissions", &value));
    EXPECT_EQ(value, 0);
}

TEST(ScriptVariables, ReferencesOfLocalsSharedLocalsAndGlobals)
{
    auto script = compileStatements({{"global", "int,refG"},
                                     {"sharedLocal", "int,refShared"},
                                     {"sub", "main"},
                                     {"local", "int,a"},
                                     {"local", "int,i"},
                                     {"local", "int,c"},
                                     {"getVariable", "a"},
                                     {"getVariable", "c[3]"},
                                     {"getVariable", "refShared"},
                                     {"getVariable", "refG"}});
    // Locals are numbered back from the last one declared: c is 1, i is 2 and a is 3. The added
    // bit marks the number as a local, since a shared local's position is a plain number too.
    EXPECT_EQ(script->getIntData(7), 3 | scriptLocalVariableBit);
    EXPECT_EQ(script->getIntData(8), 1 | scriptLocalVariableBit) << "brackets after a local are ignored";
    EXPECT_EQ(script->getIntData(9), 2) << "the sharedLocal's declaration position";
    // A global gets 0 here, which is neither a local's number nor a declaration position.
    EXPECT_EQ(script->getIntData(10), 0);
    EXPECT_EQ(script->getSharedLocalPosition(nameHash("refShared")), 2);
}

TEST(ScriptVariables, ArrayReferenceOfAnIndexVariable)
{
    // The same counting from 1: refIdx is declared at position 2, the locals at 4 to 6, and the
    // five array reads stand at 7 to 11.
    auto script = compileStatements({{"global", "int[5],refArr"},
                                     {"sharedLocal", "int,refIdx"},
                                     {"sub", "main"},
                                     {"local", "int,x"},
                                     {"local", "int,i"},
                                     {"local", "int,y"},
                                     {"getVariable", "refArr[i]"},
                                     {"getVariable", "refArr[refIdx]"},
                                     {"getVariable", "refArr[3]"},
                                     {"getVariable", "refArr[]"},
                                     {"getVariable", "refArr[-2]"}});
    ScriptProcess *process = script->createNewProcess("main");
    struct Case
    {
        int position;
        const char *text;
        bool constant;
        bool empty;
        VariableReference expected;
    };
    // The expected fields are the array's hash, the constant index, the index variable's hash, its
    // reference, and whether the index comes from the last value. Local i and shared refIdx both
    // give the number 2, one counted back from the last local and the other a declaration
    // position; only the local bit keeps them apart.
    const Case cases[] = {
        {7,
         "refArr[i]",
         false,
         false,
         {nameHash("refArr"), scriptNoConstantIndex, nameHash("i"), 2 | scriptLocalVariableBit, false}},
        {8,
         "refArr[refIdx]",
         false,
         false,
         {nameHash("refArr"), scriptNoConstantIndex, nameHash("refIdx"), 2, false}},
        {9, "refArr[3]", true, false, {nameHash("refArr"), 3, 0, 0, false}},
        {10, "refArr[]", false, true, {nameHash("refArr"), scriptNoConstantIndex, 0, 0, true}},
    };
    for (const Case &c : cases)
    {
        std::string text(c.text);
        // The brackets are passed as offsets into the text: for "refArr[i]" they are 6 and 8. The
        // call returns the hash of the array's name and leaves the rest in the reference stored
        // for that position.
        int hash =
            script->optimizeArrayVariableData(process, c.position, c.text, static_cast<int>(text.find('[')),
                                              static_cast<int>(text.find(']')), c.constant, c.empty);
        EXPECT_EQ(hash, nameHash("refArr"));
        const VariableReference *r = script->getReference(c.position);
        // Stops the test here, because the checks below read through the pointer.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->nameHash, c.expected.nameHash) << c.text;
        EXPECT_EQ(r->constantIndex, c.expected.constantIndex) << c.text;
        EXPECT_EQ(r->indexNameHash, c.expected.indexNameHash) << c.text;
        EXPECT_EQ(r->indexReference, c.expected.indexReference) << c.text;
        EXPECT_EQ(r->indexFromLastValue, c.expected.indexFromLastValue) << c.text;
    }
    LogCapture log;
    // A negative constant is reported as soon as the reference is built, but the reference is
    // still stored with -2. Offsets 6 and 9 are the brackets of "refArr[-2]".
    script->optimizeArrayVariableData(process, 11, "refArr[-2]", 6, 9, true, false);
    EXPECT_EQ(script->getReference(11)->constantIndex, -2);
    EXPECT_EQ(log.problems()[0],
              "E: Script::optimizeArrayVariableData - Negative constant array index out of bounds.");
    // The process made by createNewProcess belongs to the caller.
    delete process;
}

TEST(ScriptVariables, DeclarationsThatShadow)
{
    // Has to exist before the compile, since the warnings are logged while the declarations are
    // added.
    LogCapture log;
    compileStatements({{"global", "int,shadowG"},
                       {"sharedLocal", "int,shadowG"},
                       {"sub", "main"},
                       {"local", "int,shadowG"}});
    // The local hides two variables and so warns twice, for the global first and the shared local
    // second. The whole list is compared, so the order counts and a further problem would fail the
    // test.
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{"W: Script::addCommand - sharedLocal variable shadows global "
                                        "variable with same name. (file t.krs, "
                                        "line 2)",
                                        "W: Script::addCommand - local variable shadows global variable with "
                                        "same name. (file t.krs, line 4)",
                                        "W: Script::addCommand - local variable shadows sharedLocal variable "
                                        "with same name. (file t.krs, "
                                        "line 4)"}));
}
} // namespace
