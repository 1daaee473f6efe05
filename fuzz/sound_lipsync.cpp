// Fuzzes "Data/Animations/lipsync.txt": the input as the settings and
// characters of the conversation faces on a null-rendered engine, then
// every character put in both slots, given its idle and expression
// animations and a short speech run through the animator, the portraits
// drawn with each pair.
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"
#include "sound/LipsyncAnimator.h"
#include "sound/LipsyncManager.h"
#include "sound/WaveFileReader.h"

#include "tests/core/MemoryPackage.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct QuietEngineLog : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = std::make_shared<MemoryPackage>();
    static IVrell3D *engine = []
    {
        Logger::getInstance()->setLogLevel(0);
        norquell::filesystem::FilePackageManager::getInstance().addPackage(package, 10000);
        setenv("VARN_RENDERER", "null", 1);
        static QuietEngineLog log;
        return IVrell3D::Create_Vrell3D_Interface(
            true, &norquell::filesystem::FilePackageManager::getInstance(), &log);
    }();
    package->files[sfx::LipsyncAnimator::fileName] = std::string(reinterpret_cast<const char *>(data), size);
    IVrell3D_Terrain *terrain = engine->createTerrain(0);
    {
        sfx::LipsyncManager manager(engine, terrain);
        const sfx::LipsyncProperties &properties = manager.getAnimator().getProperties();
        auto speech = std::make_shared<sfx::AmplitudeArray>();
        speech->resize(12);
        for (int i = 0; i < 12; ++i)
            speech->set(i, uint8_t(i * 23));
        speech->analyse();
        manager.setConversation(true, 2);
        // A few of each keep every input quick.
        std::vector<std::string> idles, expressions;
        for (const auto &entry : properties.idleAnimations)
            if (idles.size() < 6)
                idles.push_back(entry.first);
        for (const auto &entry : properties.expressions)
            if (expressions.size() < 6)
                expressions.push_back(entry.first);
        for (const std::string &idle : idles)
            for (const std::string &expression : expressions)
            {
                manager.setCharacter(0, idle);
                manager.setCharacter(1, expression);
                manager.setIdleAnimation(idle, idle, -1);
                manager.setExpressionAnimation(expression, expression, -1);
                manager.playLipsync(idle, speech, 0);
                // Both portraits drawn into their targets with these faces.
                manager.run();
            }
        sfx::LipsyncAnimator &animator = manager.getAnimator();
        for (int now = 0; now < 20 * animator.getSliceTime() && now < 4000; now += animator.getSliceTime())
            animator.update(animator.getSliceTime(), now);
        manager.setCharacter(0, "");
    }
    terrain->release();
    return 0;
}
