// Runs a fuzz target over the files and directories named on the command
// line, for builds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace
{
void runFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(data.data(), data.size());
}
} // namespace

int main(int argc, char **argv)
{
    // Into a temporary working directory, the inputs named absolutely.
    LLVMFuzzerInitialize(&argc, &argv);
    int count = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::string word = argv[i];
        if (word.rfind("-", 0) == 0)
            continue; // a libFuzzer flag
        std::filesystem::path arg(word);
        if (std::filesystem::is_directory(arg))
        {
            for (const auto &entry : std::filesystem::recursive_directory_iterator(arg))
            {
                if (entry.is_regular_file())
                {
                    runFile(entry.path());
                    ++count;
                }
            }
        }
        else if (std::filesystem::exists(arg))
        {
            runFile(arg);
            ++count;
        }
    }
    // Also the empty input, which every reader must take.
    LLVMFuzzerTestOneInput(nullptr, 0);
    printf("%d inputs ran\n", count + 1);
    return 0;
}
