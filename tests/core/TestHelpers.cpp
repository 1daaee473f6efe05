/*
 * Sets up and undoes the directory, log and package state that tests share within one process. The
 * working directory must change before the listing cache is cleared and the log reopened, since
 * both depend on relative paths.
 */
#include "TestHelpers.h"

#include <atomic>
#include <unistd.h>

TempDir::TempDir()
{
    // The process id separates test programs running at once, and the counter separates
    // directories within one.
    static std::atomic<int> counter{0};
    dir = std::filesystem::temp_directory_path() /
          ("varn_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

TempDir::~TempDir()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "core/Logger.h"

// Loose-file listings are cached by relative path: a new working directory
// needs a fresh cache.

LoggedWorkingDir::LoggedWorkingDir() : old(std::filesystem::current_path())
{
    std::filesystem::current_path(temp.path());
    norquell::filesystem::DirectoryCache::getInstance().clear();
    Logger::cleanInstance();
    Logger::getInstance()->setLogLevel(4);
}

LoggedWorkingDir::~LoggedWorkingDir()
{
    Logger::cleanInstance();
    // Leaves the directory before the temp member, destroyed after this body, removes it.
    std::filesystem::current_path(old);
    norquell::filesystem::DirectoryCache::getInstance().clear();
}

WorkingDir::WorkingDir() : old(std::filesystem::current_path())
{
    std::filesystem::current_path(temp.path());
    usePlainFilePackage();
}

WorkingDir::~WorkingDir()
{
    std::filesystem::current_path(old);
    norquell::filesystem::DirectoryCache::getInstance().clear();
}

void usePlainFilePackage()
{
    static bool added = false;
    if (!added)
        norquell::filesystem::FilePackageManager::getInstance().addPackage(
            std::make_shared<norquell::filesystem::StandardPackage>(), 999);
    added = true;
    norquell::filesystem::DirectoryCache::getInstance().clear();
}
