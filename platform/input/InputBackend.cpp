// Choosing the device layer, and the joystick axis scaling the backends share.
#include "platform/input/InputBackend.h"

#include "platform/input/scripted/ScriptedInput.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace input
{

// Chooses the device layer, the scripted one only when VARN_INPUT is exactly "scripted" and SDL
// otherwise, and converts raw axis values to rounded integers in the range the caller asks for.
std::unique_ptr<InputBackend> createInputBackend()
{
    const char *choice = getenv("VARN_INPUT");
    if (choice != nullptr && strcmp(choice, "scripted") == 0)
        return std::make_unique<ScriptedInput>();
    return createSdlInputBackend();
}

int scaleAxis(int value, int minimum, int maximum, int low, int high, int deadZone)
{
    if (maximum <= minimum)
        return (low + high) / 2;
    double centre = (static_cast<double>(minimum) + maximum) / 2.0;
    double half = (static_cast<double>(maximum) - minimum) / 2.0;
    double t = (value - centre) / half;
    t = t < -1.0 ? -1.0 : (t > 1.0 ? 1.0 : t);
    double dead = deadZone <= 0 ? 0.0 : (deadZone >= 10000 ? 1.0 : deadZone / 10000.0);
    // With raw -100..100, output -10..10 and dead zone 1000, a value of 55 gives (0.55 - 0.1) /
    // 0.9 = 0.5 and reads 5. A dead zone of 1.0 takes the first branch for every magnitude, so
    // nothing is divided by zero.
    double magnitude = std::fabs(t);
    if (magnitude <= dead)
        magnitude = 0.0;
    else
        magnitude = (magnitude - dead) / (1.0 - dead);
    double scaled = (low + high) / 2.0 + std::copysign(magnitude, t) * (high - low) / 2.0;
    return static_cast<int>(std::lround(scaled));
}

} // namespace input
