// One game tick of the demo's first mission in combat, without an interface:
// its walker and raiders (their actors, level AI and sight), the physics
// world, the projectiles and the mission's scripts, against the 15 ms tick.
// The second case has four times the raiders. The ground, the drawing and
// the sound are the interface's and are not in the figure.
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "game/Game.h"
#include "items/PartType.h"
#include "script/ScriptManager.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The demo's text data in a directory of the benchmark's own (the game
// writes its preprocessed scripts and caches beside them), with the
// mission's raiders repeated to the given count and a player script that
// asks for a new game.
fs::path prepareDemo(int raiders)
{
    const fs::path dir = fs::temp_directory_path() / ("varn_bench_mission_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(VARN_SOURCE_DIR) / "demo", dir, fs::copy_options::recursive);
    const fs::path mission = dir / "Data/Missions/m01_crossing.krs";
    std::ifstream in(mission);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    // Raider 1's lines from its addUnit to its coordinates, without its id,
    // make each further raider (its script and equipment included).
    const size_t first = text.find("addUnit DemoRaider\nsetUnitIdString raider1\n");
    const size_t coordinates = text.find("setUnitSpawnCoordinates", first);
    if (first == std::string::npos || coordinates == std::string::npos)
    {
        fs::remove_all(dir);
        return {};
    }
    std::string block = text.substr(first, coordinates - first);
    block.erase(block.find("setUnitIdString raider1\n"), std::string("setUnitIdString raider1\n").size());
    std::string extra;
    for (int i = 3; i < raiders; ++i)
        extra += block + "setUnitSpawnCoordinates \"s," + std::to_string(-20 + 4 * (i % 10)) + "," +
                 std::to_string(10 + 4 * (i / 10)) + "\"\n";
    text.insert(first, extra);
    std::ofstream(mission) << text;
    std::ofstream(dir / "Config/user_autoexec.krs")
        << "#!krs -nopp\nscript user_autoexec\nsub runbefore\nloadGame \"new\"\nendSub\nsub runcombat\nendSub\n"
           "sub runcombat2\nendSub\nsub runafter\nendSub\nendScript\n";
    return dir;
}

void missionTick(benchmark::State &state)
{
    const int raiders = int(state.range(0));
    const fs::path old = fs::current_path();
    const fs::path dir = prepareDemo(raiders);
    if (dir.empty())
    {
        state.SkipWithError("the demo mission no longer places raider 1 as this benchmark expects");
        return;
    }
    fs::current_path(dir);
    static bool packaged = []
    {
        norquell::filesystem::FilePackageManager::getInstance().addPackage(
            std::make_shared<norquell::filesystem::StandardPackage>(), 999);
        return true;
    }();
    (void)packaged;
    game::GameOptionManager::getInstance()->load();
    game::createPartTypes();
    {
        game::Game game;
        game::createUnitActors(game.getUnitWorld());
        game::createUnitTypes();
        game.newGame(false);
        game.checkMissionStartRequest();
        game.run();
        game.setPaused(false);
        // A second of play first: the level AIs wake and the sight settles.
        for (int i = 0; i < 67; ++i)
            game.run();
        if (!game.isInCombat() || game.getUnitList()->getAllUnitAmount() != raiders + 1)
            state.SkipWithError("the mission did not start with its units");
        for (auto _ : state)
            game.run();
        state.counters["units"] = double(game.getUnitList()->getAllUnitAmount());
        game.cleanup();
        game::deleteUnitTypes();
        game::deleteUnitActors();
    }
    game::deletePartTypes();
    ScriptManager::cleanInstance();
    game::GameOptionManager::cleanInstance();
    fs::current_path(old);
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(missionTick)->ArgName("raiders")->Arg(3)->Arg(12)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
