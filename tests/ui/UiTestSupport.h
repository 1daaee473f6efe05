// The interface tests run on the GUI facade over the null renderer, with the
// option table loaded at its defaults and the game clock at 0.
#pragma once
#include "../core/MemoryPackage.h"
#include "tests/support/WexelTestSupport.h"

#include "core/GameOptionManager.h"
#include "core/Timer.h"
#include "terrain/objects/SceneFile.h"

#include <algorithm>
#include <cstdint>

// The engine's memory files seen through the package layer too, so that the
// interface's presence checks find what the engine loads.
class EngineFilesPackage final : public norquell::filesystem::IFilePackage
{
  public:
    explicit EngineFilesPackage(MemoryFiles &files) : files(&files) {}
    // The package outlives its test's engine: once detached it has no files.
    void detach() { files = nullptr; }
    void findFiles(const std::string &, const std::string &, norquell::filesystem::IFileList &) override {}
    norquell::filesystem::InputStream getFile(const std::string &path) override
    {
        auto lower = [](std::string text)
        {
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            return text;
        };
        if (files == nullptr)
            return norquell::filesystem::InputStream();
        auto it = std::find_if(files->files.begin(), files->files.end(),
                               [&](const auto &file) { return lower(file.first) == lower(path); });
        if (it == files->files.end())
            return norquell::filesystem::InputStream();
        return norquell::filesystem::InputStream(
            std::make_shared<MemoryBuffer>(std::string(it->second.begin(), it->second.end())));
    }

  private:
    MemoryFiles *files;
};

// A flat ground of 17 x 17 heightmap cells over 64 x 64 units, 10 high, all
// at one height value.
inline game::SceneFile flatGround(uint16_t level = 0)
{
    game::SceneFile ground;
    ground.width = ground.height = 17;
    ground.realSizeX = ground.realSizeZ = 64;
    ground.realHeight = 10;
    ground.heightmap.assign(17 * 17, level);
    return ground;
}

class UiTest : public WexelTest
{
  protected:
    void SetUp() override
    {
        WexelTest::SetUp();
        Timer::resetForTests();
        package = std::make_shared<EngineFilesPackage>(engine->files);
        norquell::filesystem::FilePackageManager::getInstance().addPackage(package, 500);
        game::GameOptionManager::getInstance()->load();
        log.clear();
    }
    void TearDown() override
    {
        package->detach();
        WexelTest::TearDown();
    }
    std::shared_ptr<EngineFilesPackage> package;
    static game::GameOptionManager *options() { return game::GameOptionManager::getInstance(); }
    int logCount(const std::string &text)
    {
        const auto &lines = log.lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
};
