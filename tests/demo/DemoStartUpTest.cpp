// A start-up that has much to do still answers the request to end: the demo
// mission with an objects file of 20,000 crates on one another and no
// physics cache, or with an ambient file of 5,000 areas naming 250,000
// missing sounds, ended by SIGTERM in the middle of its start.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "terrain/objects/ObjectFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr const char *mission = "Data/Missions/m01_crossing";

// The demo's loose crate model with 20,000 instances half a metre apart in
// rows of 100 around the place of its first one: each overlaps its
// neighbours.
void writeCrowdedObjects(const TempDir &dir)
{
    const std::string path = dir.file(std::string(mission) + "/objects.bin");
    const std::string bytes = readWholeFile(path);
    game::ObjectFile file;
    ASSERT_TRUE(game::readObjectFile(std::span(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), file));
    game::ObjectFileModel *crate = nullptr;
    for (game::ObjectFileModel &model : file.models)
        if (model.fileName.find("crate") != std::string::npos && model.physicsType == 2 && !model.instances.empty())
            crate = &model;
    ASSERT_NE(crate, nullptr) << "the demo mission has no crates";
    const game::ObjectFileInstance first = crate->instances.front();
    crate->instances.clear();
    for (int k = 0; k < 20000; ++k)
    {
        game::ObjectFileInstance o = first;
        o.x = first.x + float(k % 100) * 0.5f - 25.0f;
        o.z = first.z + float(k / 100 % 100) * 0.5f - 25.0f;
        o.heightOffset = first.heightOffset + float(k / 10000);
        o.uniqueId = 50000 + uint64_t(k);
        crate->instances.push_back(o);
    }
    const std::vector<uint8_t> written = game::writeObjectFile(file, file.version);
    writeWholeFile(path, std::string(written.begin(), written.end()));
    fs::remove(dir.file(std::string(mission) + "/pcache.bin"));
}

// SIGTERM, then the game's end: its exit status (-1: not within the minute)
// and the processor time it took after the signal. Processor time, not the
// clock: a machine loaded to three times its processors stretches the wait
// for the end, not the work the game does to get there.
struct Ending
{
    int status = -1;
    double cpuSeconds = 0;
};

double cpuSecondsOf(pid_t pid)
{
    const std::string text = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long ticks = 0;
    // After the name: state, then fields 4 to 13; utime and stime are 14 and 15.
    for (int k = 3; k <= 15 && fields >> field; ++k)
        if (k >= 14)
            ticks += std::atol(field.c_str());
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

Ending terminate(pid_t pid)
{
    Ending ending;
    const double before = cpuSecondsOf(pid);
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        int raw = 0;
        rusage usage{};
        if (wait4(pid, &raw, WNOHANG, &usage) == pid)
        {
            ending.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
            ending.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime) - before;
            return ending;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ending;
}

} // namespace

TEST(DemoStartUp, EndsSoonWhenTerminatedWhileSettlingTwentyThousandCrates)
{
    TempDir dir;
    copyDemo(dir);
    writeCrowdedObjects(dir);
    if (HasFatalFailure())
        return;
    writeWholeFile(dir.file("Config/user_autoexec.krs"), userAutoexec("loadGame \"new\"", ""));
    const pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"},
                                {"VARN_RENDERER=null", "VARN_INPUT=scripted"});
    ASSERT_GT(pid, 0);
    // Asked to end once the settle has begun, however fast the machine got there.
    const bool settling = waitForLog(dir, "About to simulate physics to stable state", 1, 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Ending ending = terminate(pid);
    const std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_EQ(ending.status, 0) << "did not end within a minute of SIGTERM with status 0\n" << log;
    EXPECT_LT(ending.cpuSeconds, 5) << "the settle went on after SIGTERM\n" << log;
    EXPECT_TRUE(fs::exists(dir.file("Config/options.txt"))) << "options not saved\n" << log;
    EXPECT_TRUE(settling) << "the settle had not begun within a minute\n" << log;
    EXPECT_NE(log.find("termination requested"), std::string::npos) << log;
    // A settle cut short leaves no cache that would pass for a settled one.
    EXPECT_FALSE(fs::exists(dir.file(std::string(mission) + "/pcache.bin")));
}

TEST(DemoStartUp, EndsSoonWhenTerminatedWhileLoadingFiveThousandAmbientAreas)
{
    TempDir dir;
    copyDemo(dir);
    std::string areas = "Outdoor\n{\n";
    for (int area = 0; area < 5000; ++area)
    {
        areas += "  Area" + std::to_string(area) + "\n  {\n    Random\n    {\n";
        for (int k = 0; k < 50; ++k)
            areas += "      Data/Sounds/Ambient/none_" + std::to_string(area) + "_" + std::to_string(k) + ".wav\n";
        areas += "    }\n  }\n";
    }
    writeWholeFile(dir.file("Data/Ambient/many.txt"), areas + "}\n");
    writeWholeFile(dir.file("Config/user_autoexec.krs"),
                   userAutoexec("loadAmbientPlaylist Data/Ambient/many.txt\nloadGame \"new\"", ""));
    const pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"},
                                {"VARN_RENDERER=null", "VARN_INPUT=scripted"});
    ASSERT_GT(pid, 0);
    // Asked to end once the log shows the areas' sounds being looked for.
    const bool loading = waitForLog(dir, "Random ambient file not found", 1, 60);
    const Ending ending = terminate(pid);
    const std::string log = readWholeFile(dir.file("log.txt"));
    ASSERT_TRUE(loading) << "the ambient file was not being loaded within a minute\n" << log;
    EXPECT_EQ(ending.status, 0) << "did not end within a minute of SIGTERM with status 0\n" << log;
    EXPECT_LT(ending.cpuSeconds, 5) << "the load went on after SIGTERM\n" << log;
    EXPECT_TRUE(fs::exists(dir.file("Config/options.txt"))) << "options not saved\n" << log;
    EXPECT_NE(log.find("of 5000: termination requested: Data/Ambient/many.txt"), std::string::npos) << log;
}
