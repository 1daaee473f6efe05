// Fuzz target: any bytes as the previous recording of an ani
// ("<record path>/ani_<name>.krs") when a recording is started to append to
// it: its lines from "aniStart" on are copied (cut or padded to the ticks
// kept), three ticks of a unit standing still are recorded after them, and
// the whole record is written back as a script.
#include "ani/Ani.h"
#include "units/Unit.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const char *const recordFile = "rec/ani_fuzz.krs";

std::string readAll(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static game::ArmorUnit *unit = []
    {
        std::filesystem::create_directories("rec");
        game::Ani::setRecordPath("rec");
        return new game::ArmorUnit(0);
    }();
    if (FILE *file = fopen(recordFile, "wb"))
    {
        if (size > 0)
            fwrite(data, 1, size, file);
        fclose(file);
    }
    {
        game::Ani ani(nullptr, unit);
        ani.setName("fuzz");
        // Odd inputs keep 30 ticks of the old record, even ones all of it.
        ani.startRecord(true, size % 2 == 1 ? 30 : -1);
        for (int tick = 0; tick < 3; ++tick)
            ani.run();
        ani.stopRecord();
    }
    const std::string written = readAll(recordFile);
    const std::string ending = "\r\nendSub\r\n\r\nendScript\r\n\r\n";
    if (written.size() < ending.size() || written.compare(written.size() - ending.size(), ending.size(), ending) != 0)
        abort();
    // The backup of the old record the start made.
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("rec", error))
        if (entry.path().extension() == ".bak")
            std::filesystem::remove(entry.path(), error);
    return 0;
}
