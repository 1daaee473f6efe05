// Fuzzes the environmental effect groups file: the input as the groups
// file, then every group set and faded in turn at two quality levels, with
// effects that are never made, and a few ticks of fading.
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "visual/effects/EnvironmentalEffectManager.h"
#include "visual/effects/VisualEffectType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
struct NoHost final : game::EnvironmentalEffectHost
{
    Vector3 getViewerPosition() override { return Vector3(); }
    ::VisualEffect *createEffect(int) override { return nullptr; }
    void setGlobalInt(const char *, int) override {}
    void startScript(const char *) override {}
    void setSunlight(bool, const Vector3 &, const Vector3 &) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = []
    {
        Logger::getInstance()->setLogLevel(0);
        game::GameOptionManager::getInstance();
        visual_effect_types::loadVisualEffectTypesFromText("visualeffect\n{\nname = rain\n}\n", "v.txt");
        return true;
    }();
    (void)ready;
    NoHost host;
    game::EnvironmentalEffectManager manager(host, std::string_view(reinterpret_cast<const char *>(data), size),
                                             "groups.txt");
    std::vector<std::string> names;
    for (const auto &group : manager.getGroups())
        names.push_back(group.first);
    for (int level : {50, 100})
    {
        game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_PARTICLE_EFFECTS_LEVEL, level);
        for (const std::string &name : names)
        {
            manager.setEffectGroup(name.c_str());
            manager.fadeToEffectGroup(name.c_str());
            for (int tick = 0; tick < 3; ++tick)
                manager.run();
        }
    }
    manager.fadeOutAllEffects(size > 0 ? data[0] - 128 : -1);
    manager.run();
    return 0;
}
