// One in-memory package, registered once with the process-wide package
// manager above every other package, for tests of readers that go through it.
#pragma once
#include "MemoryPackage.h"

#include <memory>

inline MemoryPackage &testFiles()
{
    static std::shared_ptr<MemoryPackage> package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 5000);
        return created;
    }();
    return *package;
}
