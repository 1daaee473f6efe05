// Fuzzes the ambient area file and its player: the input as an area file,
// then each area made current in turn of both types, with fades, random
// sounds and the disable toggle run on the recording backend.
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/StandardPackage.h"
#include "platform/sound/recording/RecordingSound.h"
#include "sound/AmbientAreaManager.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace norquell::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static sfx::SoundMixer *mixer = []
    {
        Logger::getInstance()->setLogLevel(0);
        FilePackageManager::getInstance().addPackage(std::make_shared<StandardPackage>(), 999);
        fsound::setBackend(std::make_unique<fsound::RecordingSound>());
        auto *lib = new sfx::SoundLib();
        lib->init(nullptr);
        return new sfx::SoundMixer(lib);
    }();
    static_cast<fsound::RecordingSound *>(&fsound::backend())->calls.clear();

    sfx::AmbientAreaManager manager(mixer);
    manager.loadAreaText(std::string(reinterpret_cast<const char *>(data), size), "fuzz_areas.txt");
    manager.playAreaSounds();
    for (int type = 0; type < 2; ++type)
    {
        manager.setAreaType(type);
        std::vector<std::string> names;
        for (const auto &area : manager.getGroup(type).areas)
            names.push_back(area.first);
        for (const std::string &name : names)
        {
            manager.setArea(type, name);
            for (int step = 0; step < 4; ++step)
                manager.update(step * 40);
        }
    }
    manager.disableAreaSounds();
    manager.update(100);
    manager.enableAreaSounds();
    manager.fadeOutAreaSounds(0);
    manager.update(100);
    return 0;
}
