// Fuzzes the sound material table: the input as "sound_materials.txt",
// then every material looked up by its name.
#include "core/Logger.h"
#include "sound/SoundMaterialParser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = []
    {
        Logger::getInstance()->setLogLevel(0);
        return true;
    }();
    (void)quiet;
    sfx::SoundMaterialParser parser{std::string(reinterpret_cast<const char *>(data), size)};
    for (const sfx::SoundMaterial &m : parser.materials)
        if (parser.getMaterialIndexByName(m.name) < 0)
            __builtin_trap();
    return 0;
}
