// Fuzz target: any bytes as the recorder's camera dump file
// ("<record path>/ani_camera_dumps_<id>.krs") as the developer panel meets
// it: its dumps listed, a new dump added at the smallest free number, and
// one dump (chosen by the first byte) deleted, each through the file.
#include "ani/Ani.h"
#include "ani/AniRecordSet.h"
#include "ani/AniRecorder.h"
#include "core/LinkedList.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
const char *const dumpFile = "rec/ani_camera_dumps_fuzz.krs";

std::string readAll(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int countAndFree(LinkedList *list)
{
    int n = 0;
    while (!list->isEmpty())
    {
        delete[] static_cast<char *>(list->popFirst());
        ++n;
    }
    delete list;
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static game::AniRecorder *recorder = []
    {
        std::filesystem::create_directories("rec");
        std::ofstream("rec/aniid.txt", std::ios::binary) << "fuzz\n";
        game::Ani::setRecordPath("rec");
        return new game::AniRecorder(nullptr);
    }();
    if (FILE *file = fopen(dumpFile, "wb"))
    {
        if (size > 0)
            fwrite(data, 1, size, file);
        fclose(file);
    }
    const std::string given(reinterpret_cast<const char *>(data), size);
    const int listed = countAndFree(recorder->getCameraDumpList());
    if (size_t(listed) != game::listAniCameraDumps(given).size())
        abort();
    const int added = recorder->dumpCameraPosition();
    const std::string afterDump = readAll(dumpFile);
    // A dump the recorder reports is in the file; a refused one left it as it was.
    if (added >= 0 && !game::hasAniCameraDump(afterDump, added) &&
        afterDump.find(game::aniCameraDumpAddMarker) != std::string::npos)
        abort();
    if (added < 0 && afterDump != given)
        abort();
    recorder->removeCameraDump(size > 0 ? data[0] % (game::aniCameraDumpLimit + 1) : 0);
    countAndFree(recorder->getCameraDumpList());
    return 0;
}
