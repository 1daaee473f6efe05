// What the suites that run the engine without drawing share: a logger that
// keeps the engine quiet, the in-memory package its files come from, and
// model files written by the engine's own writer.
#pragma once
#include "../core/MemoryPackage.h"
#include "core/FilePackageManager.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct QuietEngineLogger : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};

// Added once a process above the plain files; each test empties it.
inline MemoryPackage &enginePackage()
{
    static std::shared_ptr<MemoryPackage> package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 1000);
        return created;
    }();
    return *package;
}

inline std::string modelBytes(const vrell::ModelFile &model)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(vrell::writeModelFile(model, bytes));
    return std::string(bytes.begin(), bytes.end());
}
