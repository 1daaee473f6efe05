// Fuzz target: the environment reverb files, read as the sound library
// reads them at start-up with EAX wanted (behind the recording backend). The
// input holds up to two parts split at a line "----": the presets
// ("Data/Ambient/environment.txt") and the area aliases
// ("Data/Ambient/environment_aliases.txt"); every alias and preset name is
// then chosen as the reverb area.
#include "core/FilePackageManager.h"
#include "core/Parser.h"
#include "platform/sound/recording/RecordingSound.h"
#include "sound/SoundLib.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        auto backend = std::make_unique<fsound::RecordingSound>();
        backend->hardware3DChannels = 16;
        fsound::setBackend(std::move(backend));
        return created;
    }();
    auto *recorder = static_cast<fsound::RecordingSound *>(&fsound::backend());
    recorder->calls.clear();
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t split = input.find("\n----\n");
    std::string presets = input.substr(0, split);
    std::string aliases = split == std::string::npos ? std::string() : input.substr(split + 6);
    package->files["Data/Ambient/environment.txt"] = presets;
    package->files["Data/Ambient/environment_aliases.txt"] = aliases;

    sfx::SoundLib lib;
    lib.setHardwareParameters(true, true, 16, 32);
    if (!lib.init(nullptr))
        return 0;
    // The names the files gave, as the ambient areas would name them.
    norquell::editor::Parser names(false, false);
    names.readText(presets);
    names.readText(aliases);
    const auto &root = names.getRootGroup();
    for (int i = 0; i < root.getSubGroupCount() && i < 64; ++i)
        lib.setReverbArea(root.getSubGroupName(i).c_str());
    for (int i = 0; i < root.getValueCount() && i < 64; ++i)
        lib.setReverbArea(root.getValueKey(i).c_str());
    lib.setReverbArea("");
    lib.setReverbArea(nullptr);
    lib.close();
    return 0;
}
