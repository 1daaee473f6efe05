// Shared by the item and unit tests: data files held in memory and served
// through the package manager, and a clean part type registry per test.
#pragma once
#include "core/FilePackageManager.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "tests/core/LogCapture.h"
#include "tests/core/MemoryPackage.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

// Each fixture adds its files in a package above the earlier ones, so tests
// that run in one process do not see each other's data.
// Claimed sizes stand for archive members that claim more than they hold.
inline void serveFiles(const std::map<std::string, std::string> &files,
                       const std::map<std::string, int> &claimedSizes = {})
{
    static int priority = 100;
    auto package = std::make_shared<MemoryPackage>();
    for (const auto &file : files)
        package->files[file.first] = file.second;
    package->claimedSizes = claimedSizes;
    norquell::filesystem::FilePackageManager::getInstance().addPackage(package, ++priority);
}

// The fourteen base types exist for the test and every type is gone after.
class PartTypesFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        serveFiles({{"Data/Parts/partlist.txt", ""}});
        game::createPartTypes();
    }
    void TearDown() override { game::deletePartTypes(); }

    // Reads a fixture file as the game reads part files.
    void load(const std::string &name, const std::string &text)
    {
        game::PartTypeParser parser;
        parser.loadPartTypesFromMemory(name.c_str(), text.data(), text.size());
    }
    static game::PartType *type(const char *idString)
    {
        return game::getPartTypeById(game::partTypeIdFromString(idString));
    }

    LogCapture log;
};
