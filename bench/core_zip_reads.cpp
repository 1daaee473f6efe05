// Reads every member of an archive of a few thousand small files and a few
// large ones through the package manager, beside the same reads done
// directly with minizip. The package layer should cost at most 10 % more.
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "core/ZipPackage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <unzip.h>
#include <vector>
#include <zip.h>

using namespace norquell::filesystem;

namespace
{
// A relative name: it is found only while the working directory is the fixture's, so fixture() has
// to run before anything opens it.
const char *archiveName = "bench_data1.nqz";

// Builds the archive on disk in a directory named after the process id, so two runs at once do not
// share it. It moves the whole process into that directory until it is destroyed.
struct Fixture
{
    std::filesystem::path dir;
    std::vector<std::string> names;

    Fixture()
    {
        dir = std::filesystem::temp_directory_path() / ("varn_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        zipFile zip = zipOpen(archiveName, APPEND_STATUS_CREATE);
        // A fixed seed gives the same member contents on every run, so timings can be compared.
        uint32_t seed = 1;
        auto addMember = [&](const std::string &name, size_t size)
        {
            std::string text;
            text.reserve(size);
            while (text.size() < size)
            {
                // Unsigned arithmetic wraps, which the generator relies on. The index comes from
                // the upper bits, since the low bits of such a generator repeat after a short
                // cycle; 37 is the length of the string below, so the index stays within 0 to 36.
                seed = seed * 1103515245u + 12345u;
                // Words from a small alphabet: compresses like data text does.
                text += "unit weapon armor speed 0123456789 \r\n"[(seed >> 16) % 37];
            }
            zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION);
            zipWriteInFileInZip(zip, text.data(), unsigned(text.size()));
            zipCloseFileInZip(zip);
            names.push_back(name);
        };
        // 37 and 3000 share no factor, so the sizes run through each value from 500 to 3499 once,
        // about 6 MB in all; member 100 gets 500 + 700 = 1200 bytes. The four large members add 16
        // MiB, so they dominate the byte rate and the small ones the number of opens.
        for (int i = 0; i < 3000; ++i)
            addMember("Data/Units/Group" + std::to_string(i % 30) + "/Unit" + std::to_string(i) + ".kru",
                      500 + (i * 37) % 3000);
        for (int i = 0; i < 4; ++i)
            addMember("Data/Textures/Big" + std::to_string(i) + ".tga", 4 << 20);
        // Closing writes the archive's central directory, without which no reader could open it.
        zipClose(zip, nullptr);
    }

    ~Fixture()
    {
        // Steps out of the directory before it is deleted, so the process is not left in one that
        // is gone.
        std::filesystem::current_path("/");
        std::filesystem::remove_all(dir);
    }
};

// Made on the first call and shared by the benchmarks, so the archive is written once; its
// directory goes at program exit.
Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void directMinizip(benchmark::State &state)
{
    Fixture &f = fixture();
    unzFile archive = unzOpen64(archiveName);
    // Positions found once, as the package's index does.
    std::vector<unz64_file_pos> positions;
    std::vector<uint64_t> sizes;
    // One walk over the directory before the clock runs. Entry i of positions and of sizes belong
    // to the same member, and the timed loop then jumps straight to each without a search by name.
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive))
    {
        unz_file_info64 info;
        unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        unz64_file_pos position;
        unzGetFilePos64(archive, &position);
        positions.push_back(position);
        sizes.push_back(info.uncompressed_size);
    }
    int64_t bytes = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < positions.size(); ++i)
        {
            // A new buffer for each member, as in throughPackages, so both sides pay for the
            // allocation.
            std::vector<char> data(sizes[i]);
            unzGoToFilePos64(archive, &positions[i]);
            unzOpenCurrentFile(archive);
            unzReadCurrentFile(archive, data.data(), unsigned(data.size()));
            unzCloseCurrentFile(archive);
            benchmark::DoNotOptimize(data.data());
            bytes += int64_t(data.size());
        }
    }
    unzClose(archive);
    state.SetBytesProcessed(bytes);
    state.counters["members"] = double(f.names.size());
}

// Reads the same members in the same order as directMinizip, but asks for each by name, so the
// lookup is part of the time.
void throughPackages(benchmark::State &state, bool withLooseFiles)
{
    Fixture &f = fixture();
    FilePackageManager manager;
    if (withLooseFiles)
        manager.addPackage(std::make_shared<StandardPackage>(), 999);
    manager.addPackage(std::make_shared<ZipPackage>(archiveName), 1);
    // The cache is one instance for the process; clearing it keeps what an earlier benchmark left
    // there out of this run.
    DirectoryCache::getInstance().clear();
    int64_t bytes = 0;
    for (auto _ : state)
    {
        for (const std::string &name : f.names)
        {
            InputStream stream = manager.getFile(name);
            std::vector<char> data(size_t(stream.getSize()));
            stream.readSome(data.data(), int(data.size()));
            benchmark::DoNotOptimize(data.data());
            bytes += int64_t(data.size());
        }
    }
    state.SetBytesProcessed(bytes);
}

void packageManager(benchmark::State &state)
{
    throughPackages(state, false);
}
// The same reads with a second package registered; the difference from packageManager is what that
// package adds.
void packageManagerWithLooseFiles(benchmark::State &state)
{
    throughPackages(state, true);
}
} // namespace

BENCHMARK(directMinizip)->Unit(benchmark::kMillisecond);
BENCHMARK(packageManager)->Unit(benchmark::kMillisecond);
BENCHMARK(packageManagerWithLooseFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
