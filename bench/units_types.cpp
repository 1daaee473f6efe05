// Start-up cost of the demo's unit list: 200 unit types, each with some 70
// keys, over a tree of 60 part types (bullets, ammunition, weapons, armour)
// that inherit from their base files, all read through the package layer
// from a plain directory. The baseline reads the same files' bytes through
// the packages without parsing, so the ratio is the reader's own cost.
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "items/PartType.h"
#include "units/UnitType.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace norquell::filesystem;

namespace
{

// Writes a tree of part and unit files into a temporary directory, makes that the working
// directory and registers a package to read it. The loading benchmark parses the tree through the
// two list files, while the byte benchmark walks the recorded names, so a file must go through
// write to count in both. The destructor removes the tree at exit.
struct Fixture
{
    std::filesystem::path dir;
    std::vector<std::string> files;

    // The temporary stream closes at the end of its statement, so the file is complete before
    // anything reads it. Names are kept relative to dir.
    void write(const std::string &name, const std::string &text)
    {
        const std::filesystem::path path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        files.push_back(name);
    }

    Fixture()
    {
        // The process id keeps runs at the same time out of each other's directory, which matters
        // because the destructor deletes all of it.
        dir = std::filesystem::temp_directory_path() / ("varn_bench_units_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // Changes the directory for the whole process; the relative names in the lists and in
        // files depend on it.
        std::filesystem::current_path(dir);
        // This list names a directory, whereas the unit list further down names each file.
        write("Data/Parts/partlist.txt", "Data/Parts/Bench\n");
        std::string base =
            "part : Bull\n{\ntype = Bull\nid = B_Base\nvelocity = 300\nhit\n{\nhp = 10\n}\n}\n"
            "part : Ammo\n{\ntype = Ammo\nid = A_Base\namount = 100\n}\n"
            "part : Weap\n{\ntype = Weap\nid = W_Base\nfirewaittime = 200\nrange = 30\n}\n"
            "part : Tors\n{\nid = T_Base\nslots = 4\nslot\n{\ntype = Arm\nposition = LeftArm\n}\n}\n";
        write("Data/Parts/Bench/bench_base.krp", base);
        std::string parts;
        // Fifteen rounds of four parts make the 60. Each names its base by id in the type key, and
        // weapon n refers to bullet B_n and ammunition A_n of the same round.
        for (int i = 0; i < 15; i++)
        {
            const std::string n = std::to_string(i);
            parts += "part : Bull\n{\ntype = B_Base\nid = B_" + n + "\nname = Bullet " + n +
                     "\nlifetimemsec = 900\npathtype = direct\nhit\n{\nhp = " + n +
                     "\ndamagerange = 2\n"
                     "goreprobability_slice = 10\n}\nchain\n{\nhittype = unit\nhitsound = hit" +
                     n + ".wav\n}\n}\n";
            parts += "part : Ammo\n{\ntype = A_Base\nid = A_" + n + "\namount = " + std::to_string(50 + i) +
                     "\n}\n";
            parts += "part : Weap\n{\ntype = W_Base\nid = W_" + n + "\nname = Weapon " + n +
                     "\nbullettype = B_" + n + "\nammotype = A_" + n +
                     "\nclipsize = 30\nclipreloadtime = 1500\naccuracy = 80\nfiresound = fire.wav\n"
                     "muzzleflasheffect = flash\nbarrelejectangles = 10,20,30\n}\n";
            parts += "part : Tors\n{\ntype = T_Base\nid = T_" + n + "\nweight = " + n +
                     "\narmorrating = 12\nmaxdamage = 100\n}\n";
        }
        write("Data/Parts/Bench/bench_parts.krp", parts);
        std::string list;
        for (int i = 0; i < 200; i++)
        {
            const std::string n = std::to_string(i);
            std::string unit = "unit : ArmorUnit\n{\nname = BenchUnit" + n + "\n";
            static const char *const keys[] = {"hp = 150",
                                               "maxspeed = 4.5",
                                               "turning = 180",
                                               "visionrange = 30",
                                               "aimheightstanding = 1.8",
                                               "sticky = 1",
                                               "flashlight = 0",
                                               "defaultspeed = fast",
                                               "explosion = B_3",
                                               "touchbullet = B_4",
                                               "physicsobjecttype = capsule",
                                               "desc = A bench\\unit"};
            // Goes through the twelve keys five times, so each key recurs within a unit: k = 13
            // writes maxspeed again. B_3 and B_4 are among the bullets written above, B_0 to B_14.
            for (int k = 0; k < 60; k++)
                unit += std::string(keys[k % 12]) + "\n";
            unit += "walkonmaterial_metal_hard_soundeffect_1 = step.wav\nfootstep_walk_0_timemin = 100\n"
                    "gore_slice_1 = slice.v3d\n}\n";
            const std::string name = "Data/Units/Bench/unit" + n + ".kru";
            write(name, unit);
            list += name + "\n";
        }
        write("Data/Units/unitlist.txt", list);
        FilePackageManager::getInstance().addPackage(std::make_shared<StandardPackage>(), 999);
    }

    ~Fixture()
    {
        // Steps out first, so that the process is not left in a deleted directory and platforms
        // that refuse to remove the current one can do so.
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(dir);
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void BM_LoadPartAndUnitTypes(benchmark::State &state)
{
    // Called for its side effects: the files and the package must exist before the first load, and
    // building them stays outside the timing.
    fixture();
    for (auto _ : state)
    {
        // Parts come first because unit keys such as explosion name bullets by id.
        game::createPartTypes();
        game::createUnitTypes();
        game::UnitType *last = game::getUnitTypeByName("BenchUnit199");
        // BenchUnit199 is the last of the 200 in the list, and its explosion pointer shows that a
        // unit's reference to a part was resolved too.
        if (last == nullptr || last->getValues().explosion == nullptr)
        {
            state.SkipWithError("the unit types did not load");
            break;
        }
        // Each round has to start without loaded types, but the clean-up is not part of the
        // measured cost. Units go before the parts they point to.
        state.PauseTiming();
        game::deleteUnitTypes();
        game::deletePartTypes();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPartAndUnitTypes)->Unit(benchmark::kMillisecond);

// The same files' bytes through the packages, without parsing.
void BM_ReadSameBytes(benchmark::State &state)
{
    Fixture &data = fixture();
    // Shared by all files and rounds, so after the first round it has room for the largest file
    // and the loop measures reading, not allocation.
    std::vector<char> buffer;
    for (auto _ : state)
    {
        size_t total = 0;
        // Covers 204 files: 200 units, two part files and the two lists.
        for (const std::string &name : data.files)
        {
            NqFile *file = nq_fopen(name.c_str(), "rb");
            buffer.resize(nq_fsize(file));
            total += nq_fread(buffer.data(), 1, buffer.size(), file);
            nq_fclose(file);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
