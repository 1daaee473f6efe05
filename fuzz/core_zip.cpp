// Fuzzes the zip package as the game reads it: the archive as a package of
// the process-wide manager, every member through the manager's whole-file
// read, the simple parser, the definition parser and the nq_fopen family
// (with two streams open at once), plus a listing.
#include "core/FileList.h"
#include "core/FilePackageManager.h"
#include "core/Parser.h"
#include "core/SimpleParser.h"
#include "core/ZipPackage.h"

#include "fuzz/driver/FuzzFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace norquell::filesystem;

namespace
{
// The package of the current input, in the manager above every other.
class CurrentArchive final : public IFilePackage
{
  public:
    std::shared_ptr<ZipPackage> zip;
    void findFiles(const std::string &directory, const std::string &pattern, IFileList &list) override
    {
        if (zip)
            zip->findFiles(directory, pattern, list);
    }
    InputStream getFile(const std::string &path) override { return zip ? zip->getFile(path) : InputStream(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto current = []
    {
        auto created = std::make_shared<CurrentArchive>();
        FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    FuzzFile input("zip", data, size);
    if (!input.ok)
        return 0;
    current->zip = std::make_shared<ZipPackage>(input.path);
    FilePackageManager &manager = FilePackageManager::getInstance();
    std::vector<std::string> names;
    getAllFiles(*manager.getFileList("", "*.txt", false), "", names, true, false);
    for (const std::string &name : current->zip->getMemberNames())
    {
        // The whole-file reads as the engine and the text readers make them,
        // bounded lower here so that members inflating to megabytes stay
        // quick to run; the text readers (with targets of their own) take
        // the members of text size.
        std::vector<unsigned char> bytes;
        manager.readFile(name, bytes, 1 << 20);
        if (manager.readFile(name, bytes, 64 << 10))
        {
            SimpleParser simple;
            if (simple.loadFile(name.c_str()))
                while (simple.next())
                    simple.getValue();
            norquell::editor::Parser parser(false, false);
            InputStream stream = manager.getFile(name);
            parser.readStream(stream, name);
        }
        // Two members open at once, read by turns in small and odd pieces,
        // each past a 64 KB buffer of the archive reader.
        NqFile *first = nq_fopen(name.c_str(), "rb");
        NqFile *second = nq_fopen(current->zip->getMemberNames().front().c_str(), "rb");
        char piece[1500];
        for (int turn = 0; turn < 96 && (!nq_feof(first) || !nq_feof(second)); ++turn)
        {
            if (!nq_feof(first))
                nq_fread(piece, 1, sizeof(piece), first);
            int value = 0;
            for (int i = 0; i < 64 && !nq_feof(second); ++i)
                nq_fread(&value, 4, 1, second);
            if (!nq_feof(second))
                nq_fread(piece, 1, 701, second);
        }
        nq_fclose(first);
        nq_fclose(second);
    }
    current->zip.reset();
    return 0;
}
