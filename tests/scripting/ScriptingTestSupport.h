// The bridge over a fresh script manager, scripts compiled from text with
// the real command table, and the log lines they leave.
#pragma once
#include "tests/support/ScriptTestSupport.h"

#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// What a sub left in the registers of its process.
struct SubResult
{
    int value = 0;
    bool valueInitialized = false;
    int secondary = 0;
    float floatValue = 0.0f;
    bool stringNull = true;
    std::string string;
    bool finished = false;
};

class BridgeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        Script::setFusion(true);
        scripting = std::make_unique<game::GameScripting>(nullptr);
        log.clear();
    }
    void TearDown() override
    {
        scripting.reset();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        Script::setFusion(true);
    }

    // Compiles "script t" with the subs' text as given.
    void load(const std::string &subs)
    {
        std::string text = "script t\n" + subs + "endScript\n";
        ScriptManager::getInstance()->loadScripts("t.krs", text.c_str(), int(text.size()), true);
    }

    // Compiles sub main with the body (statements split by ';' or lines),
    // runs it to its end and reads its registers.
    SubResult run(const std::string &body, const std::string &initialString = "", bool withString = false)
    {
        load("sub main\n" + body + "\nendSub\n");
        ScriptProcess *process = scripting->startNonUnitScript("t", "main");
        EXPECT_NE(process, nullptr);
        SubResult result;
        if (!process)
            return result;
        auto *gsd = static_cast<game::GameScriptData *>(process->getData());
        if (withString)
            gsd->setStringValue(initialString.c_str());
        for (int pass = 0; pass < 10 && !process->isFinished(); ++pass)
            process->getScript()->run(process, false);
        result.finished = process->isFinished();
        result.value = process->getLastValue()->getStoredValue();
        result.valueInitialized = process->getLastValue()->isInitialized();
        result.secondary = process->getSecondaryValue()->getStoredValue();
        result.floatValue = gsd->floatValue;
        result.stringNull = gsd->getStringValue() == nullptr;
        result.string = gsd->getStringValue() ? gsd->getStringValue() : "";
        game::GameScripting::deleteProcess(process);
        return result;
    }

    LogCapture log;
    std::unique_ptr<game::GameScripting> scripting;
};
