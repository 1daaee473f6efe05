// Fuzzes the animation text files: the input as an animation set, as the
// animator's id list and as the procedural texture definitions.
#include "core/FilePackageManager.h"
#include "tests/core/MemoryPackage.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"
#include "visual/models/ProceduralTextureManager.h"

#include <cstdint>
#include <memory>
#include <string>

// Puts the same text under three paths of an in-memory package, then runs the animator, one
// animation set and the procedural texture manager in turn. The package is registered once and
// kept between runs, so each run only replaces its files.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::shared_ptr<MemoryPackage> package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 1000);
        return created;
    }();
    std::string text(reinterpret_cast<const char *>(data), size);
    package->files["Data/Animations/animation_files.txt"] = text;
    package->files["set.txt"] = text;
    package->files["Data/Effects/procedurals.txt"] = text;
    Animator::init(nullptr);
    {
        AnimationSet set("fuzz", "set.txt");
        for (int slot = 0; slot < animationSlotCount; ++slot)
            set.getTransitions(slot);
    }
    // The block above has already destroyed the set here.
    Animator::uninit();
    ProceduralTextureManager manager;
    // With 2 definitions this asks for -1, 0, 1 and 2, so both ends lie outside the list.
    for (int i = -1; i <= manager.getDefinitionCount(); ++i)
        manager.getDefinition(i);
    return 0;
}
