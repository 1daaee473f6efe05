// Fuzzes the Varn settings reader: the input as "Data/varn_settings.txt",
// then the mass response lookup over the entries it made.
#include "core/Logger.h"
#include "physics/VarnSettings.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = []
    {
        Logger::getInstance()->setLogLevel(0);
        return true;
    }();
    (void)quiet;
    physics::VarnSettings settings;
    physics::readVarnSettings(std::string_view(reinterpret_cast<const char *>(data), size),
                              "Data/varn_settings.txt", settings);
    // The entries come sorted, and every mass finds one of them.
    for (size_t i = 1; i < settings.massResponses.size(); ++i)
        if (settings.massResponses[i - 1].mass > settings.massResponses[i].mass)
            __builtin_trap();
    for (float mass : {-1.0f, 0.0f, 20.0f, 150.0f, 1e9f, settings.unitMass})
    {
        const physics::MassResponseEntry &entry = physics::findMassResponse(settings, mass);
        if (!settings.massResponses.empty() &&
            (&entry < settings.massResponses.data() ||
             &entry >= settings.massResponses.data() + settings.massResponses.size()))
            __builtin_trap();
    }
    if (settings.boxAmount < 1 && settings.halfBoxLength != 0.0f)
        __builtin_trap();
    return 0;
}
