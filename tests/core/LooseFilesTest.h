// A test fixture that runs inside a fresh working directory, as the game
// runs in its data directory, with the process-wide package manager reading
// loose files there.
#pragma once
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// The stream's bytes up to where its data ends.
inline std::string readAll(norquell::filesystem::InputStream stream)
{
    std::string text(size_t(stream.getSize()), '\0');
    int got = stream.readSome(text.data(), stream.getSize());
    text.resize(size_t(got));
    return text;
}

class LooseFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        usePlainFilePackage();
    }
    void TearDown() override
    {
        std::filesystem::current_path(oldDir);
        norquell::filesystem::DirectoryCache::getInstance().clear();
    }

    // Writes a file relative to the working directory, making its directories.
    static void put(const std::filesystem::path &path, const std::string &text)
    {
        if (!path.parent_path().empty())
            std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    TempDir dir;
    std::filesystem::path oldDir;
};
